// Every key the key line names on a field of RPTHUB's screens does something
// there: the function menu, the section menu, and the basic incident screen
// when a report is added and when one is changed.
#include <gtest/gtest.h>

#include <memory>

#include "tests/programs/rpthub/entry_fixture.h"
#include "tests/support/key_line_walk.h"

namespace {

using rpthubtest::AddKeys;
using rpthubtest::Entry;
using rpthubtest::ReportKeys;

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

TEST(FunctionMenuKeyLine, EveryKeyItNamesDoesSomething) {
  const testsupport::KeyLineWalk walk{
      [] { return std::make_unique<Entry>(); }, "", {"1", "42<ENTER>"}, {20, 50}};
  EXPECT_EQ(testsupport::KeysThatDoNothing(walk), std::vector<std::string>{});
  // A field asked again names what Enter gives again.
  const testsupport::KeyLineWalk again{
      [] { return std::make_unique<Entry>(); }, "442<ENTER><BS><BS>", {"4", "42<ENTER>"}, {20, 50}};
  EXPECT_EQ(testsupport::KeysThatDoNothing(again), std::vector<std::string>{});
}

// Report 42-00 saved as a new structure fire, back from its sections: RPTHUB
// waits on the section menu. Made once, copied for every run of a walk.
struct SavedReport {
  SavedReport() {
    e.Run(AddKeys(42, 0) + ReportKeys{}.All());
    rpthubtest::StructureSectionStandIn(e.session);
  }
  std::unique_ptr<Entry> Copy() const {
    auto run = std::make_unique<Entry>();
    run->dir.CopyFrom(e.dir);
    return run;
  }
  Entry e;
};

TEST(BasicScreenKeyLine, EveryKeyItNamesDoesSomethingOnTheSectionMenuAndWhenChanging) {
  const SavedReport report;
  std::vector<std::string> fields = {"1"};  // the section menu: the basic screen
  // Every field keeps its stored value with Enter.
  fields.insert(fields.end(), 46, "<ENTER>");
  const testsupport::KeyLineWalk walk{[&report] { return report.Copy(); }, "", fields, {24, 50}};
  EXPECT_EQ(testsupport::KeysThatDoNothing(walk), std::vector<std::string>{});
}

}  // namespace
