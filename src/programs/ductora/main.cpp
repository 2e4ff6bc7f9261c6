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
    parser.addOption({QStringLiteral("listen"),
                      QStringLiteral("Be the plotter on LINE after the splash: tcp:PORT, a serial "
                                     "device, or where to make a pseudo-terminal's link "
                                     "(alone, or \"\", for the default one)."),
                      QStringLiteral("LINE")});
    parser.addOption({QStringLiteral("line-settings"),
                      QStringLiteral("A serial device's settings, e.g. 9600,8,N,1,xonxoff."),
                      QStringLiteral("SETTINGS")});
    parser.addOption({QStringLiteral("record"),
                      QStringLiteral("Keep every byte received on the line in FILE."),
                      QStringLiteral("FILE")});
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
    // A bare --listen (last, or before another option) means the default link.
    QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        if (args[i] == QLatin1String("--listen") &&
            (i + 1 == args.size() || args[i + 1].startsWith(QLatin1String("--"))))
            args[i] = QStringLiteral("--listen=");
    parser.process(args);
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
