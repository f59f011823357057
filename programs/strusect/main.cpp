/*
 * Starts the section through platform::Launch and returns Launch's result as the exit status.
 */
#include "platform/launcher.h"
#include "programs/strusect/strusect.h"

int main(int argc, char** argv) { return platform::Launch(strusect::Run, argc, argv); }
