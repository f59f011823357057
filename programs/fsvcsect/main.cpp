/*
 * Hands the casualty program's Run to the platform launcher with the command-line arguments.
 */
#include "platform/launcher.h"
#include "programs/fsvcsect/fsvcsect.h"

int main(int argc, char** argv) { return platform::Launch(fsvcsect::Run, argc, argv); }
