// build/bin/kvexport: its arguments, its exit status and the files it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/pty_screen.h"
#include "tests/programs/rptmenu/report_fixture.h"

namespace {

// Every test runs the real kvexport program on a fresh directory of sample incidents and code
// tables, and judges it by its exit status and by what appears under EXPORT. No casualty or
// comment files are set up here.
class KvExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so an unset EMBERLINK_BIN gives
    // this one message instead of a string of failed launches.
    ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
    testsupport::WriteIncidents(dir_, testsupport::TwoMonthIncidents());
    testsupport::WriteReportTables(dir_);  // also writes EOD04.DAT
  }
  int Run(std::vector<std::string> args) {
    return e2e::RunProgram(e2e::BinDir() / "kvexport", args, dir_.path());
  }
  std::string Dir() const { return dir_.path().string(); }

  testsupport::TempDir dir_;
};

TEST_F(KvExport, BadArgumentsGetTheUsageLineAndStatus2) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {},
           {Dir()},
           {"--month", "2026-03"},
           {Dir(), "--month"},
           {Dir(), "--month", "2026-13"},
           {Dir(), "--month", "03-2026"},
           {Dir(), "--from", "2026-03-01"},
           {Dir(), "--to", "2026-03-01"},
           {Dir(), "--from", "2026-03-09", "--to", "2026-03-01"},
           {Dir(), "--from", "2026-02-30", "--to", "2026-03-01"},
           {Dir(), "--month", "2026-03", "--from", "2026-03-01", "--to", "2026-03-02"},
           {Dir(), "--month", "2026-03", "--month", "2026-04"},
           {Dir(), "--week", "2026-03"},
           {Dir(), Dir(), "--month", "2026-03"},
       }) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(Run(args), 2) << shown;
  }
  // The cases share one directory, so this single check covers them all: had a refused call
  // created EXPORT, it would still be there.
  EXPECT_FALSE(dir_.Exists("EXPORT"));
}

TEST_F(KvExport, WritesTheMonthOrTheRange) {
  EXPECT_EQ(Run({Dir(), "--month", "2026-04"}), 0);
  EXPECT_TRUE(dir_.Exists("EXPORT/2026-04-incidents.csv"));
  EXPECT_TRUE(dir_.Exists("EXPORT/2026-04.jsonl"));
  // The directory may also follow the options. A range puts both of its dates in the file names,
  // where a month puts only 2026-04. The casualty file is expected although no casualties were set
  // up.
  EXPECT_EQ(Run({"--from", "2026-03-01", "--to", "2026-03-07", Dir()}), 0);
  EXPECT_TRUE(dir_.Exists("EXPORT/2026-03-01_2026-03-07-fire-service-casualties.csv"));
}

// Status 1 means well-formed arguments naming an unusable directory, as against 2 for bad
// arguments. An existing but empty directory and a missing one are both refused, and the empty one
// gains no EXPORT folder.
TEST_F(KvExport, ADirectoryThatIsNoDataDirectoryIsRefused) {
  testsupport::TempDir other;
  EXPECT_EQ(e2e::RunProgram(e2e::BinDir() / "kvexport",
                            {other.path().string(), "--month", "2026-03"}, other.path()),
            1);
  EXPECT_FALSE(other.Exists("EXPORT"));
  EXPECT_EQ(Run({(dir_.path() / "missing").string(), "--month", "2026-03"}), 1);
}

}  // namespace
