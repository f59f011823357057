// Runs one program of the system on the real terminal and starts the program
// it names next, in place of the current process.
#pragma once

#include "platform/session.h"

namespace platform {

// Runs a program in the current directory, which must be a data directory
// (MissingDataFile): one that is not is said on the screen, in plain words
// with how to make one, and left exactly as it is (no lock file, no data
// file created), exit status 1. Otherwise takes the lock of the data
// directory, opens the terminal, runs run, closes every file and then either
// signs off (terminal restored as it was, lock released) or replaces this
// process by the named program, found in the directory of the running
// executable (never through PATH), handing the lock on to it. A data
// directory in use at another terminal is said in plain words, with nothing
// opened or changed, and exit status 1. A program that cannot be started (a
// name outside ProgramNames(), a program not installed) is said on the
// screen ("PROGRAM FIRESECT IS NOT INSTALLED - PRESS ENTER") and the main
// menu is started instead; when the main menu itself cannot be started the
// system ends with the message on the restored terminal and exit status 1.
int Launch(ProgramFn run, int argc, char** argv);

}  // namespace platform
