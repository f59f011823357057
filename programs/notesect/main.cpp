/*
 * Hands notesect::Run to the platform launcher, whose result is the exit status.
 */
#include "platform/launcher.h"
#include "programs/notesect/notesect.h"

int main(int argc, char** argv) { return platform::Launch(notesect::Run, argc, argv); }
