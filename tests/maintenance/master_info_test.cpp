// The master information: which changes of a code table are refused, the
// codes the sections rely on, the dump of the tables as source that compiles
// to the same master file, their replacement on a full disk, the printout.
#include "maintenance/master_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/relied_codes.h"
#include "tests/support/temp_dir.h"
#include "tools/code_tables.h"

namespace {

namespace fs = std::filesystem;

// EMBERLINK_DATA_DIR must be a string that the build defines. The tests only read this source and
// compile it into temporary directories, so it stays the same from test to test.
const fs::path kShipped = fs::path(EMBERLINK_DATA_DIR) / "nfpa901.tables";

// The codes fill the entries from the first on, in the order given, and i is not checked against
// the number of entries, so a caller must not pass more pairs than a table holds. The callers here
// pass ten at most.
records::CodeTable Table(std::string key, std::vector<std::pair<std::string, std::string>> codes) {
  records::CodeTable t = records::UnpackCodeTable("");
  t.key = std::move(key);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    t.entries[i].code = codes[i].first;
    t.entries[i].description = codes[i].second;
  }
  // Packing and unpacking brings the short literals to the fixed widths of a table record: "2"
  // becomes "  2" and a description is filled with blanks, so the table looks like one loaded from
  // a master file.
  return records::UnpackCodeTable(records::PackCodeTable(t));
}

// The shipped tables compiled into dir, with their titles.
void Install(const testsupport::TempDir& dir) {
  const codetables::CompileResult r = codetables::CompileCodeTables(kShipped, dir.path());
  // A failed ASSERT leaves only this function, not the test that called it, so a test goes on with
  // an incomplete directory after a failure here. ASSERT also needs a function that returns void.
  ASSERT_TRUE(r.ok);
  std::vector<maintenance::TableTitle> titles;
  for (const auto& [key, title] : r.titles) titles.push_back({key, title});
  // The compiler hands the titles back in its result, and they are written in this separate step.
  // Without it a later load would have no titles to put into a dump or a printout.
  ASSERT_TRUE(maintenance::WriteTitles(dir.path(), titles));
}

// The dump of dir's tables compiled into a second directory gives the same
// master file, index and titles byte for byte.
void ExpectDumpCompilesToTheSameFiles(const testsupport::TempDir& dir) {
  const maintenance::MasterTables m = maintenance::LoadMasterTables(dir.path());
  testsupport::TempDir source, again;
  // The titles are not part of the tables, so the dump asks for each through the callback. The
  // callback holds m by reference, which is enough because m outlives the call.
  source.Write("dump.tables", codetables::DumpCodeTables(
                                  m.tables, [&](std::string_view k) { return m.TitleOf(k); }));
  const codetables::CompileResult r =
      codetables::CompileCodeTables(source.path() / "dump.tables", again.path());
  // The first compile error is shown on failure; the test for an empty list is needed because
  // front() on an empty vector is undefined.
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
  std::vector<maintenance::TableTitle> titles;
  for (const auto& [key, title] : r.titles) titles.push_back({key, title});
  ASSERT_TRUE(maintenance::WriteTitles(again.path(), titles));
  for (std::string_view file : {"KVR06001.DAT", "KVR06001.IDX", "KVR06001.TTL"}) {
    EXPECT_EQ(again.Read(file), dir.Read(file)) << file;
  }
}

TEST(ReliedCodes, EveryReliedCodeIsInTheShippedTablesAndIsRefused) {
  testsupport::TempDir dir;
  Install(dir);
  const maintenance::MasterTables m = maintenance::LoadMasterTables(dir.path());
  // A relied code of a key the shipped tables lack would guard nothing.
  int relied = 0;
  for (const records::CodeTable& t : m.tables) {
    // Slots count from 1 as the maintenance functions take them, while entries count from 0, hence
    // the slot - 1 below.
    for (int slot = 1; slot <= maintenance::CodeCount(t); ++slot) {
      const std::string code = t.entries[static_cast<std::size_t>(slot - 1)].code;
      const bool isRelied = !records::ReliedOn(t.key, code).empty();
      relied += isRelied;
      // An empty text means the change is allowed. Comparing it with !isRelied checks both
      // directions: a relied code must be refused, and any other code must not be.
      EXPECT_EQ(maintenance::CheckDeletion(t, slot).empty(), !isRelied) << t.key << code;
      EXPECT_EQ(maintenance::CheckDescriptionChange(t, slot, "NEW WORDS").empty(), !isRelied)
          << t.key << code;
    }
  }
  // The loop above would also pass if no code were relied on at all, so at least 61 hits are
  // required.
  EXPECT_GT(relied, 60);
  struct Case {
    std::string key, code, refusal;
  };
  // The codes are written three wide with leading blanks, since they are compared with the raw
  // entries, while the refusal names them without the blanks.
  for (const Case& c : {
           Case{"1052110", " 11",
                "CODE 11 CANNOT BE DELETED - IT LEADS INTO THE STRUCTURE FIRE "
                "SECTION"},
           Case{"1052100", "  1", "CODE 1 CANNOT BE DELETED - IT LEADS INTO THE FIRE SECTION"},
       }) {
    const records::CodeTable* t = m.Find(c.key);
    ASSERT_NE(t, nullptr) << c.key;
    int slot = 1;
    // The slot is tested before the entry is read, so the search never looks beyond the last code.
    // If the code is missing, slot ends at the count plus one and the expected refusal does not
    // come back.
    while (slot <= maintenance::CodeCount(*t) &&
           t->entries[static_cast<std::size_t>(slot - 1)].code != c.code) {
      ++slot;
    }
    EXPECT_EQ(maintenance::CheckDeletion(*t, slot), c.refusal);
  }
  // No code can be added to a paged table, whatever its room.
  EXPECT_EQ(maintenance::CheckAddition(*m.Find("3030203"), "99", "NEW"),
            "NO CODE CAN BE ADDED - THE TABLE IS LOOKED UP PAGE BY PAGE");
  // A code that nothing relies on can be deleted and described anew.
  const records::CodeTable* alarm = m.Find("1051100");
  EXPECT_EQ(maintenance::CheckDeletion(*alarm, 4), "");
  EXPECT_EQ(maintenance::CheckDescriptionChange(*alarm, 4, "RADIO OR CELL PHONE"), "");
}

TEST(ReliedCodes, ThePagedTablesAreTheSymptomPagesAndTheCausePages) {
  struct Case {
    std::string key;
    bool paged;
  };
  // The cases sit on the edges: 3030207 is the last symptom page and 3030208 is already outside.
  // Under 30701, the ending 00 is not paged while 11, 90 and X0 are, so the key test must accept a
  // letter.
  for (const Case& c : {Case{"3030200", true}, Case{"3030207", true}, Case{"3030208", false},
                        Case{"30701X0", true}, Case{"3070111", true}, Case{"3070190", true},
                        Case{"3070100", false}, Case{"3030100", false}, Case{"1052100", false}}) {
    EXPECT_EQ(records::IsPagedTable(c.key), c.paged) << c.key;
  }
}

TEST(CodeTableChanges, AnAdditionIsCheckedAgainstTheTable) {
  const records::CodeTable two = Table("1052110", {{"11", "STRUCTURE FIRE"}, {"12", "OUTSIDE"}});
  std::vector<std::pair<std::string, std::string>> ten;
  for (int i = 0; i < 10; ++i) ten.emplace_back(std::to_string(i), "CODE");
  const records::CodeTable full = Table("1051100", ten);
  struct Case {
    const records::CodeTable* table;
    std::string code, description, refusal;
  };
  // The order of the checks shows in the last case: "5" is already among the codes 0 to 9 of the
  // full table, yet the refusal speaks of the ten codes and not of the duplicate. The width rule
  // comes from the codes present: beside "11" and "12", a "3" is refused.
  for (const Case& c : {
           Case{&two, "13", "VEHICLE FIRE", ""},
           Case{&two, " 13 ", "VEHICLE FIRE", ""},  // blanks around the code do not count
           Case{&two, "3", "VEHICLE FIRE", "THE CODES OF THIS TABLE HAVE 2 DIGITS"},
           Case{&two, "12", "AGAIN", "CODE 12 IS ALREADY IN THE TABLE"},
           Case{&two, "1A", "X", "A CODE IS ONE TO THREE DIGITS"},
           Case{&two, "", "X", "A CODE IS ONE TO THREE DIGITS"},
           Case{&two, "13", "   ", "A CODE NEEDS A DESCRIPTION"},
           Case{&full, "5", "X", "THE TABLE HOLDS TEN CODES - NO CODE CAN BE ADDED"},
       }) {
    EXPECT_EQ(maintenance::CheckAddition(*c.table, c.code, c.description), c.refusal)
        << c.code << "/" << c.description;
  }
  // Slot 3 is one past the two codes and slot 0 one before the first; both get a refusal text
  // instead of an entry being touched.
  EXPECT_EQ(maintenance::CheckDescriptionChange(two, 3, "X"), "THE TABLE HAS NO CODE NO 3");
  EXPECT_EQ(maintenance::CheckDeletion(two, 0), "THE TABLE HAS NO CODE NO 0");
}

TEST(CodeTableChanges, ADeletedCodeLeavesNoGapAndAnAddedOneIsRightAligned) {
  records::CodeTable t = Table("1051100", {{"1", "TELEPHONE"}, {"2", "BOX"}, {"3", "RADIO"}});
  // Slot 1 goes, so codes 2 and 3 move up to slots 1 and 2, and the added 7 takes slot 3.
  maintenance::DeleteCode(t, 1);
  maintenance::AddCode(t, "7", "CENTRAL STATION");
  const std::string image = records::PackCodeTable(t);
  // The image is a key of 7 bytes followed by entries of 38, a code of 3 and a description of 35.
  // Entry n starts at 7 + 38 * (n - 1): 7, 45, 83 and 121. The fourth must be blank, or the
  // deletion would have left a stale copy behind.
  EXPECT_EQ(image.substr(7, 3), "  2");
  EXPECT_EQ(image.substr(45, 3), "  3");
  EXPECT_EQ(image.substr(83, 38), "  7CENTRAL STATION                    ");
  EXPECT_EQ(image.substr(121, 38), std::string(38, ' '));
  EXPECT_EQ(maintenance::CodeCount(t), 3);
}

TEST(TablesDump, TheShippedTablesAndTablesChangedHereCompileToTheSameFiles) {
  testsupport::TempDir dir;
  Install(dir);
  ExpectDumpCompilesToTheSameFiles(dir);

  // Changes as the utilities application makes them.
  maintenance::MasterTables m = maintenance::LoadMasterTables(dir.path());
  // The changes are made in a copy, and m is loaded afresh after saving, so the expectations below
  // read what reached the disk.
  std::vector<records::CodeTable> tables = m.tables;
  for (records::CodeTable& t : tables) {
    if (t.key == "1051100") {
      // The order matters: slot 4 is described first, then the deletion of slot 2 moves it to slot
      // 3, which is entries[2] below. Deleting first would give the new words to the code that had
      // been in slot 5.
      maintenance::ChangeDescription(t, 4, "RADIO OR CELL PHONE");
      maintenance::DeleteCode(t, 2);
    }
    if (t.key == "1052100") maintenance::AddCode(t, "8", "SEVERE WEATHER");
  }
  ASSERT_TRUE(maintenance::SaveMasterTables(dir.path(), tables));
  const std::string index = dir.Read("KVR06001.IDX");
  m = maintenance::LoadMasterTables(dir.path());
  // The words are 19 characters long; the rest of the field is blank fill and is cut off before
  // comparing.
  EXPECT_EQ(m.Find("1051100")->entries[2].description.substr(0, 19), "RADIO OR CELL PHONE");
  EXPECT_EQ(m.Find("1052100")->entries[8].code, "  8");
  ExpectDumpCompilesToTheSameFiles(dir);
  EXPECT_EQ(dir.Read("KVR06001.IDX"), index);  // the keys stay where they were
}

TEST(TablesSave, AFullDiskKeepsTheOldTablesWhole) {
  testsupport::TempDir dir;
  Install(dir);
  const std::string before = dir.Read("KVR06001.DAT");
  std::vector<records::CodeTable> tables = maintenance::LoadMasterTables(dir.path()).tables;
  // The tables must differ from those on disk, or an overwritten master file would still equal the
  // bytes read before.
  maintenance::ChangeDescription(tables[0], 1, "CHANGED");
  platform::WriteFaults faults;
  // The new tables are written under the .NEW name first, so a fault on that name strikes before
  // the old file is replaced. The half-made file must be gone afterwards too.
  faults.Fail("KVR06001.DAT.NEW", platform::WriteStatus::kDiskFull);
  EXPECT_TRUE(maintenance::SaveMasterTables(dir.path(), tables, &faults).DiskFull());
  EXPECT_EQ(dir.Read("KVR06001.DAT"), before);
  EXPECT_FALSE(dir.Exists("KVR06001.DAT.NEW"));
}

TEST(MasterPrintout, EachPageHasTheDepartmentAndNoTableIsSplit) {
  maintenance::MasterTables m;
  m.tables.push_back(Table("1051100", {{"1", "TELEPHONE"}, {"2", "BOX"}}));
  m.titles["1051100"] = "METHOD OF ALARM";
  const records::DepartmentRecord dept = records::MakeDepartment("12345", "CENTRAL CITY FD");
  EXPECT_EQ(maintenance::MasterPrintout(m, dept),
            "MASTER INFORMATION - CODE TABLES                                        PAGE 1\n"
            "CENTRAL CITY FD                                  FDID: 12345\n"
            "\n"
            "TABLE 1051100  METHOD OF ALARM\n"
            "      1  TELEPHONE\n"
            "      2  BOX\n"
            "\n"
            "\f");
  // Six tables of ten codes: twelve lines each, four to a page of 60.
  std::vector<std::pair<std::string, std::string>> ten;
  for (int i = 0; i < 10; ++i) ten.emplace_back(std::to_string(i), "CODE");
  m.tables.clear();
  for (int i = 0; i < 6; ++i) m.tables.push_back(Table("105110" + std::to_string(i), ten));
  const std::vector<std::vector<std::string>> pages =
      platform::Pages(maintenance::MasterPrintout(m, dept));
  ASSERT_EQ(pages.size(), 2u);
  // Three heading lines, then per table a title line, ten codes and a blank line. Four tables make
  // 3 + 48 = 51 lines; a fifth would make 63, over the 60 of a page, so it moves whole to the
  // next.
  EXPECT_EQ(pages[0].size(), 3u + 4 * 12);
  // Tables 0 to 3 fill the first page, so 1051104 opens the second right after the heading. It has
  // no title in m, which leaves just the two blanks after the key.
  EXPECT_EQ(pages[1][3], "TABLE 1051104  ");
  EXPECT_EQ(pages[1][0].substr(72), "PAGE 2");
  // One table alone.
  EXPECT_EQ(platform::Pages(maintenance::MasterPrintout(m, dept, "1051103"))[0][3],
            "TABLE 1051103  ");
}

// The print job MASTER goes through the session's file system and the folder
// rule: a refused write or a PRINTOUT that is a link leaves no printout.
TEST(MasterPrintout, AJobThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  struct Case {
    const char* what;
    bool linked;  // PRINTOUT a link to a folder elsewhere; else a full disk
    const char* words;
  };
  for (const Case& c :
       {Case{"full disk", false, "NOT PRINTED - DISK FULL"},
        Case{"linked folder", true, "NOT PRINTED - PRINTOUT IS A LINK TO ANOTHER FOLDER"}}) {
    // Both directories are made anew for each case, so a link or file from one case cannot affect
    // the next.
    testsupport::TempDir dir;
    testsupport::TempDir elsewhere;
    Install(dir);
    platform::WriteFaults faults;
    if (c.linked) {
      fs::create_symlink(elsewhere.path(), dir.path() / "PRINTOUT");
    } else {
      faults.Fail("PRINTOUT", platform::WriteStatus::kDiskFull);
    }
    const platform::JobResult r = maintenance::PrintMasterTables(dir.path(), "", {}, &faults);
    EXPECT_FALSE(r.Written()) << c.what;
    EXPECT_EQ(platform::JobOutcomeText(r), c.words) << c.what;
    // A job that followed the link would leave its file here, outside the directory it was given.
    EXPECT_TRUE(fs::is_empty(elsewhere.path())) << c.what;
    // The folder may have been created before the write failed; that is accepted as long as it
    // holds no file.
    if (!c.linked && dir.Exists("PRINTOUT")) {
      EXPECT_TRUE(fs::is_empty(dir.path() / "PRINTOUT")) << c.what;
    }
  }
}

}  // namespace
