// Runs one program of the system on the real terminal and starts the program
// it names next, in place of the current process.
#pragma once

#include "platform/session.h"

namespace platform {

// Takes the lock of the data directory (the current directory), opens the
// terminal, runs run, closes every file and then either signs off (terminal
// restored as it was, lock released) or replaces this process by the named
// program, found in the directory of the running executable (never through
// PATH), handing the lock on to it. A data directory in use at another
// terminal is said in plain words, with nothing opened or changed, and exit
// status 1. A name outside ProgramNames(), or a program that cannot be
// started, ends with a clear message on the restored terminal and exit
// status 1.
int Launch(ProgramFn run, int argc, char** argv);

}  // namespace platform
