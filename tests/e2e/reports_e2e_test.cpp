// The reports application through the real programs on a pseudo-terminal:
// the main menu starts RPTMENU for application 2, the incidents of a week are
// listed and printed, the month's export is written, its edit list shown, its
// summary shown and printed and the year's summaries stored, and F1 leads back
// to the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "records/incident.h"
#include "tests/e2e/entry_keys.h"
#include "tests/e2e/pty_screen.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace e2e::keys;

namespace fs = std::filesystem;
using e2e::PtyScreen;

class ReportsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
    ASSERT_EQ(e2e::RunProgram(e2e::BinDir() / "kvsetup", {data_.path().string()}, data_.path()), 0);
    // Two rescue calls in the first week of March 2026, one in April.
    std::string file;
    for (auto [report, date, alarm] :
         {std::tuple{21L, "030326", 1405}, {20L, "030226", 930}, {22L, "040126", 1200}}) {
      records::IncidentRecord r = records::NewIncident(records::ReportKey(report, 0), ' ');
      r.incidentMonth = std::string(date).substr(0, 2);
      r.incidentDay = std::string(date).substr(2, 2);
      r.incidentYear = std::string(date).substr(4, 2);
      r.alarmTime = alarm;
      r.arrivalTime = alarm + 6;
      r.situationFound1 = 3;
      r.situationFound2 = 2;
      r.address = "12 ELM ST";
      file += records::PackIncident(r);
    }
    data_.Write("KVR04001.DAT", file);
  }

  testsupport::TempDir data_;
};

TEST_F(ReportsEndToEnd, FromTheMainMenuThroughTheReportsAndBack) {
  PtyScreen pty(e2e::BinDir() / "INCIDENT", data_.path());
  ASSERT_TRUE(pty.Started());
  ASSERT_TRUE(pty.WaitFor(3, 30, "ENTER APPLICATION NO _"));
  ASSERT_TRUE(pty.WaitForCursor(3, 51));
  pty.Send("2");
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04020"));
  ASSERT_TRUE(pty.WaitForCursor(15, 30));

  // The incidents of the week 03-01-26 to 03-07-26, in date order.
  pty.Send("1");
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04021"));
  pty.Send(
      "030126"
      "030726");
  ASSERT_TRUE(pty.WaitFor(23, 1, " PAGE 1 OF 1"));
  // From column 2: libvterm's repeat of the "=" rule above ends a column
  // late, on row 7 column 1.
  EXPECT_EQ(pty.Text(7, 2, 24), "    20-00 03-02-26 09:30");
  EXPECT_EQ(pty.Text(8, 1, 25), "     21-00 03-03-26 14:05");
  EXPECT_EQ(pty.Text(9, 1, 19), " 2 INCIDENT RECORDS");
  pty.Send(kPageDown);  // one page only: it stays
  pty.Send(kF6);
  ASSERT_TRUE(pty.WaitForText("PRINTED - IN PRINTOUT FOLDER"));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04020"));
  ASSERT_TRUE(pty.WaitForCursor(15, 30));

  // The export of March.
  pty.Send(
      "3"
      "0326");
  ASSERT_TRUE(pty.WaitForText("EXPORT/2026-03.jsonl"));
  EXPECT_TRUE(data_.Exists("EXPORT/2026-03-incidents.csv"));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForCursor(15, 30));

  // The edit list of March: the reports have neither officer nor report by.
  pty.Send(
      "2"
      "0326");
  ASSERT_TRUE(pty.WaitForText("4 PROBLEMS FOUND"));
  EXPECT_EQ(pty.Text(7, 2, 49), "    20-00 03-02-26  OFFICER IN CHARGE NOT ENTERED");
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForCursor(15, 30));

  // The monthly summary, shown, then printed by F6; the summaries of the
  // year, stored.
  pty.Send(
      "4"
      "0326");
  ASSERT_TRUE(pty.WaitForText("PAGE 1 OF"));
  pty.Send(kF6);
  ASSERT_TRUE(pty.WaitForText("PRINTED - IN PRINTOUT FOLDER"));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForCursor(15, 30));
  pty.Send(
      "5"
      "26");
  ASSERT_TRUE(pty.WaitForText("STORED AS EXPORT/2026-summary.csv"));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForCursor(15, 30));

  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitFor(1, 1, "KVS040"));
  ASSERT_TRUE(pty.WaitForCursor(3, 51));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForExit());
  EXPECT_EQ(pty.ExitStatus(), 0);
  EXPECT_TRUE(pty.TerminalRestored());

  std::set<std::string> printed;
  for (const auto& e : fs::directory_iterator(data_.path() / "PRINTOUT")) {
    const std::string name = e.path().filename().string();
    for (const char* kind : {"INCLIST", "SUMMARY"}) {
      if (name.find(kind) != std::string::npos) printed.insert(kind);
    }
  }
  EXPECT_EQ(printed, (std::set<std::string>{"INCLIST", "SUMMARY"}));
  EXPECT_TRUE(data_.Exists("EXPORT/2026-summary.csv"));
}

}  // namespace
