#include "FactorySettingsFile.h"
#include "RecordingHost.h"
#include "ScriptedQuestions.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "drawing/Loader.h"
#include "drawing/SheetHandling.h"
#include "machine/Machine.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsFile.h"

#include <QDirIterator>
#include <QtTest>

using namespace ductora;
using namespace ductora::test;

namespace {

// A machine's folders as the three places on disk would give them: a program folder bin/,
// perhaps a Drawings folder (or a file of that name) beside it, perhaps the installed
// share/ductora/Drawings; and a user's home with its configuration folder.
struct Layout {
    TempFolder root;
    TempFolder home;
    QString bin() const { return root.file("bin"); }
    QString installedDrawings() const { return root.file("share/ductora/Drawings"); }
    QString config() const { return home.file(".config"); }

    Layout(bool besideDrawings, bool besideIsFile, bool installed)
    {
        QDir().mkpath(bin());
        if (besideDrawings)
            QDir().mkpath(root.file("bin/Drawings"));
        if (besideIsFile)
            root.write("bin/Drawings", "not a folder");
        if (installed)
            root.write("share/ductora/Drawings/TestDuctora.PLT", "SP1;PU0,0;PD40,30;PU;");
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", config().toLocal8Bit());
    }
};

// Every file and folder below `folder`, so that a test sees anything written there.
QStringList contents(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    found.sort();
    return found;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ProgramFoldersTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        qunsetenv("HOME");
        qunsetenv("XDG_CONFIG_HOME");
    }

    void layoutDecidesWhereFilesLive_data()
    {
        QTest::addColumn<bool>("besideDrawings");
        QTest::addColumn<bool>("besideIsFile");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("expectInstalled");
        // A build folder or a portable copy keeps everything beside the program, also when an
        // installed copy exists on the same machine.
        QTest::newRow("build folder") << true << false << false << false;
        QTest::newRow("portable copy beside an installed one") << true << false << true << false;
        QTest::newRow("installed") << false << false << true << true;
        QTest::newRow("a file named Drawings is no folder") << false << true << true << true;
        QTest::newRow("neither: as beside the program") << false << false << false << false;
    }
    void layoutDecidesWhereFilesLive()
    {
        QFETCH(bool, besideDrawings);
        QFETCH(bool, besideIsFile);
        QFETCH(bool, installed);
        QFETCH(bool, expectInstalled);
        const Layout layout(besideDrawings, besideIsFile, installed);

        const ProgramFolders f = ProgramFolders::forProgram(layout.bin());
        QCOMPARE(f.installed, expectInstalled);
        QCOMPARE(f.program, layout.bin());
        if (expectInstalled) {
            QCOMPARE(f.drawings, layout.installedDrawings());
            QCOMPARE(f.settingsFile, layout.config() + "/Ductora/Ductora.ini");
            QCOMPARE(f.bitmaps, layout.home.path());
            QCOMPARE(f.stateFile(), layout.config() + "/Ductora/state.ini");
        } else {
            QCOMPARE(f.drawings, layout.bin() + "/Drawings");
            QCOMPARE(f.settingsFile, layout.bin() + "/Ductora.ini");
            QCOMPARE(f.bitmaps, layout.bin());
            QCOMPARE(f.stateFile(), layout.bin() + "/state.ini");
        }
    }

    // Run as root the system's folders are writable too; the settings still go to the user's
    // configuration folder (made on the way), hold the fourteen factory lines and survive a
    // restart, and neither the program's folder nor the installed share gets a file.
    void installedSettingsLiveInTheUsersConfiguration()
    {
        const Layout layout(false, false, true);
        const QStringList before = contents(layout.root.path());

        const ProgramFolders first = ProgramFolders::forProgram(layout.bin());
        Settings settings;
        LoadSettings(settings, first.settingsFile);
        QVERIFY(first.makeSettingsFolder());
        SaveSettings(settings, first.settingsFile);
        QCOMPARE(readAll(layout.config() + "/Ductora/Ductora.ini"), FactorySettingsFile);

        settings.SoundsEnabled = false;
        settings.PenColors[3] = 0x123456;
        SaveSettings(settings, first.settingsFile);
        Settings restarted;
        LoadSettings(restarted, ProgramFolders::forProgram(layout.bin()).settingsFile);
        QCOMPARE(restarted.SoundsEnabled, false);
        QCOMPARE(restarted.PenColors[3], Color(0x123456));

        QCOMPARE(contents(layout.root.path()), before);
    }

    void bitmapsAreProposedInPicturesOrHome_data()
    {
        QTest::addColumn<bool>("picturesExists");
        QTest::newRow("pictures folder") << true;
        QTest::newRow("no pictures folder: home") << false;
    }
    void bitmapsAreProposedInPicturesOrHome()
    {
        QFETCH(bool, picturesExists);
        const Layout layout(false, false, true);
        const QString pictures = layout.home.file("Pictures");
        if (picturesExists)
            QDir().mkpath(pictures);
        const ProgramFolders f = ProgramFolders::forProgram(layout.bin());
        QCOMPARE(f.bitmaps, picturesExists ? pictures : layout.home.path());
    }

    // Without a home Qt names the root folder; an installed program then keeps no settings
    // rather than writing them into "/.config".
    void withoutHomeNothingIsWrittenAtTheRoot()
    {
        const Layout layout(false, false, true);
        qputenv("HOME", "");
        qunsetenv("XDG_CONFIG_HOME");
        const ProgramFolders f = ProgramFolders::forProgram(layout.bin());
        QVERIFY(f.installed);
        QCOMPARE(f.settingsFile, QString());
        QCOMPARE(f.bitmaps, QString());
        QCOMPARE(f.stateFile(), QString());
        QVERIFY(!f.makeSettingsFolder());
    }

    // The machine takes the test drawing, the open dialog's folder and the proposed bitmap
    // from the installed layout.
    void installedMachineReadsInstalledDrawings()
    {
        const Layout layout(false, false, true);
        QDir().mkpath(layout.home.file("Pictures"));
        RecordingHost host;
        Settings settings;
        settings.SoundsEnabled = false;
        DrawingDocument drawing;
        Machine machine(host, settings, drawing, testPictures(),
                        ProgramFolders::forProgram(layout.bin()));
        machine.setupGeometry(BoardLayout{792, 559, 16, 514, 66});
        machine.ResetMachine();
        ScriptedQuestions questions;

        LoadDrawing(machine, questions, TestDrawingName);
        QVERIFY2(questions.errors.isEmpty(), qPrintable(questions.errors.join('\n')));
        QCOMPARE(machine.drawing().DrawingPath, layout.installedDrawings() + "/" + TestDrawingName);
        QCOMPARE(machine.drawing().MaxX, 40);

        LoadDrawing(machine, questions, QString()); // the open dialog, cancelled
        QCOMPARE(questions.openFolder, layout.installedDrawings());

        machine.drawing().DrawingTitle = "House";
        QCOMPARE(SheetHandler(machine, questions).proposedBitmapPath(),
                 layout.home.file("Pictures/House.bmp"));
    }
};

QTEST_GUILESS_MAIN(ProgramFoldersTest)
#include "tst_programfolders.moc"
