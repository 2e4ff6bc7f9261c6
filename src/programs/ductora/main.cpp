#include "help/HelpText.h"
#include "startup/StartProgram.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

using ductora::help::Program;

// The options the program answers on the command line; their help comes with them.
void describeOptions(QCommandLineParser& parser)
{
    ductora::help::describeParser(
        parser, Program::Ductora,
        {ductora::help::option(Program::Ductora, QStringLiteral("listen")),
         ductora::help::option(Program::Ductora, QStringLiteral("line-settings")),
         ductora::help::option(Program::Ductora, QStringLiteral("record")),
         ductora::help::option(Program::Ductora, QStringLiteral("help")),
         ductora::help::option(Program::Ductora, QStringLiteral("version"))});
}

// Prints the help or the version when asked; nullopt when neither was asked for.
std::optional<int> answerHelp(const QCommandLineParser& parser)
{
    if (parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    return std::nullopt;
}

// --help and --version are answered before any window exists, so that they need no display.
std::optional<int> answerWithoutWindow(int argc, char* argv[])
{
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "-v", "--version"})
            asked = asked || std::strcmp(argv[i], option) == 0;
    }
    if (!asked)
        return std::nullopt;
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(app); // ends the program on an unknown option
    return answerHelp(parser);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("ductora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DUCTORA_VERSION));
    if (const std::optional<int> status = answerWithoutWindow(argc, argv))
        return *status;
    QApplication app(argc, argv);
    QCommandLineParser parser;
    describeOptions(parser);
    // A bare --listen (last, or before another option) means the default link.
    QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        if (args[i] == QLatin1String("--listen") &&
            (i + 1 == args.size() || args[i + 1].startsWith(QLatin1String("--"))))
            args[i] = QStringLiteral("--listen=");
    parser.process(args);
    if (const std::optional<int> status = answerHelp(parser))
        return *status;
    const QStringList files = parser.positionalArguments();
    std::optional<ductora::LineRequest> line;
    if (parser.isSet(QStringLiteral("listen")))
        line = ductora::LineRequest{parser.value(QStringLiteral("listen")),
                                    parser.value(QStringLiteral("record")),
                                    parser.value(QStringLiteral("line-settings"))};
    return ductora::StartProgram(
        app, QCoreApplication::applicationDirPath(),
        files.isEmpty() ? QString() : QFileInfo(files.constFirst()).absoluteFilePath(), line);
}
