// F1 on the real console opens the help window; it names every key the window answers, where
// this copy keeps its settings, and its About box the version and the libraries with their
// licences.

#include "ConsoleRig.h"

#include <QMessageBox>
#include <QShortcut>
#include <QTextBrowser>

using namespace ductora;
using namespace ductora::test;

class TestHelpWindow : public QObject {
    Q_OBJECT
private slots:
    void f1OpensOneHelpWindow();
    void everyKeyOfTheWindowIsExplained();
    void aboutNamesVersionAndLicences();
};

namespace {

QWidget* openHelp(ConsoleRig& c)
{
    c.window.show();
    if (!QTest::qWaitForWindowExposed(&c.window))
        return nullptr;
    QTest::keyClick(&c.window, Qt::Key_F1);
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("helpWindow") && w->isVisible())
            return w;
    }
    return nullptr;
}

QString helpText(QWidget* help)
{
    auto* text = help->findChild<QTextBrowser*>(QStringLiteral("helpText"));
    return text ? text->toPlainText() : QString();
}

} // namespace

void TestHelpWindow::f1OpensOneHelpWindow()
{
    ConsoleRig c;
    QWidget* help = openHelp(c);
    QVERIFY(help);
    QVERIFY(!help->isModal()); // the console goes on while it is open
    QVERIFY(helpText(help).contains(QDir::toNativeSeparators(c.window.folders().settingsFile)));
    // A second F1 brings the same window to the front instead of a second one.
    QTest::keyClick(&c.window, Qt::Key_F1);
    QApplication::processEvents();
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        open += w->objectName() == QLatin1String("helpWindow") && w->isVisible();
    QCOMPARE(open, 1);
    help->close();
}

// The keys are walked on the window itself, so a key added there without its line in the
// help fails here.
void TestHelpWindow::everyKeyOfTheWindowIsExplained()
{
    ConsoleRig c;
    QWidget* help = openHelp(c);
    QVERIFY(help);
    const QString text = helpText(help);
    const QList<QShortcut*> shortcuts = c.window.findChildren<QShortcut*>();
    QVERIFY(shortcuts.size() >= 7);
    for (const QShortcut* s : shortcuts) {
        const QString key = s->key().toString(QKeySequence::PortableText);
        QVERIFY2(!key.isEmpty(), qPrintable(s->objectName()));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("(^|\\s)") +
                                                  QRegularExpression::escape(key) +
                                                  QStringLiteral("\\s"))),
                 qPrintable(key + QStringLiteral(" is not in the help")));
    }
    help->close();
}

void TestHelpWindow::aboutNamesVersionAndLicences()
{
    ConsoleRig c;
    QWidget* help = openHelp(c);
    QVERIFY(help);
    QString about;
    onNextModal([&](QWidget* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            about = box->text();
            box->accept();
        }
    });
    QTest::mouseClick(help->findChild<QPushButton*>(QStringLiteral("btnAbout")), Qt::LeftButton);
    for (const char* expected :
         {"Ductora 1.05", "all rights reserved", "Qt 6", "LGPL version 3", "Serial Port", "Svg",
          "SimpleIni", "MIT", "Hershey fonts", "hershey-fonts-data", "National Bureau of Standards",
          "James Hurt, Cognition, Inc."})
        QVERIFY2(about.contains(QLatin1String(expected)), expected);
    // The fonts are read without the GPL library: it is no longer listed as linked.
    QVERIFY2(!about.contains(QLatin1String("GPL version 2 or later")), qPrintable(about));
    help->close();
}

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
