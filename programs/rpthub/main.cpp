/*
 * Passes rpthub::Run and the command line to platform::Launch, whose result becomes the exit
 * status.
 */
#include "platform/launcher.h"
#include "programs/rpthub/rpthub.h"

int main(int argc, char** argv) { return platform::Launch(rpthub::Run, argc, argv); }
