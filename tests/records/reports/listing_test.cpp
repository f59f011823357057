// What RPTMENU shows and prints: the lines of the incident list and the edit
// list as 80-column rows, and the printed monthly summary with its bar chart
// as a golden printout.
#include "records/reports/listing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/virtual_console.h"
#include "tests/support/report_fixture.h"

namespace {

// Gives the tests a temporary data directory holding two months of incidents with the code tables,
// casualties and comments that belong to them. The tests read facts from its files and turn them
// into listings. A test that needs other incidents writes the incident file again and reads the
// facts afresh.
class Listings : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteIncidents(dir_, testsupport::TwoMonthIncidents());
    testsupport::WriteReportTables(dir_);
    testsupport::WriteCasualties(dir_);
    testsupport::WriteComments(dir_);
    // The code book is read from the directory, so the tables have to be written before this line.
    book_ = reports::CodeBook::Load(dir_.path());
  }
  testsupport::TempDir dir_;
  reports::CodeBook book_;
  // Held in memory only: SetUp writes no department file, so a test that prints through the kernel
  // has to write this record itself.
  records::DepartmentRecord dept_ = records::MakeDepartment("12345", "METRO FIRE DEPARTMENT");
};

// The printed summary of March, line by line: the figures, the groups with
// their descriptions, and the bar chart of the situation found groups.
TEST_F(Listings, TheMonthlySummaryPrintsAsItsGoldenPrintout) {
  const auto march = reports::MonthRange(2026, 3);
  const auto facts = reports::ReadFacts(dir_.path(), march);
  // The 8 reports leave out change 105-01 and delete 106-00, which have their own lines. Report
  // 108-00 has neither a situation code nor an alarm time, so it is the one under NOT CODED and
  // the reason only 7 reports are timed. In the chart 5 incidents draw 40 stars, so 1 draws 8.
  const std::vector<std::string> golden = {
      "",
      " MONTHLY INCIDENT SUMMARY:    METRO FIRE DEPARTMENT          FDID: 12345",
      " MONTH 03-26                                                         PAGE 1",
      "",
      " INCIDENT REPORTS                              8",
      "   OF WHICH FIRES                              5",
      " CHANGE TRANSACTIONS                           1",
      " DELETE TRANSACTIONS                           1",
      "",
      " INCIDENTS BY SITUATION FOUND",
      "   0 NOT CODED                                 1",
      "   1 FIRE, EXPLOSION                           5",
      "   3 RESCUE CALL                               1",
      "   4 HAZARDOUS CONDITION                       1",
      "",
      " INCIDENTS BY FIXED PROPERTY USE",
      "   4 RESIDENTIAL                               7",
      "   5 STORES, OFFICES                           1",
      "",
      " ACTIONS TAKEN",
      "   1 EXTINGUISHMENT BY FIRE DEPT               7",
      "   2 RESCUE, EMERGENCY MEDICAL CARE            1",
      "",
      " MUTUAL AID GIVEN                              1",
      " MUTUAL AID RECEIVED                           0",
      " ESTIMATED DOLLAR LOSS                  $130,000",
      "",
      " CIVILIAN INJURIES                             1",
      " CIVILIAN DEATHS                               0",
      " FIRE SERVICE INJURIES                         1",
      " FIRE SERVICE DEATHS                           0",
      "",
      " ALARM TO ARRIVAL, REPORTS TIMED               7",
      "   MEDIAN, MINUTES                             8",
      "   90TH PERCENTILE, MINUTES                   22",
      "",
      " INCIDENTS BY SITUATION FOUND GROUP",
      "   0 NOT CODED                    1  ********",
      "   1 FIRE, EXPLOSION              5  ****************************************",
      "   3 RESCUE CALL                  1  ********",
      "   4 HAZARDOUS CONDITION          1  ********",
  };
  std::string expected;
  for (const std::string& line : golden) expected += line + "\n";
  // A page ends with a form feed, the last one too.
  expected += "\f";
  EXPECT_EQ(reports::PrintedListing(
                reports::SummaryListing(reports::Summarize(facts, march), book_), dept_),
            expected);
}

TEST_F(Listings, TheIncidentListHasOneEightyColumnRowPerIncident) {
  // Both ends belong to the range: 108-00, dated the 25th, is still listed.
  const reports::DateRange range{{2026, 3, 1}, {2026, 3, 25}};
  const auto facts = reports::ReadFacts(dir_.path(), range);
  const reports::Listing l = reports::IncidentList(facts.incidents, range, book_);
  EXPECT_EQ(reports::kListHeading,
            " REPORT NO DATE     ALARM SIT SITUATION FOUND ADDRESS                   EST LOSS");
  // Rows run by date and then alarm time, not by number: 101-00 at 07:15 stands before 100-00 at
  // 08:30. The first column holds the transaction type, and descriptions are cut to 15 characters.
  // A loss of 0 is printed as 0, while a row such as 107-00 leaves the column blank. The total
  // counts the change and the delete as records.
  const std::vector<std::string> rows = {
      "    101-00 03-02-26 07:15 32  EMERGENCY MEDIC 100 MAIN ST",
      "    100-00 03-02-26 08:30 11  STRUCTURE FIRE  100 MAIN ST                  5,000",
      "    102-00 03-05-26 23:55 13  VEHICLE FIRE    100 MAIN ST",
      "    103-00 03-09-26 12:00 11  STRUCTURE FIRE  100 MAIN ST                      0",
      "    104-00 03-12-26 14:00 11  STRUCTURE FIRE  100 MAIN ST                125,000",
      "C   105-01 03-15-26 09:00 52  SMOKE, ODOR REM 100 MAIN ST",
      "D   106-00 03-16-26 10:00 74  SYSTEM MALFUNCT 100 MAIN ST",
      "    107-00 03-20-26 11:00 41  SPILL, LEAK WIT 100 MAIN ST",
      "    108-00 03-25-26       00",
      " 9 INCIDENT RECORDS",
  };
  // Stops the test here on a wrong count, since the loop indexes both lists by the same number.
  ASSERT_EQ(l.lines.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string& line = l.lines[i];
    // Compares without trailing blanks, so the golden rows need no padding. For a blank line
    // find_last_not_of gives npos, which plus 1 wraps to 0 and leaves an empty string. The width
    // check below takes the line with its padding.
    EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), rows[i]) << i;
    EXPECT_LE(line.size(), 80u);
  }
  EXPECT_EQ(reports::IncidentList({}, range, book_).lines,
            std::vector<std::string>{" NO INCIDENTS IN THESE DATES"});
  // One of anything is said in the singular.
  EXPECT_EQ(reports::IncidentList({facts.incidents[0]}, range, book_).lines.back(),
            " 1 INCIDENT RECORD");
  EXPECT_EQ(reports::EditListing({{"   100-00", "", "ADDRESS NOT ENTERED"}}, range).lines.back(),
            " 1 PROBLEM FOUND");
}

// Delete transactions as entry files them (key and "D", no date) wait to be
// sent with the next month: every incident list and monthly summary takes
// them, listed apart, and the edit list names them as waiting, not as
// problems of an undated record.
TEST_F(Listings, DeleteTransactionsWithoutADateGoWithTheMonthListedApart) {
  auto incidents = testsupport::TwoMonthIncidents();
  // The fixture holds 15 records, so the one appended here becomes record 16, the number the edit
  // list must name.
  incidents.push_back(testsupport::DeleteTransaction(500, 1));  // record 16
  testsupport::WriteIncidents(dir_, incidents);
  const auto april = reports::MonthRange(2026, 4);
  const auto facts = reports::ReadFacts(dir_.path(), april);

  const std::vector<std::string> list =
      reports::IncidentList(facts.incidents, april, book_, facts.pendingDeletes).lines;
  // Three April reports, a blank line, the waiting delete and the total. The delete is not among
  // the 3 records counted.
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[3], "");
  EXPECT_EQ(list[4], "D   500-01 DELETE TRANSACTION, NO DATE");
  EXPECT_EQ(list[5], " 3 INCIDENT RECORDS, 1 DELETE TRANSACTION WITHOUT DATE");
  // With a delete waiting, an empty month gives a count of 0 instead of the NO INCIDENTS line.
  EXPECT_EQ(reports::IncidentList({}, april, book_, facts.pendingDeletes).lines.back(),
            " 0 INCIDENT RECORDS, 1 DELETE TRANSACTION WITHOUT DATE");

  const std::vector<reports::EditFinding> problems = reports::EditList(facts);
  // Labels are padded to nine characters. Without the leading blanks here the comparison could not
  // match, and the check would pass whatever the list held.
  for (const reports::EditFinding& e : problems) EXPECT_NE(e.label, "   500-01") << e;
  const std::vector<std::string> edit =
      reports::EditListing(problems, april, reports::WaitingToBeSent(facts)).lines;
  // Five problems fill rows 0 to 4, as they do without the delete; the waiting part follows their
  // total.
  ASSERT_EQ(edit.size(), 9u);
  EXPECT_EQ(edit[5], " 5 PROBLEMS FOUND");
  EXPECT_EQ(edit[6], "");
  EXPECT_EQ(edit[7], "    500-01           RECORD 16: DELETE TRANSACTION WAITING TO BE SENT");
  EXPECT_EQ(edit[8], " 1 DELETE TRANSACTION WAITING TO BE SENT WITH THIS MONTH");

  // The summary of April counts it; that of March too, beside its dated one.
  for (const auto& [month, deletes] : {std::pair{4, 1}, std::pair{3, 2}}) {
    const auto range = reports::MonthRange(2026, month);
    const reports::MonthSummary s =
        reports::Summarize(reports::ReadFacts(dir_.path(), range), range);
    // This field holds just the undated delete. The printed line adds the dated ones: 0 + 1 in
    // April, 1 + 1 in March, where 106-00 is dated.
    EXPECT_EQ(s.pendingDeletes, 1) << month;
    const std::vector<std::string> lines = reports::SummaryListing(s, book_).lines;
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  " DELETE TRANSACTIONS                           " + std::to_string(deletes)),
        lines.end())
        << month;
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "   OF WHICH WITHOUT DATE                       1"),
        lines.end())
        << month;
  }
}

TEST_F(Listings, ALongListPrintsOnPagesWithTheHeadingOnEach) {
  reports::Listing l{
      "INCLIST", "INCIDENT LIST BY DATES", "03-01-26 TO 03-31-26", reports::kListHeading, {}, {}};
  // One line more than a page holds, the smallest list that needs a second page.
  for (int i = 1; i <= reports::kPrintedLines + 1; ++i)
    l.lines.push_back(" LINE " + std::to_string(i));
  const std::string printed = reports::PrintedListing(l, dept_);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 2);
  // Later searches start at the first form feed, so that the heading of page 1 cannot satisfy
  // them.
  const std::size_t second = printed.find('\f');
  // The literals 54 and 55 fix the page at 54 lines; a change of kPrintedLines has to change them
  // too.
  EXPECT_NE(printed.find(" LINE 54\n\f"), std::string::npos);
  EXPECT_NE(printed.find("PAGE 2", second), std::string::npos);
  EXPECT_NE(printed.find(reports::kListHeading, second), std::string::npos);
  EXPECT_NE(printed.find(" LINE 55\n\f", second), std::string::npos);

  // Through the printer layer: a text file and a PDF in PRINTOUT/.
  dir_.Write("FDMAST.DAT", records::PackDepartment(dept_));
  platform::VirtualConsole vc;
  platform::Session session{vc, dir_.path()};
  const kernel::ScreenTable noScreens;
  const kernel::Kernel k(session, noScreens, kernel::Variant::A);
  // No department is passed here, yet the text must equal the one printed with dept_: that is why
  // FDMAST.DAT is written first.
  const platform::JobResult r = reports::PrintListing(k, l);
  ASSERT_TRUE(r.Written());
  EXPECT_EQ(dir_.Read("PRINTOUT/" + r.name + ".txt"), printed);
  EXPECT_TRUE(dir_.Exists("PRINTOUT/" + r.name + ".pdf"));
  EXPECT_NE(r.name.find("INCLIST"), std::string::npos);
  EXPECT_EQ(platform::JobOutcomeText(r), platform::kPrinted);
}

TEST_F(Listings, TheEditListAndTheYearAreRowsOfEightyColumns) {
  const auto april = reports::MonthRange(2026, 4);
  const auto facts = reports::ReadFacts(dir_.path(), april);
  const reports::Listing e = reports::EditListing(reports::EditList(facts), april);
  EXPECT_EQ(e.subject, "MONTH 04-26");
  // The first row is the April record that repeats the key of the March report 107-00. The undated
  // report and the casualty and comments without an incident belong to no month by date, but are
  // listed all the same.
  EXPECT_EQ(e.lines, (std::vector<std::string>{
                         "    107-00 04-02-26  REPORT KEY ALSO ON RECORD 8",
                         "    112-00 04-11-26  CIVILIAN CASUALTIES 2 ON REPORT, 1 REPORT ON FILE",
                         "    113-00           RECORD 15: INCIDENT DATE NOT ENTERED",
                         "    900-00 CAS 001   CIVILIAN CASUALTY WITHOUT ITS INCIDENT",
                         "    901-00 PAGE 01-1 COMMENTS WITHOUT THEIR INCIDENT",
                         " 5 PROBLEMS FOUND",
                     }));
  std::vector<reports::MonthSummary> months;
  // The facts were read for April alone, so the other months have nothing to count. Summarize must
  // keep to the range it is given: if it took all the facts each time, the year would show 36
  // reports instead of 3.
  for (int m = 1; m <= 12; ++m)
    months.push_back(reports::Summarize(facts, reports::MonthRange(2026, m)));
  const reports::Listing y = reports::YearListing(2026, months);
  EXPECT_EQ(reports::kYearHeading,
            " MONTH  REPORTS FIRES DOLLAR LOSS  CIV-INJ CIV-DTH FS-INJ FS-DTH MEDIAN 90TH");
  ASSERT_EQ(y.lines.size(), 13u);
  EXPECT_EQ(y.lines[3],
            " APR          3     1         800        1       0      0      0      6   11");
  // The year row ends before the median and 90th percentile, which cannot be worked out from the
  // monthly ones.
  EXPECT_EQ(y.lines[12], " YEAR         3     1         800        1       0      0      0");
}

}  // namespace
