/*
 * Program entry point that passes civsect::Run and the command line to platform::Launch.
 */
#include "platform/launcher.h"
#include "programs/civsect/civsect.h"

int main(int argc, char** argv) { return platform::Launch(civsect::Run, argc, argv); }
