/*
 * Builds a small data directory that is in order, plants one damage in it, and compares what
 * integrity::Check and integrity::Repair report and leave on disk with what is expected. The
 * damages stand in one table that a test of Check and a test of Repair both walk, with a fresh
 * directory for each row so that damages never add up. The rows rely on the record numbers, keys
 * and counts that BuildGood writes, so a change there has to be carried into the table.
 */
#include "tools/integrity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/mbf.h"
#include "tests/support/temp_dir.h"
#include "tools/setup.h"

namespace {

namespace fs = std::filesystem;

// The report number is left-aligned in six bytes and followed by exposure "00", so Key(20, "001")
// is "20", four blanks, "00" and "001", 11 bytes in all.
std::string Key(int report, std::string_view more = "") {
  std::string key = std::to_string(report);
  key.resize(6, ' ');
  return key + "00" + std::string(more);
}

// An index entry is the key, the record number in six digits with leading zeros, and two blanks:
// Entry(Key(10), 2) ends in "000002" and the blanks, 16 bytes. The number may have at most six
// digits, since 6 - digits.size() is unsigned and would wrap.
std::string Entry(const std::string& key, int r) {
  std::string digits = std::to_string(r);
  return key + std::string(6 - digits.size(), '0') + digits + "  ";
}

// Each record starts with its key and is filled up to length with 'r', so fields a test depends on
// must be written over afterwards.
std::string Records(const std::vector<std::string>& keys, std::size_t length) {
  std::string out;
  for (std::string rec : keys) {
    rec.resize(length, 'r');
    out += rec;
  }
  return out;
}

// Counters are numbered from 0 and take four bytes each, so counter 1 is bytes 4 to 7, the one the
// messages call C2. The control record must already exist, because the new value replaces bytes
// inside it.
void SetCount(const testsupport::TempDir& dir, int counter, float value) {
  std::string control = dir.Read("EOD04.DAT");
  control.replace(static_cast<std::size_t>(counter) * 4, 4, platform::MbfString(value));
  dir.Write("EOD04.DAT", control);
}

// A ready data directory in order: two code tables, incidents 30, 10, 20
// (records 1 to 3) with their sorted index and count, and the two civilian
// casualties of report 20, which it counts (byte 436).
void BuildGood(const testsupport::TempDir& dir) {
  dir.Write("tables.src",
            "TABLE 1052100 SITUATION FOUND\n1 FIRE\nTABLE 10521X0 FIRE\n10 FIRE, OTHER\n");
  ASSERT_TRUE(setup::EnsureSecurityMaster(dir.path()).ok);
  ASSERT_TRUE(setup::EnsureControlRecord(dir.path()).ok);
  ASSERT_TRUE(setup::EnsureDepartment(dir.path(), "12345", "TEST FD").ok);
  ASSERT_TRUE(setup::EnsureCodeTables(dir.path(), dir.path() / "tables.src").ok);
  fs::remove(dir.path() / "tables.src");
  std::string incidents = Records({Key(30), Key(10), Key(20)}, 450);
  // Record 3 starts at offset 900, so offset 1335 is its byte 436. The other two records get zeros
  // because Records left 'r' there, which is no count.
  incidents.replace(2 * 450 + 435, 3, "200");  // civilian, fire-service casualties, comments
  incidents.replace(0 * 450 + 435, 3, "000");
  incidents.replace(1 * 450 + 435, 3, "000");
  dir.Write("KVR04001.DAT", incidents);
  // The records lie in the order 30, 10, 20 but the entries go by key, so the record numbers read
  // 2, 3, 1.
  dir.Write("KVR04001.IDX", Entry(Key(10), 2) + Entry(Key(20), 3) + Entry(Key(30), 1));
  dir.Write("KVR04002.DAT", Records({Key(20, "001"), Key(20, "002")}, 110));
  dir.Write("KVR04002.IDX", Entry(Key(20, "001"), 1) + Entry(Key(20, "002"), 2));
  SetCount(dir, 0, 3);
  SetCount(dir, 1, 2);
}

// Maps each regular file, by its path relative to dir, to its bytes. Subfolders are included,
// which is how copies show up as "REPAIR/1/...", but an empty folder leaves no trace in the map.
std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[fs::relative(e.path(), dir).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

// The pointer leads into r.lines, so r must outlive it; it is null when no line has that name.
const integrity::FileLine* LineOf(const integrity::Result& r, std::string_view name) {
  for (const auto& line : r.lines) {
    if (line.name == name) return &line;
  }
  return nullptr;
}

// One row of the table: apply spoils a good directory, and then only the line of file may be
// wrong, with says somewhere in its text. A non-empty detail has a second effect: the repair test
// takes it, like lost, to mean that the directory stays wrong.
struct Damage {
  const char* name;
  std::function<void(const testsupport::TempDir&)> apply;
  const char* file;    // the one file found wrong
  const char* says;    // in its line
  const char* detail;  // a detail line, or ""
  // Records lost from a file: no repair brings them back, so the repair
  // leaves the directory wrong (as it leaves keys in more than one record).
  bool lost = false;
};

const std::vector<Damage>& Damages() {
  static const std::vector<Damage> damages = {
      {"a count too low", [](const auto& d) { SetCount(d, 0, 2); }, "KVR04001.DAT",
       "count C1 of the control record is 2", ""},
      {"a casualty file gone",
       [](const auto& d) {
         // Data, index and count go together, so the only thing left to contradict them is byte
         // 436 of report 20, which still says 2.
         fs::remove(d.path() / "KVR04002.DAT");
         fs::remove(d.path() / "KVR04002.IDX");
         SetCount(d, 1, 0);
       },
       "KVR04002.DAT", "missing, while 1 report counts 2 records in it", "", true},
      {"a casualty lost, its count made to fit the file",
       [](const auto& d) {
         // File, index and count now agree on one record, so the loss shows only against the 2 in
         // report 20.
         d.Write("KVR04002.DAT", Records({Key(20, "001")}, 110));
         d.Write("KVR04002.IDX", Entry(Key(20, "001"), 1));
         SetCount(d, 1, 1);
       },
       "KVR04002.DAT", "1 report counts 1 record that is not in it", "", true},
      {"a count past 65,535", [](const auto& d) { SetCount(d, 1, 70000); }, "KVR04002.DAT",
       "count C2 of the control record is 70000", ""},
      {"a partial record",
       [](const auto& d) { d.Write("KVR04001.DAT", d.Read("KVR04001.DAT") + "40  "); },
       "KVR04001.DAT", "4 bytes of a partial record at the end", ""},
      {"an index out of order",
       [](const auto& d) {
         // Whole entries change places and each still names its own record, so order is the only
         // fault: 10 comes after 20.
         d.Write("KVR04001.IDX", Entry(Key(20), 3) + Entry(Key(10), 2) + Entry(Key(30), 1));
       },
       "KVR04001.IDX", "1 entry out of key order", ""},
      {"entries naming records of other keys",
       [](const auto& d) {
         // Here the keys stay in order but the numbers are crossed: 10 names record 3, which holds
         // 20, and 20 names record 2, which holds 10, hence 2 entries.
         d.Write("KVR04001.IDX", Entry(Key(10), 3) + Entry(Key(20), 2) + Entry(Key(30), 1));
       },
       "KVR04001.IDX", "2 entries name a record of another key", ""},
      {"a record indexed twice",
       [](const auto& d) {
         // Keys 10 and 20 both name record 2, which leaves record 3 without an entry.
         d.Write("KVR04001.IDX", Entry(Key(10), 2) + Entry(Key(20), 2) + Entry(Key(30), 1));
       },
       "KVR04001.IDX", "1 record is indexed twice or more", ""},
      {"an entry naming no record",
       [](const auto& d) {
         d.Write("KVR04001.IDX", Entry(Key(10), 2) + Entry(Key(20), 3) + Entry(Key(30), 9));
       },
       "KVR04001.IDX", "1 entry names no record", ""},
      {"an entry too few",
       [](const auto& d) { d.Write("KVR04001.IDX", Entry(Key(10), 2) + Entry(Key(20), 3)); },
       "KVR04001.IDX", "2 entries for 3 records", ""},
      {"a master index out of order",
       [](const auto& d) {
         // Moves the first 15 bytes to the end, so the length stays the same and only the order
         // changes.
         const std::string idx = d.Read("KVR06001.IDX");
         d.Write("KVR06001.IDX", idx.substr(15) + idx.substr(0, 15));
       },
       "KVR06001.IDX", "out of key order", ""},
      {"a report saved twice",
       [](const auto& d) {
         // Record 4 repeats key 20, and both the index and the count are made to fit it, so
         // nothing but the repeated key is wrong.
         d.Write("KVR04001.DAT", d.Read("KVR04001.DAT") + Records({Key(20)}, 450));
         d.Write("KVR04001.IDX",
                 Entry(Key(10), 2) + Entry(Key(20), 3) + Entry(Key(20), 4) + Entry(Key(30), 1));
         SetCount(d, 0, 4);
       },
       "KVR04001.DAT", "1 key stands in more than one record", "report 20-00 is in records 3, 4"},
      {"a casualty saved twice",
       [](const auto& d) {
         // There are still two records, as the count and report 20 say, but both carry casualty
         // number 001.
         d.Write("KVR04002.DAT", Records({Key(20, "001"), Key(20, "001")}, 110));
         d.Write("KVR04002.IDX", Entry(Key(20, "001"), 1) + Entry(Key(20, "001"), 2));
       },
       "KVR04002.DAT", "1 key stands in more than one record",
       "civilian casualty 001 of report 20-00 is in records 1, 2"},
      {"no control record", [](const auto& d) { fs::remove(d.path() / "EOD04.DAT"); }, "EOD04.DAT",
       "missing", ""},
  };
  return damages;
}

// Also pins that a data file never created, such as KVR04003.DAT, counts as in order, and that
// checking writes nothing.
TEST(IntegrityCheck, ADirectoryInOrderIsOk) {
  testsupport::TempDir dir;
  BuildGood(dir);
  const auto before = Contents(dir.path());
  const integrity::Result r = integrity::Check(dir.path());
  EXPECT_TRUE(r.ok);
  for (const auto& line : r.lines) EXPECT_TRUE(line.ok) << integrity::Format(line);
  EXPECT_EQ(integrity::Format(*LineOf(r, "KVR04001.IDX")),
            "KVR04001.IDX  ok     3 entries in key order, each record once\n");
  EXPECT_EQ(integrity::Format(*LineOf(r, "KVR04003.DAT")),
            "KVR04003.DAT  ok     not created yet: no records\n");
  EXPECT_EQ(Contents(dir.path()), before);
}

// Each damage is found in its own file, named in plain words, and nothing of
// the directory changes.
TEST(IntegrityCheck, FindsEachDamageAndChangesNothing) {
  for (const Damage& d : Damages()) {
    testsupport::TempDir dir;
    BuildGood(dir);
    d.apply(dir);
    const auto before = Contents(dir.path());
    const integrity::Result r = integrity::Check(dir.path());
    EXPECT_FALSE(r.ok) << d.name;
    for (const auto& line : r.lines) {
      // Both directions are tested: the damaged file's line must be wrong and every other line
      // must stay ok, so a damage that spills into a second line fails.
      const bool wrongHere = line.name == d.file;
      // A missing control record leaves every count unknown, not wrong.
      EXPECT_EQ(line.ok, !wrongHere) << d.name << ": " << integrity::Format(line);
      if (wrongHere) {
        EXPECT_NE(line.text.find(d.says), std::string::npos) << d.name << ": " << line.text;
        if (*d.detail != '\0') {
          EXPECT_EQ(line.details, std::vector<std::string>{d.detail}) << d.name;
        }
      }
    }
    EXPECT_EQ(Contents(dir.path()), before) << d.name;
  }
}

// Repair mends every damage but keys in more than one record, keeps a copy
// of each file it changed, and then finds the directory in order.
TEST(IntegrityRepair, MendsAndKeepsTheOldFilesAside) {
  for (const Damage& d : Damages()) {
    testsupport::TempDir dir;
    BuildGood(dir);
    d.apply(dir);
    const auto before = Contents(dir.path());
    const integrity::Result r = integrity::Repair(dir.path());
    // Repeated keys, the rows with a detail, and lost records cannot be mended, so Repair and the
    // Check after it must both still say not ok.
    const bool leftWrong = *d.detail != '\0' || d.lost;
    EXPECT_EQ(r.ok, !leftWrong) << d.name;
    EXPECT_EQ(integrity::Check(dir.path()).ok, !leftWrong) << d.name;
    // Every file repair changed is in REPAIR/1 as it was.
    const auto after = Contents(dir.path());
    // Walks the files that were there before. Unchanged ones are skipped; one that was changed or
    // removed must have its old bytes in the copy. Files that repair creates, such as a missing
    // control record, are not looked at here.
    for (const auto& [name, bytes] : before) {
      if (after.count(name) != 0 && after.at(name) == bytes) continue;
      ASSERT_EQ(after.count("REPAIR/1/" + name), 1u) << d.name << " " << name;
      EXPECT_EQ(after.at("REPAIR/1/" + name), bytes) << d.name << " " << name;
    }
    // Data records are kept; only a partial record is cut.
    EXPECT_EQ(dir.Read("KVR04001.DAT").substr(0, 3 * 450),
              before.at("KVR04001.DAT").substr(0, 3 * 450))
        << d.name;
  }
  // A directory in order is left exactly as it is.
  testsupport::TempDir dir;
  BuildGood(dir);
  const auto before = Contents(dir.path());
  EXPECT_TRUE(integrity::Repair(dir.path()).ok);
  EXPECT_EQ(Contents(dir.path()), before);
}

// The entries repair writes: sorted, each naming its own record, the
// unused bytes blank; counts equal to the records.
TEST(IntegrityRepair, RebuildsInKeyOrderAndWritesTheCounts) {
  testsupport::TempDir dir;
  BuildGood(dir);
  dir.Write("KVR04001.IDX", "garbage");
  SetCount(dir, 0, 0);
  // This file has no index yet, and its report 7 is not among the incidents; the result is still
  // expected to be ok, with the index built.
  dir.Write("KVR04004.DAT", Records({Key(7, "001")}, 100));
  dir.Write("WSORT.$$$", "left over");
  const integrity::Result r = integrity::Repair(dir.path());
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(dir.Read("KVR04001.IDX"), Entry(Key(10), 2) + Entry(Key(20), 3) + Entry(Key(30), 1));
  EXPECT_EQ(dir.Read("KVR04004.IDX"), Entry(Key(7, "001"), 1));
  const std::string control = dir.Read("EOD04.DAT");
  // At four bytes a counter, offset 12 is counter 3, which must be 1 for the single record of
  // KVR04004.DAT, and offset 20 is counter 5.
  EXPECT_EQ(platform::DecodeMbf(control.substr(0, 4)), 3.0f);
  EXPECT_EQ(platform::DecodeMbf(control.substr(12, 4)), 1.0f);
  EXPECT_EQ(platform::DecodeMbf(control.substr(20, 4)), 2.0f);
  // Neither the leftover work file nor a half-made new index may remain.
  EXPECT_FALSE(dir.Exists("WSORT.$$$"));
  EXPECT_FALSE(dir.Exists("KVR04001.IDX.NEW"));
  EXPECT_EQ(integrity::Format(*LineOf(r, "KVR04001.IDX")),
            "KVR04001.IDX  ok     rebuilt from KVR04001.DAT (the old index is in REPAIR/1): "
            "3 entries in key order, each record once\n");
}

}  // namespace
