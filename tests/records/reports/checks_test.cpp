// The reading side of the reports: the date window, the incidents of a date
// range in list order, the monthly edit list and the summary figures, on the
// two-month fixture.
#include "records/reports/edit_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "records/incident.h"
#include "tests/support/temp_dir.h"

#include "records/reports/code_book.h"
#include "records/reports/incident_scan.h"
#include "records/reports/report_date.h"
#include "tests/support/report_fixture.h"

namespace {

using reports::Date;
using reports::DateRange;
using reports::EditFinding;

std::string Key(long reportNo) { return records::ReportKey(reportNo, 0); }

// The window turns between 49 and 50: 49 reads as 2049 and 50 as 1950. Both sides of the turn are
// cases here, so moving the pivot by a single year fails the test.
TEST(ReportDates, TwoDigitYearsReadThroughTheWindow) {
  struct Case {
    int yy;
    int year;
  };
  for (const Case& c :
       {Case{0, 2000}, Case{26, 2026}, Case{49, 2049}, Case{50, 1950}, Case{99, 1999}}) {
    EXPECT_EQ(reports::FullYear(c.yy), c.year) << c.yy;
  }
}

// The three fields arrive as stored text, so blanks and letters can reach the reader. A month of "
// 3" is refused rather than read as 03, and a day that its month lacks gives no date instead of
// rolling over into the next month.
TEST(ReportDates, StoredDatesMustBeRealDates) {
  struct Case {
    const char* mm;
    const char* dd;
    const char* yy;
    std::optional<Date> date;
  };
  for (const Case& c : {
           Case{"03", "07", "26", Date{2026, 3, 7}},
           Case{"02", "29", "00", Date{2000, 2, 29}},  // 2000 is a leap year
           Case{"02", "29", "50", std::nullopt},       // 1950 is not
           Case{"04", "31", "26", std::nullopt},
           Case{"13", "01", "26", std::nullopt},
           Case{"00", "01", "26", std::nullopt},
           Case{"  ", "  ", "  ", std::nullopt},  // never entered
           Case{" 3", "07", "26", std::nullopt},
           Case{"03", "0X", "26", std::nullopt},
       }) {
    EXPECT_EQ(reports::StoredDate(c.mm, c.dd, c.yy), c.date) << c.mm << c.dd << c.yy;
  }
}

TEST(ReportDates, IsoTextsAreReadExactly) {
  EXPECT_EQ(reports::ParseIsoDate("2026-03-07"), (Date{2026, 3, 7}));
  // The month is widened to its first and last day, both included, so the end depends on the year:
  // February 2024 ends on the 29th.
  EXPECT_EQ(reports::ParseIsoMonth("2024-02"), (DateRange{{2024, 2, 1}, {2024, 2, 29}}));
  // The texts fail for different reasons: a digit short, a day the month lacks, a two-digit year,
  // a trailing character, nothing at all, and the wrong separators.
  for (const char* bad : {"2026-3-07", "2026-02-30", "26-03-07", "2026-03-07x", "", "2026/03/07"}) {
    EXPECT_FALSE(reports::ParseIsoDate(bad)) << bad;
  }
  // A full date is refused as well, so a month is not read from the front of a longer text.
  for (const char* bad : {"2026-13", "2026-00", "2026-3", "202603", "2026-03-01"}) {
    EXPECT_FALSE(reports::ParseIsoMonth(bad)) << bad;
  }
  EXPECT_EQ(reports::IsoDate({1999, 4, 1}), "1999-04-01");
  EXPECT_EQ(reports::ShortDate({2026, 12, 5}), "12-05-26");
}

TEST(ResponseTimes, AlarmToArrivalInMinutes) {
  struct Case {
    int alarm, arrival, minutes;
  };
  // Times are whole numbers in HHMM form. 2355 is minute 1435 and 4 is minute 4, so the difference
  // of -1431 gains a day of 1440 and gives 9. A time of 0 means not entered, which is why midnight
  // has to be written 2400. The result -1 stands for no figure: a time missing, a minute of 60, or
  // a time past 2400.
  for (const Case& c :
       {Case{830, 836, 6}, Case{2355, 4, 9}, Case{2400, 5, 5}, Case{1200, 1200, 0},
        Case{0, 836, -1}, Case{830, 0, -1}, Case{1260, 1300, -1}, Case{2401, 5, -1}}) {
    records::IncidentRecord r = records::NewIncident(Key(100), ' ');
    r.alarmTime = c.alarm;
    r.arrivalTime = c.arrival;
    EXPECT_EQ(reports::ResponseMinutes(r), c.minutes) << c.alarm << " " << c.arrival;
  }
}

TEST(ResponseTimes, MedianAndNinetiethPercentile) {
  struct Case {
    std::vector<int> values;
    std::optional<double> median;
    std::optional<int> p90;
  };
  // An even count takes the mean of the middle two, so {4, 1} gives 2.5. The 90th percentile is a
  // value from the list, at rank 0.9 times the count rounded up: the 9th of 10 values, and the
  // 10th of 11 (9.9 rounded up), which keeps the outlier 100 out. Some lists are unsorted because
  // callers need not sort first, and an empty list gives no value rather than zero.
  for (const Case& c : {
           Case{{}, std::nullopt, std::nullopt},
           Case{{7}, 7.0, 7},
           Case{{4, 1}, 2.5, 4},
           Case{{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 5.5, 9},
           Case{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 100}, 6.0, 10},
           Case{{3, 3, 3}, 3.0, 3},
       }) {
    EXPECT_EQ(reports::Median(c.values), c.median) << c.values.size();
    EXPECT_EQ(reports::Percentile90(c.values), c.p90) << c.values.size();
  }
}

// GoogleTest builds a new fixture object for each test, so a test may overwrite these files
// without disturbing the next one.
class TwoMonths : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteIncidents(dir_, testsupport::TwoMonthIncidents());
    testsupport::WriteReportTables(dir_);
    testsupport::WriteCasualties(dir_);
    testsupport::WriteComments(dir_);
  }

  // The facts come back by value. A test can add casualties or change a count in its own copy and
  // pass that to EditList, with the files on disk left as they were.
  reports::FileFacts Facts(const DateRange& range) {
    reports::FileFacts f = reports::ReadFacts(dir_.path(), range);
    EXPECT_TRUE(f.readOk);
    return f;
  }

  testsupport::TempDir dir_;
};

TEST_F(TwoMonths, TheIncidentsOfADateRangeInDateAndAlarmTimeOrder) {
  struct Case {
    DateRange range;
    std::vector<long> records;
  };
  // The expected numbers are record numbers, that is, positions in the file, not report numbers.
  // Both ends of a range count: records 8 and 12 are dated March 20 and April 2, the very limits
  // of the second case. The April 1999 case shows that the year is compared along with the month.
  for (const Case& c : {
           Case{{{2026, 3, 1}, {2026, 3, 7}}, {2, 1, 3}},
           Case{{{2026, 3, 20}, {2026, 4, 2}}, {8, 9, 10, 12}},
           Case{reports::MonthRange(2026, 4), {12, 11, 14}},
           Case{reports::MonthRange(1999, 4), {13}},
           Case{reports::MonthRange(2026, 5), {}},
       }) {
    // This starts out false so that the check below passes only if the call itself reports
    // success.
    bool ok = false;
    std::vector<long> got;
    for (const auto& f : reports::IncidentsIn(dir_.path(), c.range, &ok)) got.push_back(f.recordNo);
    EXPECT_TRUE(ok);
    EXPECT_EQ(got, c.records) << reports::IsoDate(c.range.from);
  }
}

// A file of many blocks is read in parts at once: what the scan finds is
// what one read from the first record to the last finds. Report i is dated
// in January to March 2026 by i % 3, its day and alarm time repeating, so
// that many share a date and a time across the parts and only the record
// number orders them; every 997th is a delete transaction without a date.
TEST(IncidentScan, AFileReadInPartsFindsWhatOneReadFinds) {
  testsupport::TempDir dir;
  constexpr long kRecords = 40'000;
  std::string data;
  std::vector<std::tuple<int, int, long>> february;  // day, alarm time, record
  std::vector<long> deletes;
  // Counting starts at 1 because record numbers do. The report number equals the record number, so
  // a record unpacked with another's fields shows up as a key that does not match its position.
  for (long i = 1; i <= kRecords; ++i) {
    // This branch has to come before the dated one. Record 997 would otherwise fall in February,
    // since 997 % 3 is 1, but it must turn up among the pending deletes and not among the dated
    // records.
    if (i % 997 == 0) {
      data += records::PackIncident(records::NewIncident(Key(i), 'D'));
      deletes.push_back(i);
      continue;
    }
    records::IncidentRecord r = records::NewIncident(Key(i), ' ');
    // Day and month stay below 10, so the "0" put in front always makes two digits. The pattern of
    // month, day and time repeats every 30 records: 4 and 34 are both February 5 at 0830, and
    // their record number alone decides the order.
    const int day = static_cast<int>(i % 5) + 1;
    r.incidentMonth = "0" + std::to_string(i % 3 + 1);
    r.incidentDay = "0" + std::to_string(day);
    r.incidentYear = "26";
    r.alarmTime = i % 2 == 0 ? 830 : 1415;
    data += records::PackIncident(r);
    if (i % 3 == 1) february.emplace_back(day, r.alarmTime, i);
  }
  dir.Write("KVR04001.DAT", data);
  // Tuples compare from left to right, so this sorts by day, then alarm time, then record number,
  // the order the scan has to deliver.
  std::sort(february.begin(), february.end());
  std::vector<long> expected;
  for (const auto& [day, alarm, recordNo] : february) expected.push_back(recordNo);

  std::vector<long> told;
  // The callback appends to a plain vector without a lock, so its calls must not overlap, even
  // where the file is read in parts.
  const reports::IncidentScan scan = reports::ScanIncidents(
      dir.path(), reports::MonthRange(2026, 2), [&](long read) { told.push_back(read); });
  EXPECT_TRUE(scan.ok);
  std::vector<long> dated, pending;
  for (const auto& f : scan.dated) dated.push_back(f.recordNo);
  for (const auto& f : scan.pendingDeletes) pending.push_back(f.recordNo);
  EXPECT_EQ(dated, expected);
  EXPECT_EQ(pending, deletes);
  // Each record is unpacked with its own fields.
  for (const auto& f : scan.dated) ASSERT_EQ(f.rec.reportKey, Key(f.recordNo));
  // The progress grows to the whole file.
  ASSERT_FALSE(told.empty());
  // Equal neighbours pass this check: progress may stand still but must not go back.
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  // The final figure counts the records read, including those outside February and the deletes,
  // not just the ones found.
  EXPECT_EQ(told.back(), kRecords);
}

TEST_F(TwoMonths, AMissingIncidentFileHoldsNoIncidents) {
  // A directory of its own is used because the one set up by the fixture already holds an incident
  // file.
  testsupport::TempDir empty;
  bool ok = false;
  EXPECT_TRUE(reports::IncidentsIn(empty.path(), reports::MonthRange(2026, 3), &ok).empty());
  EXPECT_TRUE(ok);
  // Reading must not create the file as a side effect.
  EXPECT_FALSE(empty.Exists("KVR04001.DAT"));
}

TEST_F(TwoMonths, TheMarchEditListNamesEveryPlantedProblem) {
  // The lists are compared whole, so order matters and an extra finding fails. Dated incidents
  // come first, then the record without a date, then casualties and comments that have no
  // incident. One report can give several findings, as 108 does.
  const std::vector<EditFinding> expected = {
      {"   102-00", "03-05-26", "FIRE WITHOUT ITS FIRE/CASUALTY SECTION"},
      {"   103-00", "03-09-26", "STRUCTURE FIRE WITHOUT ITS STRUCTURE-FIRE SECTION"},
      {"   104-00", "03-12-26", "FIRE SVC INJURIES 2 ON REPORT, 1 REPORTED ON FILE"},
      {"   105-01", "03-15-26", "CHANGE TRANSACTION - ORIGINAL REPORT NOT ON FILE"},
      {"   106-00", "03-16-26", "DELETE TRANSACTION - ORIGINAL REPORT NOT ON FILE"},
      {"   107-00", "03-20-26", "REPORT KEY ALSO ON RECORD 12"},
      {"   108-00", "03-25-26", "ALARM TIME NOT ENTERED"},
      {"   108-00", "03-25-26", "SITUATION FOUND NOT ENTERED"},
      {"   108-00", "03-25-26", "ADDRESS NOT ENTERED"},
      {"   108-00", "03-25-26", "OFFICER IN CHARGE NOT ENTERED"},
      {"   113-00", "", "RECORD 15: INCIDENT DATE NOT ENTERED"},
      {"   900-00 CAS 001", "", "CIVILIAN CASUALTY WITHOUT ITS INCIDENT"},
      {"   901-00 PAGE 01-1", "", "COMMENTS WITHOUT THEIR INCIDENT"},
  };
  EXPECT_EQ(reports::EditList(Facts(reports::MonthRange(2026, 3))), expected);
}

TEST_F(TwoMonths, TheAprilEditList) {
  // Report 107 stands on record 8 in March and record 12 in April, and each month's list points to
  // the other record. Duplicate keys are therefore looked for beyond the month asked for. The last
  // three findings belong to no month and so repeat those of March.
  const std::vector<EditFinding> expected = {
      {"   107-00", "04-02-26", "REPORT KEY ALSO ON RECORD 8"},
      {"   112-00", "04-11-26", "CIVILIAN CASUALTIES 2 ON REPORT, 1 REPORT ON FILE"},
      {"   113-00", "", "RECORD 15: INCIDENT DATE NOT ENTERED"},
      {"   900-00 CAS 001", "", "CIVILIAN CASUALTY WITHOUT ITS INCIDENT"},
      {"   901-00 PAGE 01-1", "", "COMMENTS WITHOUT THEIR INCIDENT"},
  };
  EXPECT_EQ(reports::EditList(Facts(reports::MonthRange(2026, 4))), expected);
}

TEST_F(TwoMonths, ARecordWithoutAValidIncidentDateIsOnEveryMonthsList) {
  struct Case {
    std::string date;  // MMDDYY as stored
    std::string reason;
  };
  // A blank date and an impossible one give different reasons, so a date left out can be told from
  // a damaged one.
  for (const Case& c : {Case{"", "RECORD 2: INCIDENT DATE NOT ENTERED"},
                        Case{"023026", "RECORD 2: INCIDENT DATE IS NO DATE"},     // February 30
                        Case{"1A0126", "RECORD 2: INCIDENT DATE IS NO DATE"},     // damaged
                        Case{"130126", "RECORD 2: INCIDENT DATE IS NO DATE"}}) {  // month 13
    // This replaces the fixture's incidents, which makes report 200 record 2, the number named in
    // the reasons. The casualty and comment files stay as they were, and several of their entries
    // now lack an incident.
    testsupport::WriteIncidents(
        dir_, {{.reportNo = 100, .date = "030226", .alarm = 830, .arrival = 836, .situation = 32},
               {.reportNo = 200, .date = c.date, .alarm = 900, .arrival = 910, .situation = 32}});
    // March holds the other incident and November holds none, so the undated record must be listed
    // whether or not the month has incidents.
    for (int month : {3, 11}) {
      const std::vector<EditFinding> found =
          reports::EditList(Facts(reports::MonthRange(2026, month)));
      std::vector<EditFinding> of200;
      for (const EditFinding& e : found) {
        // The findings that other reports and leftover casualties give are set aside here; they
        // are not what this test is about.
        if (e.label.starts_with("   200-00")) of200.push_back(e);
      }
      EXPECT_EQ(of200, (std::vector<EditFinding>{{"   200-00", "", c.reason}}))
          << c.date << " month " << month;
    }
  }
}

TEST_F(TwoMonths, CasualtyCountsAreComparedWithTheReportsOnFile) {
  // Every count of the fire/casualty section against the casualty reports:
  // one civilian death and one fire-service death on file for report 100.
  reports::FileFacts f = Facts(reports::MonthRange(2026, 3));
  // With the casualty already on file, this makes two civilian reports against a count of 1, and
  // one death against a count of 0. The fire-service entry below works the same way, so two added
  // casualties give four findings. No injury finding appears, since a death is not counted as an
  // injury.
  f.casualties.push_back({Key(100), 2, false, true});
  f.casualties.push_back({Key(100), 3, true, true});
  std::vector<std::string> reasons;
  for (const EditFinding& e : reports::EditList(f)) {
    if (e.label == "   100-00") reasons.push_back(e.reason);
  }
  EXPECT_EQ(reasons, (std::vector<std::string>{
                         "CIVILIAN CASUALTIES 1 ON REPORT, 2 REPORTS ON FILE",
                         "FIRE SVC CASUALTIES 0 ON REPORT, 1 REPORT ON FILE",
                         "CIVILIAN DEATHS 0 ON REPORT, 1 REPORTED ON FILE",
                         "FIRE SVC DEATHS 0 ON REPORT, 1 REPORTED ON FILE",
                     }));
}

// Comment page-sections a report counts but the comment file does not hold
// (a file lost or put back from an older backup) are listed; those on file
// that the count does not reach yet are not.
TEST_F(TwoMonths, CommentCountsBeyondThePageSectionsOnFileAreListed) {
  reports::FileFacts f = Facts(reports::MonthRange(2026, 3));
  // The loop takes a reference; with a copy the new counts would never reach the facts being
  // checked.
  for (reports::FiledIncident& i : f.incidents) {
    if (i.rec.reportKey == Key(100)) i.rec.commentSections = 1;  // its one on file
    if (i.rec.reportKey == Key(102)) i.rec.commentSections = 2;  // none on file
  }
  std::vector<EditFinding> comments;
  // Report 102 also lacks its fire/casualty section, so the findings are narrowed to those on
  // comments.
  for (const EditFinding& e : reports::EditList(f)) {
    if (e.reason.starts_with("COMMENT PAGE-SECTIONS")) comments.push_back(e);
  }
  EXPECT_EQ(
      comments,
      (std::vector<EditFinding>{{"   102-00", "03-05-26",
                                 "COMMENT PAGE-SECTIONS 2 ON REPORT, 0 PAGE-SECTIONS ON FILE"}}));
}

TEST_F(TwoMonths, TheMonthlySummaryFigures) {
  reports::MonthSummary march;
  march.range = reports::MonthRange(2026, 3);
  // The change and the delete transaction are counted apart from the incidents, so March has 8
  // here although ten of its records are in the date range.
  march.incidents = 8;
  march.changeTransactions = 1;
  march.deleteTransactions = 1;
  march.fires = 5;
  // The slot is the leading digit of the code: property use 419 counts in slot 4. Each of the
  // three rows adds up to the 8 incidents, and slot 1 of this one equals the number of fires.
  march.bySituationGroup = {1, 5, 0, 1, 1, 0, 0, 0, 0, 0};
  march.byPropertyGroup = {0, 0, 0, 0, 7, 1, 0, 0, 0, 0};
  march.byAction = {0, 7, 1, 0, 0, 0, 0, 0, 0, 0};
  march.mutualAidGiven = 1;
  march.dollarLoss = 130000;
  march.civilianInjuries = 1;
  march.fireServiceInjuries = 1;
  march.timedResponses = 7;  // 4 5 6 8 9 10 22: report 108 has no alarm time
  // Of the seven times the 4th is the median, 8. For the percentile, 0.9 times 7 is 6.3, rounded
  // up to the 7th, which is 22. With nine values or fewer this is always the largest, so one slow
  // response sets the figure in a quiet month.
  march.medianResponse = 8.0;
  march.percentile90Response = 22;
  EXPECT_EQ(reports::Summarize(Facts(march.range), march.range), march);

  const DateRange april = reports::MonthRange(2026, 4);
  const reports::MonthSummary s = reports::Summarize(Facts(april), april);
  EXPECT_EQ(s.incidents, 3);
  EXPECT_EQ(s.mutualAidReceived, 1);
  EXPECT_EQ(s.dollarLoss, 800);
  EXPECT_EQ(s.civilianInjuries, 1);
  EXPECT_EQ(s.civilianDeaths, 0);  // the death of casualty 900 has no incident
  EXPECT_EQ(s.medianResponse, 6.0);
  EXPECT_EQ(s.percentile90Response, 11);
}

TEST_F(TwoMonths, CodesAreDescribedFromTheirOwnTables) {
  const reports::CodeBook book = reports::CodeBook::Load(dir_.path());
  // The first number says how many digits follow, and the digits spell the code: 2, 1, 3 asks for
  // code 13 and 3, 4, 1, 9 for code 419. A description belongs to the whole code, so 1 and 13 have
  // different ones.
  EXPECT_EQ(book.Describe(reports::kSituationTable, 2, 1, 3), "VEHICLE FIRE");
  EXPECT_EQ(book.Describe(reports::kSituationTable, 1, 1), "FIRE, EXPLOSION");
  EXPECT_EQ(book.Describe(reports::kPropertyTable, 3, 4, 1, 9), "ONE-, TWO-FAMILY DWELLING, OTHER");
  EXPECT_EQ(book.Describe(reports::kPropertyTable, 3, 5, 9, 9), "BUSINESS OFFICE");
  // A missing table and a code missing from its table both give empty text, not an error, so a
  // report can still be printed with incomplete tables.
  EXPECT_EQ(book.Describe(reports::kSituationTable, 2, 2, 1), "");  // table 1052120 missing
  EXPECT_EQ(book.Describe(reports::kSituationTable, 2, 1, 9), "");  // code not in the table
  // The temporary directory lives until the end of the full expression, so it still exists while
  // Load looks into it. Without a table file the book is simply empty.
  EXPECT_EQ(reports::CodeBook::Load(testsupport::TempDir().path()).Size(), 0u);
}

}  // namespace
