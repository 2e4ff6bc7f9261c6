#include "startup/StartProgram.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>
#include <optional>

namespace {

// The options the program answers on the command line.
void describeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("A desktop simulator of a pen plotter: open a plot file, preview it and "
                       "watch it plotted on an on-screen sheet."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A drawing to open after the splash."),
                                 QStringLiteral("[file]"));
}

// --help and --version are answered before any window exists, so that they need no display.
std::optional<int> answerWithoutWindow(int argc, char* argv[])
{
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            asked = asked || std::strcmp(argv[i], option) == 0;
    }
    if (!asked)
        return std::nullopt;
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(app); // prints the answer and ends the program
    return 0;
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
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    return ductora::StartProgram(
        app, QCoreApplication::applicationDirPath(),
        files.isEmpty() ? QString() : QFileInfo(files.constFirst()).absoluteFilePath());
}
