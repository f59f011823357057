// Runs one program of the system on the real terminal and starts the program
// it names next, in place of the current process.
#pragma once

#include "platform/session.h"

namespace platform {

// Opens the terminal, runs run with the current directory as data directory,
// closes every file and then either signs off (terminal restored as it was)
// or replaces this process by the named program, found in the directory of
// the running executable (never through PATH). A name outside
// ProgramNames(), or a program that cannot be started, ends with a clear
// message on the restored terminal and exit status 1.
int Launch(ProgramFn run, int argc, char** argv);

}  // namespace platform
