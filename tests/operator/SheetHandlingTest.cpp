#include "OperatorTests.h"
int runSheetHandlingTests(int, char**)
{
    return 0;
}
