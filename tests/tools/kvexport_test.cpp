// build/bin/kvexport: its arguments, its exit status and the files it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/pty_screen.h"
#include "tests/support/report_fixture.h"

namespace {

// The data files are written directly, without kvsetup. Casualties and comments are left out at
// first, so a test that needs them adds them itself.
class KvExport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
    testsupport::WriteIncidents(dir_, testsupport::TwoMonthIncidents());
    testsupport::WriteReportTables(dir_);  // also writes EOD04.DAT
  }
  // Gives only the exit status; tests that compare what is printed call RunProgram with an output
  // string.
  int Run(std::vector<std::string> args) {
    return e2e::RunProgram(e2e::BinDir() / "kvexport", args, dir_.path());
  }
  std::string Dir() const { return dir_.path().string(); }

  testsupport::TempDir dir_;
};

// Each bad argument is said, in the order of the checks, before the usage
// line; the status is 2 and nothing is written.
TEST_F(KvExport, EachBadArgumentIsSaidBeforeTheUsageLineWithStatus2) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> said;  // the lines before the usage line, without "kvexport: "
  };
  const std::string d = Dir();
  // One run may report several problems, as the empty list shows with two lines. A problem that
  // follows from another is not added: "--month" without a value does not also bring the NEITHER
  // line, and --from 2026-13-01 is not also called later than --to. After the unknown --week, its
  // 2026-03 is read as a second directory, which makes three lines.
  for (const Case& c : std::vector<Case>{
           {{}, {"NO DATA DIRECTORY GIVEN", "NEITHER --month NOR --from AND --to GIVEN"}},
           {{d}, {"NEITHER --month NOR --from AND --to GIVEN"}},
           {{"--month", "2026-03"}, {"NO DATA DIRECTORY GIVEN"}},
           {{d, "--month"}, {"--month WITHOUT ITS VALUE"}},
           {{d, "--month", "2026-13"}, {"--month 2026-13: MONTH 13 IS NO MONTH"}},
           {{d, "--month", "2026-00"}, {"--month 2026-00: MONTH 0 IS NO MONTH"}},
           {{d, "--month", "03-2026"}, {"--month 03-2026: NOT A MONTH YYYY-MM"}},
           {{d, "--from", "2026-03-01"}, {"--from WITHOUT --to"}},
           {{d, "--to", "2026-03-01"}, {"--to WITHOUT --from"}},
           {{d, "--from", "2026-03-09", "--to", "2026-03-01"},
            {"--to 2026-03-01 IS BEFORE --from 2026-03-09"}},
           {{d, "--from", "2026-02-30", "--to", "2026-3-1"},
            {"--from 2026-02-30: DAY 30 IS NO DAY OF 2026-02",
             "--to 2026-3-1: NOT A DATE YYYY-MM-DD"}},
           {{d, "--from", "2026-13-01", "--to", "2026-03-02"},
            {"--from 2026-13-01: MONTH 13 IS NO MONTH"}},
           {{d, "--month", "2026-03", "--from", "2026-03-01", "--to", "2026-03-02"},
            {"--month AND --from/--to CANNOT BE GIVEN TOGETHER"}},
           {{d, "--month", "2026-03", "--month", "2026-04"}, {"--month IS GIVEN TWICE"}},
           {{d, "--month", "2026-03", "--neris-only", "--neris-only"},
            {"--neris-only IS GIVEN TWICE"}},
           {{d, "--week", "2026-03"},
            {"--week IS NO OPTION OF kvexport",
             "2026-03: A SECOND DATA DIRECTORY (THE FIRST IS " + d + ")",
             "NEITHER --month NOR --from AND --to GIVEN"}},
           {{d, d, "--month", "2026-03"},
            {d + ": A SECOND DATA DIRECTORY (THE FIRST IS " + d + ")"}},
       }) {
    std::string shown;
    // The arguments joined by blanks name the failing case in the test output.
    for (const auto& a : c.args) shown += a + " ";
    std::string output;
    EXPECT_EQ(e2e::RunProgram(e2e::BinDir() / "kvexport", c.args, dir_.path(), output), 2) << shown;
    std::string expected;
    for (const std::string& line : c.said) expected += "kvexport: " + line + "\n";
    expected +=
        "usage: kvexport DIR --month YYYY-MM [--neris-only]\n"
        "       kvexport DIR --from YYYY-MM-DD --to YYYY-MM-DD [--neris-only]\n";
    // The whole output is compared, so an extra, missing or reordered line fails.
    EXPECT_EQ(output, expected) << shown;
  }
  // Checked once after all the cases, since none of them may create the folder.
  EXPECT_FALSE(dir_.Exists("EXPORT"));
}

TEST_F(KvExport, WritesTheMonthOrTheRange) {
  // At this point there are no casualty or comment files, and the export must still succeed.
  EXPECT_EQ(Run({Dir(), "--month", "2026-04"}), 0);
  // The counts in words: report 104 of March 12 has one fire-service casualty.
  testsupport::WriteCasualties(dir_);
  std::string output;
  // The same day as start and end must select that day, so both ends of the range are included.
  EXPECT_EQ(
      e2e::RunProgram(e2e::BinDir() / "kvexport",
                      {Dir(), "--from", "2026-03-12", "--to", "2026-03-12"}, dir_.path(), output),
      0);
  // Only the first line is compared. A count of 1 takes the singular and 0 the plural, and the
  // civilian casualties in the file stay out because none belongs to report 104.
  EXPECT_EQ(output.substr(0, output.find('\n')),
            "1 incident record, 0 civilian casualties, 1 fire-service casualty, "
            "0 comment sections");
  EXPECT_TRUE(dir_.Exists("EXPORT/2026-04-incidents.csv"));
  EXPECT_TRUE(dir_.Exists("EXPORT/2026-04.jsonl"));
  // The directory comes last here, so options may stand before it. The only fire-service casualty
  // belongs to March 12, outside this range, yet its file is expected all the same.
  EXPECT_EQ(Run({"--from", "2026-03-01", "--to", "2026-03-07", Dir()}), 0);
  EXPECT_TRUE(dir_.Exists("EXPORT/2026-03-01_2026-03-07-fire-service-casualties.csv"));
}

// The arguments are well formed, so the status is 1 and not 2, both for an existing directory
// without data files and for a path that does not exist. The refusal must not leave an EXPORT
// folder behind.
TEST_F(KvExport, ADirectoryThatIsNoDataDirectoryIsRefused) {
  testsupport::TempDir other;
  EXPECT_EQ(e2e::RunProgram(e2e::BinDir() / "kvexport",
                            {other.path().string(), "--month", "2026-03"}, other.path()),
            1);
  EXPECT_FALSE(other.Exists("EXPORT"));
  EXPECT_EQ(Run({(dir_.path() / "missing").string(), "--month", "2026-03"}), 1);
}

}  // namespace
