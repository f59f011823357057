// A walk over every field of a screen that tries each key its key line
// names: the key must do something there (end the run, move the cursor or
// change the screen) and must not ring the bell. The walk starts a fresh run
// of the program for every key tried, with the keys that reach the field
// before it.
//
//   testsupport::KeyLineWalk walk{[] { return std::make_unique<Run>(); }, "1",
//                                 {"07", "04", "88", ...}};
//   EXPECT_EQ(testsupport::KeysThatDoNothing(walk), std::vector<std::string>{});
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace testsupport {

struct KeyLineWalk {
  // A fresh run of the program on its data directory.
  std::function<std::unique_ptr<ProgramRun>()> make;
  // The keys that reach the first field of the screen.
  std::string start;
  // For each field in the order the walk reaches it, the keys that take it
  // on to the next one; the walk tries the keys of one more field after the
  // last of them.
  std::vector<std::string> fills;
  // Where the cursor waits at the last field of the walk (DATA CORRECT).
  Cursor last{0, 0};
};

// The script of each key a key line names, in order ("F1 LEAVE" gives
// "<F1>", "ENTER = 2 AGAIN" "<ENTER>", "SPACE NONE" " ", "M MALE" "M");
// a part that names no key ("TYPE THE NAME") gives none, a word the walk
// does not know gives "?WORD".
std::vector<std::string> NamedKeys(const std::string& keyLine);

// One line for each key named on a key line of the walk that does nothing
// where it is named, or that rings the bell; empty when every key works.
std::vector<std::string> KeysThatDoNothing(const KeyLineWalk& walk);

}  // namespace testsupport
