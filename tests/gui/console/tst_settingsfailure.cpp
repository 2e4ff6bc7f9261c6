// A program folder that refuses the settings file: Prefs OK and Power OFF say so, once,
// naming the file and the reason, and a folder that takes the file says nothing. The same
// for state.ini, which Prefs OK writes beside it.
#include "ConsoleRig.h"

#include <QCheckBox>
#include <QDir>

#include <unistd.h>

using namespace ductora;
using namespace ductora::test;

namespace {

// While it lives, the program folder cannot be written to. Root writes anywhere, so a test
// run as root acts as the user nobody meanwhile.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : path_(path)
    {
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                         QFile::ExeOther);
        if (geteuid() == 0)
            asNobody_ = seteuid(65534) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (asNobody_ && seteuid(0) != 0)
            qFatal("cannot become root again");
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QString path_;
    bool asNobody_ = false;
};

void preferencesOk(ConsoleRig& c)
{
    pressInNextDialog("cmdOK", [](QWidget* dialog) {
        dialog->findChild<QCheckBox*>("optJump")->setChecked(true);
    });
    c.click("btnOption");
}

} // namespace

class SettingsFailureTest : public QObject {
    Q_OBJECT
private slots:
    void reportedOnce_data();
    void reportedOnce();
};

void SettingsFailureTest::reportedOnce_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("refused"); // "folder", "state.ini" or "" for nothing
    QTest::newRow("Prefs OK") << QStringList{"ok"} << "folder";
    QTest::newRow("Power OFF") << QStringList{"off"} << "folder";
    QTest::newRow("Prefs OK twice, then Power OFF") << QStringList{"ok", "ok", "off"} << "folder";
    QTest::newRow("state.ini alone, Prefs OK twice")
        << QStringList{"ok", "ok", "off"} << "state.ini";
    QTest::newRow("writable: nothing said") << QStringList{"ok", "off"} << "";
}

void SettingsFailureTest::reportedOnce()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, refused);

    ConsoleRig c(ConsoleRig::quietSettings());
    c.window.show();
    const QString ini = c.folder.file("Ductora.ini");
    const QString state = c.folder.file("state.ini");
    QCOMPARE(c.window.folders().settingsFile, ini);
    QCOMPARE(c.window.folders().stateFile(), state);
    // A folder where the file should be: no writer can put a file there.
    if (refused == QLatin1String("state.ini"))
        QVERIFY(QDir().mkpath(state + QStringLiteral("/in the way")));
    {
        std::optional<ReadOnlyFolder> readOnly;
        if (refused == QLatin1String("folder"))
            readOnly.emplace(c.folder.path());
        for (const QString& step : steps) {
            if (step == QLatin1String("ok"))
                preferencesOk(c);
            else
                c.click("logo");
        }
    }

    if (refused.isEmpty()) {
        QCOMPARE(c.questions.errors, QStringList());
        QVERIFY(c.folder.read("Ductora.ini").contains("Enable QuickJump=True"));
        QVERIFY(c.folder.read("state.ini").contains("Speed=1"));
        return;
    }
    QCOMPARE(c.questions.errors.size(), 1);
    const QString error = c.questions.errors.constFirst();
    const bool prefsOk = steps.contains(QStringLiteral("ok"));
    QCOMPARE(error.contains(QDir::toNativeSeparators(state)), prefsOk);
    if (refused == QLatin1String("state.ini")) {
        // The settings file itself was written, and is not named.
        QVERIFY(c.folder.read("Ductora.ini").contains("Enable QuickJump=True"));
        QVERIFY2(!error.contains(QDir::toNativeSeparators(ini)), qPrintable(error));
        return;
    }
    QVERIFY(!QFile::exists(ini));
    QVERIFY2(error.contains(QDir::toNativeSeparators(ini)), qPrintable(error));
    QVERIFY2(error.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive),
             qPrintable(error));
}

QTEST_MAIN(SettingsFailureTest)
#include "tst_settingsfailure.moc"
