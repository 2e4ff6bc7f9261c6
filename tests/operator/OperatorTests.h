#pragma once

// Each test class of tst_operator runs from main() through one of these.
int runJogTests(int argc, char** argv);
int runSheetHandlingTests(int argc, char** argv);
int runOptionsDialogTests(int argc, char** argv);
