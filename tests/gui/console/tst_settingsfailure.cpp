// A program folder that refuses the settings file: Prefs OK and Power OFF say so, once,
// naming the file and the reason, and a folder that takes the file says nothing.
#include "ConsoleRig.h"

#include <QCheckBox>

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
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("Prefs OK") << QStringList{"ok"} << true;
    QTest::newRow("Power OFF") << QStringList{"off"} << true;
    QTest::newRow("Prefs OK twice, then Power OFF") << QStringList{"ok", "ok", "off"} << true;
    QTest::newRow("writable: nothing said") << QStringList{"ok", "off"} << false;
}

void SettingsFailureTest::reportedOnce()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, readOnly);

    ConsoleRig c(ConsoleRig::quietSettings());
    c.window.show();
    const QString ini = c.folder.file("Ductora.ini");
    QCOMPARE(c.window.folders().settingsFile, ini);
    {
        std::optional<ReadOnlyFolder> refused;
        if (readOnly)
            refused.emplace(c.folder.path());
        for (const QString& step : steps) {
            if (step == QLatin1String("ok"))
                preferencesOk(c);
            else
                c.click("logo");
        }
    }

    if (!readOnly) {
        QCOMPARE(c.questions.errors, QStringList());
        QVERIFY(c.folder.read("Ductora.ini").contains("Enable QuickJump=True"));
        return;
    }
    QVERIFY(!QFile::exists(ini));
    QCOMPARE(c.questions.errors.size(), 1);
    const QString error = c.questions.errors.constFirst();
    QVERIFY2(error.contains(QDir::toNativeSeparators(ini)), qPrintable(error));
    QVERIFY2(error.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive),
             qPrintable(error));
}

QTEST_MAIN(SettingsFailureTest)
#include "tst_settingsfailure.moc"
