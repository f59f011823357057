// build/bin/kvhistory: its arguments, exit status, what it prints and the
// history it leaves; and kvsetup --repair finishing an interrupted month-end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/data_dir.h"
#include "tests/support/report_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/exec.h"

namespace {

namespace fs = std::filesystem;
using testtools::Exec;
using testtools::Ran;

// Each test gets its own temporary directory holding two months of incidents, casualties and
// comments, with the indexes built, and incidents_ keeps the incident file as it stood then. Tests
// compare against that copy to prove that a refused command wrote nothing.
class KvHistory : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without the
    // programs or a ready directory.
    ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
    ASSERT_EQ(Exec("kvsetup", {Dir()}).status, 0);
    testsupport::WriteIncidents(data_, testsupport::TwoMonthIncidents());
    testsupport::WriteCasualties(data_);
    testsupport::WriteComments(data_);
    // The indexes and counts (the repair lists the key filed twice).
    Exec("kvsetup", {"--repair", Dir()});
    // Read only after the repair, so that whatever the repair writes to the file belongs to the
    // baseline.
    incidents_ = data_.Read("KVR04001.DAT");
  }
  std::string Dir() const { return data_.path().string(); }

  testsupport::TempDir data_;
  std::string incidents_;
};

TEST_F(KvHistory, BadArgumentsGetStatus2AndChangeNothing) {
  // Status 2 is for arguments that cannot be understood; a well-formed request that is refused
  // gives 1. 2026-13 has the right shape but no such month, 1000000-00 has seven digits before the
  // dash, and 100-100 has three after it. The last cases give an option that does not go with
  // --close, two actions at once, and an unknown option.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {},
           {Dir()},
           {"--list", Dir()},
           {Dir(), "--close"},
           {Dir(), "--close", "2026-13"},
           {Dir(), "--close", "03-26"},
           {Dir(), "--delete", "100"},
           {Dir(), "--delete", "1000000-00"},
           {Dir(), "--delete", "100-100"},
           {Dir(), "--close", "2026-03", "--skip-on-file"},
           {Dir(), "--list", "--close", "2026-03"},
           {Dir(), "--bogus"},
       }) {
    std::string line;
    for (const std::string& a : args) line += a + " ";
    EXPECT_EQ(Exec("kvhistory", args).status, 2) << line;
  }
  EXPECT_FALSE(data_.Exists("HISTORY"));
  EXPECT_EQ(data_.Read("KVR04001.DAT"), incidents_);
}

TEST_F(KvHistory, AMonthIsClosedOnlyWithYesThenListedAndRefusedAgain) {
  // Without --yes the close only shows what it would do and ends with 1, which the unchanged
  // incident file below confirms. The ten records are the 8 reports and the 2 transactions.
  const Ran asked = Exec("kvhistory", {Dir(), "--close", "2026-03"});
  EXPECT_EQ(asked.status, 1);
  EXPECT_NE(asked.out.find("INCIDENT RECORDS             10 (8 REPORTS, 1 CHANGE TRANSACTION, 1 "
                           "DELETE TRANSACTION)"),
            std::string::npos)
      << asked.out;
  EXPECT_NE(asked.out.find("THE EDIT LIST FINDS"), std::string::npos);
  EXPECT_EQ(data_.Read("KVR04001.DAT"), incidents_);

  const Ran closed = Exec("kvhistory", {Dir(), "--close", "2026-03", "--yes"});
  EXPECT_EQ(closed.status, 0) << closed.out;
  EXPECT_NE(closed.out.find("MONTH 2026-03 CLOSED INTO"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(data_.path() / "HISTORY" / "2026-03"));
  EXPECT_EQ(Exec("kvhistory", {Dir(), "--close", "2026-03", "--yes"}).status, 1);

  const Ran listed = Exec("kvhistory", {Dir(), "--list"});
  EXPECT_EQ(listed.status, 0);
  // The first figure is the same ten incident records that the question announced.
  EXPECT_NE(listed.out.find("HISTORY/2026-03                        10       1       1       1"),
            std::string::npos)
      << listed.out;
}

TEST_F(KvHistory, AReportDeletedIsRestoredAndAKeyOnFileNeedsSkipping) {
  // 999-00 is well formed, so its refusal is status 1 and not the 2 of bad arguments.
  EXPECT_EQ(Exec("kvhistory", {Dir(), "--delete", "999-00", "--yes"}).status, 1);
  const Ran deleted = Exec("kvhistory", {Dir(), "--delete", "112-00", "--yes"});
  ASSERT_EQ(deleted.status, 0) << deleted.out;
  std::string name;
  // Only the end of the entry's name is known beforehand, so it is looked up. The loop keeps the
  // last entry it sees, which is the right one because this fresh directory has had a single
  // successful delete.
  for (const auto& e : fs::directory_iterator(data_.path() / "DELETED")) {
    name = "DELETED/" + e.path().filename().string();
  }
  // The report number is padded to six digits: 112-00 becomes -000112-00.
  ASSERT_TRUE(name.ends_with("-000112-00")) << name;
  const Ran restored = Exec("kvhistory", {Dir(), "--restore", name, "--yes"});
  EXPECT_EQ(restored.status, 0) << restored.out;
  EXPECT_FALSE(fs::exists(data_.path() / name));

  // March, closed, has key 107 in April too: refused, then skipped.
  ASSERT_EQ(Exec("kvhistory", {Dir(), "--close", "2026-03", "--yes"}).status, 0);
  // One key on file is enough to refuse the whole month. With --skip-on-file the other nine of the
  // ten records go back and the month keeps one.
  const Ran refused = Exec("kvhistory", {Dir(), "--restore", "2026-03", "--yes"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("ON FILE ALREADY:    107-00"), std::string::npos) << refused.out;
  EXPECT_EQ(Exec("kvhistory", {Dir(), "--restore", "2026-03", "--yes", "--skip-on-file"}).status,
            0);
  // The March record of 107 stays in the history, alone.
  const Ran listed = Exec("kvhistory", {Dir(), "--list"});
  EXPECT_NE(listed.out.find("HISTORY/2026-03                         1       0       0       0"),
            std::string::npos)
      << listed.out;
}

TEST_F(KvHistory, ADirectoryInUseAtATerminalIsRefusedWithStatus3) {
  // Held in a named variable so that the lock lasts while the commands below run.
  const platform::DataDirLock terminal = platform::DataDirLock::Take(data_.path());
  ASSERT_TRUE(terminal.Held());
  // Even --list, which changes nothing, is refused. No month has been closed here, yet --restore
  // gives 3 and not 1, so the lock counts before the month is looked for.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {Dir(), "--list"},
           {Dir(), "--close", "2026-03", "--yes"},
           {Dir(), "--delete", "100-00", "--yes"},
           {Dir(), "--restore", "2026-03", "--yes"},
       }) {
    EXPECT_EQ(Exec("kvhistory", args).status, 3) << args[1];
  }
  EXPECT_EQ(data_.Read("KVR04001.DAT"), incidents_);
}

// The line of out that begins with name, and the lines after it that
// begin with blanks; the name and the blanks after it left out.
std::string LineOf(const std::string& out, const std::string& name) {
  // The search is not tied to the start of a line, so the tail of a name will do: "-000110-00"
  // finds the entry of a deleted report whatever stands before it.
  const std::size_t at = out.find(name);
  if (at == std::string::npos) return "";
  std::size_t from = out.find_first_not_of(' ', at + name.size());
  std::size_t end = out.find('\n', from);
  // A following line with four leading blanks belongs to the same entry. When the newline is the
  // last character, end + 1 equals the size, which compare accepts as an empty piece, and the loop
  // ends.
  while (end != std::string::npos && out.compare(end + 1, 4, "    ") == 0) {
    end = out.find('\n', end + 1);
  }
  return out.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

TEST_F(KvHistory, KvsetupCheckChecksEachHistoryAndNamesAKeyAlsoOnFile) {
  ASSERT_EQ(Exec("kvhistory", {Dir(), "--close", "2026-03", "--yes"}).status, 0);
  ASSERT_EQ(Exec("kvhistory", {Dir(), "--delete", "110-00", "--yes"}).status, 0);
  const Ran checked = Exec("kvsetup", {"--check", Dir()});
  EXPECT_EQ(checked.status, 1);
  // Key 107 has a record of March in the history and one of April on file.
  EXPECT_EQ(LineOf(checked.out, "HISTORY/2026-03"),
            "WRONG  1 reports also in the working files (a restore leaves them out)\n"
            "    report    107-00")
      << checked.out;
  EXPECT_EQ(LineOf(checked.out, "-000110-00"),
            "ok     1 incident, 0 casualty, 0 comment records, each index in key order, the "
            "counts right")
      << checked.out;
  // A history whose index lost a byte is found wrong.
  const fs::path index = data_.path() / "HISTORY" / "2026-03" / "KVR04001.IDX";
  // One byte less leaves the last index entry incomplete.
  fs::resize_file(index, fs::file_size(index) - 1);
  // The text is compared whole, so the finding about 107-00 is no longer listed once the index
  // itself is broken.
  EXPECT_EQ(LineOf(Exec("kvsetup", {"--check", Dir()}).out, "HISTORY/2026-03"),
            "WRONG  KVR04001.IDX IS NOT A WHOLE NUMBER OF RECORDS");
}

// A month-end stopped after its journal is finished by kvsetup --repair;
// one stopped before it is undone.
TEST_F(KvHistory, KvsetupRepairFinishesOrUndoesAnInterruptedMonthEnd) {
  // Both passes lay out the same prepared files by hand; only the journal differs, and it alone
  // decides between finishing and undoing.
  for (bool journal : {true, false}) {
    // The prepared file holds just the first 450 bytes, one record, so its contents tell
    // afterwards whether it took the place of the working file.
    data_.Write("HST-KVR04001.DAT", incidents_.substr(0, 450));
    fs::create_directories(data_.path() / "HISTORY" / "HST-2026-03");
    if (journal) {
      // The journal names the prepared directory with its final name, then the file to be put in
      // place, and closes with END.
      data_.Write("HISTORY.JNL",
                  "EMBERLINK II HISTORY JOURNAL\nPUT HISTORY HST-2026-03 2026-03\n"
                  "FILE KVR04001.DAT\nEND\n");
    }
    const Ran repaired = Exec("kvsetup", {"--repair", Dir()});
    EXPECT_NE(repaired.out.find(journal ? "change of the history was finished"
                                        : "change of the history was undone"),
              std::string::npos)
        << repaired.out;
    EXPECT_EQ(data_.Read("KVR04001.DAT"), journal ? incidents_.substr(0, 450) : incidents_);
    EXPECT_EQ(fs::exists(data_.path() / "HISTORY" / "2026-03"), journal);
    // Whichever way the repair goes, no prepared file, directory or journal may be left behind.
    EXPECT_FALSE(data_.Exists("HST-KVR04001.DAT"));
    EXPECT_FALSE(data_.Exists("HISTORY.JNL"));
    EXPECT_FALSE(fs::exists(data_.path() / "HISTORY" / "HST-2026-03"));
    // Puts back the full file and clears the history, since the first pass leaves a 2026-03
    // directory that would fail the second pass's check that none exists.
    data_.Write("KVR04001.DAT", incidents_);
    fs::remove_all(data_.path() / "HISTORY");
  }
}

}  // namespace
