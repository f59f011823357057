/*
 * Program entry point that passes appmenu::Run and the command line to platform::Launch.
 */
#include "platform/launcher.h"
#include "programs/appmenu/appmenu.h"

int main(int argc, char** argv) { return platform::Launch(appmenu::Run, argc, argv); }
