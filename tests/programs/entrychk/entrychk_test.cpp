#include "programs/entrychk/entrychk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kernel/index.h"
#include "kernel/kernel.h"
#include "platform/codec.h"
#include "platform/mbf.h"
#include "platform/progress.h"
#include "programs/kvsort/kvsort.h"
#include "records/handover.h"
#include "records/incident.h"
#include "records/sort_ticket.h"
#include "tests/support/chain.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_match.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TextAt;

// A data directory with the four report files: `records` data records per
// file (keys in falling order, so a rebuilt index is visibly unsorted),
// counts C1..C4 in the control record and `entries` index entries per file,
// sorted: entry 1 names record `entries`.
struct Files {
  std::array<int, 4> records{};
  std::array<float, 4> counts{};
  std::array<int, 4> entries{};
};

struct Pair {
  const char* data;
  int length;
  const char* index;
  int indexLength;
  int keyLength;
};
constexpr std::array<Pair, 4> kPairs = {{{"KVR04001.DAT", 450, "KVR04001.IDX", 16, 8},
                                         {"KVR04002.DAT", 110, "KVR04002.IDX", 19, 11},
                                         {"KVR04003.DAT", 1430, "KVR04003.IDX", 19, 11},
                                         {"KVR04004.DAT", 100, "KVR04004.IDX", 19, 11}}};

// The control record's bytes that belong to other applications.
const std::string kC5 = "\x05\x05\x05\x85";
const std::string kTail = "C7C8C9CAtail of the record not used by entry.";

std::string Key(int file, int n) {
  std::string key = std::to_string(900 - n);
  key.resize(6, ' ');
  key += "00";
  if (file > 0) key += "00" + std::to_string(n % 10);
  return key;
}

std::string Entry(const std::string& key, int n) {
  std::string digits = std::to_string(n);
  return key + std::string(6 - digits.size(), '0') + digits + "  ";
}

void Build(const testsupport::TempDir& dir, const Files& f) {
  std::string control;
  for (int i = 0; i < 4; ++i) control += platform::MbfString(f.counts[i]);
  control += kC5 + platform::MbfString(2) + kTail;
  control.resize(75, ' ');
  dir.Write("EOD04.DAT", control);
  for (int i = 0; i < 4; ++i) {
    std::string data, index;
    for (int n = 1; n <= f.records[i]; ++n) {
      std::string rec = Key(i, n);
      rec.resize(static_cast<std::size_t>(kPairs[i].length), 'r');
      data += rec;
    }
    // The index in key order, as a sort leaves it.
    for (int n = f.entries[i]; n >= 1; --n) index += Entry(Key(i, n), n);
    dir.Write(kPairs[i].data, data);
    dir.Write(kPairs[i].index, index);
  }
}

float Count(const testsupport::TempDir& dir, int i) {
  return platform::DecodeMbf(dir.Read("EOD04.DAT").substr(static_cast<std::size_t>(i) * 4, 4));
}

// ENTRYCHK on a fresh data directory (the shared program harness).
struct Start : testsupport::ProgramRun {
  Start() : ProgramRun(entrychk::Run) {}
};

const testsupport::Registry kEntryStart = {
    {"ENTRYCHK", entrychk::Run},
    {"KVSORT", kvsort::Run},
};

TEST(EntryChk, FilesInOrderGoStraightToEntry) {
  Start r;
  Build(r.dir, {{3, 1, 0, 2}, {3, 1, 0, 2}, {3, 1, 0, 2}});
  const std::string control = r.dir.Read("EOD04.DAT");
  const std::string index = r.dir.Read("KVR04001.IDX");
  EXPECT_EQ(entrychk::Run(r.session), "RPTHUB");
  EXPECT_GT(r.vc.Paused().count(), 0);  // the notice was shown
  EXPECT_EQ(r.dir.Read("EOD04.DAT"), control);
  EXPECT_EQ(r.dir.Read("KVR04001.IDX"), index);
  EXPECT_FALSE(r.dir.Exists("KVSORTK.DAT"));
  const std::string handOver = r.dir.Read("INCSTAT.DAT");
  EXPECT_EQ(handOver, records::PackHandOver(records::EmptyHandOver()));
  EXPECT_EQ(handOver.substr(0, 8), std::string(8, ' '));
  EXPECT_EQ(handOver.substr(8, 16), std::string(16, '\0'));
}

// A restore of a backup stopped after its journal is finished before the
// files are checked; one that cannot be finished yet keeps entry closed.
TEST(EntryChk, AStoppedRestoreIsFinishedFirstOrKeepsEntryClosed) {
  Start r;
  Build(r.dir, {{3, 1, 0, 2}, {3, 1, 0, 2}, {3, 1, 0, 2}});
  const std::string restored = r.dir.Read("KVR04001.DAT");
  r.dir.Write("KVR04001.DAT", restored.substr(0, 450));  // the data now: a record short
  r.dir.Write("RST-KVR04001.DAT", restored);
  r.dir.Write("RESTORE.JNL", "EMBERLINK II RESTORE\nPUT KVR04001.DAT\nEND\n");
  r.faults.Fail("KVR04001.DAT", platform::WriteStatus::kFailed);
  r.RunOut("");
  EXPECT_TRUE(TextAt(r.vc, 24, 1, "CANNOT WRITE RESTORE.JNL - CHECK THE DISK."));
  EXPECT_EQ(r.dir.Read("KVR04001.DAT"), restored.substr(0, 450));
  r.faults.MendAll();
  EXPECT_EQ(entrychk::Run(r.session), "RPTHUB");
  EXPECT_EQ(r.dir.Read("KVR04001.DAT"), restored);
  EXPECT_FALSE(r.dir.Exists("RST-KVR04001.DAT"));
  EXPECT_FALSE(r.dir.Exists("RESTORE.JNL"));
  EXPECT_EQ(Count(r.dir, 0), 3);
}

// So is a month-end stopped after its journal; one that cannot be finished
// yet keeps entry closed.
TEST(EntryChk, AStoppedMonthEndIsFinishedFirstOrKeepsEntryClosed) {
  Start r;
  Build(r.dir, {{3, 1, 0, 2}, {3, 1, 0, 2}, {3, 1, 0, 2}});
  const std::string before = r.dir.Read("KVR04001.DAT");
  r.dir.Write("HST-KVR04001.DAT", before.substr(450));  // the month's first record gone
  std::filesystem::create_directories(r.dir.path() / "HISTORY" / "HST-2026-03");
  r.dir.Write("HISTORY.JNL",
              "EMBERLINK II HISTORY JOURNAL\nPUT HISTORY HST-2026-03 2026-03\n"
              "FILE KVR04001.DAT\nEND\n");
  r.faults.Fail("KVR04001.DAT", platform::WriteStatus::kFailed);
  r.RunOut("");
  EXPECT_TRUE(TextAt(r.vc, 24, 1, "CANNOT WRITE HISTORY.JNL - CHECK THE DISK."));
  EXPECT_EQ(r.dir.Read("KVR04001.DAT"), before);
  r.faults.MendAll();
  EXPECT_EQ(entrychk::Run(r.session), "KVSORT");  // the index of 2 records is rebuilt
  EXPECT_EQ(r.dir.Read("KVR04001.DAT"), before.substr(450));
  EXPECT_TRUE(std::filesystem::is_directory(r.dir.path() / "HISTORY" / "2026-03"));
  EXPECT_FALSE(r.dir.Exists("HST-KVR04001.DAT"));
  EXPECT_FALSE(r.dir.Exists("HISTORY.JNL"));
}

TEST(EntryChk, ShowsTheProgressLine) {
  Start r;
  Build(r.dir, {});
  // Stop the chain in RPTHUB's place to look at the screen before it clears:
  // a resumed start that finishes at once.
  EXPECT_TRUE(records::WriteSortTicket(
      r.dir.path(), records::MakeSortTicket("ENTRYCHK", '3', "KVR04003.IDX", 19)));
  r.dir.Write("KVR04004.DAT", std::string(100, 'x'));  // check 4 rebuilds its index
  EXPECT_EQ(entrychk::Run(r.session), "KVSORT");
  EXPECT_TRUE(TextAt(r.vc, 12, 25, entrychk::kProgressLine));
  EXPECT_FALSE(r.vc.Screen().CursorVisible());
  EXPECT_EQ(r.vc.Paused().count(), 0);  // no notice on a resumed start
}

TEST(EntryChk, ACountTooLowIsRaisedAndTheIndexRebuiltAndSorted) {
  Start r;
  Build(r.dir, {{7, 0, 0, 0}, {5, 0, 0, 0}, {5, 0, 0, 0}});
  auto result = testsupport::RunChain(r.session, kEntryStart, "ENTRYCHK");
  EXPECT_EQ(result.visited, (std::vector<std::string>{"ENTRYCHK", "KVSORT", "ENTRYCHK"}));
  EXPECT_EQ(result.missing, "RPTHUB");
  EXPECT_EQ(Count(r.dir, 0), 7.0f);
  // The bytes of the other applications survive the rewrite of C1.
  const std::string control = r.dir.Read("EOD04.DAT");
  EXPECT_EQ(control.substr(16, 4), kC5);
  EXPECT_EQ(control.substr(24, kTail.size()), kTail);
  // Seven entries in ascending key order, each pointing at its record.
  const std::string index = r.dir.Read("KVR04001.IDX");
  ASSERT_EQ(index.size(), 7u * 16);
  for (int pos = 1; pos <= 7; ++pos) {
    const int n = 8 - pos;  // keys fall with the record number
    EXPECT_EQ(index.substr(static_cast<std::size_t>(pos - 1) * 16, 14),
              Entry(Key(0, n), n).substr(0, 14));
  }
  EXPECT_FALSE(r.dir.Exists("KVSORTK.DAT"));
}

TEST(EntryChk, ACountTooHighIsLoweredAndAnEmptyFileGetsAnEmptyIndex) {
  Start r;
  Build(r.dir, {{0, 0, 0, 0}, {0, 3, 0, 0}, {0, 3, 0, 0}});
  EXPECT_EQ(entrychk::Run(r.session), "RPTHUB");  // nothing to sort
  EXPECT_EQ(Count(r.dir, 1), 0.0f);
  EXPECT_EQ(r.dir.Read("KVR04002.IDX"), "");
}

TEST(EntryChk, AnIndexOfTheWrongSizeIsRebuilt) {
  struct Case {
    int records, count, entries;
    bool rebuilt;
  };
  for (const Case& c : {Case{4, 4, 5, true}, Case{4, 4, 3, true}, Case{4, 4, 4, false},
                        Case{4, 6, 6, true}, Case{0, 0, 2, false}}) {
    Start r;
    Files f;
    f.records[3] = c.records;
    f.counts[3] = static_cast<float>(c.count);
    f.entries[3] = c.entries;
    Build(r.dir, f);
    EXPECT_EQ(entrychk::Run(r.session), c.rebuilt ? "KVSORT" : "RPTHUB")
        << c.records << " " << c.count << " " << c.entries;
    if (c.rebuilt) {
      records::SortTicket ticket;
      ASSERT_EQ(records::ReadSortTicket(r.dir.path(), ticket), 0);
      EXPECT_EQ(ticket.program, "ENTRYCHK");
      EXPECT_EQ(ticket.resumeCode, '4');
      EXPECT_EQ(ticket.fileName, "KVR04004.IDX");
      EXPECT_EQ(ticket.recordLength, 19);
      EXPECT_EQ(r.dir.Read("KVR04004.IDX").size(), static_cast<std::size_t>(19 * c.records));
    }
    EXPECT_EQ(r.dir.Read("KVR04004.IDX").size(), static_cast<std::size_t>(19 * c.records));
  }
}

TEST(EntryChk, TwoRebuiltIndexesTakeTwoSorts) {
  Start r;
  Build(r.dir, {{3, 0, 2, 0}, {3, 0, 2, 0}, {0, 0, 0, 0}});
  const auto result = testsupport::RunChain(r.session, kEntryStart, "ENTRYCHK");
  EXPECT_EQ(result.visited,
            (std::vector<std::string>{"ENTRYCHK", "KVSORT", "ENTRYCHK", "KVSORT", "ENTRYCHK"}));
  EXPECT_EQ(result.missing, "RPTHUB");
  EXPECT_EQ(Count(r.dir, 0), 3.0f);
  EXPECT_EQ(Count(r.dir, 2), 2.0f);
  EXPECT_EQ(r.dir.Read("KVR04003.IDX").substr(0, 14), Entry(Key(2, 2), 2).substr(0, 14));
  EXPECT_TRUE(r.dir.Exists("INCSTAT.DAT"));
}

TEST(EntryChk, ResumeCodes) {
  struct Case {
    char code;
    bool notice;
  };
  for (const Case& c : {Case{'4', false}, Case{'9', true}, Case{' ', true}}) {
    Start r;
    // Every file is wrong, so only the finish step leaves them as they are.
    Build(r.dir, {{2, 2, 2, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    EXPECT_TRUE(records::WriteSortTicket(r.dir.path(),
                                         records::MakeSortTicket("ENTRYCHK", c.code, "X", 16)));
    const std::string next = entrychk::Run(r.session);
    EXPECT_EQ(next, c.code == '4' ? "RPTHUB" : "KVSORT") << c.code;
    EXPECT_EQ(r.vc.Paused().count() > 0, c.notice) << c.code;
    if (c.code == '4') {
      EXPECT_FALSE(r.dir.Exists("KVSORTK.DAT"));
      EXPECT_TRUE(r.dir.Exists("INCSTAT.DAT"));
    }
  }
}

// --- the pass over each index ------------------------------------------------

// A report key of report n, exposure 0, and a file of incident records with
// those keys in the given order, the index entries as given and count C1.
std::string Report(int n) {
  std::string key = std::to_string(n);
  key.resize(6, ' ');
  return key + "00";
}

void BuildIncidents(const testsupport::TempDir& dir, const std::vector<int>& reports,
                    const std::string& index, float count) {
  Build(dir, {});
  std::string data;
  for (int n : reports) {
    std::string rec = Report(n);
    rec.resize(450, 'r');
    data += rec;
  }
  dir.Write("KVR04001.DAT", data);
  dir.Write("KVR04001.IDX", index);
  std::string control = dir.Read("EOD04.DAT");
  control.replace(0, 4, platform::MbfString(count));
  dir.Write("EOD04.DAT", control);
}

std::string Entries(const std::vector<std::pair<int, int>>& reportAndRecord) {
  std::string index;
  for (const auto& [n, r] : reportAndRecord) index += Entry(Report(n), r);
  return index;
}

// After the entry start: C1, and the index in key order with every entry
// naming the record of its own key, each record once.
void ExpectIncidentsInOrder(const testsupport::TempDir& dir, const std::vector<int>& reports) {
  EXPECT_EQ(Count(dir, 0), static_cast<float>(reports.size()));
  std::vector<std::pair<std::string, int>> expected;
  for (std::size_t r = 0; r < reports.size(); ++r) {
    expected.emplace_back(Report(reports[r]), static_cast<int>(r + 1));
  }
  std::sort(expected.begin(), expected.end());
  std::string index;
  for (const auto& [key, r] : expected) index += Entry(key, r);
  EXPECT_EQ(dir.Read("KVR04001.IDX"), index);
}

// Reports 10, 20, 30 sorted with count 3, then report 15 appended with its
// entry at record 4, as an interrupted entry leaves them: the count is
// raised and the index sorted, so that every report is found by the search
// of the sorted part and none can be added twice.
TEST(EntryChkPass, ARaisedCountHasItsIndexSorted) {
  Start r;
  BuildIncidents(r.dir, {10, 20, 30, 15}, Entries({{10, 1}, {20, 2}, {30, 3}, {15, 4}}), 3);
  const auto result = testsupport::RunChain(r.session, kEntryStart, "ENTRYCHK");
  EXPECT_EQ(result.visited, (std::vector<std::string>{"ENTRYCHK", "KVSORT", "ENTRYCHK"}));
  EXPECT_EQ(result.missing, "RPTHUB");
  ExpectIncidentsInOrder(r.dir, {10, 20, 30, 15});

  // What RPTHUB's search sees with C1 entries sorted.
  kernel::Kernel k(r.session, entrychk::Screens(), kernel::Variant::B);
  ASSERT_TRUE(k.OpenFile(2, "KVR04001.DAT", 450));
  ASSERT_TRUE(k.OpenFile(12, "KVR04001.IDX", 16));
  k.RecordCount[2] = k.RecordCount[12] = 4;
  for (const auto& [n, record] :
       std::vector<std::pair<int, long>>{{10, 1}, {15, 4}, {20, 2}, {30, 3}}) {
    EXPECT_EQ(kernel::SearchIndex(k, 12, Report(n)).NotFound, 0) << n;
    EXPECT_EQ(kernel::FindRecord(k, 2, 12, Report(n)), record) << n;
  }
}

// A count that is right with an index of the right size is not enough: the
// pass finds every index that a search could not trust and has it rebuilt
// from the data file and sorted.
TEST(EntryChkPass, AnIndexOfTheRightSizeThatCannotBeTrustedIsRebuilt) {
  const std::vector<int> reports = {10, 20, 30, 15};
  struct Case {
    const char* name;
    std::string index;
    bool mended;
  };
  const std::string sorted = Entries({{10, 1}, {15, 4}, {20, 2}, {30, 3}});
  std::string letter = sorted;
  letter[16 + 13] = 'X';  // record number "00000X"
  const Case cases[] = {
      {"in order", sorted, false},
      {"counts written, sort not done", Entries({{10, 1}, {20, 2}, {30, 3}, {15, 4}}), true},
      {"two entries swapped", Entries({{10, 1}, {20, 2}, {15, 4}, {30, 3}}), true},
      {"one key, its record numbers falling", Entries({{10, 1}, {15, 4}, {30, 3}, {30, 2}}), true},
      {"a record number with a letter", letter, true},
      {"record number 0", Entries({{10, 1}, {15, 0}, {20, 2}, {30, 3}}), true},
      {"record number past the data file", Entries({{10, 1}, {15, 5}, {20, 2}, {30, 3}}), true},
      {"a torn entry behind the last", sorted + "40    0", true},
      {"blanks for numbers", std::string(4 * 16, ' '), true},
  };
  for (const Case& c : cases) {
    Start r;
    BuildIncidents(r.dir, reports, c.index, 4);
    const auto result = testsupport::RunChain(r.session, kEntryStart, "ENTRYCHK");
    EXPECT_EQ(result.visited.size(), c.mended ? 3u : 1u) << c.name;
    EXPECT_EQ(result.missing, "RPTHUB") << c.name;
    ExpectIncidentsInOrder(r.dir, reports);
  }
}

// The rows of the screen shown before entry when keys stand in more than
// one record.
TEST(EntryChkPass, DuplicateKeysAreListedBeforeEntryStarts) {
  Start r;
  // Report 30-00 saved twice (records 3 and 5) after the last sort, and
  // civilian casualty 1 of report 20-00 twice in a sorted index.
  BuildIncidents(r.dir, {10, 20, 30, 15, 30}, Entries({{10, 1}, {20, 2}, {30, 3}}), 3);
  std::string casualties;
  std::string casualtyIndex;
  for (int n = 1; n <= 2; ++n) {
    std::string rec = Report(20) + "001";
    rec.resize(110, 'c');
    casualties += rec;
    casualtyIndex += Entry(Report(20) + "001", n);
  }
  r.dir.Write("KVR04002.DAT", casualties);
  r.dir.Write("KVR04002.IDX", casualtyIndex);
  std::string control = r.dir.Read("EOD04.DAT");
  control.replace(4, 4, platform::MbfString(2));
  r.dir.Write("EOD04.DAT", control);

  EXPECT_THROW(testsupport::RunChain(r.session, kEntryStart, "ENTRYCHK"),
               platform::ScriptExhausted);
  // clang-format off
  EXPECT_TRUE(testsupport::ScreenIs(r.vc, {
      " REPORTS ON FILE MORE THAN ONCE",
      "",
      " THE SAME KEY STANDS IN MORE THAN ONE RECORD OF THESE FILES.",
      " NOTHING HAS BEEN DELETED: DECIDE WHICH REPORT IS WRONG AND CORRECT IT.",
      "",
      " FILE                  REPORT    NO.  RECORDS",
      " INCIDENT REPORT       30-00          3, 5",
      " CIVILIAN CASUALTY     20-00     001  1, 2",
      "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "PRESS ENTER TO BEGIN ENTRY",
  }));
  // clang-format on
  // Nothing was deleted; Enter goes on to entry.
  ExpectIncidentsInOrder(r.dir, {10, 20, 30, 15, 30});
  EXPECT_EQ(r.dir.Read("KVR04002.DAT"), casualties);
  Start again;
  again.dir.Write("EOD04.DAT", r.dir.Read("EOD04.DAT"));
  for (const char* name : {"KVR04001.DAT", "KVR04001.IDX", "KVR04002.DAT", "KVR04002.IDX"}) {
    again.dir.Write(name, r.dir.Read(name));
  }
  again.vc.AddKeys("<ENTER>");
  EXPECT_EQ(entrychk::Run(again.session), "RPTHUB");
  EXPECT_TRUE(again.dir.Exists("INCSTAT.DAT"));
}

// A sort that fails sends the user to the main menu with the index still
// out of order; the next entry start finds it so and has it sorted.
TEST(EntryChkPass, ASortThatFailedIsDoneAtTheNextStart) {
  Start r;
  BuildIncidents(r.dir, {10, 20, 30, 15}, Entries({{10, 1}, {20, 2}, {30, 3}, {15, 4}}), 4);
  std::filesystem::create_directory(r.dir.path() / "WSORT.$$$");
  r.vc.AddKeys("<ENTER>");
  auto result = testsupport::RunChain(r.session, kEntryStart, "ENTRYCHK");
  EXPECT_EQ(result.visited, (std::vector<std::string>{"ENTRYCHK", "KVSORT"}));
  EXPECT_EQ(result.missing, "APPMENU");
  EXPECT_FALSE(r.dir.Exists("INCSTAT.DAT"));  // entry did not start

  std::filesystem::remove(r.dir.path() / "WSORT.$$$");
  EXPECT_TRUE(records::DeleteSortTicket(r.dir.path()));  // as the main menu does
  result = testsupport::RunChain(r.session, kEntryStart, "ENTRYCHK");
  EXPECT_EQ(result.visited, (std::vector<std::string>{"ENTRYCHK", "KVSORT", "ENTRYCHK"}));
  EXPECT_EQ(result.missing, "RPTHUB");
  ExpectIncidentsInOrder(r.dir, {10, 20, 30, 15});
}

// Counts past 32,767 and 65,535: a count held as the old programs' 16-bit
// limit is raised to the file's 70,000 records and the index sorted.
TEST(EntryChkPass, CountsPastSixteenBits) {
  constexpr int kRecords = 70'000;
  Start r;
  Build(r.dir, {});
  std::string data;
  std::string index;
  data.reserve(static_cast<std::size_t>(kRecords) * 110);
  for (int n = 1; n <= kRecords; ++n) {
    // Keys fall with the record number: the rebuilt index is reversed.
    std::string rec = std::to_string(900'000 - n) + "00" + "001";
    rec.resize(110, 'c');
    data += rec;
  }
  r.dir.Write("KVR04002.DAT", data);
  std::string control = r.dir.Read("EOD04.DAT");
  control.replace(4, 4, platform::MbfString(32767));
  r.dir.Write("EOD04.DAT", control);
  const auto result = testsupport::RunChain(r.session, kEntryStart, "ENTRYCHK");
  EXPECT_EQ(result.visited, (std::vector<std::string>{"ENTRYCHK", "KVSORT", "ENTRYCHK"}));
  EXPECT_EQ(Count(r.dir, 1), static_cast<float>(kRecords));
  const std::string sortedIndex = r.dir.Read("KVR04002.IDX");
  ASSERT_EQ(sortedIndex.size(), static_cast<std::size_t>(kRecords) * 19);
  EXPECT_EQ(sortedIndex.substr(0, 17), std::to_string(900'000 - kRecords) + "00001" + "070000");
  EXPECT_EQ(sortedIndex.substr(sortedIndex.size() - 19, 17), "89999900001000001");
}

// A long rebuild shows on row 25 how far it has got, from its start, and
// clears the row before KVSORT starts; the rebuilt index is the data file's
// keys in record order.
TEST(EntryChkPass, ALongRebuildShowsItsProgressAndClearsIt) {
  constexpr int kRecords = static_cast<int>(platform::kProgressLeast);
  Start r;
  Build(r.dir, {});
  std::string data;
  std::string expected;
  data.reserve(static_cast<std::size_t>(kRecords) * 110);
  for (int n = 1; n <= kRecords; ++n) {
    std::string key = std::to_string(900'000 - n) + "00" + "001";
    expected += Entry(key, n);
    key.resize(110, 'c');
    data += key;
  }
  r.dir.Write("KVR04002.DAT", data);
  EXPECT_EQ(entrychk::Run(r.session), "KVSORT");
  EXPECT_EQ(r.dir.Read("KVR04002.IDX"), expected);
  const std::vector<std::string>& shown = r.vc.StatusShown();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.front(), platform::ProgressText(0, kRecords));
  EXPECT_EQ(shown[shown.size() - 2], platform::ProgressText(kRecords, kRecords));
  EXPECT_EQ(shown.back(), "");
  EXPECT_EQ(r.vc.Status(), "");
  EXPECT_TRUE(TextAt(r.vc, 12, 25, entrychk::kProgressLine));
}

// A control record made again from nothing counts no code table, and no
// coded field could then take a code: the count follows a sound master pair,
// and only a sound one.
// The code tables are what their master file holds: an index that does not
// fit it is written again from it, sorted, and C6 counts its records, so that
// no coded field searches an index of other tables.
TEST(EntryChk, TheCodeTablesIndexAndCountAreMadeToFitTheirMasterFile) {
  enum class Index { kInOrder, kSwapped, kOtherKeys, kShort, kMissing };
  auto master = [](int records, Index kind) {
    std::string data, index;
    for (int n = 1; n <= records; ++n) {
      std::string key = "T" + std::to_string(100 + n);  // 7 characters with the blanks
      key.resize(7, ' ');
      std::string rec = key;
      rec.resize(400, 'm');
      data += rec;
      // Another key: the index of tables that were replaced, same count.
      const std::string indexed = kind == Index::kOtherKeys ? "U" + key.substr(1) : key;
      index += indexed + std::string(6 - std::to_string(n).size(), '0') + std::to_string(n) + "  ";
    }
    if (kind == Index::kSwapped)
      std::swap_ranges(index.begin(), index.begin() + 15, index.begin() + 15);
    if (kind == Index::kShort) index.resize(index.size() - 15);
    return std::pair{data, index};
  };
  struct Case {
    const char* what;
    int records;
    Index index;
    float c6;  // as stored
    float expected;
  };
  for (const Case& c : {Case{"no code table counted", 3, Index::kInOrder, 0, 3},
                        Case{"too many counted", 3, Index::kInOrder, 9, 3},
                        Case{"an index out of order", 3, Index::kSwapped, 0, 3},
                        Case{"an index of other tables", 3, Index::kOtherKeys, 3, 3},
                        Case{"an index that lacks an entry", 3, Index::kShort, 2, 3},
                        Case{"no index", 3, Index::kMissing, 3, 3},
                        Case{"an empty master file", 0, Index::kInOrder, 4, 4}}) {
    Start r;
    Build(r.dir, {});
    std::string control = r.dir.Read("EOD04.DAT");
    control.replace(20, 4, platform::MbfString(c.c6));
    r.dir.Write("EOD04.DAT", control);
    const auto [data, index] = master(c.records, c.index);
    r.dir.Write("KVR06001.DAT", data);
    if (c.index != Index::kMissing) r.dir.Write("KVR06001.IDX", index);
    // What a replacement of the tables that was stopped leaves.
    r.dir.Write("KVR06001.DAT.NEW", std::string(400, 'n'));
    EXPECT_EQ(entrychk::Run(r.session), "RPTHUB") << c.what;
    EXPECT_EQ(Count(r.dir, 5), c.expected) << c.what;
    EXPECT_EQ(r.dir.Read("KVR06001.IDX"), master(c.records, Index::kInOrder).second) << c.what;
    EXPECT_FALSE(r.dir.Exists("KVR06001.DAT.NEW")) << c.what;
    // The other counters keep their bytes.
    EXPECT_EQ(r.dir.Read("EOD04.DAT").substr(16, 4), kC5) << c.what;
  }
  // No master pair at all: nothing is created and the count stays.
  Start r;
  Build(r.dir, {});
  EXPECT_EQ(entrychk::Run(r.session), "RPTHUB");
  EXPECT_EQ(Count(r.dir, 5), 2.0f);
  EXPECT_FALSE(r.dir.Exists("KVR06001.DAT"));
}

}  // namespace

// A file the check cannot write stops the entry start with a plain message;
// Enter returns to the main menu and the data files stay as they were.
// A casualty file gone while the control record and a report count records
// in it: said, with both counts, before the check makes it an empty file;
// Enter goes on to entry. A file gone that nothing counts is not said.
TEST(EntryChk, AReportFileGoneWhileCountedIsSaidBeforeEntry) {
  Start r;
  Build(r.dir, {{1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}});
  std::string incident = r.dir.Read("KVR04001.DAT");
  incident.replace(435, 3, "100");  // one civilian casualty counted
  r.dir.Write("KVR04001.DAT", incident);
  std::filesystem::remove(r.dir.path() / "KVR04002.DAT");
  std::filesystem::remove(r.dir.path() / "KVR04003.DAT");  // nothing counts it
  r.RunOut("");
  EXPECT_TRUE(TextAt(r.vc, 1, 2, std::string(entrychk::kMissingTitle)));
  EXPECT_TRUE(TextAt(r.vc, 3, 2, "KVR04002.DAT IS MISSING FROM THE DATA DIRECTORY."));
  EXPECT_TRUE(TextAt(r.vc, 5, 2, "THE CONTROL RECORD COUNTED 1 RECORD IN IT."));
  EXPECT_TRUE(TextAt(r.vc, 6, 2, "1 REPORT COUNTS 1 RECORD IN IT."));
  EXPECT_TRUE(TextAt(r.vc, 24, 1, std::string(entrychk::kMissingPrompt)));
  EXPECT_EQ(Count(r.dir, 1), 1.0f);  // nothing mended before it is said
  EXPECT_EQ(r.Run("<ENTER>"), "RPTHUB");
  EXPECT_FALSE(TextAt(r.vc, 3, 2, "KVR04003.DAT IS MISSING"));
  EXPECT_EQ(Count(r.dir, 1), 0.0f);
}

TEST(EntryChk, AFileThatCannotBeWrittenStopsTheStartWithAMessage) {
  struct Case {
    const char* blocked;  // made a directory, so it can be neither opened nor written
    Files files;
  };
  for (const Case& c : {Case{"KVSORTK.DAT", {{2, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 0}}},
                        Case{"INCSTAT.DAT", {}}, Case{"KVR04002.IDX", {}}}) {
    Start r;
    Build(r.dir, c.files);
    std::filesystem::remove(r.dir.path() / c.blocked);
    std::filesystem::create_directory(r.dir.path() / c.blocked);
    const std::string data = r.dir.Read("KVR04001.DAT");
    r.vc.AddKeys("<ENTER>");
    EXPECT_EQ(entrychk::Run(r.session), "APPMENU") << c.blocked;
    EXPECT_EQ(r.vc.KeysLeft(), 0u) << c.blocked;
    EXPECT_EQ(r.dir.Read("KVR04001.DAT"), data) << c.blocked;
  }
  // The message, before Enter is pressed: a folder or a pipe where a file
  // belongs is named as what it is (and a pipe is never waited on); a file
  // that cannot be written says so.
  struct Shown {
    const char* name;
    int kind;  // 0 a folder, 1 a pipe, 2 a file that cannot be written
    const char* message;
  };
  for (const Shown& c :
       {Shown{"INCSTAT.DAT", 0, "INCSTAT.DAT IS NOT A PLAIN FILE. PRESS ENTER FOR THE MENU"},
        Shown{"KVR04002.DAT", 1, "KVR04002.DAT IS NOT A PLAIN FILE. PRESS ENTER FOR THE MENU"},
        Shown{"INCSTAT.DAT", 2,
              "CANNOT WRITE INCSTAT.DAT - CHECK THE DISK. PRESS ENTER FOR THE MENU"}}) {
    Start r;
    Build(r.dir, {});
    const std::filesystem::path at = r.dir.path() / c.name;
    std::filesystem::remove(at);
    if (c.kind == 0) std::filesystem::create_directory(at);
    if (c.kind == 1) {
      ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
    }
    if (c.kind == 2) r.faults.Fail(c.name, platform::WriteStatus::kFailed);
    EXPECT_THROW(entrychk::Run(r.session), platform::ScriptExhausted) << c.message;
    EXPECT_TRUE(TextAt(r.vc, 24, 1, c.message));
  }
}

// The sort ticket is written through the session's file system: a full disk
// or a file that cannot be written there stops the start with the message,
// starts no sort and leaves no ticket behind.
TEST(EntryChk, ATicketTheFileSystemRefusesStopsTheStart) {
  for (platform::WriteStatus how :
       {platform::WriteStatus::kDiskFull, platform::WriteStatus::kFailed}) {
    Start r;
    Build(r.dir, {{2, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 0}});
    r.faults.Fail("KVSORTK.DAT", how);
    EXPECT_THROW(entrychk::Run(r.session), platform::ScriptExhausted);
    EXPECT_TRUE(
        TextAt(r.vc, 24, 1, "CANNOT WRITE KVSORTK.DAT - CHECK THE DISK. PRESS ENTER FOR THE MENU"));
    EXPECT_FALSE(r.dir.Exists("KVSORTK.DAT"));
  }
}

// A data file of the directory that is a symbolic link is never written
// through: the entry start says so in plain words and goes back to the main
// menu; the file the link points at stays as it was.
TEST(EntryChk, ALinkedFileIsNeverWrittenThrough) {
  struct Case {
    const char* linked;
    Files files;  // what makes the start write that file
  };
  for (const Case& c :
       {Case{"INCSTAT.DAT", {}}, Case{"EOD04.DAT", {{2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        Case{"KVR04001.IDX", {{2, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 0}}},
        Case{"KVR04003.DAT", {}}}) {
    SCOPED_TRACE(c.linked);
    Start r;
    testsupport::TempDir elsewhere;
    Build(r.dir, c.files);
    const std::string outside = r.dir.Exists(c.linked) ? r.dir.Read(c.linked) : "outside";
    elsewhere.Write("TARGET", outside);
    std::filesystem::remove(r.dir.path() / c.linked);
    std::filesystem::create_symlink(elsewhere.path() / "TARGET", r.dir.path() / c.linked);
    EXPECT_THROW(entrychk::Run(r.session), platform::ScriptExhausted);
    EXPECT_TRUE(
        TextAt(r.vc, 24, 1,
               std::string(c.linked) + " IS A LINK TO ANOTHER FILE. PRESS ENTER FOR THE MENU"))
        << r.vc.Dump();
    EXPECT_EQ(elsewhere.Read("TARGET"), outside);
    EXPECT_TRUE(std::filesystem::is_symlink(r.dir.path() / c.linked));
    EXPECT_FALSE(r.dir.Exists("KVSORTK.DAT"));
  }
}

namespace {

// A report's incident record as the entry programs write it, counting
// civilian and fire-service casualties, with bytes 440 to 450 that no
// program writes.
std::string IncidentImage(int report, int civilian, int fireService) {
  records::IncidentRecord rec = records::NewIncident(Report(report), ' ');
  rec.address = "12 ELM ST";
  rec.alarmTime = 1315;
  rec.civilianCasualties = civilian;
  rec.fireServiceCasualties = fireService;
  std::string image = records::PackIncident(rec);
  image.replace(439, 11, "unused tail");
  return records::PackIncident(records::UnpackIncident(image));
}

// A casualty file of records (report, number) and its index in key order.
void WriteCasualties(const testsupport::TempDir& dir, int pair,
                     const std::vector<std::pair<int, int>>& casualties) {
  std::string data;
  std::vector<std::pair<std::string, int>> keys;
  int r = 0;
  for (const auto& [report, number] : casualties) {
    std::string key = Report(report) + platform::codec::ZeroFill(number, 3);
    std::string rec = key + Report(report) + key.substr(8);
    rec.resize(static_cast<std::size_t>(kPairs[static_cast<std::size_t>(pair)].length), 'c');
    data += rec;
    keys.emplace_back(key, ++r);
  }
  std::sort(keys.begin(), keys.end());
  std::string index;
  for (const auto& [key, n] : keys) index += Entry(key, n);
  dir.Write(kPairs[static_cast<std::size_t>(pair)].data, data);
  dir.Write(kPairs[static_cast<std::size_t>(pair)].index, index);
}

// Casualty records that a stopped save left on file uncounted: counted by
// the entry start when the numbers on file of both kinds run from 1 without
// a gap or a number twice, and the report is on file once; otherwise left
// for the casualty program, which offers such a record again. Only bytes 436
// and 437 of the incident record change.
TEST(EntryChkPass, UncountedCasualtiesAreCountedWhenNoDoubtRemains) {
  struct Filed {
    int report, civilian, fireService;  // its counts in its incident record
  };
  struct Case {
    const char* name;
    std::vector<Filed> incidents;
    std::vector<std::pair<int, int>> civilians, fireService;  // (report, number)
    int civilian, fireServiceAfter;                           // report 10's counts after
  };
  const std::vector<Case> cases = {
      {"a civilian record past the count", {{10, 1, 0}}, {{10, 1}, {10, 2}}, {}, 2, 0},
      {"a fire-service record past both", {{10, 1, 0}}, {{10, 1}}, {{10, 2}}, 1, 1},
      {"both kinds uncounted", {{10, 1, 0}}, {{10, 1}, {10, 3}}, {{10, 2}}, 2, 1},
      {"counted already", {{10, 1, 1}}, {{10, 1}}, {{10, 2}}, 1, 1},
      {"a gap: record 3 without 2", {{10, 1, 0}}, {{10, 1}, {10, 3}}, {}, 1, 0},
      {"a number of both kinds", {{10, 1, 0}}, {{10, 1}, {10, 2}}, {{10, 2}}, 1, 0},
      {"a counted record missing", {{10, 2, 0}}, {{10, 1}}, {{10, 2}}, 2, 0},
      {"the report on file twice", {{10, 1, 0}, {10, 1, 0}}, {{10, 1}, {10, 2}}, {}, 1, 0},
      {"more than a digit counts",
       {{10, 9, 0}},
       {{10, 1}, {10, 2}, {10, 3}, {10, 4}, {10, 5}, {10, 6}, {10, 7}, {10, 8}, {10, 9}, {10, 10}},
       {},
       9,
       0},
      {"a report not on file", {{10, 0, 0}}, {{20, 1}}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start r;
    Build(r.dir, {});
    std::string incidents;
    std::vector<std::pair<int, int>> entries;
    for (const Filed& i : c.incidents) {
      incidents += IncidentImage(i.report, i.civilian, i.fireService);
      entries.emplace_back(i.report, static_cast<int>(entries.size()) + 1);
    }
    r.dir.Write("KVR04001.DAT", incidents);
    r.dir.Write("KVR04001.IDX", Entries(entries));
    WriteCasualties(r.dir, 1, c.civilians);
    WriteCasualties(r.dir, 3, c.fireService);
    std::string control = r.dir.Read("EOD04.DAT");
    control.replace(0, 4, platform::MbfString(static_cast<float>(c.incidents.size())));
    control.replace(4, 4, platform::MbfString(static_cast<float>(c.civilians.size())));
    control.replace(12, 4, platform::MbfString(static_cast<float>(c.fireService.size())));
    r.dir.Write("EOD04.DAT", control);

    const bool counts =
        c.civilian != c.incidents[0].civilian || c.fireServiceAfter != c.incidents[0].fireService;
    // Enter past the screen of what was counted, or of a report on file twice.
    r.vc.AddKeys(counts || c.incidents.size() > 1 ? "<ENTER>" : "");
    const auto result = testsupport::RunChain(r.session, kEntryStart, "ENTRYCHK");
    EXPECT_EQ(result.missing, "RPTHUB");
    EXPECT_EQ(r.vc.KeysLeft(), 0u);
    std::string expected = incidents;
    expected[435] = platform::codec::DigitChar(c.civilian);
    expected[436] = platform::codec::DigitChar(c.fireServiceAfter);
    EXPECT_EQ(r.dir.Read("KVR04001.DAT"), expected);
  }
}

// What the screen says before entry starts, with the records counted before
// it; an incident file that cannot be written stops the start, unchanged.
TEST(EntryChkPass, CountedCasualtiesAreListedBeforeEntryStarts) {
  Start r;
  Build(r.dir, {});
  const std::string incidents = IncidentImage(10, 1, 0) + IncidentImage(20, 0, 1);
  r.dir.Write("KVR04001.DAT", incidents);
  r.dir.Write("KVR04001.IDX", Entries({{10, 1}, {20, 2}}));
  WriteCasualties(r.dir, 1, {{10, 1}, {10, 3}, {20, 2}});
  WriteCasualties(r.dir, 3, {{10, 2}, {20, 1}});
  std::string control = r.dir.Read("EOD04.DAT");
  control.replace(0, 4, platform::MbfString(2));
  control.replace(4, 4, platform::MbfString(3));
  control.replace(12, 4, platform::MbfString(2));
  r.dir.Write("EOD04.DAT", control);
  {
    Start failing;
    for (const char* name : {"EOD04.DAT", "KVR04001.DAT", "KVR04001.IDX", "KVR04002.DAT",
                             "KVR04002.IDX", "KVR04004.DAT", "KVR04004.IDX"}) {
      failing.dir.Write(name, r.dir.Read(name));
    }
    failing.faults.Fail("KVR04001.DAT", platform::WriteStatus::kDiskFull);
    failing.vc.AddKeys("<ENTER>");
    EXPECT_EQ(entrychk::Run(failing.session), "APPMENU");
    EXPECT_EQ(failing.dir.Read("KVR04001.DAT"), incidents);
  }

  EXPECT_THROW(testsupport::RunChain(r.session, kEntryStart, "ENTRYCHK"),
               platform::ScriptExhausted);
  // clang-format off
  EXPECT_TRUE(testsupport::ScreenIs(r.vc, {
      " CASUALTY REPORTS COUNTED",
      "",
      " THESE CASUALTY REPORTS WERE ON FILE BUT NOT COUNTED BY THEIR INCIDENT REPORT:",
      " A SAVE WAS STOPPED BEFORE IT COUNTED THEM. THEY ARE COUNTED NOW: CHECK THEM.",
      "",
      " FILE                  REPORT    NO.",
      " CIVILIAN CASUALTY     10-00     003",
      " FIRE-SERVICE CASUALTY 10-00     002",
      " CIVILIAN CASUALTY     20-00     002",
      "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "PRESS ENTER TO BEGIN ENTRY",
  }));
  // clang-format on
  // Counted, and forced to the disk, before the screen.
  std::string expected = incidents;
  expected[435] = '2';
  expected[436] = '1';
  expected[450 + 435] = '1';
  EXPECT_EQ(r.dir.Read("KVR04001.DAT"), expected);
}

}  // namespace
