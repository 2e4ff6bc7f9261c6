// Save's dialog as the operator sees it: the formats it offers, in order, and the file each
// name typed under each filter gives, in the format asked for and holding the sheet's pixels.
#include "ConsoleRig.h"

#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>

using namespace ductora;
using namespace ductora::test;

namespace {

// Runs `act` on the next visible file dialog.
void inNextFileDialog(std::function<void(QFileDialog*)> act)
{
    QTimer::singleShot(10, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return inNextFileDialog(act);
        act(dialog);
    });
}

} // namespace

class SaveDialogTest : public QObject {
    Q_OBJECT
private slots:
    void namesAndFormats_data();
    void namesAndFormats();
};

void SaveDialogTest::namesAndFormats_data()
{
    QTest::addColumn<int>("filter"); // its place in the dialog's list
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("format");

    QTest::newRow("BMP, no extension") << 0 << "Schwingung ö"
                                       << "Schwingung ö.bmp" << QByteArray("bmp");
    QTest::newRow("BMP selected, .png typed") << 0 << "Schwingung ö.png"
                                              << "Schwingung ö.png" << QByteArray("png");
    QTest::newRow("PNG, no extension") << 1 << "plot with spaces"
                                       << "plot with spaces.png" << QByteArray("png");
    QTest::newRow("PNG selected, .BMP typed") << 1 << "Sheet.BMP"
                                              << "Sheet.BMP" << QByteArray("bmp");
    QTest::newRow("PNG, another extension") << 1 << "notes.txt"
                                            << "notes.txt.png" << QByteArray("png");
    QTest::newRow("All files, .PNG decides") << 2 << "Übersicht.PNG"
                                             << "Übersicht.PNG" << QByteArray("png");
    QTest::newRow("All files, no extension") << 2 << "drawing"
                                             << "drawing.bmp" << QByteArray("bmp");
    QTest::newRow("All files, another extension") << 2 << "notes.txt"
                                                  << "notes.txt.bmp" << QByteArray("bmp");
}

void SaveDialogTest::namesAndFormats()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, format);

    ConsoleRig c(ConsoleRig::quietSettings());
    c.window.show();
    QVERIFY(QFile::copy(QStringLiteral(DRAWINGS_DIR "/TestDuctora.PLT"),
                        c.folder.file("Drawings/TestDuctora.PLT")));
    c.click("btnTest"); // on the virtual clock
    QVERIFY(c.state().SheetChanged);
    const QString folder = c.folder.file("saved");
    QVERIFY(QDir().mkpath(folder));
    c.window.setQuestions(nullptr); // the window's own dialogs from here on

    QStringList filters;
    QString selectedAtOpening;
    inNextFileDialog([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        selectedAtOpening = dialog->selectedNameFilter();
        dialog->selectNameFilter(filters.value(filter));
        dialog->setDirectory(folder);
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(typed);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    c.click("btnSave");

    QCOMPARE(filters, QStringList({"Bitmap file (*.bmp)", "PNG image (*.png)", "All files (*)"}));
    QCOMPARE(selectedAtOpening, filters.constFirst());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
    QImageReader reader(QDir(folder).filePath(written));
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
    const QImage saved = reader.read();
    QCOMPARE(saved.size(), QSize(792, 559));
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             c.machine().sheet().image().convertToFormat(QImage::Format_RGB32));
    QVERIFY(!c.state().SheetChanged);
}

QTEST_MAIN(SaveDialogTest)
#include "tst_savedialog.moc"
