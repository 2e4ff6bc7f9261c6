// ductora-manual PROGRAM VERSION OUT: writes the manual page of PROGRAM (ductora or
// ductora-render) to OUT, from the same text as the program's --help and the help window.

#include "help/HelpText.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

using namespace ductora::help;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: ductora-manual ductora|ductora-render VERSION OUT\n");
        return 2;
    }
    Program program = Program::Ductora;
    if (args[1] == programName(Program::Render))
        program = Program::Render;
    else if (args[1] != programName(Program::Ductora)) {
        std::fprintf(stderr, "ductora-manual: no program %s\n", qPrintable(args[1]));
        return 2;
    }
    QSaveFile out(args[3]);
    if (!out.open(QIODevice::WriteOnly) || out.write(manualPage(program, args[2]).toUtf8()) < 0 ||
        !out.commit()) {
        std::fprintf(stderr, "ductora-manual: %s: %s\n", qPrintable(args[3]),
                     qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
