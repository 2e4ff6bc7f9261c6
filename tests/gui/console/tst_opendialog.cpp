// Start's open dialog as the operator sees it: the filters it offers, which files each one
// lists, and that the filter chosen decides how the file is read, through to the preview.
#include "ConsoleRig.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace ductora;
using namespace ductora::test;

namespace {

// Runs `act` on the next visible modal dialog of the given class other than `besides`.
template <typename D> void inNextDialog(std::function<void(D*)> act, QWidget* besides = nullptr)
{
    QTimer::singleShot(10, [=] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == besides)
            return inNextDialog<D>(act, besides);
        act(dialog);
    });
}

// The file names the dialog lists in its folder, once its model has read the folder.
QStringList listedFiles(QFileDialog* dialog)
{
    QStringList names;
    auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!view || !view->model())
        return names;
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
        names << model->index(row, 0, root).data().toString();
    names.sort();
    return names;
}

} // namespace

class OpenDialogTest : public QObject {
    Q_OBJECT
private slots:
    void filtersAndTheReadingTheyChoose_data();
    void filtersAndTheReadingTheyChoose();
    void folderAndFilterKeptAcrossStarts_data();
    void folderAndFilterKeptAcrossStarts();
};

void OpenDialogTest::filtersAndTheReadingTheyChoose_data()
{
    QTest::addColumn<int>("filter"); // its place in the dialog's list
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("infoTitle"); // the preview's Info frame, naming the reading

    const QStringList all = {"Chart.HPGL", "House.plt", "OLD.PLT", "notes.txt", "page.pcl"};
    const QStringList hpgl = {"Chart.HPGL", "House.plt", "OLD.PLT", "page.pcl"};
    QTest::newRow("Ductora drawings, any case")
        << 0 << "House.plt" << QStringList{"House.plt", "OLD.PLT"} << "Info";
    QTest::newRow("HP-GL files, any case") << 1 << "Chart.HPGL" << hpgl << "Info: read as HP-GL";
    QTest::newRow("HP-GL files, a .plt") << 1 << "House.plt" << hpgl << "Info: read as HP-GL";
    QTest::newRow("All files, .plt stays the dialect") << 2 << "House.plt" << all << "Info";
    QTest::newRow("All files, .pcl reads as HP-GL")
        << 2 << "page.pcl" << all << "Info: read as HP-GL";
    // OLD.PLT holds HP-GL that the machine's own files cannot have.
    const QString notOurs = "Info: read as HP-GL: the file is not a Ductora drawing";
    QTest::newRow("Ductora drawings, HP-GL in a .PLT")
        << 0 << "OLD.PLT" << QStringList{"House.plt", "OLD.PLT"} << notOurs;
    QTest::newRow("All files, HP-GL in a .PLT") << 2 << "OLD.PLT" << all << notOurs;
}

void OpenDialogTest::filtersAndTheReadingTheyChoose()
{
    QFETCH(int, filter);
    QFETCH(QString, file);
    QFETCH(QStringList, listed);
    QFETCH(QString, infoTitle);

    ConsoleRig c(ConsoleRig::quietSettings(), ConsoleRig::Seams::Real);
    const QByteArray drawing = "SP1;PU0,0;PD400,0,400,300;PU;";
    for (const char* name : {"Chart.HPGL", "House.plt", "notes.txt", "page.pcl"})
        c.folder.write(QStringLiteral("Drawings/") + name, drawing);
    c.folder.write(QStringLiteral("Drawings/OLD.PLT"), "IN;" + drawing + "LBboat\x03");
    c.window.show();

    QStringList filters, seenListed;
    QString selectedAtOpening, seenInfoTitle;
    bool titleFits = false;
    inNextDialog<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        selectedAtOpening = dialog->selectedNameFilter();
        dialog->selectNameFilter(filters.value(filter));
        // The folder is read in the background; give it a moment.
        for (int i = 0; i < 200 && listedFiles(dialog) != listed; ++i)
            QTest::qWait(10);
        seenListed = listedFiles(dialog);
        // Typed into the name field, as the operator would.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(file);
        // The preview follows the dialog; cancel it, so that nothing is plotted. Any other
        // dialog (a message that the file cannot be read) is noted and closed.
        inNextDialog<QDialog>(
            [&](QDialog* next) {
                auto* info = next->findChild<QGroupBox*>(QStringLiteral("fraInfo"));
                if (next->objectName() != QLatin1String("frmPreview") || !info) {
                    seenInfoTitle = QStringLiteral("a %1 instead of the preview")
                                        .arg(next->metaObject()->className());
                    next->reject();
                    return;
                }
                seenInfoTitle = info->title();
                // The title is read whole: it fits the frame.
                titleFits =
                    info->fontMetrics().horizontalAdvance(info->title()) < info->width() - 8;
                QTest::mouseClick(next->findChild<QPushButton*>(QStringLiteral("btnCancel")),
                                  Qt::LeftButton);
            },
            dialog);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(c.get("btnStart"), Qt::LeftButton);
    c.settle();

    QCOMPARE(filters,
             QStringList({"Ductora drawings (*.plt)",
                          "HP-GL files (*.hpgl *.hpg *.hp *.plt *.pcl *.prn)", "All files (*)"}));
    QCOMPARE(selectedAtOpening, filters.constFirst());
    QCOMPARE(seenListed, listed);
    QCOMPARE(seenInfoTitle, infoTitle);
    QVERIFY(titleFits);
    const bool asHpgl = infoTitle != QLatin1String("Info");
    QCOMPARE(c.drawing.Reading, asHpgl ? DrawingReading::Hpgl : DrawingReading::Dialect);
    // HP-GL draws both lines of the PD; the dialect keeps only its first pair.
    QCOMPARE(c.drawing.MaxY > 0, asHpgl);
    QCOMPARE(c.drawing.DrawingTitle, QFileInfo(file).completeBaseName());
}

void OpenDialogTest::folderAndFilterKeptAcrossStarts_data()
{
    QTest::addColumn<bool>("folderRemoved");
    QTest::addColumn<bool>("prefsOkAfter"); // the speed kept in the same file afterwards
    QTest::newRow("kept") << false << false;
    QTest::newRow("kept through a Prefs OK") << false << true;
    QTest::newRow("folder removed since: the drawings folder") << true << false;
}

// A drawing opened under the HP-GL filter from a folder of its own: the next start of the
// program opens its dialog there, under that filter.
void OpenDialogTest::folderAndFilterKeptAcrossStarts()
{
    QFETCH(bool, folderRemoved);
    QFETCH(bool, prefsOkAfter);
    ConsoleRig c(ConsoleRig::quietSettings(), ConsoleRig::Seams::Real);
    const QString plots = c.folder.file("plots ö");
    c.folder.write(QStringLiteral("plots ö/Chart.hpgl"), "IN;SP1;PU0,0;PD400,300;");
    const QString hpgl = openFilterTexts().value(1);
    c.window.show();
    inNextDialog<QFileDialog>([&](QFileDialog* dialog) {
        dialog->selectNameFilter(hpgl);
        dialog->setDirectory(plots);
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(QStringLiteral("Chart.hpgl"));
        inNextDialog<QDialog>([](QDialog* preview) { preview->reject(); }, dialog);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(c.get("btnStart"), Qt::LeftButton);
    c.settle();
    QCOMPARE(c.drawing.DrawingTitle, QStringLiteral("Chart"));
    if (prefsOkAfter) {
        pressInNextDialog("cmdOK");
        QTest::mouseClick(c.get("btnOption"), Qt::LeftButton);
        c.settle();
    }
    if (folderRemoved)
        QVERIFY(QDir(plots).removeRecursively());

    // The program started again on the same folder.
    Settings settings = ConsoleRig::quietSettings();
    DrawingDocument drawing;
    MainWindow again(settings, drawing, c.folder.path());
    again.show();
    QString folder, filter;
    inNextDialog<QFileDialog>([&](QFileDialog* dialog) {
        folder = dialog->directory().absolutePath();
        filter = dialog->selectedNameFilter();
        dialog->reject();
    });
    QTest::mouseClick(again.findChild<QPushButton*>(QStringLiteral("btnStart")), Qt::LeftButton);
    QCOMPARE(folder, folderRemoved ? QDir(c.folder.file("Drawings")).absolutePath()
                                   : QDir(plots).absolutePath());
    QCOMPARE(filter, hpgl);
}

QTEST_MAIN(OpenDialogTest)
#include "tst_opendialog.moc"
