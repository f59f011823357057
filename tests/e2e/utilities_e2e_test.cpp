// The utilities application through the real programs on a pseudo-terminal:
// the main menu starts UTLMENU for application 3; a code description is
// changed there and the next entry shows it under F3; a backup goes to
// another folder; F1 leads back to the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/entry_keys.h"
#include "tests/e2e/pty_screen.h"
#include "tests/support/report_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace e2e::keys;
using e2e::PtyScreen;
namespace fs = std::filesystem;

class UtilitiesEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
    ASSERT_EQ(e2e::RunProgram(e2e::BinDir() / "kvsetup", {data_.path().string()}, data_.path()), 0);
  }

  testsupport::TempDir data_;
  testsupport::TempDir usb_;
};

TEST_F(UtilitiesEndToEnd, FromTheMainMenuThroughTheUtilitiesAndIntoEntry) {
  PtyScreen pty(e2e::BinDir() / "INCIDENT", data_.path());
  ASSERT_TRUE(pty.Started());
  ASSERT_TRUE(pty.WaitFor(3, 30, "ENTER APPLICATION NO _"));
  ASSERT_TRUE(pty.WaitForCursor(3, 51));
  pty.Send("3");
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS06001"));
  ASSERT_TRUE(pty.WaitForCursor(17, 25));

  // Master information, the code tables, table 2 (situation found), the
  // description of its code 3.
  pty.Send("11");
  ASSERT_TRUE(pty.WaitFor(5, 2, " 1  1051100  METHOD OF ALARM FROM PUBLIC"));
  pty.Send(std::string("2") + kEnter);
  ASSERT_TRUE(pty.WaitFor(3, 2, "TABLE 1052100  TYPE OF SITUATION FOUND"));
  pty.Send(std::string("13") + kEnter + "RESCUE OR EMS CALL" + kEnter);
  ASSERT_TRUE(pty.WaitFor(24, 31, "DATA CORRECT (Y/N) _"));
  pty.Send("Y");
  ASSERT_TRUE(pty.WaitFor(22, 2, "THE DESCRIPTION OF CODE 3 IS CHANGED"));

  // Back to the utilities menu; a backup into the other folder.
  pty.Send(std::string(kF1) + kF1 + kF1);
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS06001"));
  pty.Send("21" + usb_.path().string() + kEnter + "NNY");
  ASSERT_TRUE(pty.WaitFor(10, 2, "BACKUP DONE: "));
  bool archived = false;
  for (const auto& e : fs::directory_iterator(usb_.path())) {
    archived = archived || e.path().string().ends_with(".tar.gz");
  }
  EXPECT_TRUE(archived);
  pty.Send(std::string(kEnter) + kF1);
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS06001"));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitFor(3, 30, "ENTER APPLICATION NO _"));

  // The next entry shows the new description under F3.
  ASSERT_TRUE(e2e::EnterIncidentEntry(pty));
  pty.Send("142" + std::string(kEnter) + kEnter);
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04001   NO     42-00"));
  pty.Send(
      "070488"
      "2"
      "1000"
      "1010"
      "1100");
  ASSERT_TRUE(pty.WaitForCursor(4, 11));
  pty.Send(kF3);
  EXPECT_TRUE(pty.WaitFor(16, 1, "  3 RESCUE OR EMS CALL"));
}

// A report entered by mistake is deleted and brought back, March is closed
// and its summary printed from the history, and the next entry start finds
// everything in order.
TEST_F(UtilitiesEndToEnd, AReportDeletedAndRestoredThenAMonthClosedFromTheMainMenu) {
  testsupport::WriteIncidents(data_, testsupport::TwoMonthIncidents());
  testsupport::WriteCasualties(data_);
  const std::string incidents = data_.Read("KVR04001.DAT");
  PtyScreen pty(e2e::BinDir() / "INCIDENT", data_.path());
  ASSERT_TRUE(pty.Started());
  ASSERT_TRUE(pty.WaitFor(3, 30, "ENTER APPLICATION NO _"));
  ASSERT_TRUE(pty.WaitForCursor(3, 51));
  pty.Send("3");
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS06001"));
  ASSERT_TRUE(pty.WaitForCursor(17, 25));

  pty.Send("4112" + std::string(kEnter) + "00");
  ASSERT_TRUE(pty.WaitFor(15, 2, "RECORD 14: REPORT OF 04-11-26"));
  ASSERT_TRUE(pty.WaitFor(20, 2, "DELETE ALL OF THEM (Y/N) _"));
  pty.Send("Y");
  ASSERT_TRUE(pty.WaitFor(20, 2, "REPORT 112-00 DELETED, KEPT IN DELETED/"));
  EXPECT_EQ(data_.Read("KVR04001.DAT").size(), incidents.size() - 450);

  pty.Send(std::string(kEnter) + "5" + kEnter);
  ASSERT_TRUE(pty.WaitFor(7, 1, "  1 DELETED/"));
  pty.Send(std::string("1") + kEnter);
  ASSERT_TRUE(pty.WaitFor(20, 2, "RESTORE INTO THE WORKING FILES (Y/N) _"));
  pty.Send("Y");
  ASSERT_TRUE(pty.WaitFor(20, 2, "RESTORED: 2 RECORDS BACK IN THE WORKING FILES"));
  EXPECT_EQ(data_.Read("KVR04001.DAT").size(), incidents.size());

  pty.Send(std::string(kEnter) + "30326");
  ASSERT_TRUE(pty.WaitFor(20, 2, "CLOSE MONTH 03-26 (Y/N) _"));
  pty.Send("Y");
  ASSERT_TRUE(pty.WaitFor(20, 2, "THE MONTH HAS "));
  pty.Send("Y");
  ASSERT_TRUE(pty.WaitFor(20, 2, "REMOVE THE MONTH FROM THE WORKING FILES (Y/N) _"));
  pty.Send("Y");
  ASSERT_TRUE(pty.WaitFor(20, 2, "MONTH 03-26 CLOSED INTO HISTORY/2026-03"));
  EXPECT_TRUE(fs::is_directory(data_.path() / "HISTORY" / "2026-03"));
  EXPECT_EQ(data_.Read("KVR04001.DAT").size(), 5U * 450);

  // Its summary still prints, from the history.
  pty.Send(std::string(kEnter) + "620326");
  ASSERT_TRUE(pty.WaitFor(20, 2, "PRINTED - IN PRINTOUT FOLDER"));
  pty.Send(std::string(kEnter) + kF1);
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS06001"));

  pty.Send(std::string(kF1));
  ASSERT_TRUE(e2e::EnterIncidentEntry(pty));
}

}  // namespace
