// Every key the key line names on a field of the basic incident screen does
// something there, when a report is added and when one is changed.
#include <gtest/gtest.h>

#include <memory>

#include "tests/programs/rpthub/entry_fixture.h"
#include "tests/support/key_line_walk.h"

namespace {

using rpthubtest::AddKeys;
using rpthubtest::Entry;

// The keys that fill each field of a new structure fire in turn.
const std::vector<std::string> kReportFields = {
    "07",
    "04",
    "88",
    "2",
    "1000",
    "1010",
    "1100",  // date, day, times
    "1",
    "1",
    "1",
    " ",
    "4",
    "1",
    "9",
    "3",
    "1",  // codes and mutual aid
    "1 MAIN ST<ENTER>",
    "12345",
    "0012",
    "50",  // address, ZIP, census tract
    "<ENTER>",
    "<ENTER>",
    "<ENTER>",
    "<ENTER>",
    "<ENTER>",  // occupant
    "<ENTER>",
    "<ENTER>",
    "<ENTER>",
    "<ENTER>",
    "<ENTER>",  // owner
    "1",
    "<ENTER>",
    "<ENTER>",
    "1",  // alarm method .. alarms
    "<ENTER>",
    "<ENTER>",
    "<ENTER>",
    "<ENTER>",  // apparatus
    "SMITH<ENTER>",
    "07",
    "04",
    "88",
    "<ENTER>",
    "<ENTER>",
    "<ENTER>",
    "<ENTER>",
};

TEST(BasicScreenKeyLine, EveryKeyItNamesDoesSomethingWhenAdding) {
  const testsupport::KeyLineWalk walk{
      [] { return std::make_unique<Entry>(); }, AddKeys(42, 0), kReportFields, {24, 50}};
  EXPECT_EQ(testsupport::KeysThatDoNothing(walk), std::vector<std::string>{});
}

}  // namespace
