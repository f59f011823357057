/*
 * Hands the program's run function and the command line to platform::Launch, whose result becomes
 * the exit status.
 */
#include "platform/launcher.h"
#include "programs/standins/standin.h"

int main(int argc, char** argv) { return platform::Launch(standin::RunReports, argc, argv); }
