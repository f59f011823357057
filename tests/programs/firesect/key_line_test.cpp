// Every key the key line names on a field of the fire/casualty section does
// something there.
#include <gtest/gtest.h>

#include <memory>

#include "programs/firesect/firesect.h"
#include "tests/programs/firesect/section_fixture.h"
#include "tests/support/key_line_walk.h"

namespace {

using firesecttest::Section;

// The steps are the default FireKeys cut at the places where the section waits, ending before the
// confirming Y. Mobile property 08 passes over its details, so the loss leads straight to those of
// the equipment.
TEST(FireSectionKeyLine, EveryKeyItNamesDoesSomethingOnANewStructureFire) {
  const testsupport::KeyLineWalk walk{
      [] { return std::make_unique<Section>(firesect::Run, firesecttest::StructureFire(), 1); },
      "",
      {"1<ENTER>", "<ENTER>",     "<ENTER>", "<ENTER>",   "4", "1", "0",
       "8",        "2",           "1",       "5",         "1", "4", "7",
       "3",        "5",           "2",       "1",         "2", "2", "12500<ENTER>",
       "79",       "ACME<ENTER>", "<ENTER>", "S-9<ENTER>"},
      {24, 50}};
  // Comparing with an empty list, instead of testing for emptiness, makes a failure print the keys
  // concerned.
  EXPECT_EQ(testsupport::KeysThatDoNothing(walk), std::vector<std::string>{});
}

// FullImage already holds the answers and function 4 is a change, so Enter alone carries the walk
// over the same 25 steps.
TEST(FireSectionKeyLine, EveryKeyItNamesDoesSomethingWhenAReportIsChanged) {
  const testsupport::KeyLineWalk walk{
      [] { return std::make_unique<Section>(firesect::Run, firesecttest::FullImage(), 4); },
      "",
      {"<ENTER>", "<ENTER>", "<ENTER>", "<ENTER>", "<ENTER>", "<ENTER>", "<ENTER>",
       "<ENTER>", "<ENTER>", "<ENTER>", "<ENTER>", "<ENTER>", "<ENTER>", "<ENTER>",
       "<ENTER>", "<ENTER>", "<ENTER>", "<ENTER>", "<ENTER>", "<ENTER>", "<ENTER>",
       "<ENTER>", "<ENTER>", "<ENTER>", "<ENTER>"},
      {24, 50}};
  EXPECT_EQ(testsupport::KeysThatDoNothing(walk), std::vector<std::string>{});
}

}  // namespace
