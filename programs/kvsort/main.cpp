/*
 * Launches kvsort::Run, which returns the next program's name or sign-off.
 */
#include "platform/launcher.h"
#include "programs/kvsort/kvsort.h"

int main(int argc, char** argv) { return platform::Launch(kvsort::Run, argc, argv); }
