/*
 * Starts kva04007::Run through platform::Launch, whose result becomes the process exit status.
 */
#include "platform/launcher.h"
#include "programs/kva04007/kva04007.h"

int main(int argc, char** argv) { return platform::Launch(kva04007::Run, argc, argv); }
