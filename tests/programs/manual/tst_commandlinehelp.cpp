// The programs' command lines against what they tell their users: every option a parser
// knows, as the program's own --help lists it, must come with a line of explanation and must
// be in the manual page as groff shows it to a reader, and in the help window; no page may
// describe an option the parser does not have.

#include "help/HelpText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace ductora::help;

namespace {

struct ListedOption {
    QStringList names; // "-o", "--hpgl"
    QString text;
};

QString run(const QString& program, const QStringList& args, int* status = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        qWarning("%s did not finish", qPrintable(program));
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The "Options:" block of a --help: a line per option ("  -o <OUT>  Write ..."), and its
// explanation continued on lines indented further.
QList<ListedOption> listedOptions(const QString& help)
{
    QList<ListedOption> list;
    bool inOptions = false;
    static const QRegularExpression head(QStringLiteral("^  (-\\S.*?)(?:\\s{2,}(.*))?$"));
    for (const QString& line : help.split(u'\n')) {
        if (line == QLatin1String("Options:")) {
            inOptions = true;
            continue;
        }
        if (!inOptions)
            continue;
        if (line.isEmpty() || !line.startsWith(u' '))
            break;
        const QRegularExpressionMatch m = head.match(line);
        if (m.hasMatch()) {
            ListedOption o;
            for (QString name : m.captured(1).split(QStringLiteral(", "))) {
                o.names += name.section(u' ', 0, 0);
            }
            o.text = m.captured(2).trimmed();
            list += o;
        } else if (!list.isEmpty()) {
            list.last().text += u' ' + line.trimmed();
        }
    }
    return list;
}

// The page as a reader sees it, on lines long enough that no option is broken.
QString renderedPage(const QString& program)
{
    QProcess groff;
    groff.start(QStringLiteral("groff"),
                {QStringLiteral("-man"), QStringLiteral("-Tascii"), QStringLiteral("-P-cbou"),
                 QStringLiteral("-rLL=300n"), QStringLiteral("-ww"),
                 QStringLiteral(DUCTORA_MANUAL_DIR "/") + program + QStringLiteral(".1")});
    if (!groff.waitForFinished(30000))
        return {};
    const QByteArray warnings = groff.readAllStandardError();
    if (!warnings.isEmpty())
        qWarning("groff: %s", warnings.constData());
    return QString::fromUtf8(groff.readAllStandardOutput());
}

bool mentions(const QString& text, const QString& name)
{
    const QRegularExpression word(QStringLiteral("(^|[\\s\\[,|(])") +
                                      QRegularExpression::escape(name) +
                                      QStringLiteral("($|[\\s\\],=|.)])"),
                                  QRegularExpression::MultilineOption);
    return word.match(text).hasMatch();
}

QString plainText(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return QString(html).replace(tag, QStringLiteral(" "));
}

QString binary(Program program)
{
    return program == Program::Ductora ? QStringLiteral(DUCTORA) : QStringLiteral(DUCTORA_RENDER);
}

} // namespace

class TestCommandLineHelp : public QObject {
    Q_OBJECT
private slots:
    void everyParsedOptionIsExplained_data();
    void everyParsedOptionIsExplained();
    void noPageDescribesAnOptionTheParserLacks_data();
    void noPageDescribesAnOptionTheParserLacks();
    void helpAndVersionAnswer_data();
    void helpAndVersionAnswer();
    void wrongArgumentsNameTheUsage();
};

void TestCommandLineHelp::everyParsedOptionIsExplained_data()
{
    QTest::addColumn<Program>("program");
    QTest::newRow("ductora") << Program::Ductora;
    QTest::newRow("ductora-render") << Program::Render;
}

void TestCommandLineHelp::everyParsedOptionIsExplained()
{
    QFETCH(Program, program);
    const QString help = run(binary(program), {QStringLiteral("--help")});
    const QList<ListedOption> listed = listedOptions(help);
    QVERIFY2(listed.size() >= 2, qPrintable(help));
    const QString ownPage = renderedPage(programName(program));
    QVERIFY(!ownPage.isEmpty());
    const QString window = plainText(windowHtml(QString()));
    for (const ListedOption& o : listed) {
        const QString name = o.names.constLast();
        QVERIFY2(!o.text.isEmpty(), qPrintable(name + QStringLiteral(" has no explanation")));
        for (const QString& n : o.names) {
            QVERIFY2(mentions(ownPage, n),
                     qPrintable(n + QStringLiteral(" is not in ") + programName(program) +
                                QStringLiteral("(1)")));
        }
        QVERIFY2(mentions(window, name),
                 qPrintable(name + QStringLiteral(" is not in the help window")));
    }
}

void TestCommandLineHelp::noPageDescribesAnOptionTheParserLacks_data()
{
    everyParsedOptionIsExplained_data();
}

// The other way round: an option dropped from a parser must not live on in the pages.
void TestCommandLineHelp::noPageDescribesAnOptionTheParserLacks()
{
    QFETCH(Program, program);
    QStringList parsed;
    for (const ListedOption& o : listedOptions(run(binary(program), {QStringLiteral("--help")})))
        parsed += o.names;
    for (const OptionHelp& row : options()) {
        if (row.program != program)
            continue;
        for (const QString& n : row.names.split(u',')) {
            const QString spelled =
                (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
            QVERIFY2(parsed.contains(spelled),
                     qPrintable(spelled + QStringLiteral(" is described but not parsed")));
        }
    }
}

void TestCommandLineHelp::helpAndVersionAnswer_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");
    for (const Program p : {Program::Ductora, Program::Render}) {
        const QByteArray name = programName(p).toUtf8();
        QTest::newRow(name + " -h") << binary(p) << "-h"
                                    << "Options:";
        QTest::newRow(name + " --help") << binary(p) << "--help"
                                        << "Arguments:";
        QTest::newRow(name + " -v") << binary(p) << "-v" << QString(programName(p) + " 1.05");
        QTest::newRow(name + " --version")
            << binary(p) << "--version" << QString(programName(p) + " 1.05");
    }
}

// Answered without a display, with status 0.
void TestCommandLineHelp::helpAndVersionAnswer()
{
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(QString, expected);
    int status = -1;
    const QString out = run(program, {option}, &status);
    QCOMPARE(status, 0);
    QVERIFY2(out.contains(expected), qPrintable(out));
}

// A wrong command line names the usage, which lists every option.
void TestCommandLineHelp::wrongArgumentsNameTheUsage()
{
    QProcess p;
    p.start(QStringLiteral(DUCTORA_RENDER),
            {QStringLiteral("--scale"), QStringLiteral("x"), QStringLiteral("a.plt")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    for (const OptionHelp& row : options()) {
        if (row.program == Program::Render && !row.names.contains(u','))
            QVERIFY2(mentions(err, (row.names.size() == 1 ? "-" : "--") + row.names),
                     qPrintable(err));
    }
}

QTEST_GUILESS_MAIN(TestCommandLineHelp)
#include "tst_commandlinehelp.moc"
