#include "programs/kvsort/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/random_file.h"
#include "platform/write_faults.h"
#include "tests/programs/kvsort/kvsort_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using kvsort::SortFile;
using kvsort::SortOptions;
using kvsort::SortResult;
using kvsort::SortStatus;
using kvsorttest::Sorted;

constexpr const char* kFile = "KVR04001.IDX";

SortResult Sort(testsupport::TempDir& dir, int length, long memoryLoad,
                std::size_t bufferBytes = 1 << 20, int tableSize = kvsort::kRunTableSize) {
  SortOptions options;
  options.memoryLoad = memoryLoad;
  options.bufferBytes = bufferBytes;
  options.runTableSize = tableSize;
  return SortFile(dir.path(), kFile, length, options, nullptr);
}

void ExpectNoWorkFiles(const testsupport::TempDir& dir) {
  EXPECT_FALSE(dir.Exists("WSORT.$$$"));
  EXPECT_FALSE(dir.Exists("SORT.WRK"));
}

TEST(MemoryLoad, FreeMemoryOverSixTimesTheLengthPlus42LessTen) {
  EXPECT_EQ(kvsort::MemoryLoad(160'000'000, 16), 160'000'000 / 138 - 10);
  EXPECT_EQ(kvsort::MemoryLoad(138 * 30, 16), 20);
  EXPECT_EQ(kvsort::MemoryLoad(180 * 12, 23), 2);
  EXPECT_EQ(kvsort::MemoryLoad(100, 16), 1);  // never less than one record
  EXPECT_EQ(kvsort::MemoryLoad(0, 19), 1);
}

// The runs the input phase forms: a run per memory load, unless the load
// goes on where the run written last ends; input in order is one run
// however small the memory.
TEST(InputPhase, ARunPerMemoryLoadAndInputInOrderIsOneRun) {
  struct Case {
    const char* name;
    std::vector<long> reports;
    long memoryLoad;
    long runs;
  };
  std::vector<long> ascending(40);
  std::iota(ascending.begin(), ascending.end(), 100);
  std::vector<long> descending(ascending.rbegin(), ascending.rend());
  std::vector<long> appended = ascending;
  for (long r : {150L, 120L, 131L}) appended.push_back(r);  // keys in the middle
  std::vector<long> highFirst = {900};
  highFirst.insert(highFirst.end(), ascending.begin(), ascending.end());
  std::vector<long> shuffled = ascending;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
  // More than a piece of the work file forced behind its writes.
  std::vector<long> large(200000);
  std::iota(large.begin(), large.end(), 100000);
  const Case cases[] = {
      {"sorted", ascending, 1000, 1},
      {"sorted + 3 appended", appended, 1000, 1},
      {"one high record, then sorted", highFirst, 1000, 1},
      {"descending", descending, 1000, 1},
      {"shuffled", shuffled, 1000, 1},
      // Loads of 15 in order go on from one another: still one run.
      {"sorted, load 15", ascending, 15, 1},
      {"sorted, load 1", ascending, 1, 1},
      // The 3 appended keys fall inside the run before: a run of their own.
      {"sorted + 3 appended, load 40", appended, 40, 2},
      // Every load of a falling file comes before the one ahead of it.
      {"descending, load 15", descending, 15, 3},
      {"shuffled, load 15", shuffled, 15, 3},
      {"200,000 sorted, load 30,000", large, 30000, 1},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    const std::string input = kvsorttest::IncidentIndex(c.reports);
    dir.Write(kFile, input);
    const SortResult r = Sort(dir, 16, c.memoryLoad);
    ASSERT_EQ(r.status, SortStatus::kSorted) << c.name;
    EXPECT_EQ(r.records, static_cast<long>(c.reports.size())) << c.name;
    EXPECT_EQ(r.runsFormed, c.runs) << c.name;
    EXPECT_EQ(r.finalRuns, c.runs) << c.name;
    EXPECT_EQ(r.tableMerges, 0) << c.name;
    EXPECT_EQ(dir.Read(kFile), Sorted(input, 16)) << c.name;
    ExpectNoWorkFiles(dir);
  }
}

// Any record order, any memory, any table: the file comes out exactly as a
// stable sort of its compared bytes.
TEST(SortFile, RandomInputsComeOutAsAStableSortOfTheComparedBytes) {
  struct Case {
    long records;
    int length;
    int alphabet;
    long memoryLoad;
    std::size_t bufferBytes;
    int tableSize;
  };
  const Case cases[] = {
      {1, 16, 10, 100, 4096, 500},
      {2, 16, 2, 100, 4096, 500},
      {3000, 16, 43, 100000, 1 << 20, 500},  // > 500 runs at any memory
      {3000, 19, 2, 7, 64, 500},             // tiny buffers: a block per record or two
      {5000, 15, 3, 1, 256, 500},            // memory for one record: a run per record
      {4000, 16, 43, 50, 1024, 4},           // a table of 4 runs: merges all the time
      {2500, 16, 1, 13, 512, 3},             // every record equal
      {20000, 16, 43, 200, 8192, 500},
      {200000, 16, 43, 60000, 1 << 20, 500},   // SORT.WRK forced behind its writes
      {200000, 16, 43, 200000, 1 << 20, 500},  // one load, its buckets sorted on threads
      {150000, 16, 2, 150000, 1 << 20, 500},   // keys of two letters: many of each
      {100000, 4, 2, 100000, 1 << 20, 500},    // four buckets for more threads than that
      {70000, 19, 43, 70000, 1 << 20, 500},    // one load of 19-byte records on threads
      // Two loads sorted on threads, the runs merged in parts on threads.
      {140000, 16, 43, 70000, 1 << 20, 500},
      {140000, 15, 43, 70000, 1 << 20, 500},
      {140000, 16, 2, 70000, 1 << 20, 500},  // parts cut between runs of equal keys
      {140000, 16, 1, 70000, 1 << 20, 500},  // every record equal: merged in one pass
      {140000, 16, 43, 2150, 1 << 24, 500},  // 65 runs and a short one, merged in parts
      {3000, 6, 10, 1000, 4096, 500},        // keys of 4 bytes
      {3000, 30, 3, 1000, 4096, 500},        // keys of 28 bytes, longer than packed keys
      {3000, 3, 43, 500, 4096, 500},         // keys of one byte
  };
  std::mt19937 rng(1901);
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    const std::string input = kvsorttest::RandomRecords(rng, c.records, c.length, c.alphabet);
    dir.Write(kFile, input);
    const SortResult r = Sort(dir, c.length, c.memoryLoad, c.bufferBytes, c.tableSize);
    const std::string label = std::to_string(c.records) + " records, load " +
                              std::to_string(c.memoryLoad) + ", table " +
                              std::to_string(c.tableSize);
    ASSERT_EQ(r.status, SortStatus::kSorted) << label;
    EXPECT_EQ(r.records, c.records) << label;
    EXPECT_LE(r.finalRuns, c.tableSize) << label;
    EXPECT_EQ(dir.Read(kFile), Sorted(input, c.length)) << label;
    ExpectNoWorkFiles(dir);
  }
}

// A sorted index with a tail of appended entries, and sorted runs that
// interleave: the merges that copy long stretches at once.
TEST(SortFile, NearlySortedAndInterleavedInputsSortCorrectly) {
  std::mt19937 rng(77);
  std::vector<long> reports;
  for (long r = 1; r <= 30000; r += 2) reports.push_back(r);
  std::uniform_int_distribution<long> any(1, 30000);
  for (int i = 0; i < 1500; ++i) reports.push_back(any(rng));
  const std::string nearly = kvsorttest::IncidentIndex(reports);

  std::string interleaved;  // blocks of ascending runs that overlap
  for (int block = 0; block < 40; ++block) {
    for (long r = block; r < 40000; r += 97)
      interleaved += kvsorttest::Entry(kvsorttest::IncidentKey(r, 0), r);
  }
  for (const std::string* input : {&nearly, static_cast<const std::string*>(&interleaved)}) {
    for (long load : {1000L, 1000000L}) {
      testsupport::TempDir dir;
      dir.Write(kFile, *input);
      const SortResult r = Sort(dir, 16, load, 2048);
      ASSERT_EQ(r.status, SortStatus::kSorted);
      EXPECT_EQ(dir.Read(kFile), Sorted(*input, 16)) << "load " << load;
    }
  }
}

// A file read piece by piece from its last piece on, when it is in order up
// to a short tail, comes out as one run and as the file sorted load by load
// does; whichever way it turns out not to be, it is sorted load by load with
// the same runs as before. A refused work file fails the sort as before.
TEST(SortFile, AFileInOrderUpToAShortTailIsWrittenWhileItIsRead) {
  auto from = [](long first, long last) {
    std::vector<long> r(static_cast<std::size_t>(last - first + 1));
    std::iota(r.begin(), r.end(), first);
    return r;
  };
  auto join = [](std::vector<long> a, const std::vector<long>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  std::vector<long> shuffled = from(100, 199);
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(8));
  std::vector<long> doubled;  // every key twice, and three of them again at the end
  for (long r = 100; r < 150; ++r) doubled.insert(doubled.end(), {r, r});
  const std::vector<long> tail3 = join(from(100, 199), {150, 120, 131});
  struct Case {
    const char* name;
    std::vector<long> reports;
    long memoryLoad;
    bool oneRun;  // written while it is read
  };
  // Pieces of 8 records. (Keys compare as text: reports 1 and 10 come
  // before 100.)
  const Case cases[] = {
      {"in order", from(100, 199), 1000, true},
      {"a tail of 3 inside the last piece", tail3, 1000, true},
      {"a tail of 3 that comes first", join(from(100, 199), {10, 1, 10}), 1000, true},
      {"equal keys across the tail", join(doubled, {120, 100, 149}), 1000, true},
      {"two pieces and one record", join(from(100, 115), {1}), 1000, true},
      {"three memory loads", tail3, 40, true},
      // The last part is a sixteenth of the file (25 records), not a piece.
      {"a tail of 10 behind 400", join(from(100, 499), from(200, 209)), 100, true},
      {"memory for less than two pieces", tail3, 15, false},
      {"a tail of 6: most of the last piece", join(from(100, 199), {150, 120, 131, 7, 9, 8}), 1000,
       false},
      {"an ordered tail longer than a piece", join(from(100, 199), from(150, 169)), 1000, false},
      {"the last piece in order but below the one before", join(from(100, 191), from(150, 157)),
       1000, false},
      {"out of order in the first piece", join({105, 101}, from(110, 199)), 1000, false},
      {"out of order in the middle, three loads", join(from(100, 159), join({150}, from(160, 199))),
       40, false},
      {"shuffled", shuffled, 1000, false},
  };
  for (const Case& c : cases) {
    const std::string input = kvsorttest::IncidentIndex(c.reports);
    SortResult result[2];
    std::string output[2];
    for (int pieces = 0; pieces < 2; ++pieces) {
      testsupport::TempDir dir;
      dir.Write(kFile, input);
      SortOptions options;
      options.memoryLoad = c.memoryLoad;
      options.bufferBytes = 256;
      options.readPieceBytes = pieces == 1 ? 8 * 16 : std::size_t{1} << 30;
      result[pieces] = SortFile(dir.path(), kFile, 16, options, nullptr);
      output[pieces] = dir.Read(kFile);
      ExpectNoWorkFiles(dir);
    }
    ASSERT_EQ(result[1].status, SortStatus::kSorted) << c.name;
    EXPECT_EQ(output[1], Sorted(input, 16)) << c.name;
    EXPECT_EQ(output[1], output[0]) << c.name;
    EXPECT_EQ(result[1].runsFormed, c.oneRun ? 1 : result[0].runsFormed) << c.name;
    EXPECT_EQ(result[1].finalRuns, c.oneRun ? 1 : result[0].finalRuns) << c.name;
    EXPECT_EQ(result[1].tableMerges, result[0].tableMerges) << c.name;
  }

  testsupport::TempDir dir;
  const std::string input = kvsorttest::IncidentIndex(tail3);
  dir.Write(kFile, input);
  platform::WriteFaults faults;
  faults.Fail("WSORT.$$$", platform::WriteStatus::kDiskFull);
  SortOptions options;
  options.memoryLoad = 1000;
  options.bufferBytes = 256;
  options.readPieceBytes = 8 * 16;
  options.faults = &faults;
  const SortResult r = SortFile(dir.path(), kFile, 16, options, nullptr);
  EXPECT_EQ(r.status, SortStatus::kWorkFilesFailed);
  EXPECT_TRUE(r.written.DiskFull());
  EXPECT_EQ(dir.Read(kFile), input);
  ExpectNoWorkFiles(dir);
}

TEST(SortFile, MoreThan500RunsMergeSmallestFirstAndStillSort) {
  testsupport::TempDir dir;
  std::vector<long> descending;  // six-digit numbers: falling as text too
  for (long r = 108000; r > 100000; --r) descending.push_back(r);
  const std::string input = kvsorttest::IncidentIndex(descending);
  dir.Write(kFile, input);
  const SortResult r = Sort(dir, 16, 8);
  ASSERT_EQ(r.status, SortStatus::kSorted);
  EXPECT_EQ(r.runsFormed, 1000);  // a run per load of 8
  EXPECT_GT(r.tableMerges, 0);
  EXPECT_LE(r.finalRuns, 500);
  EXPECT_EQ(dir.Read(kFile), Sorted(input, 16));
  ExpectNoWorkFiles(dir);
}

TEST(SortFile, OnlyTheFirstLengthMinusTwoBytesDecideAndAreCarried) {
  testsupport::TempDir dir;
  // Records that differ only in bytes 15 and 16 are equal; all are kept.
  const std::string input = std::string(14, 'B') + "00" + std::string(14, 'A') + "ZZ" +
                            std::string(14, 'A') + "AA" + std::string(14, 'A') + "ZZ";
  dir.Write(kFile, input);
  ASSERT_EQ(Sort(dir, 16, 100).status, SortStatus::kSorted);
  EXPECT_EQ(dir.Read(kFile), std::string(14, 'A') + "  " + std::string(14, 'A') + "  " +
                                 std::string(14, 'A') + "  " + std::string(14, 'B') + "  ");
}

TEST(SortFile, EmptyFileIsSortedWithoutWorkFiles) {
  testsupport::TempDir dir;
  dir.Write(kFile, "");
  int phases = 0;
  const SortResult r =
      SortFile(dir.path(), kFile, 16, SortOptions{}, [&](kvsort::Phase) { ++phases; });
  EXPECT_EQ(r.status, SortStatus::kSorted);
  EXPECT_EQ(r.records, 0);
  EXPECT_EQ(phases, 0);
  EXPECT_EQ(dir.Read(kFile), "");
  ExpectNoWorkFiles(dir);
}

TEST(SortFile, WorkFilesLeftByAnEarlierSortAreReplaced) {
  testsupport::TempDir dir;
  std::mt19937 rng(3);
  const std::string input = kvsorttest::RandomRecords(rng, 900, 16, 43);
  dir.Write(kFile, input);
  dir.Write("WSORT.$$$", std::string(16 * 5000, 'Q'));
  dir.Write("SORT.WRK", std::string(16 * 5000, 'R'));
  ASSERT_EQ(Sort(dir, 16, 100).status, SortStatus::kSorted);
  EXPECT_EQ(dir.Read(kFile), Sorted(input, 16));
  ExpectNoWorkFiles(dir);
}

// A work file that cannot be written stops the sort with the file exactly as
// it was: at the first run (WSORT.$$$) or at the final merge (SORT.WRK).
TEST(SortFile, UnwritableWorkFileLeavesTheFileAsItWas) {
  for (const char* blocked : {"WSORT.$$$", "SORT.WRK"}) {
    testsupport::TempDir dir;
    std::vector<long> descending;
    for (long r = 300; r >= 1; --r) descending.push_back(r);
    const std::string input = kvsorttest::IncidentIndex(descending) + "PARTIAL";
    dir.Write(kFile, input);
    std::filesystem::create_directory(dir.path() / blocked);
    const SortResult r = Sort(dir, 16, 100);  // three runs: SORT.WRK is needed
    EXPECT_EQ(r.status, SortStatus::kWorkFilesFailed) << blocked;
    EXPECT_EQ(dir.Read(kFile), input) << blocked;
    // The work file that could be written is removed again.
    const char* other = std::string(blocked) == "SORT.WRK" ? "WSORT.$$$" : "SORT.WRK";
    EXPECT_FALSE(dir.Exists(other)) << blocked;
  }
}

// A full disk in the middle of a large sort, where runs are written while
// the next load is sorted and merged in parts on threads: the sort fails
// with the file exactly as it was.
TEST(SortFile, AFullDiskInALargeSortLeavesTheFileAsItWas) {
  std::mt19937 rng(28);
  const std::string input = kvsorttest::RandomRecords(rng, 140000, 16, 43);
  for (const char* full : {"WSORT.$$$", "SORT.WRK"}) {
    testsupport::TempDir dir;
    dir.Write(kFile, input);
    platform::WriteFaults faults;
    faults.Fail(full, platform::WriteStatus::kDiskFull);
    SortOptions options;
    options.memoryLoad = 70000;
    options.faults = &faults;
    const SortResult r = SortFile(dir.path(), kFile, 16, options, nullptr);
    EXPECT_EQ(r.status, SortStatus::kWorkFilesFailed) << full;
    EXPECT_TRUE(r.written.DiskFull()) << full;
    EXPECT_EQ(dir.Read(kFile), input) << full;
    ExpectNoWorkFiles(dir);
  }
}

TEST(BlockIo, ReadRecordsStopsAtTheEndAndWriteRecordsTakesWholeRecordsOnly) {
  testsupport::TempDir dir;
  dir.Write("F.DAT", "AAAABBBBCCCCDD");
  platform::RandomFile f;
  ASSERT_TRUE(f.Open(dir.path(), "F.DAT", 4));
  std::string out;
  EXPECT_EQ(f.ReadRecords(2, 10, out), 2);
  EXPECT_EQ(out, "BBBBCCCC");
  EXPECT_EQ(f.ReadRecords(4, 1, out), 0);
  EXPECT_EQ(f.ReadRecords(0, 1, out), -1);
  EXPECT_FALSE(f.WriteRecords(1, "ABC"));
  EXPECT_TRUE(f.WriteRecords(3, "XXXXYYYY"));
  EXPECT_EQ(dir.Read("F.DAT"), "AAAABBBBXXXXYYYY");
}

}  // namespace
