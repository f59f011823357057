/*
 * Hands the report menu's Run and the arguments to the launcher.
 */
#include "platform/launcher.h"
#include "programs/rptmenu/rptmenu.h"

int main(int argc, char** argv) { return platform::Launch(rptmenu::Run, argc, argv); }
