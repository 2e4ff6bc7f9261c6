#include "startup/StartProgram.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A drawing to open after the splash."),
                                 QStringLiteral("[file]"));
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    return ductora::StartProgram(
        app, QCoreApplication::applicationDirPath(),
        files.isEmpty() ? QString() : QFileInfo(files.constFirst()).absoluteFilePath());
}
