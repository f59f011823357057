// A whole entry session in process: title, main menu, entry start, two new
// reports with the sections in between, leaving with the sorts, and the next
// entry start finding both reports; comments written through NOTESECT, sorted
// on leaving and found again.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/programs.h"
#include "platform/virtual_console.h"
#include "platform/write_faults.h"
#include "programs/incident/incident.h"
#include "tests/programs/firesect/section_fixture.h"
#include "tests/programs/firesect/section_tables.h"
#include "tests/programs/rpthub/entry_fixture.h"
#include "tests/support/chain.h"
#include "tests/support/master_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/programs.h"
#include "tests/support/screen_match.h"
#include "tools/setup.h"

namespace {

using rpthubtest::AddKeys;
using rpthubtest::ReportKeys;

const testsupport::Registry kEntry = testsupport::EntryPrograms();

std::string Shown(long report) {
  const std::string digits = std::to_string(report);
  return std::string(6 - digits.size(), ' ') + digits;
}

// What a search relies on in a data file and its index: the count of the
// control record is the number of records, the index holds one entry per
// record in key order, each naming a record with its own key, and no key
// stands in two records.
::testing::AssertionResult Searchable(const testsupport::TempDir& dir, int countNo,
                                      const char* data, std::size_t length, const char* index,
                                      std::size_t keyLength) {
  const std::string records = dir.Exists(data) ? dir.Read(data) : "";
  const std::string entries = dir.Exists(index) ? dir.Read(index) : "";
  const std::size_t n = records.size() / length;
  const std::size_t entryLength = keyLength + 8;
  if (records.size() % length != 0)
    return ::testing::AssertionFailure() << data << " holds a partial record";
  if (testsupport::ControlCount(dir, countNo) != static_cast<float>(n)) {
    return ::testing::AssertionFailure()
           << data << ": count " << testsupport::ControlCount(dir, countNo) << " for " << n
           << " records";
  }
  if (entries.size() != n * entryLength) {
    return ::testing::AssertionFailure() << index << " holds " << entries.size() / entryLength
                                         << " entries for " << n << " records";
  }
  std::set<std::string> keys;
  std::set<long> named;
  std::string previous;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string entry = entries.substr(i * entryLength, entryLength);
    const std::string key = entry.substr(0, keyLength);
    const long r = std::stol(entry.substr(keyLength, 6));
    if (key < previous)
      return ::testing::AssertionFailure() << index << " out of key order at " << i + 1;
    previous = key;
    if (r < 1 || r > static_cast<long>(n) || !named.insert(r).second) {
      return ::testing::AssertionFailure() << index << " entry " << i + 1 << " names record " << r;
    }
    if (records.substr(static_cast<std::size_t>(r - 1) * length, keyLength) != key) {
      return ::testing::AssertionFailure() << index << " entry " << i + 1 << " names another key";
    }
    if (!keys.insert(key).second) return ::testing::AssertionFailure() << "key " << key << " twice";
  }
  return ::testing::AssertionSuccess();
}

// The power goes off (or the chain is killed) at any write from the start
// of entry, through a new report with a comment page-section, to the end of
// the sorts on leaving: the next entry start mends what that moment left,
// so that every report and page-section on file is found through the sorted
// index and none can be added a second time.
TEST(EntryChain, APowerCutAtAnyWriteLeavesEveryReportFoundAtTheNextStart) {
  ReportKeys rescue;
  rescue.situation = "31";
  const auto prepare = [&](testsupport::ProgramRun& run) {
    ASSERT_TRUE(setup::EnsureSecurityMaster(run.dir.path()).ok);
    ASSERT_TRUE(setup::EnsureControlRecord(run.dir.path()).ok);
    testsupport::WriteMasterFile(run.dir, testsupport::IncidentTables());
    // Report 42, saved and sorted in an earlier session; report 100 of the
    // session below sorts before it.
    EXPECT_THROW(run.Chain(kEntry, "INCIDENT", "1" + AddKeys(42, 0) + rescue.All() + "<F1><F1>"),
                 platform::ScriptExhausted);
  };
  const std::string session = "1" + AddKeys(100, 0) + rescue.All() + "6" +
                              "1SMOKE FROM THE ROOF<TAB><F2>Y<F1>" + "<F1><F1>";
  long writes = 0;
  {
    testsupport::ProgramRun run(incident::Run);
    prepare(run);
    const long before = run.faults.Writes();
    EXPECT_THROW(run.Chain(kEntry, "APPMENU", session), platform::ScriptExhausted);
    EXPECT_TRUE(testsupport::TextAt(run.vc, 1, 1, "KVS040"));
    writes = run.faults.Writes() - before;
  }
  ASSERT_GT(writes, 10);
  for (long cut = 0; cut < writes; ++cut) {
    SCOPED_TRACE("power cut at write " + std::to_string(cut + 1) + " of " + std::to_string(writes));
    testsupport::ProgramRun run(incident::Run);
    prepare(run);
    run.faults.CutPowerAfter(cut);
    EXPECT_THROW(run.Chain(kEntry, "APPMENU", session), platform::PowerCut);
    run.faults.CutPowerAfter(-1);

    // The next start of entry, on a new terminal, up to the function menu.
    platform::VirtualConsole vc;
    platform::Session next{vc, run.dir.path()};
    vc.AddKeys("1");
    EXPECT_THROW(testsupport::RunChain(next, kEntry, "APPMENU"), platform::ScriptExhausted);
    ASSERT_TRUE(testsupport::TextAt(vc, 1, 2, "KVS04007")) << vc.Dump();
    EXPECT_TRUE(Searchable(run.dir, 1, "KVR04001.DAT", 450, "KVR04001.IDX", 8));
    EXPECT_TRUE(Searchable(run.dir, 3, "KVR04003.DAT", 1430, "KVR04003.IDX", 11));
    EXPECT_FALSE(run.dir.Exists("WSORT.$$$"));
    EXPECT_FALSE(run.dir.Exists("SORT.WRK"));
  }
}

TEST(EntryChain, TwoReportsAddedAreSortedCountedAndFoundAtTheNextStart) {
  testsupport::ProgramRun run(incident::Run);
  const testsupport::TempDir& dir = run.dir;
  ASSERT_TRUE(setup::EnsureSecurityMaster(dir.path()).ok);
  ASSERT_TRUE(setup::EnsureControlRecord(dir.path()).ok);
  const auto tables = firesecttest::EntryTables();
  testsupport::WriteMasterFile(dir, tables);

  ReportKeys fire;  // a structure fire
  ReportKeys rescue;
  rescue.situation = "31";
  rescue.address = "2 ELM ST<ENTER>";
  const std::string keys = "1" + AddKeys(42, 0) + fire.All() +  // -> FIRESECT, STRUSECT
                           firesecttest::FireKeys().All() +
                           std::string(firesecttest::kStructureKeys) + "<F1>" + AddKeys(100, 0) +
                           rescue.All() + "<F1><F1>";
  EXPECT_THROW(run.Chain(kEntry, "INCIDENT", keys), platform::ScriptExhausted);
  // Back on the main menu.
  EXPECT_TRUE(testsupport::TextAt(run.vc, 1, 1, "KVS040"));

  EXPECT_EQ(dir.Read("KVR04001.IDX"), "100   00000002  42    00000001  ");
  EXPECT_FALSE(dir.Exists("INCSTAT.DAT"));
  EXPECT_FALSE(dir.Exists("KVSORTK.DAT"));
  EXPECT_EQ(testsupport::ControlCount(dir, 1), 2);
  EXPECT_EQ(testsupport::ControlCount(dir, 6), static_cast<float>(tables.size()));
  EXPECT_EQ(dir.Read("KVR04001.DAT").size(), 900u);
  EXPECT_EQ(dir.Record("KVR04001.DAT", 450, 2).substr(38, 8), "2 ELM ST");
  EXPECT_EQ(dir.Record("KVR04001.DAT", 450, 1).substr(273, 151), firesecttest::FireBytes());

  // The next entry start: each report is found through the sorted index.
  for (long report : {100L, 42L}) {
    const std::string what = std::to_string(report);
    EXPECT_THROW(run.Chain(kEntry, "APPMENU",
                           "1"
                           "4" +
                               what + "<ENTER><ENTER>"),
                 platform::ScriptExhausted)
        << what;
    EXPECT_TRUE(testsupport::TextAt(run.vc, 1, 2, "KVS04000")) << what;
    EXPECT_TRUE(testsupport::TextAt(run.vc, 3, 41, Shown(report) + "-00")) << what;
  }
}

TEST(EntryChain, CommentsAddedAreSortedCountedAndFoundAgain) {
  testsupport::ProgramRun run(incident::Run);
  const testsupport::TempDir& dir = run.dir;
  ASSERT_TRUE(setup::EnsureSecurityMaster(dir.path()).ok);
  ASSERT_TRUE(setup::EnsureControlRecord(dir.path()).ok);
  testsupport::WriteMasterFile(dir, testsupport::IncidentTables());

  ReportKeys rescue;
  rescue.situation = "31";
  // A new report, then from its section menu two page-sections of comments,
  // back to the section menu and the function menu; a second report with
  // one page-section, whose index entry is appended behind the first
  // report's but sorts before them; and out.
  const std::string keys = "1" + AddKeys(42, 0) + rescue.All() + "6" +
                           "1SMOKE FROM THE ROOF<TAB><F2>Y" + "1SECOND PAGE-SECTION<TAB><F2>Y" +
                           "<F1>" + "<F1>" + AddKeys(100, 0) + rescue.All() + "6" +
                           "1ANOTHER REPORT<TAB><F2>Y<F1>" + "<F1><F1>";
  EXPECT_THROW(run.Chain(kEntry, "INCIDENT", keys), platform::ScriptExhausted);
  EXPECT_TRUE(testsupport::TextAt(run.vc, 1, 1, "KVS040"));

  // The page-sections, their index sorted on leaving, and counted.
  EXPECT_EQ(dir.Read("KVR04003.IDX"), "100   00011000003  42    00011000001  42    00012000002  ");
  EXPECT_EQ(dir.Record("KVR04003.DAT", 1430, 2).substr(0, 41),
            "42    0001242    00012SECOND PAGE-SECTION");
  EXPECT_EQ(testsupport::ControlCount(dir, 3), 3);
  EXPECT_EQ(dir.Record("KVR04001.DAT", 450, 1)[437], '2');
  EXPECT_EQ(dir.Record("KVR04001.DAT", 450, 2)[437], '1');
  EXPECT_FALSE(dir.Exists("INCSTAT.DAT"));
  EXPECT_FALSE(dir.Exists("KVSORTK.DAT"));

  // The next entry start: the report changed, its comments listed.
  EXPECT_THROW(run.Chain(kEntry, "APPMENU",
                         "1"
                         "4"
                         "42<ENTER><ENTER>"
                         "6"),
               platform::ScriptExhausted);
  EXPECT_TRUE(testsupport::TextAt(run.vc, 1, 2, "KVS04009   NO     42-00"));
  EXPECT_TRUE(testsupport::RowIs(run.vc, 5, "  01-1  SMOKE FROM THE ROOF"));
  EXPECT_TRUE(testsupport::RowIs(run.vc, 6, "  01-2  SECOND PAGE-SECTION"));
}

}  // namespace
