/*
 * Checks the path of code tables from source text to the master file: parsing with its error
 * messages, writing the data file and its sorted index, and the compile step that joins the two.
 * The parser tests work on strings in memory, while the others write to temporary directories and
 * read the bytes back. The index is checked by decoding its entries and searching them by key.
 * Several tests first install good tables, then make a later run fail and compare both files with
 * the saved bytes.
 */
#include "tools/code_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using codetables::ParseCodeTables;
using codetables::TablesOf;
using codetables::WriteCodeTables;
using testsupport::TempDir;

// Strips blanks at both ends and keeps those inside, which removes the padding of a right-aligned
// code and of a description.
std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

TEST(ParseCodeTables, ReadsBlocksCommentsBlankLinesTabsAndCrLf) {
  // The source mixes line endings, a tab, indentation and trailing blanks on purpose; none of
  // these may reach the parsed codes or descriptions.
  const std::string source =
      "# situation found\n"
      "\n"
      "TABLE 1052100 SITUATION FOUND\n"
      "1 FIRE, EXPLOSION\r\n"
      "  2\tOVERPRESSURE RUPTURE   \n"
      "   # an indented comment\n"
      "TABLE 10521X0 SITUATION FOUND, FIRST DIGIT 0\n"
      "00 OTHER SITUATION FOUND\n"
      "TABLE 1091000\n"  // a table without a title
      "411 ONE, TWO FAMILY: DETACHED (3)\n";
  const auto parsed = ParseCodeTables(source, "t.tables");
  // The message is evaluated only when the assertion fails, so front() isn't called on an empty
  // error list.
  ASSERT_TRUE(parsed.ok()) << parsed.errors.front();
  ASSERT_EQ(parsed.tables.size(), 3u);

  const auto& sit = parsed.tables[0];
  EXPECT_EQ(sit.table.key, "1052100");
  EXPECT_EQ(sit.title, "SITUATION FOUND");
  EXPECT_EQ(sit.line, 3);
  EXPECT_EQ(sit.codes, 2);
  EXPECT_EQ(sit.table.entries[0].code, "1");
  EXPECT_EQ(sit.table.entries[0].description, "FIRE, EXPLOSION");
  EXPECT_EQ(sit.table.entries[1].code, "2");
  EXPECT_EQ(sit.table.entries[1].description, "OVERPRESSURE RUPTURE");
  // The slot after the last code exists but is empty; codes gives the number in use.
  EXPECT_EQ(sit.table.entries[2].code, "");

  EXPECT_EQ(parsed.tables[1].table.key, "10521X0");
  EXPECT_EQ(parsed.tables[1].table.entries[0].code, "00");
  EXPECT_EQ(parsed.tables[2].title, "");
  EXPECT_EQ(parsed.tables[2].table.entries[0].description, "ONE, TWO FAMILY: DETACHED (3)");

  // The packed record right-aligns the codes.
  const std::string image = records::PackCodeTable(parsed.tables[1].table);
  // The seven-character key is followed by a code field three wide, so "00" is stored as " 00".
  EXPECT_EQ(image.substr(0, 10), "10521X0 00");
}

struct ErrorCase {
  std::string what;
  std::string source;
  std::string error;  // the whole error text
};

TEST(ParseCodeTables, NamesFileAndLineOfEveryKindOfError) {
  const std::string tenCodes =
      "TABLE 1061100 ACTION TAKEN\n"
      "1 A\n2 B\n3 C\n4 D\n5 E\n6 F\n7 G\n8 H\n9 I\n0 J\n";
  // Each source holds a single mistake. Line numbers are part of the expected text, so adding or
  // removing a line in a source changes its error too.
  const std::vector<ErrorCase> cases = {
      {"code too long", "TABLE 1052100 SIT\n\n1234 FIRE\n",
       "t.tables:3: code 1234 is longer than 3 characters"},
      {"description too long", "TABLE 1052100 SIT\n1 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n",
       "t.tables:2: description of code 1 is longer than 35 characters (36)"},
      {"eleven codes", tenCodes + "# still the same table\nA K\n",
       "t.tables:13: table 1061100 has more than ten codes"},
      {"duplicate key", "TABLE 1052100 SIT\n1 FIRE\n\nTABLE 1052100 AGAIN\n1 FIRE\n",
       "t.tables:4: table 1052100 is given twice (first at line 1)"},
      {"key too short", "# x\nTABLE 105210 SIT\n1 FIRE\n",
       "t.tables:2: table key 105210 is not 7 characters"},
      {"key too long", "TABLE 10521000 SIT\n",
       "t.tables:1: table key 10521000 is not 7 characters"},
      {"no key", "TABLE\n", "t.tables:1: TABLE without a table key"},
      {"code before TABLE", "# codes first\n1 FIRE\nTABLE 1052100 SIT\n",
       "t.tables:2: code line before any TABLE"},
      {"no description", "TABLE 1052100 SIT\n1\n", "t.tables:2: code 1 has no description"},
      {"duplicate code", "TABLE 1052100 SIT\n1 FIRE\n2 RUPTURE\n1 AGAIN\n",
       "t.tables:4: code 1 is given twice in this table (first at line 2)"},
      {"control character", "TABLE 1052100 SIT\n1 FI\x1bRE\n",
       "t.tables:2: description of code 1 holds a character that cannot be shown"},
      {"not ASCII", "TABLE 1052100 SIT\n1 FEU \xc3\xa0\n",
       "t.tables:2: description of code 1 holds a character that cannot be shown"},
  };
  for (const ErrorCase& c : cases) {
    const auto parsed = ParseCodeTables(c.source, "t.tables");
    // Exactly one error also means that the mistake sets off no further ones, such as for the
    // codes below a repeated TABLE line.
    ASSERT_EQ(parsed.errors.size(), 1u) << c.what;
    EXPECT_EQ(parsed.errors[0], c.error) << c.what;
  }
}

TEST(ParseCodeTables, ReportsEveryErrorNotOnlyTheFirst) {
  const auto parsed = ParseCodeTables(
      "1 ORPHAN\n"
      "TABLE 1052100 SIT\n"
      "1234 LONG CODE\n"
      "TABLE 12 SHORT KEY\n"
      "1 IN A BLOCK IN ERROR\n"  // not reported again as "before any TABLE"
      "TABLE 1061100 ACTION\n"
      "1 EXTINGUISHMENT\n",
      "x");
  ASSERT_EQ(parsed.errors.size(), 3u);
  EXPECT_EQ(parsed.errors[0], "x:1: code line before any TABLE");
  EXPECT_EQ(parsed.errors[1], "x:3: code 1234 is longer than 3 characters");
  EXPECT_EQ(parsed.errors[2], "x:4: table key 12 is not 7 characters");
}

// The master index entries of dir: key and record number.
struct IndexEntry {
  std::string key;
  long recordNo;
};

// An entry is 15 bytes: seven of key, six digits of record number and two blanks. The checks don't
// stop the test, so the loop bound leaves out an incomplete last entry.
std::vector<IndexEntry> ReadIndex(const TempDir& dir) {
  const std::string all = dir.Read("KVR06001.IDX");
  EXPECT_EQ(all.size() % 15, 0u);
  std::vector<IndexEntry> out;
  for (std::size_t i = 0; i + 15 <= all.size(); i += 15) {
    const std::string e = all.substr(i, 15);
    EXPECT_EQ(e.substr(13), "  ") << "entry " << i / 15 + 1;
    for (char c : e.substr(7, 6)) EXPECT_TRUE(c >= '0' && c <= '9') << e;
    // stol reads base 10 by default, so the leading zeros don't make it octal: "000002" gives 2.
    out.push_back({e.substr(0, 7), std::stol(e.substr(7, 6))});
  }
  return out;
}

// The binary search the entry programs run over the sorted index.
long Search(const std::vector<IndexEntry>& index, const std::string& key) {
  // Signed, because an empty index starts with hi at -1 and the loop is then skipped.
  long lo = 0, hi = static_cast<long>(index.size()) - 1;
  while (lo <= hi) {
    const long mid = (lo + hi) / 2;
    const int c = index[static_cast<std::size_t>(mid)].key.compare(key);
    if (c == 0) return index[static_cast<std::size_t>(mid)].recordNo;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  // 0 can stand for "not found" because records are numbered from 1.
  return 0;
}

// The keys are out of order on purpose: sorted, they point to records 2, 4, 1 and 3, so an index
// left in source order would fail the test.
const char* kFourTables =
    "TABLE 1091000 PROPERTY USE\n4 RESIDENTIAL\n"
    "TABLE 1052100 SITUATION FOUND\n1 FIRE, EXPLOSION\n2 OVERPRESSURE RUPTURE\n"
    "TABLE 10914X0 PROPERTY USE 40\n40 RESIDENTIAL, OTHER\n"
    "TABLE 1052110 FIRE, EXPLOSION\n11 STRUCTURE FIRE\n";

TEST(WriteCodeTables, WritesRecordsInSourceOrderAndASortedIndex) {
  TempDir dir;
  const auto parsed = ParseCodeTables(kFourTables, "t");
  ASSERT_TRUE(parsed.ok());
  const auto written = WriteCodeTables(TablesOf(parsed), dir.path());
  ASSERT_TRUE(written.ok) << written.message;
  EXPECT_EQ(written.count, 4);

  EXPECT_EQ(dir.Read("KVR06001.DAT").size(), 4u * 400);
  const std::vector<std::string> sourceOrder = {"1091000", "1052100", "10914X0", "1052110"};
  for (std::size_t n = 1; n <= sourceOrder.size(); ++n) {
    EXPECT_EQ(dir.Record("KVR06001.DAT", 400, static_cast<long>(n)).substr(0, 7),
              sourceOrder[n - 1]);
  }
  // The first slot of record 2 follows the key: three characters of code and 35 of description,
  // both padded with blanks.
  EXPECT_EQ(dir.Record("KVR06001.DAT", 400, 2).substr(7, 38),
            "  1FIRE, EXPLOSION                    ");

  const auto index = ReadIndex(dir);
  ASSERT_EQ(index.size(), 4u);
  for (std::size_t i = 1; i < index.size(); ++i) {
    // Strictly less, so a repeated key fails as well as a wrong order.
    EXPECT_LT(index[i - 1].key, index[i].key);
  }
  EXPECT_EQ(index[0].key, "1052100");
  EXPECT_EQ(index[0].recordNo, 2);
  for (std::size_t n = 1; n <= sourceOrder.size(); ++n) {
    EXPECT_EQ(Search(index, sourceOrder[n - 1]), static_cast<long>(n)) << sourceOrder[n - 1];
  }
  // An absent key between existing ones: the search tries 1052110, then 1091000, and ends with 0.
  EXPECT_EQ(Search(index, "1052120"), 0);
  // The temporary names must be gone once the write has succeeded.
  EXPECT_FALSE(dir.Exists("KVR06001.DAT.NEW"));
  EXPECT_FALSE(dir.Exists("KVR06001.IDX.NEW"));
}

TEST(WriteCodeTables, ReplacesALargerMasterFileWhole) {
  TempDir dir;
  ASSERT_TRUE(WriteCodeTables(TablesOf(ParseCodeTables(kFourTables, "t")), dir.path()).ok);
  const auto written = WriteCodeTables(
      TablesOf(ParseCodeTables("TABLE 1061100 ACTION\n1 EXTINGUISHMENT\n", "t")), dir.path());
  ASSERT_TRUE(written.ok);
  EXPECT_EQ(written.count, 1);
  // One record of 400 bytes, not 1600: nothing of the four earlier tables may remain behind the
  // new one.
  EXPECT_EQ(dir.Read("KVR06001.DAT").size(), 400u);
  EXPECT_EQ(dir.Read("KVR06001.IDX"), "1061100000001  ");
}

TEST(WriteCodeTables, AFailedWriteLeavesTheOldTablesIntact) {
  TempDir dir;
  ASSERT_TRUE(WriteCodeTables(TablesOf(ParseCodeTables(kFourTables, "t")), dir.path()).ok);
  // Kept for the comparison at the end, which covers all three failed writes together.
  const std::string oldData = dir.Read("KVR06001.DAT");
  const std::string oldIndex = dir.Read("KVR06001.IDX");
  const auto newTables = TablesOf(ParseCodeTables("TABLE 1061100 ACTION\n1 EXTINGUISHMENT\n", "t"));

  // Tables that cannot make a searchable master file.
  auto twice = newTables;
  // Changed after parsing, so these two cases test the checks of WriteCodeTables itself and not
  // the parser's.
  twice.push_back(newTables[0]);
  EXPECT_FALSE(WriteCodeTables(twice, dir.path()).ok);
  auto badKey = newTables;
  badKey[0].key = "106110";
  EXPECT_FALSE(WriteCodeTables(badKey, dir.path()).ok);

  // The temporary file cannot be created.
  std::filesystem::create_directory(dir.path() / "KVR06001.IDX.NEW");
  // A directory now holds the name of the temporary index, so no file can be opened there. The
  // temporary data file must not be left behind either.
  const auto failed = WriteCodeTables(newTables, dir.path());
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.message, "");
  EXPECT_FALSE(dir.Exists("KVR06001.DAT.NEW"));

  EXPECT_EQ(dir.Read("KVR06001.DAT"), oldData);
  EXPECT_EQ(dir.Read("KVR06001.IDX"), oldIndex);
}

TEST(CompileCodeTables, WritesNothingWhenTheSourceHasAnError) {
  TempDir source;
  // The table and its first code are valid, which shows that one bad line holds back the whole
  // source and not just itself.
  source.Write("bad.tables", "TABLE 1061100 ACTION\n1 EXTINGUISHMENT\n12345 TOO LONG\n");
  source.Write("good.tables", "TABLE 1061100 ACTION\n1 EXTINGUISHMENT\n");
  TempDir data;

  const auto bad = codetables::CompileCodeTables(source.path() / "bad.tables", data.path());
  EXPECT_FALSE(bad.ok);
  ASSERT_EQ(bad.errors.size(), 1u);
  // The message names the source by its file name, without the directory.
  EXPECT_EQ(bad.errors[0], "bad.tables:3: code 12345 is longer than 3 characters");
  EXPECT_FALSE(data.Exists("KVR06001.DAT"));
  EXPECT_FALSE(data.Exists("KVR06001.IDX"));

  const auto good = codetables::CompileCodeTables(source.path() / "good.tables", data.path());
  ASSERT_TRUE(good.ok);
  EXPECT_EQ(good.count, 1);
  // The 38 bytes after the key begin with the code as "  1"; trimming leaves the code joined to
  // its description.
  EXPECT_EQ(Trimmed(data.Record("KVR06001.DAT", 400, 1).substr(7, 38)), "1EXTINGUISHMENT");

  const auto missing = codetables::CompileCodeTables(source.path() / "none.tables", data.path());
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.errors.size(), 1u);
}

TEST(CompileCodeTables, ASourceWithoutTablesKeepsTheTablesInPlace) {
  TempDir source;
  source.Write("good.tables", "TABLE 1061100 ACTION\n1 EXTINGUISHMENT\n");
  source.Write("empty.tables", "");
  source.Write("comments.tables", "# nothing but a comment\n\n");
  // A directory in place of a source file: it exists, but has no text to compile.
  std::filesystem::create_directory(source.path() / "dir.tables");
  TempDir data;
  ASSERT_TRUE(codetables::CompileCodeTables(source.path() / "good.tables", data.path()).ok);
  const std::string oldData = data.Read("KVR06001.DAT");
  const std::string oldIndex = data.Read("KVR06001.IDX");

  // All three runs use the data directory filled above, so each must leave the good tables byte
  // for byte as they were.
  for (const char* name : {"empty.tables", "comments.tables", "dir.tables"}) {
    const auto r = codetables::CompileCodeTables(source.path() / name, data.path());
    EXPECT_FALSE(r.ok) << name;
    EXPECT_EQ(r.count, 0) << name;
    ASSERT_EQ(r.errors.size(), 1u) << name;
    EXPECT_EQ(data.Read("KVR06001.DAT"), oldData) << name;
    EXPECT_EQ(data.Read("KVR06001.IDX"), oldIndex) << name;
  }
  // The loop asks for one error of any wording; the text is checked for the empty file alone.
  EXPECT_EQ(codetables::CompileCodeTables(source.path() / "empty.tables", data.path()).errors[0],
            "empty.tables: no code table in the source");
}

}  // namespace
