#include "OperatorTests.h"

#include <QApplication>

// The jog pad, the sheet handling and the preferences dialog in one program; the dialog
// needs a widget application.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failures = 0;
    failures += runJogTests(argc, argv);
    failures += runSheetHandlingTests(argc, argv);
    failures += runOptionsDialogTests(argc, argv);
    return failures;
}
