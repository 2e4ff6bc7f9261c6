#include "startup/StartProgram.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return ductora::StartProgram(app, QCoreApplication::applicationDirPath());
}
