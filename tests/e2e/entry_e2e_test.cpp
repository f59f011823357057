// Incident entry through the real programs on a pseudo-terminal: the main
// menu starts ENTRYCHK, which starts RPTHUB; two reports are added, leaving
// has KVSORT sort the incident index and returns to the main menu, and the
// next entry start finds both reports.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/e2e/entry_keys.h"
#include "tests/e2e/pty_screen.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace e2e::keys;
using e2e::EnterIncidentEntry;

namespace fs = std::filesystem;
using e2e::PtyScreen;
using namespace std::chrono_literals;

// Waits until the cursor stands at row, col.
::testing::AssertionResult WaitForCursor(PtyScreen& pty, int row, int col) {
  return pty.WaitForCursor(row, col);
}

// A rescue call (no fire: the section menu follows the save, no section
// program starts by itself) at the address given.
void TypeRescueCall(PtyScreen& pty, const std::string& address) {
  pty.Send(
      "070488"
      "2"
      "1000"
      "1010"
      "1100");
  ASSERT_TRUE(WaitForCursor(pty, 4, 11));
  // The situation-found table on F3, then the code 32.
  pty.Send(kF3);
  ASSERT_TRUE(pty.WaitFor(16, 1, "  3 RESCUE CALL"));
  // Drawn with the table, but it may reach the terminal a moment later.
  EXPECT_TRUE(pty.WaitFor(2, 29, "PRESS F3 FOR ASSISTANCE", 500ms));
  EXPECT_TRUE(pty.Cell(2, 29).blink);
  pty.Send(
      "32"
      "2"
      " "
      "419");
  // The ignition factor is not asked for a rescue call.
  ASSERT_TRUE(WaitForCursor(pty, 5, 10));
  EXPECT_EQ(pty.Text(4, 76, 3), "0 0");
  pty.Send(address + kEnter +
           "12345"
           "001250" +
           Enters(10) + "1" + Enters(2) + "1" + Enters(4) + "SMITH" + kEnter + "070488" +
           Enters(4));
  ASSERT_TRUE(WaitForCursor(pty, 24, 50));
  pty.Send("Y");
}

class EntryEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
    ASSERT_EQ(e2e::RunProgram(e2e::BinDir() / "kvsetup", {data_.path().string()}, data_.path()), 0)
        << "kvsetup could not make the data directory";
  }

  testsupport::TempDir data_;
};

TEST_F(EntryEndToEnd, TwoReportsAreAddedSortedAndFoundAgain) {
  const fs::path program = e2e::BinDir() / "INCIDENT";
  for (const char* name : {"INCIDENT", "APPMENU", "ENTRYCHK", "RPTHUB", "KVSORT"}) {
    ASSERT_TRUE(fs::exists(e2e::BinDir() / name)) << name;
  }
  PtyScreen pty(program, data_.path());
  ASSERT_TRUE(pty.Started());
  ASSERT_TRUE(EnterIncidentEntry(pty));

  pty.Send("142" + std::string(kEnter) + kEnter);
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04001   NO     42-00"));
  TypeRescueCall(pty, "1 MAIN ST");
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04000"));
  EXPECT_TRUE(pty.WaitFor(3, 34, "FOR NO     42-00"));
  pty.Send(kF1);
  ASSERT_TRUE(WaitForCursor(pty, 15, 30));

  // The second report sorts before the first.
  pty.Send("1100" + std::string(kEnter) + kEnter);
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04001   NO    100-00"));
  TypeRescueCall(pty, "2 ELM ST");
  ASSERT_TRUE(pty.WaitFor(3, 34, "FOR NO    100-00"));

  // Leaving: KVSORT sorts the incident index, RPTHUB resumes and starts the
  // main menu.
  pty.Send(kF1);
  ASSERT_TRUE(WaitForCursor(pty, 15, 30));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitFor(1, 1, "KVS040"));
  ASSERT_TRUE(WaitForCursor(pty, 3, 51));
  EXPECT_EQ(data_.Read("KVR04001.IDX"), "100   00000002  42    00000001  ");
  EXPECT_FALSE(data_.Exists("INCSTAT.DAT"));
  EXPECT_FALSE(data_.Exists("KVSORTK.DAT"));
  const std::string control = data_.Read("EOD04.DAT");
  ASSERT_GE(control.size(), 4u);
  EXPECT_EQ(control.substr(0, 4), std::string("\x00\x00\x00\x82", 4)) << "count 1 is 2";

  // The next entry start finds both reports.
  ASSERT_TRUE(EnterIncidentEntry(pty));
  for (const char* report : {"42", "100"}) {
    SCOPED_TRACE(report);
    pty.Send(std::string("4") + report + kEnter + kEnter);
    ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04000"));
    EXPECT_TRUE(pty.WaitForText(std::string("FOR NO ") + std::string(6 - std::strlen(report), ' ') +
                                report + "-00"));
    pty.Send(kF1);
    ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04007"));
    ASSERT_TRUE(WaitForCursor(pty, 15, 30));
  }
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitFor(1, 1, "KVS040"));
  ASSERT_TRUE(WaitForCursor(pty, 3, 51));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForExit());
  EXPECT_EQ(pty.ExitStatus(), 0);
  EXPECT_TRUE(pty.TerminalRestored());
  EXPECT_EQ(pty.AltScreenExits(), 1);
}

// A field left with Backspace is shown as Enter shows it: the day of the
// date keeps its leading zero, the year never entered its underscores.
TEST_F(EntryEndToEnd, AFieldLeftWithBackspaceKeepsItsLeadingZeros) {
  PtyScreen pty(e2e::BinDir() / "INCIDENT", data_.path());
  ASSERT_TRUE(pty.Started());
  ASSERT_TRUE(EnterIncidentEntry(pty));
  pty.Send("142" + std::string(kEnter) + kEnter);
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04001   NO     42-00"));
  pty.Send(
      "03"
      "5" +
      std::string(kEnter));
  ASSERT_TRUE(WaitForCursor(pty, 3, 12));  // on the year
  pty.Send("\x7f");
  ASSERT_TRUE(WaitForCursor(pty, 3, 9));  // back on the day
  pty.Send("\x7f");
  ASSERT_TRUE(WaitForCursor(pty, 3, 6));  // back on the month
  EXPECT_EQ(pty.Text(3, 1, 13), "DATE 03-05-__");
}

}  // namespace
