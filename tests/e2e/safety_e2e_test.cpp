// Hostile and damaged files in the data directory, through the real
// programs: sort tickets that KVSORT refuses, and links that neither KVSORT
// nor the entry start write through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/mbf.h"
#include "tests/e2e/pty_screen.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::PtyScreen;
using testsupport::TempDir;

std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      out[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      out[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return out;
}

std::string Ticket(const std::string& program, const std::string& file, int length) {
  std::string t = program;
  t.resize(10, ' ');
  t += '1';
  std::string f = file;
  f.resize(14, ' ');
  t += f + platform::MbfString(static_cast<float>(length));
  t.resize(50, ' ');
  return t;
}

class SafetyEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
    ASSERT_EQ(e2e::RunProgram(e2e::BinDir() / "kvsetup", {data_.path().string()}, data_.path()), 0);
    outside_.Write("OUTSIDE.DAT", kOutside);
  }

  std::unique_ptr<PtyScreen> Start(const std::string& program) {
    auto pty = std::make_unique<PtyScreen>(e2e::BinDir() / program, data_.path());
    EXPECT_TRUE(pty->Started());
    return pty;
  }

  const std::string kOutside = "a file outside the data directory\n";
  TempDir data_;
  TempDir outside_;
};

// KVSORT given a ticket it must not follow: a plain message, nobody started,
// every file of the directory as it was.
TEST_F(SafetyEndToEnd, KvsortRefusesTicketsForOtherProgramsAndFiles) {
  struct Case {
    std::string program, file;
    int length;
    std::string message;
  };
  const Case cases[] = {
      {"ACCMNT04", "KVR04001.IDX", 16,
       "SORT NOT DONE - THE TICKET NAMES ACCMNT04, WHICH DOES NOT ASK FOR SORTS"},
      {"RPTHUB", "KVR04001.DAT", 16, "SORT NOT DONE - KVR04001.DAT IS NOT AN INDEX FILE"},
      {"RPTHUB", "MST0400.DAT", 19, "SORT NOT DONE - MST0400.DAT IS NOT AN INDEX FILE"},
      {"RPTHUB", "KVR06001.IDX", 16,
       "SORT NOT DONE - KVR06001.IDX HAS RECORDS OF 15 BYTES, NOT 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    data_.Write("KVSORTK.DAT", Ticket(c.program, c.file, c.length));
    const auto before = Snapshot(data_.path());
    auto pty = Start("KVSORT");
    ASSERT_TRUE(pty->WaitFor(3, 1, c.message));
    ASSERT_TRUE(pty->WaitForExit());
    EXPECT_EQ(pty->ExitStatus(), 0);
    EXPECT_TRUE(pty->TerminalRestored());
    auto after = Snapshot(data_.path());
    after.erase("EMBERLNK.LCK");
    auto expected = before;
    expected.erase("EMBERLNK.LCK");
    EXPECT_EQ(after, expected);
  }
}

// A hand-over record that is a link to a file elsewhere: the entry start
// says so, writes nothing through it and goes back to the main menu.
TEST_F(SafetyEndToEnd, TheEntryStartNeverWritesThroughALink) {
  fs::create_symlink(outside_.path() / "OUTSIDE.DAT", data_.path() / "INCSTAT.DAT");
  auto pty = Start("ENTRYCHK");
  ASSERT_TRUE(
      pty->WaitFor(24, 1, "INCSTAT.DAT IS A LINK TO ANOTHER FILE. PRESS ENTER FOR THE MENU"));
  pty->Send("\r");
  ASSERT_TRUE(pty->WaitFor(1, 1, "KVS040"));
  EXPECT_EQ(outside_.Read("OUTSIDE.DAT"), kOutside);
  EXPECT_TRUE(fs::is_symlink(data_.path() / "INCSTAT.DAT"));
}

// A work file of the sort that is a link: the sort makes its own file, and
// the file the link pointed at is untouched.
TEST_F(SafetyEndToEnd, KvsortMakesItsOwnWorkFiles) {
  std::string index;
  for (int n = 9; n >= 1; --n)
    index += std::to_string(n) + "     00" + "00000" + std::to_string(n) + "  ";
  data_.Write("KVR04001.IDX", index);
  fs::create_symlink(outside_.path() / "OUTSIDE.DAT", data_.path() / "WSORT.$$$");
  data_.Write("KVSORTK.DAT", Ticket("APPMENU", "KVR04001.IDX", 16));
  auto pty = Start("KVSORT");
  ASSERT_TRUE(pty->WaitFor(1, 1, "KVS040"));  // the ticket's program, the main menu
  EXPECT_EQ(outside_.Read("OUTSIDE.DAT"), kOutside);
  EXPECT_FALSE(fs::exists(fs::symlink_status(data_.path() / "WSORT.$$$")));
  EXPECT_FALSE(fs::is_symlink(data_.path() / "KVR04001.IDX"));
  EXPECT_EQ(data_.Read("KVR04001.IDX").substr(0, 16),
            "1     0000000"
            "1  ");
}

}  // namespace
