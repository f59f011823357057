// What a program is given when it runs: the console, the data directory, the
// memory budget of the sort and the print command. Programs are functions of
// a Session that return the name of the program to start next ("" to sign
// off).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/programs.h"

namespace platform {

class WriteFaults;

// The free memory the sort may count on, in bytes: room for a million index
// entries in one run.
inline constexpr std::size_t kDefaultSortMemory = 160'000'000;

struct Session {
  Console& console;
  std::filesystem::path dataDir;
  std::size_t sortMemory = kDefaultSortMemory;
  // The print command each print job is handed to (the setting
  // EMBERLINK_PRINTER of the real programs, platform/print_command.h); empty: the
  // jobs stay in PRINTOUT/ only.
  std::string printerCommand = {};
  // The writes the file system refuses (platform/write_faults.h): none for
  // the real programs, chosen ones in tests.
  const WriteFaults* writeFaults = nullptr;
};

// The next program, or kSignOff to end the system.
inline const std::string kSignOff;

using ProgramFn = std::string (*)(Session&);

}  // namespace platform
