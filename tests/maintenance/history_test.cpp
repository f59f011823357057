// The history of a data directory: a month closed and read from the history
// as from the working files, a report deleted and brought back, a restore
// refusing keys on file, a full disk, and a power cut at every write of a
// month-end, a deletion and a restore with nothing lost and nothing in two
// places once the interrupted change is finished or undone.
#include "maintenance/history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kernel/index.h"
#include "platform/files.h"
#include "records/incident.h"
#include "records/reports/edit_checks.h"
#include "tests/support/master_fixture.h"
#include "tests/support/report_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using maintenance::HistoryProblem;

// 2027-01-02 12:00:00 UTC.
constexpr std::time_t kWhen = 1798891200;

const std::array<const platform::FilePair*, 4> kPairs = {
    &platform::kIncidentPair, &platform::kCivilianPair, &platform::kCommentPair,
    &platform::kFireServicePair};

const reports::DateRange kMarch = reports::MonthRange(2026, 3);

// The records of a data file, one string each.
std::vector<std::string> Records(const fs::path& dir, const platform::FilePair& pair) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::exists(dir / std::string(pair.data), ec)) return out;
  std::ifstream in(dir / std::string(pair.data), std::ios::binary);
  std::string rec(static_cast<std::size_t>(pair.dataLength), '\0');
  while (in.read(rec.data(), static_cast<std::streamsize>(rec.size()))) out.push_back(rec);
  return out;
}

// Every record of the four report files of the working files and of every
// history directory, each with where it stands, sorted.
std::multimap<std::string, std::string> Everywhere(const fs::path& dir) {
  std::multimap<std::string, std::string> all;
  std::vector<std::pair<fs::path, std::string>> places = {{dir, "WORKING"}};
  for (const char* folder : {"HISTORY", "DELETED"}) {
    std::error_code ec;
    if (!fs::is_directory(dir / folder, ec)) continue;
    for (const auto& e : fs::directory_iterator(dir / folder)) {
      places.emplace_back(e.path(), std::string(folder) + "/" + e.path().filename().string());
    }
  }
  for (const auto& [at, name] : places) {
    for (const platform::FilePair* p : kPairs) {
      for (const std::string& r : Records(at, *p)) all.emplace(std::string(p->data) + r, name);
    }
  }
  return all;
}

std::multiset<std::string> RecordsOnly(const std::multimap<std::string, std::string>& all) {
  std::multiset<std::string> out;
  for (const auto& [r, where] : all) out.insert(r);
  return out;
}

// The index of a data file in key order and the counts of the control
// record, as the entry start and KVSORT leave them.
void IndexAll(const testsupport::TempDir& dir) {
  for (std::size_t f = 0; f < kPairs.size(); ++f) {
    const platform::FilePair& p = *kPairs[f];
    const std::vector<std::string> recs = Records(dir.path(), p);
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < recs.size(); ++i) {
      std::string e = kernel::IndexEntry(recs[i].substr(0, static_cast<std::size_t>(p.keyLength)),
                                         static_cast<long>(i + 1));
      e.resize(static_cast<std::size_t>(p.indexLength), ' ');
      entries.push_back(e);
    }
    std::sort(entries.begin(), entries.end());
    std::string bytes;
    for (const std::string& e : entries) bytes += e;
    dir.Write(p.index, bytes);
    testsupport::SetControlCount(dir, static_cast<int>(f + 1), static_cast<float>(recs.size()));
  }
}

class History : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<testsupport::FixtureIncident> incidents = testsupport::TwoMonthIncidents();
    // A delete transaction as entry files it (no date): it leaves with the
    // month closed.
    incidents.push_back(testsupport::DeleteTransaction(300));
    testsupport::WriteIncidents(dir_, incidents);
    testsupport::WriteCasualties(dir_);
    testsupport::WriteComments(dir_);
    testsupport::WriteReportTables(dir_);
    IndexAll(dir_);
    before_ = Everywhere(dir_.path());
  }

  maintenance::HistoryOptions Options() {
    maintenance::HistoryOptions o;
    o.when = kWhen;
    o.faults = &faults_;
    return o;
  }

  fs::path Month() const { return dir_.path() / "HISTORY" / "2026-03"; }

  // The working files whole: each index one entry per record in key
  // order, the counts right.
  void ExpectSound() const { EXPECT_EQ(maintenance::CheckHistory(dir_.path()), ""); }

  testsupport::TempDir dir_;
  platform::WriteFaults faults_;
  std::multimap<std::string, std::string> before_;
};

TEST_F(History, AClosedMonthLeavesTheWorkingFilesAndReadsFromTheHistoryAsBefore) {
  const reports::FileFacts factsBefore = reports::ReadFacts(dir_.path(), kMarch);
  const reports::DateRange april = reports::MonthRange(2026, 4);
  reports::MonthSummary aprilBefore =
      reports::Summarize(reports::ReadFacts(dir_.path(), april), april);
  const maintenance::MonthPlan plan = maintenance::PlanMonthEnd(dir_.path(), kMarch);
  EXPECT_FALSE(plan.alreadyClosed);
  // Ten records of March (one a change and one a dated delete transaction)
  // and the undated delete transaction; the casualties of 100 and 104, the
  // comment of 100.
  EXPECT_EQ(plan.holds.records, (std::array<long, 4>{11, 1, 1, 1}));
  EXPECT_EQ(plan.holds.changes, 1);
  EXPECT_EQ(plan.holds.deletes, 2);
  EXPECT_EQ(plan.problems, static_cast<long>(reports::EditList(factsBefore).size()));
  EXPECT_GT(plan.problems, 0);

  const maintenance::HistoryResult r = maintenance::CloseMonth(dir_.path(), kMarch, Options());
  ASSERT_TRUE(r.ok()) << maintenance::HistoryProblemText(r.problem) << " " << r.detail;
  EXPECT_EQ(r.where, Month());
  EXPECT_EQ(r.moved, plan.holds);
  EXPECT_EQ(maintenance::CheckHistory(Month()), "");
  ExpectSound();

  // Every record once, the month's in the history only.
  const auto after = Everywhere(dir_.path());
  EXPECT_EQ(RecordsOnly(after), RecordsOnly(before_));
  long inHistory = 0;
  for (const auto& [rec, where] : after) inHistory += where == "HISTORY/2026-03" ? 1 : 0;
  EXPECT_EQ(inHistory, plan.holds.Total());
  EXPECT_TRUE(reports::ReadFacts(dir_.path(), kMarch).incidents.empty());

  // The history is read by the same code as the working files were.
  const reports::FileFacts factsAfter = reports::ReadFacts(Month(), kMarch);
  EXPECT_EQ(reports::Summarize(factsAfter, kMarch), reports::Summarize(factsBefore, kMarch));
  // April stays whole: its summary from the working files is as before.
  // April stays whole; the delete transaction without a date, which every
  // month counted until one was closed, has left with March.
  --aprilBefore.pendingDeletes;
  EXPECT_EQ(reports::Summarize(reports::ReadFacts(dir_.path(), april), april), aprilBefore);

  // Nothing left to repair: no stage, no journal.
  EXPECT_EQ(maintenance::FinishInterruptedHistory(dir_.path()),
            maintenance::HistoryInterrupted::kNone);
  EXPECT_TRUE(maintenance::PlanMonthEnd(dir_.path(), kMarch).alreadyClosed);
  EXPECT_EQ(maintenance::CloseMonth(dir_.path(), kMarch, Options()).problem,
            HistoryProblem::kAlreadyClosed);
  const auto list = maintenance::ListHistory(dir_.path());
  ASSERT_EQ(list.size(), 1U);
  EXPECT_EQ(maintenance::HistoryLine(list[0]),
            "HISTORY/2026-03                        11       1       1       1");
}

TEST_F(History, AReportStillReferredToIsListedAndItsTransactionFindsItInTheHistory) {
  // Report 400 of March, and a change transaction of it in April.
  std::string more;
  for (const testsupport::FixtureIncident& f :
       {testsupport::FixtureIncident{
            .reportNo = 400, .date = "033026", .alarm = 900, .arrival = 905, .situation = 32},
        testsupport::FixtureIncident{.reportNo = 400,
        .date = "042026",
        .alarm = 900,
        .arrival = 905,
        .situation = 32,
        .type = 'C'}}) {
    more += records::PackIncident(testsupport::MakeIncident(f));
  }
  dir_.Write("KVR04001.DAT", dir_.Read("KVR04001.DAT") + more);
  IndexAll(dir_);
  const reports::DateRange april = reports::MonthRange(2026, 4);
  const std::string where = "CHANGE TRANSACTION - ORIGINAL REPORT IN HISTORY/2026-03";
  auto findingsOf400 = [&] {
    std::vector<reports::EditFinding> found;
    for (const reports::EditFinding& f :
         reports::EditList(reports::ReadFacts(dir_.path(), april))) {
      if (f.label == "   400-00") found.push_back(f);
    }
    return found;
  };
  EXPECT_TRUE(findingsOf400().empty());  // the original is on file

  const maintenance::MonthPlan plan = maintenance::PlanMonthEnd(dir_.path(), kMarch);
  EXPECT_EQ(plan.referredTo,
            std::vector<std::string>{"   400-00 ON RECORD 17: CHANGE TRANSACTION ON RECORD 18"});
  ASSERT_TRUE(maintenance::CloseMonth(dir_.path(), kMarch, Options()).ok());
  const std::vector<reports::EditFinding> expected = {{"   400-00", "04-20-26", where, false}};
  EXPECT_EQ(findingsOf400(), expected);
  // Where the original is, is no problem of April's.
  EXPECT_EQ(
      maintenance::PlanMonthEnd(dir_.path(), april).problems,
      static_cast<long>(reports::EditList(reports::ReadFacts(dir_.path(), april)).size()) - 1);
}

TEST_F(History, TheSummariesCountAClosedMonthFromItsHistory) {
  const reports::DateRange year{{2026, 1, 1}, {2026, 12, 31}};
  const reports::MonthSummary march =
      reports::Summarize(reports::ReadMonthFacts(dir_.path(), kMarch), kMarch);
  const reports::MonthSummary april =
      reports::Summarize(reports::ReadMonthFacts(dir_.path(), reports::MonthRange(2026, 4)),
                         reports::MonthRange(2026, 4));
  const reports::MonthSummary whole =
      reports::Summarize(reports::ReadMonthFacts(dir_.path(), year), kMarch);
  ASSERT_TRUE(maintenance::CloseMonth(dir_.path(), kMarch, Options()).ok());
  // A report of March entered after the closing counts with the history.
  testsupport::FixtureIncident late{
      .reportNo = 500, .date = "033126", .alarm = 900, .arrival = 910, .situation = 32};
  dir_.Write("KVR04001.DAT",
             dir_.Read("KVR04001.DAT") + records::PackIncident(testsupport::MakeIncident(late)));

  const reports::MonthSummary closed =
      reports::Summarize(reports::ReadMonthFacts(dir_.path(), kMarch), kMarch);
  EXPECT_EQ(closed.incidents, march.incidents + 1);
  struct Figure {
    const char* name;
    double before, after;
  };
  for (const Figure& f :
       {Figure{"fires", 1.0 * march.fires, 1.0 * closed.fires},
        {"change", 1.0 * march.changeTransactions, 1.0 * closed.changeTransactions},
        {"delete", 1.0 * march.deleteTransactions, 1.0 * closed.deleteTransactions},
        {"undated delete", 1.0 * march.pendingDeletes, 1.0 * closed.pendingDeletes},
        {"loss", march.dollarLoss, closed.dollarLoss},
        {"civilian injuries", 1.0 * march.civilianInjuries, 1.0 * closed.civilianInjuries},
        {"fire service injuries", 1.0 * march.fireServiceInjuries,
         1.0 * closed.fireServiceInjuries}}) {
    EXPECT_EQ(f.after, f.before) << f.name;
  }
  // April in the year's figures as before; March too, but the delete
  // transaction without a date that left with March is no longer counted
  // in each month of the year.
  const reports::FileFacts afterYear = reports::ReadMonthFacts(dir_.path(), year);
  EXPECT_EQ(reports::Summarize(afterYear, reports::MonthRange(2026, 4)).incidents, april.incidents);
  EXPECT_EQ(reports::Summarize(afterYear, kMarch).incidents, whole.incidents + 1);
  EXPECT_EQ(reports::Summarize(afterYear, kMarch).pendingDeletes, whole.pendingDeletes - 1);
}

TEST_F(History, AReportDeletedIsBroughtBackRecordForRecord) {
  const std::string key = records::ReportKey(100, 0);
  const maintenance::ReportPlan plan = maintenance::PlanDelete(dir_.path(), key);
  ASSERT_EQ(plan.incidents.size(), 1U);
  EXPECT_EQ(plan.incidents[0].recordNo, 1);
  EXPECT_EQ(plan.holds.records, (std::array<long, 4>{1, 1, 1, 0}));

  const maintenance::HistoryResult d = maintenance::DeleteReport(dir_.path(), key, Options());
  ASSERT_TRUE(d.ok()) << maintenance::HistoryProblemText(d.problem) << " " << d.detail;
  EXPECT_EQ(d.where, dir_.path() / "DELETED" / "20270102-120000-000100-00");
  EXPECT_TRUE(maintenance::PlanDelete(dir_.path(), key).incidents.empty());
  ExpectSound();
  EXPECT_EQ(RecordsOnly(Everywhere(dir_.path())), RecordsOnly(before_));

  const maintenance::HistoryResult back =
      maintenance::RestoreHistory(dir_.path(), d.where, false, Options());
  ASSERT_TRUE(back.ok()) << maintenance::HistoryProblemText(back.problem);
  EXPECT_FALSE(fs::exists(d.where));
  ExpectSound();
  // Every record of before in the working files again, each byte as it was.
  const auto after = Everywhere(dir_.path());
  EXPECT_EQ(after, before_);
}

TEST_F(History, ARestoreListsTheKeysOnFileAndChangesNothingUnlessTheyAreSkipped) {
  const std::string key = records::ReportKey(100, 0);
  const maintenance::HistoryResult d = maintenance::DeleteReport(dir_.path(), key, Options());
  ASSERT_TRUE(d.ok());
  // Report 100 entered again meanwhile, and report 101 deleted too: the
  // history of 101 goes back, that of 100 is on file.
  testsupport::FixtureIncident again{.reportNo = 100, .date = "050126", .situation = 32};
  dir_.Write("KVR04001.DAT",
             dir_.Read("KVR04001.DAT") + records::PackIncident(testsupport::MakeIncident(again)));
  IndexAll(dir_);
  const auto working = Everywhere(dir_.path());

  const maintenance::HistoryResult refused =
      maintenance::RestoreHistory(dir_.path(), d.where, false, Options());
  EXPECT_EQ(refused.problem, HistoryProblem::kKeysOnFile);
  EXPECT_EQ(refused.keys, std::vector<std::string>{"   100-00"});
  EXPECT_EQ(maintenance::KeysOnFile(dir_.path(), d.where), refused.keys);
  EXPECT_EQ(Everywhere(dir_.path()), working);

  const maintenance::HistoryResult skipped =
      maintenance::RestoreHistory(dir_.path(), d.where, true, Options());
  ASSERT_TRUE(skipped.ok());
  EXPECT_EQ(skipped.moved.Total(), 0);
  ExpectSound();
  // The new report 100 stays alone, and the records left out stay in the
  // history: nothing is lost.
  EXPECT_EQ(maintenance::PlanDelete(dir_.path(), key).incidents.size(), 1U);
  EXPECT_EQ(RecordsOnly(Everywhere(dir_.path())), RecordsOnly(working));
  EXPECT_EQ(maintenance::CheckHistory(d.where), "");
}

TEST_F(History, AMonthRestoredWithAKeyOnFileKeepsThatKeysRecordsInTheHistory) {
  // Key 107 has a record in March and one in April.
  ASSERT_TRUE(maintenance::CloseMonth(dir_.path(), kMarch, Options()).ok());
  const maintenance::HistoryResult r =
      maintenance::RestoreHistory(dir_.path(), Month(), true, Options());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.keys, std::vector<std::string>{"   107-00"});
  EXPECT_EQ(r.moved.records[0], 10);
  ExpectSound();
  EXPECT_EQ(maintenance::CheckHistory(Month()), "");
  const auto after = Everywhere(dir_.path());
  EXPECT_EQ(RecordsOnly(after), RecordsOnly(before_));
  long inHistory = 0;
  for (const auto& [rec, where] : after) {
    if (where == "HISTORY/2026-03") {
      ++inHistory;
      EXPECT_EQ(rec.substr(12, 8), records::ReportKey(107, 0));
    }
  }
  EXPECT_EQ(inHistory, 1);
}

TEST_F(History, AFullDiskAnywhereChangesNothing) {
  // The history's files, a new working file, the journal.
  for (const char* name : {"KVR04003.DAT", "HST-KVR04001.DAT", "HST-KVR04002.IDX", "HST-EOD04.DAT",
                           "HST-HISTORY.JNL"}) {
    SCOPED_TRACE(name);
    faults_.Fail(name, platform::WriteStatus::kDiskFull);
    const maintenance::HistoryResult r = maintenance::CloseMonth(dir_.path(), kMarch, Options());
    faults_.MendAll();
    EXPECT_EQ(r.problem, HistoryProblem::kDiskFull);
    EXPECT_FALSE(r.committed);
    EXPECT_EQ(Everywhere(dir_.path()), before_);
    EXPECT_FALSE(fs::exists(dir_.path() / "HST-KVR04001.DAT"));
    EXPECT_TRUE(fs::is_empty(dir_.path() / "HISTORY"));
  }
}

// Every entry of the data directory put back as it was in from.
void PutBack(const fs::path& dir, const fs::path& from) {
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  fs::copy(from, dir, fs::copy_options::recursive);
}

TEST_F(History, APowerCutAtAnyWriteLosesNoRecordAndLeavesNoneInTwoPlaces) {
  const std::string key = records::ReportKey(104, 0);
  using Run = std::function<maintenance::HistoryResult(const maintenance::HistoryOptions&)>;
  struct Case {
    const char* what;
    bool closedFirst;  // March closed before
    Run run;
  };
  const std::vector<Case> cases = {
      {"month-end", false,
       [&](const auto& o) { return maintenance::CloseMonth(dir_.path(), kMarch, o); }},
      {"delete", false,
       [&](const auto& o) { return maintenance::DeleteReport(dir_.path(), key, o); }},
      {"restore", true,
       [&](const auto& o) { return maintenance::RestoreHistory(dir_.path(), Month(), true, o); }},
  };
  const testsupport::TempDir initial;
  fs::copy(dir_.path(), initial.path(), fs::copy_options::recursive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutBack(dir_.path(), initial.path());
    if (c.closedFirst) {
      ASSERT_TRUE(maintenance::CloseMonth(dir_.path(), kMarch, Options()).ok());
    }
    const testsupport::TempDir start;
    fs::copy(dir_.path(), start.path(), fs::copy_options::recursive);
    const auto before = Everywhere(dir_.path());
    ASSERT_TRUE(c.run(Options()).ok());
    const auto after = Everywhere(dir_.path());
    ASSERT_NE(after, before);
    ASSERT_EQ(RecordsOnly(after), RecordsOnly(before));

    bool finished = false;
    long undone = 0, redone = 0;
    for (long n = 0; !finished; ++n) {
      SCOPED_TRACE("the power cut after " + std::to_string(n) + " writes");
      PutBack(dir_.path(), start.path());
      faults_.CutPowerAfter(n);
      try {
        finished = c.run(Options()).ok();
        ASSERT_TRUE(finished);
      } catch (const platform::PowerCut&) {
        faults_.CutPowerAfter(-1);
        // The next start finishes the change or undoes it.
        const maintenance::HistoryInterrupted how =
            maintenance::FinishInterruptedHistory(dir_.path());
        ASSERT_NE(how, maintenance::HistoryInterrupted::kFailed);
        const auto now = Everywhere(dir_.path());
        if (now == before) {
          ++undone;
        } else {
          EXPECT_EQ(now, after);
          EXPECT_EQ(how, maintenance::HistoryInterrupted::kFinished);
          ++redone;
        }
      }
      faults_.CutPowerAfter(-1);
      ExpectSound();
      EXPECT_EQ(maintenance::FinishInterruptedHistory(dir_.path()),
                maintenance::HistoryInterrupted::kNone);
    }
    EXPECT_EQ(Everywhere(dir_.path()), after);
    // Cuts before the journal and after it.
    EXPECT_GT(undone, 5);
    EXPECT_GT(redone, 5);
  }
}

}  // namespace
