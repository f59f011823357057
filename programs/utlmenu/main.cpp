/*
 * Hands utlmenu::Run and the command line to platform::Launch, whose result becomes the exit
 * status.
 */
#include "platform/launcher.h"
#include "programs/utlmenu/utlmenu.h"

int main(int argc, char** argv) { return platform::Launch(utlmenu::Run, argc, argv); }
