// RPTMENU on the virtual console: the menu, the date entries, the pages of a
// listing and their keys, printing, the export, the stored year summary, and
// that the data files are only read.
#include "programs/rptmenu/rptmenu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/print_job.h"
#include "platform/progress.h"
#include "platform/virtual_console.h"
#include "platform/write_faults.h"
#include "records/department.h"
#include "records/reports/neris_settings.h"
#include "tests/support/csv_reader.h"
#include "tests/support/pdf_text.h"
#include "tests/support/report_fixture.h"
#include "tests/support/screen_match.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RowIs;
using testsupport::TextAt;

class ReportsMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteIncidents(dir_, testsupport::TwoMonthIncidents());
    testsupport::WriteReportTables(dir_);
    testsupport::WriteCasualties(dir_);
    testsupport::WriteComments(dir_);
  }

  // Runs RPTMENU on keys; the keys must end it (F1 on the menu).
  std::string Run(std::string_view keys) {
    vc_.AddKeys(keys);
    return rptmenu::Run(session_);
  }
  // Runs RPTMENU until the keys run out, for a look at the screen.
  void RunUntilKeysEnd(std::string_view keys) {
    vc_.AddKeys(keys);
    // The exception is the expected way out: it leaves the program at the point where it waits for
    // the next key, and the console keeps the screen as it was then.
    EXPECT_THROW(rptmenu::Run(session_), platform::ScriptExhausted);
  }
  int CursorRow() const { return vc_.Screen().CursorRow(); }
  int CursorCol() const { return vc_.Screen().CursorCol(); }

  // Every file of the data directory with its bytes, outputs left out.
  std::map<std::string, std::string> DataFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir_.path())) {
      // EXPORT and PRINTOUT are folders, so the test for regular files is what leaves the outputs
      // out. A new file written directly into the data directory would show up as a difference.
      if (e.is_regular_file()) files[e.path().filename()] = dir_.Read(e.path().filename().string());
    }
    return files;
  }

  testsupport::TempDir dir_;
  platform::VirtualConsole vc_;
  platform::WriteFaults faults_;
  platform::Session session_{.console = vc_, .dataDir = dir_.path(), .writeFaults = &faults_};
};

TEST_F(ReportsMenu, TheMenuOffersTheFiveFunctionsAndF1ReturnsToTheMainMenu) {
  RunUntilKeysEnd("");
  EXPECT_TRUE(RowIs(
      vc_, 1, " KVS04020                       INCIDENT REPORTS                      F1 = MENU"));
  EXPECT_TRUE(RowIs(vc_, 5, "                             1 - INCIDENT LIST BY DATES"));
  EXPECT_TRUE(RowIs(vc_, 7, "                             2 - MONTHLY INCIDENT EDIT LIST"));
  EXPECT_TRUE(RowIs(vc_, 9, "                             3 - CREATE MONTHLY REPORT FILE"));
  EXPECT_TRUE(RowIs(vc_, 11, "                             4 - MONTHLY INCIDENT SUMMARY"));
  EXPECT_TRUE(RowIs(vc_, 13, "                             5 - UPDATE REPORT SUMMARIES"));
  EXPECT_TRUE(RowIs(vc_, 15, "                             _ - SELECT FUNCTION"));
  EXPECT_EQ(CursorRow(), 15);
  EXPECT_EQ(CursorCol(), 30);
  EXPECT_EQ(Run("<F1>"), "APPMENU");
}

TEST_F(ReportsMenu, AFunctionOutsideOneToFiveIsAskedAgain) {
  // None of these keys may start a function or move the cursor: Enter without a choice, the digits
  // on either side of 1 to 5, a function key without a use here, and Backspace with nothing to
  // erase.
  RunUntilKeysEnd("<ENTER>0<F5>6<BS>");
  EXPECT_TRUE(TextAt(vc_, 1, 2, "KVS04020"));
  EXPECT_EQ(CursorRow(), 15);
  EXPECT_EQ(CursorCol(), 30);
}

TEST_F(ReportsMenu, TheIncidentsOfAWeekInDateAndAlarmTimeOrder) {
  // The first digit picks the function, then come month, day and year of both dates: 1, 03 01 26,
  // 03 07 26. No Enter is needed, as a field is left once its two digits are typed.
  RunUntilKeysEnd("1030126030726");
  EXPECT_TRUE(RowIs(
      vc_, 1, " KVS04021                    INCIDENT LIST BY DATES                   F1 = MENU"));
  EXPECT_TRUE(RowIs(vc_, 3, " FROM DATE 03-01-26   TO DATE 03-07-26"));
  EXPECT_TRUE(RowIs(
      vc_, 5, " REPORT NO DATE     ALARM SIT SITUATION FOUND ADDRESS                   EST LOSS"));
  EXPECT_TRUE(RowIs(vc_, 7, "    101-00 03-02-26 07:15 32  EMERGENCY MEDIC 100 MAIN ST"));
  EXPECT_TRUE(RowIs(
      vc_, 8, "    100-00 03-02-26 08:30 11  STRUCTURE FIRE  100 MAIN ST                  5,000"));
  EXPECT_TRUE(RowIs(vc_, 9, "    102-00 03-05-26 23:55 13  VEHICLE FIRE    100 MAIN ST"));
  EXPECT_TRUE(RowIs(vc_, 10, " 3 INCIDENT RECORDS"));
  EXPECT_TRUE(RowIs(vc_, 23, " PAGE 1 OF 1"));
  EXPECT_TRUE(RowIs(vc_, 24, "PGDN/ENTER NEXT PAGE   PGUP PREVIOUS PAGE   F6 PRINT   F1 MENU"));
  EXPECT_EQ(vc_.KeyLine(), "");  // the date field's keys are gone
  // F1 goes back to the menu, F1 there to the main menu.
  EXPECT_EQ(Run("<F1><F1>"), "APPMENU");
}

TEST_F(ReportsMenu, ADateThatCannotBeOrAnEndBeforeTheStartIsAskedAgain) {
  // The key line names Backspace only where the value kept lets the field
  // go back (a month or day never typed is 0, out of its range), and what
  // Enter gives where the value typed before is kept but not shown.
  constexpr const char* kLeave = "F1 LEAVE";
  constexpr const char* kBack = "F1 LEAVE  BACKSPACE PREVIOUS FIELD";
  struct Case {
    std::string keys;
    int col;    // where the cursor waits on row 3
    int bells;  // each refusal rings the bell once
    std::string keyLine;
  };
  for (const Case& c : {
           Case{"1023026", 15, 1, "ENTER = 30 AGAIN  " + std::string(kBack)},  // 02-30-26: the day
           Case{"1030526030126", 31, 1, "ENTER = 03 AGAIN  " + std::string(kBack)},  // TO < FROM
           Case{"10301<BS>", 15, 0, "ENTER = 01 AGAIN  " + std::string(kBack)},  // one field back
           Case{"1<BS>", 12, 1, kLeave},         // ... but not before the first
           Case{"1<ENTER>", 12, 1, kLeave},      // a month never typed is asked again
           Case{"10301<ENTER>", 31, 0, kLeave},  // a year never typed is 00 (2000): on to TO
           Case{"103<F5><F3>-", 15, 1, kLeave},  // other keys keep the cursor on the field
           Case{"2<ENTER>", 8, 1, kLeave},       // the month of the edit list
           Case{"5<F6>", 7, 0, kLeave},          // the year of the summaries
       }) {
    const int before = vc_.Bells();
    RunUntilKeysEnd(c.keys);
    EXPECT_EQ(CursorRow(), 3) << c.keys;
    EXPECT_EQ(CursorCol(), c.col) << c.keys;
    EXPECT_EQ(vc_.Bells() - before, c.bells) << c.keys;
    EXPECT_EQ(vc_.KeyLine(), c.keyLine) << c.keys;
  }
  EXPECT_EQ(Run("103<F1><F1>"), "APPMENU");
}

TEST_F(ReportsMenu, WhatWasTypedIsOfferedAgain) {
  // The week typed once; the second time Enter keeps each field.
  RunUntilKeysEnd("1030126030726<F1>1<ENTER><ENTER><ENTER><ENTER><ENTER><ENTER>");
  EXPECT_TRUE(RowIs(vc_, 3, " FROM DATE 03-01-26   TO DATE 03-07-26"));
  EXPECT_TRUE(RowIs(vc_, 10, " 3 INCIDENT RECORDS"));
}

TEST_F(ReportsMenu, PagingKeysMoveThroughALongList) {
  std::vector<testsupport::FixtureIncident> many;
  // Forty incidents and the count line make 41 lines. Rows 7 to 22 show 16 of them, so the pages
  // hold 16, 16 and 9 and start at reports 1001, 1017 and 1033. The alarms rise from 01:01 to
  // 01:40, which keeps the sorted list in report number order.
  for (int i = 1; i <= 40; ++i) {
    many.push_back({.reportNo = 1000 + i,
                    .date = "060126",
                    .alarm = 100 + i,
                    .arrival = 200 + i,
                    .situation = 32});
  }
  testsupport::WriteIncidents(dir_, many);
  const std::string first = "1060126063026";
  RunUntilKeysEnd(first);
  EXPECT_TRUE(TextAt(vc_, 7, 1, "   1001-00"));
  EXPECT_TRUE(RowIs(vc_, 23, " PAGE 1 OF 3"));
  struct Case {
    std::string keys;
    std::string row7;
    std::string page;
  };
  for (const Case& c : {Case{"<PGDN>", "   1017-00", " PAGE 2 OF 3"},
                        Case{"<PGDN><ENTER>", "   1033-00", " PAGE 3 OF 3"},
                        Case{"<PGDN><PGDN><PGDN>", "   1033-00", " PAGE 3 OF 3"},  // no page 4
                        Case{"<DOWN><PGUP>", "   1001-00", " PAGE 1 OF 3"},
                        Case{"<PGUP>", "   1001-00", " PAGE 1 OF 3"}}) {
    // Each case types the dates again and pages from page 1, so no case depends on the one before.
    RunUntilKeysEnd(first + c.keys);
    EXPECT_TRUE(TextAt(vc_, 7, 1, c.row7)) << c.keys;
    EXPECT_TRUE(RowIs(vc_, 23, c.page)) << c.keys;
  }
  // The last page: the 40th line and the count, the other rows blank.
  RunUntilKeysEnd(first + "<PGDN><PGDN>");
  // Page 3 starts at 1033 on row 7, so 1040 lands seven rows lower on row 14, with the count
  // beneath it.
  EXPECT_TRUE(TextAt(vc_, 14, 1, "   1040-00"));
  EXPECT_TRUE(RowIs(vc_, 15, " 40 INCIDENT RECORDS"));
  EXPECT_TRUE(RowIs(vc_, 16, ""));
}

TEST_F(ReportsMenu, F6PrintsTheListThroughThePrinter) {
  RunUntilKeysEnd("1030126030726<F6>");
  const std::string status = vc_.Row(23);
  ASSERT_NE(status.find(platform::kPrinted), std::string::npos) << status;
  std::string name;  // the one job in PRINTOUT/
  for (const auto& e : fs::directory_iterator(dir_.path() / "PRINTOUT")) {
    if (e.path().extension() == ".txt") name = e.path().stem().string();
  }
  ASSERT_FALSE(name.empty());
  const std::string text = dir_.Read("PRINTOUT/" + name + ".txt");
  EXPECT_NE(text.find(" INCIDENT LIST BY DATES:"), std::string::npos);
  EXPECT_NE(text.find("    102-00 03-05-26 23:55 13  VEHICLE FIRE"), std::string::npos);
  EXPECT_TRUE(dir_.Exists("PRINTOUT/" + name + ".pdf"));
}

TEST_F(ReportsMenu, TheEditListOfAMonthNamesEachProblem) {
  RunUntilKeysEnd("20426");
  EXPECT_TRUE(RowIs(
      vc_, 1, " KVS04022                  MONTHLY INCIDENT EDIT LIST                 F1 = MENU"));
  EXPECT_TRUE(RowIs(vc_, 3, " MONTH 04-26"));
  EXPECT_TRUE(RowIs(vc_, 7, "    107-00 04-02-26  REPORT KEY ALSO ON RECORD 8"));
  EXPECT_TRUE(
      RowIs(vc_, 8, "    112-00 04-11-26  CIVILIAN CASUALTIES 2 ON REPORT, 1 REPORT ON FILE"));
  EXPECT_TRUE(RowIs(vc_, 9, "    113-00           RECORD 15: INCIDENT DATE NOT ENTERED"));
  EXPECT_TRUE(RowIs(vc_, 10, "    900-00 CAS 001   CIVILIAN CASUALTY WITHOUT ITS INCIDENT"));
  EXPECT_TRUE(RowIs(vc_, 11, "    901-00 PAGE 01-1 COMMENTS WITHOUT THEIR INCIDENT"));
  EXPECT_TRUE(RowIs(vc_, 12, " 5 PROBLEMS FOUND"));
}

TEST_F(ReportsMenu, EveryFunctionOnlyReadsTheDataFiles) {
  const auto before = DataFiles();
  // One run goes through all five functions, printing with F6 where a list offers it. F1 closes
  // each result, and the last F1 leaves the menu.
  EXPECT_EQ(Run("1030126033126<F6><F1>"
                "20326<F6><F1>"
                "30326<F1>"
                "40326<F1>"
                "526<F1>"
                "<F1>"),
            "APPMENU");
  EXPECT_EQ(DataFiles(), before);
  std::vector<std::string> folders;
  for (const auto& e : fs::directory_iterator(dir_.path())) {
    if (e.is_directory()) folders.push_back(e.path().filename());
  }
  // A directory is read in no particular order, so the names are sorted before they are compared.
  std::sort(folders.begin(), folders.end());
  // The comparison is exact: the two output folders must both be there, and no other folder may
  // be.
  EXPECT_EQ(folders, (std::vector<std::string>{"EXPORT", "PRINTOUT"}));
}

TEST_F(ReportsMenu, CreateMonthlyReportFileShowsWhereTheFilesWent) {
  RunUntilKeysEnd("30326");
  EXPECT_TRUE(RowIs(vc_, 7, " WRITTEN TO THE FOLDER EXPORT OF THE DATA DIRECTORY:"));
  EXPECT_TRUE(RowIs(vc_, 9, "   EXPORT/2026-03-incidents.csv"));
  EXPECT_TRUE(RowIs(vc_, 13, "   EXPORT/2026-03.jsonl"));
  EXPECT_TRUE(RowIs(vc_, 15, " 10 INCIDENT RECORDS"));
  EXPECT_TRUE(RowIs(vc_, 16, " 1 CIVILIAN CASUALTY, 1 FIRE SERVICE CASUALTY, 1 COMMENT SECTION"));
  // Without the department's NERIS settings the NERIS files are not made,
  // and the screen says why.
  EXPECT_TRUE(RowIs(
      vc_, 17, " NERIS FILES NOT WRITTEN - THE NERIS SETTINGS ARE NOT SET (NO NERIS.DAT); SET"));
  EXPECT_TRUE(
      RowIs(vc_, 18, " THEM WITH KVSETUP --NERIS-ID FDNNNNNNNN --TIME-ZONE ZONE --STATE ST DIR"));
  EXPECT_TRUE(RowIs(vc_, 24, "PGDN/ENTER NEXT PAGE   PGUP PREVIOUS PAGE   F1 MENU"));
  EXPECT_TRUE(dir_.Exists("EXPORT/2026-03-comments.csv"));
}

TEST_F(ReportsMenu, CreateMonthlyReportFileCountsTheNerisSubmissions) {
  ASSERT_EQ(reports::WriteNerisSettings(dir_.path(), {"FD17000001", "IL", "America/Chicago"}), "");
  RunUntilKeysEnd("30326");
  EXPECT_TRUE(RowIs(vc_, 14, "   EXPORT/2026-03-neris.jsonl"));
  EXPECT_TRUE(RowIs(vc_, 15, "   EXPORT/2026-03-neris-report.txt"));
  EXPECT_TRUE(
      RowIs(vc_, 19, " NERIS: 4 WRITTEN, 5 LEFT OUT, 1 DELETED (SEE THE NERIS REPORT FILE)"))
      << vc_.Row(19);
}

// An export of many incidents shows on row 25 how far the writing has got,
// from the first incident to the last, and clears the row before the list
// of files. (The reading of data files this small shows nothing.)
TEST_F(ReportsMenu, AnExportOfManyIncidentsShowsItsProgressOnRow25) {
  std::vector<testsupport::FixtureIncident> many;
  // The test builds just as many incidents as kExportProgressIncidents, so it checks that the
  // progress display starts at that number and not one above it.
  for (long n = 1; n <= rptmenu::kExportProgressIncidents; ++n) {
    testsupport::FixtureIncident f;
    f.reportNo = n;
    f.date = "031526";
    f.alarm = 1200;
    f.arrival = 1206;
    f.situation = 11;
    many.push_back(f);
  }
  // This replaces the usual incidents. Had the ten March records stayed in the file, neither the
  // total nor the 2000 checked below would be right.
  testsupport::WriteIncidents(dir_, many);
  RunUntilKeysEnd("30326");
  const std::vector<std::string>& shown = vc_.StatusShown();
  const long total = rptmenu::kExportProgressIncidents;
  // Fatal, because the check of the last but one text would otherwise index before the start of a
  // short list.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.front(), platform::ProgressText(0, total));
  // The last progress text must report the full total, and the empty text after it is what clears
  // the row.
  EXPECT_EQ(shown[shown.size() - 2], platform::ProgressText(total, total));
  EXPECT_EQ(shown.back(), "");
  EXPECT_EQ(vc_.Status(), "");
  EXPECT_TRUE(RowIs(vc_, 15, " 2000 INCIDENT RECORDS"));
}

// Function 4 shows the summary of the month; only F6 prints it. A month
// without any incident record says so, offers no F6 and prints nothing.
TEST_F(ReportsMenu, TheMonthlySummaryIsShownAndPrintedOnlyByF6) {
  RunUntilKeysEnd("40326");
  EXPECT_TRUE(RowIs(
      vc_, 1, " KVS04024                   MONTHLY INCIDENT SUMMARY                  F1 = MENU"));
  EXPECT_TRUE(RowIs(vc_, 7, " INCIDENT REPORTS                              8"));
  EXPECT_TRUE(RowIs(vc_, 24, "PGDN/ENTER NEXT PAGE   PGUP PREVIOUS PAGE   F6 PRINT   F1 MENU"));
  EXPECT_EQ(vc_.Row(23).find("PRINTED"), std::string::npos) << vc_.Row(23);
  EXPECT_FALSE(dir_.Exists("PRINTOUT"));

  RunUntilKeysEnd("40226<F6>");
  EXPECT_TRUE(RowIs(vc_, 7, " NO INCIDENTS IN MONTH 02-26 - NOTHING TO PRINT"));
  EXPECT_TRUE(RowIs(vc_, 24, "PGDN/ENTER NEXT PAGE   PGUP PREVIOUS PAGE   F1 MENU"));
  EXPECT_FALSE(dir_.Exists("PRINTOUT"));
  EXPECT_EQ(Run("<F1><F1>"), "APPMENU");
}

// The printed summary: the text file ends with the chart in asterisks; the
// PDF leaves those lines out and draws the chart once, as bars, on a page of
// its own that carries the heading of every page of the report.
TEST_F(ReportsMenu, F6PrintsTheSummaryWithItsChartUnderTheHeading) {
  dir_.Write("FDMAST.DAT", records::PackDepartment(records::MakeDepartment("12345", "METRO FD")));
  RunUntilKeysEnd("40326<F6>");
  EXPECT_NE(vc_.Row(23).find(platform::kPrinted), std::string::npos) << vc_.Row(23);
  std::string printed;
  fs::path pdf;
  for (const auto& e : fs::directory_iterator(dir_.path() / "PRINTOUT")) {
    if (e.path().extension() == ".txt")
      printed = dir_.Read("PRINTOUT/" + e.path().filename().string());
    if (e.path().extension() == ".pdf") pdf = e.path();
  }
  EXPECT_NE(
      printed.find("   1 FIRE, EXPLOSION              5  ****************************************"),
      std::string::npos);
  const auto pages = testsupport::PdfPages(pdf);
  ASSERT_EQ(pages.size(), 2u);
  std::string text, chart;
  for (const std::string& line : pages[0]) text += line + "\n";
  for (const std::string& line : pages[1]) chart += line + "\n";
  EXPECT_EQ(text.find('*'), std::string::npos) << text;
  EXPECT_EQ(text.find("INCIDENTS BY SITUATION FOUND GROUP"), std::string::npos) << text;
  EXPECT_NE(text.find("90TH PERCENTILE, MINUTES"), std::string::npos) << text;
  // One bar for each group found (0, 1, 3 and 4), the fires' five times as
  // long as the others, under the heading of page 2.
  for (const char* want :
       {"MONTHLY INCIDENT SUMMARY:", "METRO FD", "FDID: 12345", "MONTH 03-26", "PAGE 2",
        "INCIDENTS BY SITUATION FOUND GROUP, MONTH 03-26", "0 NOT CODED", "1 FIRE, EXPLOSION",
        "3 RESCUE CALL", "4 HAZARDOUS CONDITION"}) {
    EXPECT_NE(chart.find(want), std::string::npos) << want << " in\n" << chart;
  }
  EXPECT_EQ(chart.find('*'), std::string::npos) << chart;
  EXPECT_LT(chart.find("PAGE 2"), chart.find("INCIDENTS BY SITUATION FOUND GROUP")) << chart;
  const std::vector<int> bars = testsupport::PdfBars(pdf, 2);
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_NEAR(bars[1], 300, 2);
  for (int i : {0, 2, 3}) EXPECT_NEAR(bars[static_cast<std::size_t>(i)], 60, 2) << i;
  EXPECT_TRUE(testsupport::PdfBars(pdf, 1).empty());
}

// A full disk and an EXPORT or PRINTOUT folder that cannot be written, as
// the session's file system reports them, while a list is printed, the
// monthly reports print, a month is exported and a year stored: each says
// so where its result stands, and no file of it is left in the folder.
TEST_F(ReportsMenu, OutputsTheFileSystemRefusesSayWhyAndLeaveNoFile) {
  using platform::WriteStatus;
  const struct {
    const char* what;
    const char* keys;
    const char* folder;
    WriteStatus how;
    std::string words;
  } cases[] = {
      {"list", "1030126030726<F6>", "PRINTOUT", WriteStatus::kDiskFull,
       std::string(platform::kNotPrintedDiskFull)},
      {"list", "1030126030726<F6>", "PRINTOUT", WriteStatus::kFailed,
       std::string(platform::kNotPrintedCannotWrite)},
      {"monthly reports", "40326<F6>", "PRINTOUT", WriteStatus::kDiskFull,
       std::string(platform::kNotPrintedDiskFull)},
      {"export", "30326", "EXPORT", WriteStatus::kDiskFull,
       " EXPORT NOT WRITTEN - EXPORT FOLDER CANNOT BE WRITTEN"},
      {"export", "30326", "EXPORT", WriteStatus::kFailed,
       " EXPORT NOT WRITTEN - EXPORT FOLDER CANNOT BE WRITTEN"},
      {"year", "526", "EXPORT", WriteStatus::kDiskFull,
       "NOT STORED - EXPORT/2026-summary.csv CANNOT BE WRITTEN"},
  };
  for (const auto& c : cases) {
    faults_.Fail(c.folder, c.how);
    RunUntilKeysEnd(c.keys);
    bool shown = false;
    for (int row = 1; row <= 25; ++row)
      shown = shown || vc_.Row(row).find(c.words) != std::string::npos;
    EXPECT_TRUE(shown) << c.what << ": " << c.words;
    const fs::path folder = dir_.path() / c.folder;
    EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder)) << c.what;
    faults_.MendAll();
  }
}

TEST_F(ReportsMenu, UpdateReportSummariesShowsAndStoresTheMonthsOfAYear) {
  // The year is the only entry, as two digits, and the summary is stored without a further key.
  RunUntilKeysEnd("526");
  EXPECT_TRUE(RowIs(vc_, 3, " YEAR 26"));
  // January would be on row 7, which puts March on row 9 and April on row 10.
  EXPECT_TRUE(RowIs(
      vc_, 9, " MAR          8     5     130,000        1       0      1      0      8   22"));
  EXPECT_TRUE(RowIs(
      vc_, 10, " APR          3     1         800        1       0      0      0      6   11"));
  EXPECT_NE(vc_.Row(23).find("STORED AS EXPORT/2026-summary.csv"), std::string::npos)
      << vc_.Row(23);
  const auto rows = testsupport::ParseCsv(dir_.Read("EXPORT/2026-summary.csv"));
  ASSERT_TRUE(rows);
  // A header and twelve months. Unlike the screen, the stored file has no YEAR row, and with the
  // header at index 0 a month's number is its index.
  ASSERT_EQ(rows->size(), 13u);
  const std::vector<std::string>& header = (*rows)[0];
  // Fifteen figures and three sets of ten groups: 15 + 3 * 10 = 45.
  ASSERT_EQ(header.size(), 45u);
  std::map<std::string, std::string> march;
  // Pairing each column name with its March value lets the check name its columns whatever their
  // order. A name used twice would leave the map one entry short and fail the comparison, and at()
  // throws if the row is shorter than the header.
  for (std::size_t i = 0; i < header.size(); ++i) march[header[i]] = (*rows)[3].at(i);
  // Amounts are stored as plain digits, 130000 where the screen shows 130,000. Each set of ten
  // groups adds up to the 8 reports, and groups that didn't occur are stored as 0 instead of being
  // left out as in the printed summary.
  EXPECT_EQ(march, (std::map<std::string, std::string>{
                       {"month", "2026-03"},
                       {"reports", "8"},
                       {"fires", "5"},
                       {"change_transactions", "1"},
                       {"delete_transactions", "1"},
                       {"dollar_loss", "130000"},
                       {"mutual_aid_given", "1"},
                       {"mutual_aid_received", "0"},
                       {"civilian_injuries", "1"},
                       {"civilian_deaths", "0"},
                       {"fire_service_injuries", "1"},
                       {"fire_service_deaths", "0"},
                       {"timed_responses", "7"},
                       {"median_minutes", "8"},
                       {"percentile90_minutes", "22"},
                       // the groups, as the monthly summary counts them
                       {"situation_group_0", "1"},
                       {"situation_group_1", "5"},
                       {"situation_group_2", "0"},
                       {"situation_group_3", "1"},
                       {"situation_group_4", "1"},
                       {"situation_group_5", "0"},
                       {"situation_group_6", "0"},
                       {"situation_group_7", "0"},
                       {"situation_group_8", "0"},
                       {"situation_group_9", "0"},
                       {"property_use_group_0", "0"},
                       {"property_use_group_1", "0"},
                       {"property_use_group_2", "0"},
                       {"property_use_group_3", "0"},
                       {"property_use_group_4", "7"},
                       {"property_use_group_5", "1"},
                       {"property_use_group_6", "0"},
                       {"property_use_group_7", "0"},
                       {"property_use_group_8", "0"},
                       {"property_use_group_9", "0"},
                       {"action_taken_0", "0"},
                       {"action_taken_1", "7"},
                       {"action_taken_2", "1"},
                       {"action_taken_3", "0"},
                       {"action_taken_4", "0"},
                       {"action_taken_5", "0"},
                       {"action_taken_6", "0"},
                       {"action_taken_7", "0"},
                       {"action_taken_8", "0"},
                       {"action_taken_9", "0"},
                   }));
}

}  // namespace

namespace {

// Each writer of RPTMENU with its folder a link to a folder elsewhere: the
// print of a list (F6), the summary printed at once, the export and the
// stored year. Nothing lands where the link points, and the screen names
// the folder.
TEST_F(ReportsMenu, NoOutputIsWrittenThroughALinkedFolder) {
  struct Case {
    const char* keys;
    const char* folder;
    int row;
    const char* says;
  };
  for (const Case& c :
       {Case{"1030126030726<F6>", "PRINTOUT", 23,
             "NOT PRINTED - PRINTOUT IS A LINK TO ANOTHER FOLDER"},
        Case{"40326<F6>", "PRINTOUT", 23, "NOT PRINTED - PRINTOUT IS A LINK TO ANOTHER FOLDER"},
        Case{"30326", "EXPORT", 7, " EXPORT NOT WRITTEN - EXPORT IS A LINK TO ANOTHER FOLDER"},
        Case{"526", "EXPORT", 23, "NOT STORED - EXPORT IS A LINK TO ANOTHER FOLDER"}}) {
    testsupport::TempDir elsewhere;
    fs::create_directory_symlink(elsewhere.path(), dir_.path() / c.folder);
    RunUntilKeysEnd(c.keys);
    EXPECT_NE(vc_.Row(c.row).find(c.says), std::string::npos) << c.keys << ": " << vc_.Row(c.row);
    EXPECT_TRUE(fs::is_empty(elsewhere.path())) << c.keys;
    fs::remove(dir_.path() / c.folder);
  }
}

// A casualty file that is a pipe, a folder or a link: the reports neither
// read it (nor wait on a pipe) nor take it as empty, and name it.
TEST_F(ReportsMenu, ADataFileThatIsNoPlainFileIsNamed) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
       "KVR04002.DAT IS NOT A PLAIN FILE"},
      {"a folder", [](const fs::path& at) { fs::create_directory(at); },
       "KVR04002.DAT IS NOT A PLAIN FILE"},
      {"a link", [](const fs::path& at) { fs::create_symlink("/dev/null", at); },
       "KVR04002.DAT IS A LINK TO ANOTHER FILE"},
  };
  const fs::path at = dir_.path() / "KVR04002.DAT";
  const std::string casualties = dir_.Read("KVR04002.DAT");
  for (const Case& c : cases) {
    fs::remove(at);
    c.make(at);
    RunUntilKeysEnd("20326");  // the edit list
    EXPECT_NE(vc_.Row(23).find(c.says), std::string::npos) << c.what << ": " << vc_.Row(23);
    RunUntilKeysEnd("30326");  // the export
    EXPECT_TRUE(RowIs(vc_, 7, std::string(" EXPORT NOT WRITTEN - ") + c.says)) << c.what;
    fs::remove(at);
  }
  dir_.Write("KVR04002.DAT", casualties);
}

}  // namespace
