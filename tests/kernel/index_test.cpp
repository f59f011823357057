#include "kernel/index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/text.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "tests/kernel/kernel_fixture.h"

namespace {

using kerneltest::KernelFixture;
using platform::kIncidentFile;
using platform::kIncidentIndex;
using platform::kIncidentPair;

// The report key of report number n, exposure e.
std::string ReportKey(int n, int e) {
  return platform::codec::PadText(std::to_string(n), 6) + platform::codec::ZeroFill(e, 2);
}

// An incident record: the key, then filler.
std::string Incident(const std::string& key) { return platform::codec::PadText(key + "DATA", 450); }

struct IndexFixture : KernelFixture {
  // Writes the index entries (key, record number) and the data records, opens
  // both under their file numbers and sets RecordCount to count.
  void Build(const std::vector<std::pair<std::string, long>>& entries, int count,
             const std::vector<std::string>& dataKeys = {}) {
    std::string index;
    for (const auto& [key, r] : entries) index += kernel::IndexEntry(key, r) + "  ";
    dir.Write(kIncidentPair.index, index);
    std::string data;
    for (const std::string& key : dataKeys) data += Incident(key);
    dir.Write(kIncidentPair.data, data);
    ASSERT_TRUE(k.OpenFile(kIncidentFile, kIncidentPair.data, kIncidentPair.dataLength));
    ASSERT_TRUE(k.OpenFile(kIncidentIndex, kIncidentPair.index, kIncidentPair.indexLength));
    k.RecordCount[kIncidentFile] = static_cast<std::int32_t>(count);
    k.RecordCount[kIncidentIndex] = static_cast<std::int32_t>(count);
  }
};

TEST(IndexEntry, IsTheKeyAndSixDigits) {
  EXPECT_EQ(kernel::IndexEntry("100   00", 1), "100   00000001");
  EXPECT_EQ(kernel::IndexEntry("100   00", 12), "100   00000012");
  EXPECT_EQ(kernel::IndexEntry("1085100", 999999), "1085100999999");
}

TEST(EntryRecordNo, ReadsTheDigitsBehindTheKey) {
  struct Case {
    std::string entry;
    int keyLength;
    long recordNo;
  };
  const Case cases[] = {
      {"100   00000012  ", 8, 12},
      {"100   00999999", 8, 999999},
      {"100   00000001", 8, 1},
      {"100   0000012X  ", 8, 12},  // a stray character ends the number
      {"100   00  ", 8, 0},
      {"100   00", 8, 0},  // too short to hold a number
      {"100", 8, 0},
      {"", 8, 0},
      {"ABC000034", 3, 34},
      {"ABC000034", -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kernel::EntryRecordNo(c.entry, c.keyLength), c.recordNo) << c.entry;
  }
}

TEST(SearchIndex, FindsAKeyOrWhereItBelongs) {
  const std::vector<std::pair<std::string, long>> three = {
      {ReportKey(100, 0), 5}, {ReportKey(200, 0), 3}, {ReportKey(300, 0), 9}};
  struct Case {
    const char* name;
    int count;
    std::string key;
    int notFound;
    float position;
  };
  const Case cases[] = {
      {"empty index", 0, ReportKey(100, 0), -1, 1},
      {"before the first", 3, ReportKey(10, 0), -1, 1},
      {"the first", 3, ReportKey(100, 0), 0, 5},
      {"the last", 3, ReportKey(300, 0), 0, 9},
      {"the middle", 3, ReportKey(200, 0), 0, 3},
      {"after the last", 3, ReportKey(400, 0), -1, 4},
      {"between first and second", 3, ReportKey(100, 1), -1, 2},
      {"between second and third", 3, ReportKey(200, 1), -1, 3},
      {"count 2, between the two", 2, ReportKey(150, 0), -1, 2},
      {"count 2, after both", 2, ReportKey(300, 0), -1, 3},
      {"count 1, the one", 1, ReportKey(100, 0), 0, 5},
      {"count 1, after it", 1, ReportKey(200, 0), -1, 2},
      // Keys compare byte by byte: "1000  00" sorts before "200   00".
      {"byte order", 3, ReportKey(1000, 0), -1, 2},
  };
  for (const Case& c : cases) {
    IndexFixture f;
    f.Build(three, c.count);
    const kernel::SearchResult r = kernel::SearchIndex(f.k, kIncidentIndex, c.key);
    EXPECT_EQ(r.NotFound, c.notFound) << c.name;
    EXPECT_EQ(r.Position, c.position) << c.name;
  }
}

// Every key of a larger index is found, and every key between two entries
// gets the position of the entry behind it.
TEST(SearchIndex, AgreesWithALowerBoundOverEveryGap) {
  for (int n : {2, 3, 4, 7, 8, 100, 257}) {
    std::vector<std::pair<std::string, long>> entries;
    for (int i = 1; i <= n; ++i) entries.emplace_back(ReportKey(10 * i + 100000, 0), 1000 + i);
    IndexFixture f;
    f.Build(entries, n);
    for (int i = 1; i <= n; ++i) {
      const kernel::SearchResult hit =
          kernel::SearchIndex(f.k, kIncidentIndex, ReportKey(10 * i + 100000, 0));
      ASSERT_EQ(hit.NotFound, 0) << n << " " << i;
      ASSERT_EQ(hit.Position, 1000 + i) << n << " " << i;
      const kernel::SearchResult gap =
          kernel::SearchIndex(f.k, kIncidentIndex, ReportKey(10 * i + 100005, 0));
      ASSERT_EQ(gap.NotFound, -1) << n << " " << i;
      ASSERT_EQ(gap.Position, i + 1) << n << " " << i;
    }
  }
}

TEST(SearchIndex, SearchesOnlyTheSortedPart) {
  IndexFixture f;
  // Three sorted entries and one appended since the last sort.
  f.Build({{ReportKey(100, 0), 1},
           {ReportKey(300, 0), 2},
           {ReportKey(500, 0), 3},
           {ReportKey(200, 0), 4}},
          3, {ReportKey(100, 0), ReportKey(300, 0), ReportKey(500, 0), ReportKey(200, 0)});
  const kernel::SearchResult r = kernel::SearchIndex(f.k, kIncidentIndex, ReportKey(200, 0));
  EXPECT_EQ(r.NotFound, -1);
  EXPECT_EQ(r.Position, 2);
  EXPECT_EQ(kernel::ScanTail(f.k, kIncidentFile, ReportKey(200, 0)), 4);
  EXPECT_EQ(kernel::FindRecord(f.k, kIncidentFile, kIncidentIndex, ReportKey(200, 0)), 4);
  EXPECT_EQ(kernel::FindRecord(f.k, kIncidentFile, kIncidentIndex, ReportKey(300, 0)), 2);
  EXPECT_EQ(kernel::FindRecord(f.k, kIncidentFile, kIncidentIndex, ReportKey(400, 0)), 0);
}

TEST(SearchIndex, TheKeyLengthComesFromTheIndexRecordLength) {
  KernelFixture f;
  // The master index: 15-byte entries, 7-character keys.
  f.dir.Write(platform::kMasterPair.index,
              kernel::IndexEntry("1085100", 7) + "  " + kernel::IndexEntry("1085140", 2) + "  ");
  ASSERT_TRUE(f.k.OpenFile(platform::kMasterIndex, platform::kMasterPair.index,
                           platform::kMasterPair.indexLength));
  f.k.RecordCount[platform::kMasterIndex] = 2;
  const kernel::SearchResult r = kernel::SearchIndex(f.k, platform::kMasterIndex, "1085140");
  EXPECT_EQ(r.NotFound, 0);
  EXPECT_EQ(r.Position, 2);
}

// Damaged indexes: the search ends, reads nothing outside the file, and
// where the entries it can read are in order it still finds them.
TEST(SearchIndex, SurvivesADamagedIndex) {
  struct Case {
    const char* name;
    std::string bytes;
    int count;
    std::vector<std::pair<int, long>> found;  // report number, record number
  };
  const std::string e1 = kernel::IndexEntry(ReportKey(100, 0), 1) + "  ";
  const std::string e2 = kernel::IndexEntry(ReportKey(200, 0), 2) + "  ";
  const std::string e3 = kernel::IndexEntry(ReportKey(300, 0), 3) + "  ";
  const std::string e9 = kernel::IndexEntry(ReportKey(900, 0), 4) + "  ";
  const Case cases[] = {
      {"count beyond the entries", e1 + e9, 30000, {{100, 1}, {900, 4}}},
      {"a partial last entry", e1 + e9 + "100", 3, {{100, 1}, {900, 4}}},
      {"negative count", e1 + e9, -5, {}},
      {"out of order", e1 + e9 + e3 + e2 + e9, 5, {{100, 1}, {900, 4}}},
      {"descending", e9 + e9 + e3 + e1 + e1, 5, {}},
      {"garbage", std::string(16 * 9, '\xff'), 9, {}},
      {"zero bytes", std::string(16 * 9, '\0'), 9, {}},
      {"shorter than one entry", "100   0", 1, {}},
  };
  for (const Case& c : cases) {
    KernelFixture f;
    f.dir.Write(kIncidentPair.index, c.bytes);
    ASSERT_TRUE(f.k.OpenFile(kIncidentIndex, kIncidentPair.index, kIncidentPair.indexLength));
    f.k.RecordCount[kIncidentIndex] = static_cast<std::int32_t>(c.count);
    for (int report : {50, 100, 150, 200, 250, 500, 900, 950}) {
      const kernel::SearchResult r = kernel::SearchIndex(f.k, kIncidentIndex, ReportKey(report, 0));
      const auto expected = std::find_if(c.found.begin(), c.found.end(),
                                         [&](const auto& p) { return p.first == report; });
      if (expected != c.found.end()) {
        EXPECT_EQ(r.NotFound, 0) << c.name << " " << report;
        EXPECT_EQ(r.Position, expected->second) << c.name << " " << report;
      } else if (c.found.empty() && (c.count <= 0 || c.bytes.size() < 16)) {
        EXPECT_EQ(r.NotFound, -1) << c.name << " " << report;
        EXPECT_EQ(r.Position, 1) << c.name << " " << report;
      }
      EXPECT_GE(r.Position, 1) << c.name;
    }
  }
  // An index that was never opened, and a file number outside the table.
  KernelFixture closed;
  closed.k.RecordCount[kIncidentIndex] = 3;
  EXPECT_EQ(kernel::SearchIndex(closed.k, kIncidentIndex, ReportKey(1, 0)).NotFound, -1);
  EXPECT_EQ(kernel::SearchIndex(closed.k, 99, ReportKey(1, 0)).NotFound, -1);
}

TEST(ScanTail, ScansFromTheCountedRecordToTheEnd) {
  struct Case {
    int count;
    std::string key;
    long found;
  };
  const std::vector<std::string> keys = {ReportKey(1, 0), ReportKey(2, 0), ReportKey(3, 0),
                                         ReportKey(4, 0), ReportKey(2, 0)};
  const Case cases[] = {
      {0, ReportKey(1, 0), 1},                            // count 0 starts at record 1
      {3, ReportKey(3, 0), 3},                            // the counted record itself is scanned
      {3, ReportKey(4, 0), 4},  {3, ReportKey(1, 0), 0},  // records before the count are not
      {3, ReportKey(2, 0), 5},  {0, ReportKey(2, 0), 2},  // the first match
      {9, ReportKey(4, 0), 0},                            // a count beyond the file scans nothing
      {-4, ReportKey(1, 0), 1}, {0, ReportKey(7, 0), 0},
  };
  for (const Case& c : cases) {
    IndexFixture f;
    f.Build({}, c.count, keys);
    EXPECT_EQ(kernel::ScanTail(f.k, kIncidentFile, c.key), c.found) << c.count << " " << c.key;
  }
}

// The scan reads the records in blocks: keys at both ends of a block and in
// the last record of a tail several blocks long are found, from wherever the
// count starts it.
TEST(ScanTail, FindsKeysAcrossTheBlocksOfALongTail) {
  std::vector<std::string> keys;
  for (int i = 1; i <= 700; ++i) keys.push_back(ReportKey(i, 0));
  for (int count : {1, 144, 146, 300}) {
    IndexFixture f;
    f.Build({}, count, keys);
    for (int n : {count, count + 1, 145, 146, 290, 291, 699, 700}) {
      const long expected = n >= count ? n : 0;
      EXPECT_EQ(kernel::ScanTail(f.k, kIncidentFile, ReportKey(n, 0)), expected)
          << count << " " << n;
    }
    EXPECT_EQ(kernel::ScanTail(f.k, kIncidentFile, ReportKey(701, 0)), 0) << count;
  }
}

TEST(ScanTail, ToleratesAShortLastRecord) {
  KernelFixture f;
  f.dir.Write(kIncidentPair.data, Incident(ReportKey(1, 0)) + "2     0");
  ASSERT_TRUE(f.k.OpenFile(kIncidentFile, kIncidentPair.data, kIncidentPair.dataLength));
  EXPECT_EQ(kernel::ScanTail(f.k, kIncidentFile, ReportKey(2, 0)), 0);
  EXPECT_EQ(kernel::ScanTail(f.k, kIncidentFile, ReportKey(1, 0)), 1);
}

TEST(FindRecord, DoesNotTrustAnEntryThatNamesNoRecord) {
  IndexFixture f;
  // The entry of report 2 names record 7, which does not exist; the record
  // is the last one, which the tail scan finds.
  f.Build({{ReportKey(1, 0), 1}, {ReportKey(2, 0), 7}}, 2, {ReportKey(1, 0), ReportKey(2, 0)});
  EXPECT_EQ(kernel::FindRecord(f.k, kIncidentFile, kIncidentIndex, ReportKey(2, 0)), 2);
  EXPECT_EQ(kernel::FindRecord(f.k, kIncidentFile, kIncidentIndex, ReportKey(1, 0)), 1);
}

TEST(AppendRecord, WritesTheRecordAndItsEntryAtTheNextNumber) {
  IndexFixture f;
  f.Build({{ReportKey(5, 0), 1}}, 1, {ReportKey(5, 0)});
  const long r =
      kernel::AppendRecord(f.k, kIncidentFile, kIncidentIndex, Incident(ReportKey(3, 1)));
  EXPECT_EQ(r, 2);
  EXPECT_EQ(f.dir.Record(kIncidentPair.data, 450, 2), Incident(ReportKey(3, 1)));
  EXPECT_EQ(f.dir.Record(kIncidentPair.index, 16, 2), "3     01000002  ");
  EXPECT_EQ(f.dir.Read(kIncidentPair.index).size(), 32u);
  // The count is not raised: the new record is found by the tail scan.
  EXPECT_EQ(f.k.RecordCount[kIncidentFile], 1);
  EXPECT_EQ(kernel::FindRecord(f.k, kIncidentFile, kIncidentIndex, ReportKey(3, 1)), 2);
  // A short record is padded; its key is the padded first characters.
  EXPECT_EQ(kernel::AppendRecord(f.k, kIncidentFile, kIncidentIndex, "7"), 3);
  EXPECT_EQ(f.dir.Record(kIncidentPair.index, 16, 3), "7       000003  ");
  EXPECT_EQ(f.dir.Record(kIncidentPair.data, 450, 3), platform::codec::PadText("7", 450));
}

TEST(AppendRecord, FirstRecordOfAnEmptyPair) {
  IndexFixture f;
  f.Build({}, 0);
  EXPECT_EQ(kernel::AppendRecord(f.k, kIncidentFile, kIncidentIndex, Incident(ReportKey(1, 0))), 1);
  EXPECT_EQ(f.dir.Record(kIncidentPair.index, 16, 1), "1     00000001  ");
}

// Six digits are all an entry has: the record behind 999999 is refused
// rather than given an entry that names another record. (Sparse files of
// one-byte records stand in for a full data file.)
TEST(AppendRecord, StopsAtTheLargestRecordNumberAnEntryHolds) {
  for (const auto& [recordsSoFar, expected] :
       {std::pair{999998L, 999999L}, std::pair{999999L, 0L}}) {
    KernelFixture f;
    f.dir.Write("DATA.DAT", "");
    f.dir.Write("DATA.IDX", "");
    std::filesystem::resize_file(f.dir.path() / "DATA.DAT",
                                 static_cast<std::uintmax_t>(recordsSoFar));
    ASSERT_TRUE(f.k.OpenFile(platform::kSectionFile, "DATA.DAT", 1));
    ASSERT_TRUE(f.k.OpenFile(platform::kSectionIndex, "DATA.IDX", 9));
    EXPECT_EQ(kernel::AppendRecord(f.k, platform::kSectionFile, platform::kSectionIndex, "X"),
              expected);
    if (expected != 0) {
      EXPECT_EQ(f.dir.Record("DATA.IDX", 9, expected), "X999999  ");
    } else {
      EXPECT_EQ(f.k.File(platform::kSectionFile).Count(), recordsSoFar);
      EXPECT_EQ(f.k.File(platform::kSectionIndex).Count(), 0);
    }
  }
}

// The entry goes first: a record that does not land leaves an entry past the
// end of the data file, which no search trusts and the next record added
// overwrites; an entry that does not land leaves the data file untouched.
TEST(AppendRecord, WritesTheEntryBeforeTheRecord) {
  for (const bool dataFails : {true, false}) {
    IndexFixture f;
    f.Build({{ReportKey(5, 0), 1}}, 1, {ReportKey(5, 0)});
    const std::string_view failing = dataFails ? kIncidentPair.data : kIncidentPair.index;
    f.faults.Fail(failing, platform::WriteStatus::kDiskFull);
    EXPECT_EQ(kernel::AppendRecord(f.k, kIncidentFile, kIncidentIndex, Incident(ReportKey(3, 1))),
              0)
        << failing;
    EXPECT_EQ(f.k.File(kIncidentFile).Count(), 1) << failing;
    EXPECT_EQ(f.k.File(kIncidentIndex).Count(), dataFails ? 2 : 1) << failing;
    EXPECT_EQ(kernel::FindRecord(f.k, kIncidentFile, kIncidentIndex, ReportKey(3, 1)), 0)
        << failing;
    f.faults.MendAll();
    EXPECT_EQ(kernel::AppendRecord(f.k, kIncidentFile, kIncidentIndex, Incident(ReportKey(4, 1))),
              2)
        << failing;
    EXPECT_EQ(f.dir.Record(kIncidentPair.index, 16, 2), "4     01000002  ") << failing;
    EXPECT_EQ(f.dir.Read(kIncidentPair.index).size(), 32u) << failing;
    EXPECT_EQ(kernel::FindRecord(f.k, kIncidentFile, kIncidentIndex, ReportKey(4, 1)), 2)
        << failing;
  }
}

TEST(AppendRecord, FailsWithoutOpenFiles) {
  KernelFixture f;
  EXPECT_EQ(kernel::AppendRecord(f.k, kIncidentFile, kIncidentIndex, "X"), 0);
  EXPECT_EQ(kernel::AppendRecord(f.k, 0, 40, "X"), 0);
}

}  // namespace

// Files past 32,767 and 65,535 records: counts, searches and record numbers
// are not cut to 16 bits anywhere.
namespace large {

constexpr long kEntries = 70'000;

// The key of sorted position i: six-digit report numbers sort by value.
std::string KeyAt(long i) { return ReportKey(static_cast<int>(100'000 + 2 * i), 0); }

// A sorted index of kEntries entries, entry i naming record kEntries + 1 - i,
// written in one go.
void WriteLargeIndex(KernelFixture& f) {
  std::string index;
  index.reserve(static_cast<std::size_t>(kEntries) * 16);
  for (long i = 1; i <= kEntries; ++i)
    index += kernel::IndexEntry(KeyAt(i), kEntries + 1 - i) + "  ";
  f.dir.Write(kIncidentPair.index, index);
  ASSERT_TRUE(f.k.OpenFile(kIncidentIndex, kIncidentPair.index, kIncidentPair.indexLength));
}

TEST(LargeFiles, SearchFindsEveryPositionPastSixteenBits) {
  KernelFixture f;
  WriteLargeIndex(f);
  f.k.RecordCount[kIncidentIndex] = static_cast<std::int32_t>(kEntries);
  for (long i : {1L, 2L, 32'766L, 32'767L, 32'768L, 32'769L, 37'615L, 65'535L, 65'536L, 65'537L,
                 69'999L, kEntries}) {
    const kernel::SearchResult hit = kernel::SearchIndex(f.k, kIncidentIndex, KeyAt(i));
    EXPECT_EQ(hit.NotFound, 0) << i;
    EXPECT_EQ(hit.Position, static_cast<float>(kEntries + 1 - i)) << i;
    // Between entry i and i + 1: not found, position i + 1.
    const kernel::SearchResult gap =
        kernel::SearchIndex(f.k, kIncidentIndex, ReportKey(static_cast<int>(100'001 + 2 * i), 0));
    EXPECT_EQ(gap.NotFound, -1) << i;
    EXPECT_EQ(gap.Position, static_cast<float>(i + 1)) << i;
  }
}

TEST(LargeFiles, TheTailScanStartsAtACountPastSixteenBits) {
  KernelFixture f;
  WriteLargeIndex(f);
  // A data file of kEntries records (holes read as zero bytes) with two
  // reports at its end; RecordCount says 65,537 of them are sorted.
  ASSERT_TRUE(f.k.OpenFile(kIncidentFile, kIncidentPair.data, kIncidentPair.dataLength));
  ASSERT_TRUE(f.k.File(kIncidentFile).Write(65'536, Incident(ReportKey(7, 0))));
  ASSERT_TRUE(f.k.File(kIncidentFile).Write(kEntries, Incident(ReportKey(9, 0))));
  f.k.RecordCount[kIncidentFile] = 65'537;
  f.k.RecordCount[kIncidentIndex] = 65'537;
  EXPECT_EQ(kernel::FindRecord(f.k, kIncidentFile, kIncidentIndex, ReportKey(9, 0)), kEntries);
  // Record 65,536 lies before the count: the scan does not look at it.
  EXPECT_EQ(kernel::ScanTail(f.k, kIncidentFile, ReportKey(7, 0)), 0);
  EXPECT_EQ(kernel::FindRecord(f.k, kIncidentFile, kIncidentIndex, KeyAt(65'537)),
            kEntries + 1 - 65'537);
}

// Record 999,999 is the last an entry can number; beyond it nothing is
// written and the file says it is full.
TEST(LargeFiles, AFullFileTakesNoRecord) {
  struct Case {
    long records;   // records already in the data file
    long appended;  // what AppendRecord returns
    bool full;
  };
  for (const Case& c : {Case{999'997, 999'998, false}, Case{999'998, 999'999, false},
                        Case{999'999, 0, true}, Case{1'000'000, 0, true}}) {
    KernelFixture f;
    ASSERT_TRUE(f.k.OpenFile(kIncidentFile, kIncidentPair.data, kIncidentPair.dataLength));
    ASSERT_TRUE(f.k.OpenFile(kIncidentIndex, kIncidentPair.index, kIncidentPair.indexLength));
    // A sparse data file of c.records records.
    ASSERT_TRUE(f.k.File(kIncidentFile).Write(c.records, Incident(ReportKey(1, 0))));
    EXPECT_EQ(kernel::FileFull(f.k, kIncidentFile), c.full) << c.records;
    EXPECT_EQ(kernel::AppendRecord(f.k, kIncidentFile, kIncidentIndex, Incident(ReportKey(2, 0))),
              c.appended)
        << c.records;
    if (c.appended != 0) {
      EXPECT_EQ(f.dir.Record(kIncidentPair.index, 16, c.appended).substr(0, 14),
                ReportKey(2, 0) + std::to_string(c.appended));
    } else {
      EXPECT_EQ(f.k.File(kIncidentFile).Count(), c.records);
      EXPECT_EQ(f.k.File(kIncidentIndex).Count(), 0);
    }
  }
  EXPECT_EQ(kernel::FileFullText("KVR04001.DAT"),
            "KVR04001.DAT IS FULL (999999 RECORDS) - NOTHING MORE CAN BE ADDED");
}

}  // namespace large

// The pass ENTRYCHK and kvsetup make over an index.
// The rebuilt index holds one entry per data record in record order,
// whatever stood in the index before: a longer old index is cut behind the
// last new entry, a shorter one grows. Made in blocks, as EntriesOf makes it
// in memory; progress hears of each block.
TEST(RebuildIndex, OneEntryARecordOverAnyOldIndex) {
  struct Case {
    const char* name;
    long records;
    std::string oldIndex;
  };
  const Case cases[] = {
      {"no old index", 3, ""},
      {"a longer old index", 3, std::string(16 * 7 + 5, 'Q')},
      {"a shorter old index", 3, std::string(16, 'Q')},
      {"an empty data file", 0, std::string(16 * 2, 'Q')},
      // 20,000 incident records: three blocks of reading.
      {"a long data file", 20000, std::string(16 * 40000, 'Q')},
  };
  for (const Case& c : cases) {
    KernelFixture f;
    std::string data;
    std::string expected;
    for (long r = 1; r <= c.records; ++r) {
      const std::string key =
          ReportKey(static_cast<int>((r * 7919) % 100000), static_cast<int>(r % 4));
      data += Incident(key);
      expected += kernel::IndexEntry(key, r) + "  ";
    }
    f.dir.Write(kIncidentPair.data, data);
    f.dir.Write(kIncidentPair.index, c.oldIndex);
    ASSERT_TRUE(f.k.OpenFile(kIncidentFile, kIncidentPair.data, kIncidentPair.dataLength));
    ASSERT_TRUE(f.k.OpenFile(kIncidentIndex, kIncidentPair.index, kIncidentPair.indexLength));
    std::vector<std::pair<long, long>> told;
    EXPECT_TRUE(kernel::RebuildIndex(f.k.File(kIncidentFile), f.k.File(kIncidentIndex),
                                     kIncidentPair.keyLength,
                                     [&](long done, long total) {
                                       told.push_back({done, total});
                                     }))
        << c.name;
    f.k.CloseAll();
    EXPECT_EQ(f.dir.Read(kIncidentPair.index), expected) << c.name;
    platform::RandomFile dataFile;
    ASSERT_TRUE(dataFile.Open(f.dir.path(), kIncidentPair.data, kIncidentPair.dataLength));
    std::string inMemory;
    ASSERT_TRUE(kernel::EntriesOf(dataFile, kIncidentPair.keyLength, inMemory));
    EXPECT_EQ(inMemory, expected) << c.name;
    if (c.records == 0) {
      EXPECT_TRUE(told.empty()) << c.name;
    } else {
      ASSERT_FALSE(told.empty()) << c.name;
      EXPECT_EQ(told.back(), std::make_pair(c.records, c.records)) << c.name;
      EXPECT_EQ(told.size(), c.records > 9000 ? 3u : 1u) << c.name;
    }
  }
}

// Record numbers are counted up digit by digit: each carries over its 9s as
// IndexEntry writes the number.
TEST(RebuildIndex, RecordNumbersCarryAsIndexEntryWritesThem) {
  KernelFixture f;
  std::string data;
  std::string expected;
  for (long r = 1; r <= 1100; ++r) {
    data += std::string(3, 'K');
    expected += kernel::IndexEntry("K", r) + "  ";
  }
  f.dir.Write("T.DAT", data);
  ASSERT_TRUE(f.k.OpenFile(1, "T.DAT", 3));
  ASSERT_TRUE(f.k.OpenFile(2, "T.IDX", 9));
  EXPECT_TRUE(kernel::RebuildIndex(f.k.File(1), f.k.File(2), 1));
  f.k.CloseAll();
  EXPECT_EQ(f.dir.Read("T.IDX"), expected);
  EXPECT_EQ(f.dir.Read("T.IDX").substr(9 * 998, 9 * 3), "K000999  K001000  K001001  ");
}

TEST(CheckIndex, FindsOrderNumbersAndDuplicates) {
  const auto e = [](int report, long r) {
    return kernel::IndexEntry(ReportKey(report, 0), r) + "  ";
  };
  struct Case {
    const char* name;
    std::string index;
    long dataRecords;
    long outOfOrder, badNumbers, firstBad, duplicateEntries;
    std::vector<std::pair<int, std::vector<long>>> duplicates;  // report, record numbers
  };
  const Case cases[] = {
      {"empty", "", 0, 0, 0, 0, 0, {}},
      {"in order", e(10, 2) + e(20, 3) + e(30, 1), 3, 0, 0, 0, 0, {}},
      {"a tail appended since the sort", e(10, 1) + e(30, 2) + e(20, 3), 3, 1, 0, 3, 0, {}},
      {"equal keys, numbers falling",
       e(10, 1) + e(30, 3) + e(30, 2),
       3,
       1,
       0,
       3,
       1,
       {{30, {3, 2}}}},
      {"numbers past the data file and 0", e(10, 4) + e(20, 0) + e(30, 1), 3, 0, 2, 1, 0, {}},
      {"duplicates",
       e(10, 1) + e(10, 4) + e(10, 5) + e(20, 2) + e(30, 3) + e(30, 6),
       6,
       0,
       0,
       0,
       3,
       {{10, {1, 4, 5}}, {30, {3, 6}}}},
      {"blanks", std::string(32, ' '), 2, 0, 2, 1, 1, {{-1, {0, 0}}}},
  };
  for (const Case& c : cases) {
    KernelFixture f;
    f.dir.Write(kIncidentPair.index, c.index);
    ASSERT_TRUE(f.k.OpenFile(kIncidentIndex, kIncidentPair.index, kIncidentPair.indexLength));
    const kernel::IndexCheck check = kernel::CheckIndex(f.k.File(kIncidentIndex), c.dataRecords);
    EXPECT_EQ(check.entries, static_cast<long>(c.index.size() / 16)) << c.name;
    EXPECT_EQ(check.outOfOrder, c.outOfOrder) << c.name;
    EXPECT_EQ(check.badNumbers, c.badNumbers) << c.name;
    EXPECT_EQ(check.firstBad, c.firstBad) << c.name;
    EXPECT_EQ(check.duplicateEntries, c.duplicateEntries) << c.name;
    EXPECT_EQ(check.InOrder(c.dataRecords), c.outOfOrder == 0 && c.badNumbers == 0) << c.name;
    ASSERT_EQ(check.duplicates.size(), c.duplicates.size()) << c.name;
    for (std::size_t i = 0; i < c.duplicates.size(); ++i) {
      if (c.duplicates[i].first > 0) {
        EXPECT_EQ(check.duplicates[i].key, ReportKey(c.duplicates[i].first, 0)) << c.name;
      }
      EXPECT_EQ(check.duplicates[i].recordNos, c.duplicates[i].second) << c.name;
    }
  }
}

// The pass reads in blocks: an entry out of order right behind a block's
// last entry, and a duplicate across that boundary, are found too.
TEST(CheckIndex, SeesAcrossItsReadBlocks) {
  constexpr long kBlock = (1 << 20) / 16;  // entries of one read
  for (long at : {kBlock, kBlock + 1}) {
    std::string index;
    for (long i = 1; i <= kBlock + 10; ++i) {
      // Entry `at` has the key of the entry ahead and a smaller number.
      const long report = 100'000 + 2 * (i == at ? at - 1 : i);
      index +=
          kernel::IndexEntry(ReportKey(static_cast<int>(report), 0), i == at ? at - 2 : i) + "  ";
    }
    KernelFixture f;
    f.dir.Write(kIncidentPair.index, index);
    ASSERT_TRUE(f.k.OpenFile(kIncidentIndex, kIncidentPair.index, kIncidentPair.indexLength));
    const kernel::IndexCheck check = kernel::CheckIndex(f.k.File(kIncidentIndex), kBlock + 10);
    EXPECT_EQ(check.outOfOrder, 1) << at;
    EXPECT_EQ(check.firstBad, at) << at;
    ASSERT_EQ(check.duplicates.size(), 1u) << at;
    EXPECT_EQ(check.duplicates[0].recordNos, (std::vector<long>{at - 1, at - 2})) << at;
  }
}
