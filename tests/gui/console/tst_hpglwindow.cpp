// Every file of the HP-GL corpus through the window as an operator takes it: Start, the HP-GL
// filter, the preview (which names the reading), Draw It; the sheet the window is left with is
// the one ductora-render --hpgl writes for the same file.
#include "ConsoleRig.h"
#include "TempFolder.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace ductora;
using namespace ductora::test;

class HpglWindowTest : public QObject {
    Q_OBJECT
private slots:
    void corpusFilePlotsAsTheRendererDrawsIt_data();
    void corpusFilePlotsAsTheRendererDrawsIt();
};

void HpglWindowTest::corpusFilePlotsAsTheRendererDrawsIt_data()
{
    QTest::addColumn<QString>("path");
    QFile origins(QStringLiteral(DUCTORA_HPGL_CORPUS "/origins.tsv"));
    QVERIFY(origins.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = origins.readAll().split('\n');
    for (const QByteArray& line : lines.mid(1)) {
        const QByteArray file = line.split('\t').constFirst();
        if (!file.isEmpty())
            QTest::newRow(file.constData()) << QStringLiteral(DUCTORA_HPGL_CORPUS "/") + file;
    }
}

void HpglWindowTest::corpusFilePlotsAsTheRendererDrawsIt()
{
    QFETCH(QString, path);

    ConsoleRig c(ConsoleRig::quietSettings());
    c.window.show();
    c.questions.chosen = path;
    c.questions.chosenFilter = OpenFilter::Hpgl;
    QString infoTitle;
    c.questions.preview = [&] {
        QTimer::singleShot(0, [&] {
            QWidget* preview = QApplication::activeModalWidget();
            if (!preview)
                return;
            if (auto* info = preview->findChild<QGroupBox*>(QStringLiteral("fraInfo")))
                infoTitle = info->title();
            QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("btnDraw")),
                              Qt::LeftButton);
        });
        return c.window.previewLoadedDrawing();
    };
    QTest::mouseClick(c.get("btnStart"), Qt::LeftButton);
    c.settle();
    QVERIFY2(c.questions.errors.isEmpty(), qPrintable(c.questions.errors.join('\n')));
    QCOMPARE(infoTitle, QString("Info: read as HP-GL"));
    QCOMPARE(c.drawing.Reading, DrawingReading::Hpgl);
    QVERIFY(c.state().SheetChanged);

    const TempFolder folder;
    const QString png = folder.file("sheet.png");
    QProcess render;
    render.start(QStringLiteral(DUCTORA_RENDER), {"--hpgl", "-o", png, path});
    QVERIFY(render.waitForFinished(120000));
    QCOMPARE(render.exitCode(), 0);
    // The renderer puts each page of a file fed out by PG on a sheet of its own; the window
    // does not feed the sheet at PG yet and draws every page on one.
    if (QFileInfo::exists(folder.file("sheet-2.png")))
        QEXPECT_FAIL("", "the window plots every page on one sheet", Abort);
    QCOMPARE(c.machine().sheet().image().convertToFormat(QImage::Format_RGB32),
             QImage(png).convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(HpglWindowTest)
#include "tst_hpglwindow.moc"
