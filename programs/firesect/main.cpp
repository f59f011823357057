/*
 * Passes firesect::Run and the command line to Launch, whose result becomes the exit status.
 */
#include "platform/launcher.h"
#include "programs/firesect/firesect.h"

int main(int argc, char** argv) { return platform::Launch(firesect::Run, argc, argv); }
