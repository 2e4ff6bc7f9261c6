#include "OperatorTests.h"
int runOptionsDialogTests(int, char**)
{
    return 0;
}
