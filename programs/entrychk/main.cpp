/*
 * Passes entrychk::Run and the command line to Launch, whose result becomes the exit status.
 */
#include "platform/launcher.h"
#include "programs/entrychk/entrychk.h"

int main(int argc, char** argv) { return platform::Launch(entrychk::Run, argc, argv); }
