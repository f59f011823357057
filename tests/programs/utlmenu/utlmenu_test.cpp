// UTLMENU on the virtual console: the menus, the code tables and their
// changes, the printout, the department record, a backup and a restore.
#include "programs/utlmenu/utlmenu.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "maintenance/backup.h"
#include "maintenance/history.h"
#include "maintenance/master_info.h"
#include "records/incident.h"
#include "records/reports/code_book.h"
#include "records/reports/edit_checks.h"
#include "records/reports/export.h"
#include "records/reports/listing.h"
#include "records/reports/neris_settings.h"
#include "records/reports/report_date.h"
#include "tests/support/program_run.h"
#include "tests/support/report_fixture.h"
#include "tests/support/screen_match.h"
#include "tools/setup.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RowIs;
using testsupport::ScreenIs;

// The ground the tests of this file stand on: a data directory with the four set-up files and a
// UTLMENU run over it. Googletest builds a new object for each test, so files, bell count and
// write faults do not pass from one test to another. Within a test they do: several runs work on
// the same directory and console, which is why some tests count bells from a starting value or put
// files back between cases.
class Utilities : public ::testing::Test {
 protected:
  // The order of a test is set up, queue the steps, then run. A fatal failure here keeps the test
  // body from running, so no screen is judged over a half-made directory. The tests rely on the
  // values given: FDID 00000 and the name FIRE DEPARTMENT are what the department screen shows
  // until a test changes them.
  void SetUp() override {
    const fs::path dir = run_.dir.path();
    ASSERT_TRUE(setup::EnsureSecurityMaster(dir).ok);
    ASSERT_TRUE(setup::EnsureControlRecord(dir).ok);
    ASSERT_TRUE(setup::EnsureDepartment(dir, "00000", "FIRE DEPARTMENT").ok);
    ASSERT_TRUE(setup::EnsureCodeTables(dir, fs::path(EMBERLINK_DATA_DIR) / "nfpa901.tables").ok);
  }
  // The 400 bytes of the code table of key.
  std::string TableImage(std::string_view key) const {
    // The file is read anew at each call, so a step sees what the program has written so far.
    // Records begin at 0, 400, 800 and so on, and a shorter piece at the end is not looked at.
    const std::string all = run_.dir.Read("KVR06001.DAT");
    for (std::size_t at = 0; at + 400 <= all.size(); at += 400) {
      // Seven bytes at the start of the record are compared with the whole of key, so a key of
      // another length matches nothing.
      if (all.compare(at, 7, key) == 0) return all.substr(at, 400);
    }
    // No such table. A caller that then takes substr(48, 35) of the empty string gets
    // std::out_of_range, so a missing table fails the test instead of passing as blank.
    return {};
  }

  // Declared here but started by Run or RunOut in the test. Run gives back the name of the program
  // that UTLMENU hands over to; RunOut is for a run that stops with its keys used up, leaving the
  // screen to be looked at.
  testsupport::ProgramRun run_{utlmenu::Run};
};

TEST_F(Utilities, TheMenuNamesTheSixFunctions) {
  run_.RunOut("");
  // clang-format off
  EXPECT_TRUE(ScreenIs(run_.vc, {
      " KVS06001                          UTILITIES                          F1 = MENU",
      "",
      "",
      "",
      "                        1 - MASTER INFORMATION",
      "",
      "                        2 - BACKUP/RESTORE MASTER FILES",
      "",
      "                        3 - MONTH-END PROCESSING",
      "",
      "                        4 - DELETE INCIDENT RECORD",
      "",
      "                        5 - RESTORE HISTORY DISKETTE",
      "",
      "                        6 - PRINT HISTORY REPORTS",
      "",
      "                        _ - SELECT FUNCTION",
  }));
  // clang-format on
  EXPECT_EQ(run_.vc.KeyLine(), "1 TO 6 CHOOSES THE FUNCTION  F1 MAIN MENU");
  // Row and column count from 1: the underscore is in the 17th row behind 24 blanks, hence column
  // 25.
  EXPECT_EQ(run_.At(), (testsupport::Cursor{17, 25}));
  EXPECT_EQ(run_.Run("<F1>"), "APPMENU");
}

// The screens reached from the menus, row by row, each with the field it
// waits on.
TEST_F(Utilities, EachScreenShowsItsFunctions) {
  // One path through the menus: the keys typed from the first menu on, the rows to compare and the
  // field the program then waits on. Rows not listed are not compared.
  struct Case {
    std::string keys;
    std::vector<std::pair<int, std::string>> rows;
    testsupport::Cursor cursor;
  };
  // A menu digit acts without Enter, so the keys spell the way down: "12" is MASTER INFORMATION,
  // then PRINT CODE TABLES; "21" is BACKUP/RESTORE, then MAKE A BACKUP. The cursor is the first
  // cell of the open field: in " MONTH (MM-YY)  __-__" 16 characters stand before it, so it is {3,
  // 17}.
  const std::vector<Case> cases = {
      {"1",
       {{1, " KVS06002                      MASTER INFORMATION                     F1 = MENU"},
        {5, "                             1 - CODE TABLES"},
        {7, "                             2 - PRINT CODE TABLES"},
        {9, "                             3 - DEPARTMENT RECORD"},
        {11, "                             _ - SELECT FUNCTION"}},
       {11, 30}},
      {"12",
       {{1, " KVS06005                      PRINT CODE TABLES                      F1 = MENU"},
        {5, "                             1 - ALL TABLES"},
        {7, "                             2 - ONE TABLE"},
        {9, "                             _ - SELECT FUNCTION"}},
       {9, 30}},
      {"2",
       {{1, " KVS06007                 BACKUP/RESTORE MASTER FILES                 F1 = MENU"},
        {5, "                             1 - MAKE A BACKUP"},
        {7, "                             2 - RESTORE A BACKUP"},
        {9, "                             _ - SELECT FUNCTION"}},
       {9, 30}},
      {"21",
       {{1, " KVS06008                        MAKE A BACKUP                        F1 = MENU"},
        {3, " FOLDER ____________________________________________________________"},
        {4, "        (NOTHING TYPED: BACKUP/ OF THE DATA DIRECTORY)"},
        {6, " PRINTOUT/ TOO (Y/N) N"},
        {7, " EXPORT/ TOO   (Y/N) N"},
        {24, "                              DATA CORRECT (Y/N) _"}},
       {3, 9}},
      {"22",
       {{1, " KVS06009                       RESTORE A BACKUP                      F1 = MENU"},
        {3, " FOLDER ____________________________________________________________"},
        {20, " BACKUP NO __"}},
       {3, 9}},
      {"3",
       {{1, " KVS06011                     MONTH-END PROCESSING                    F1 = MENU"},
        {3, " MONTH (MM-YY)  __-__"}},
       {3, 17}},
      {"4",
       {{1, " KVS06012                    DELETE INCIDENT RECORD                   F1 = MENU"},
        {3, " REPORT NO  ______  EXPOSURE __"}},
       {3, 13}},
      {"5",
       {{1, " KVS06013                   RESTORE HISTORY DISKETTE                  F1 = MENU"},
        {3, " FOLDER ____________________________________________________________"},
        {4, "        (NOTHING TYPED: HISTORY/ AND DELETED/ OF THE DATA DIRECTORY)"},
        {21, " HISTORY NO __"}},
       {3, 9}},
      {"6",
       {{1, " KVS06015                    PRINT HISTORY REPORTS                    F1 = MENU"},
        {5, "                        1 - INCIDENT LIST OF A CLOSED MONTH"},
        {7, "                        2 - MONTHLY SUMMARY OF A CLOSED MONTH"},
        {9, "                        3 - REPORT SUMMARIES OF A YEAR"},
        {11, "                        _ - SELECT FUNCTION"}},
       {11, 25}},
  };
  for (const Case& c : cases) {
    // Each pass starts the program again at its first menu, so a case does not depend on where the
    // one before it stopped.
    run_.RunOut(c.keys);
    for (const auto& [row, text] : c.rows) EXPECT_TRUE(RowIs(run_.vc, row, text)) << c.keys;
    EXPECT_EQ(run_.At(), c.cursor) << c.keys;
  }
}

TEST_F(Utilities, TheTablesAreListedAPageAtATime) {
  // Then queues a step that runs when the keys typed so far are used up, that is, while the
  // program waits for the next one. The steps run in the order they are queued, and all are queued
  // before Run at the end types the first keys. A step looks at the screen and feeds the keys that
  // lead to the next step, so moving one breaks the chain.
  run_.vc.Then([&] {
    EXPECT_TRUE(
        RowIs(run_.vc, 1,
              " KVS06003                         CODE TABLES                         F1 = MENU"));
    EXPECT_TRUE(RowIs(run_.vc, 3, " NO  TABLE    TITLE"));
    EXPECT_TRUE(RowIs(run_.vc, 5, "  1  1051100  METHOD OF ALARM FROM PUBLIC"));
    EXPECT_TRUE(RowIs(run_.vc, 20, " 16  10911X0  PROPERTY USE 10X"));
    EXPECT_TRUE(RowIs(run_.vc, 23,
                      " TABLE NO ___                                              PAGE 1 OF 19"));
    EXPECT_TRUE(RowIs(run_.vc, 24, " F5 = NEXT PAGE   F6 = PRIOR PAGE   F1 = MENU"));
    run_.vc.AddKeys("<F5>");
  });
  // A page has 16 tables, in rows 5 to 20, so page 2 begins with table 17. With 301 tables on
  // file, 18 pages hold 288 and the last 13 need a 19th.
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 5, " 17  1091110  PROPERTY USE 11X"));
    EXPECT_TRUE(testsupport::TextAt(run_.vc, 23, 60, "PAGE 2 OF 19"));
    // The first F6 goes back to page 1, the second has no page to go to and rings, and 999 is
    // beyond table 301 and rings as well: two bells. The number needs no Enter because three
    // digits fill the field.
    run_.vc.AddKeys("<F6><F6>999");
  });
  run_.vc.Then([&] {
    // The page before the first and a number beyond the last ring.
    EXPECT_TRUE(RowIs(run_.vc, 5, "  1  1051100  METHOD OF ALARM FROM PUBLIC"));
    EXPECT_EQ(run_.vc.Bells(), 2);
    // One F1 for each level that "11" went down: the list, MASTER INFORMATION and UTILITIES.
    run_.vc.AddKeys("<F1><F1><F1>");
  });
  EXPECT_EQ(run_.Run("11"), "APPMENU");
}

TEST_F(Utilities, ADescriptionIsChangedAndWrittenWholeAfterConfirmation) {
  // Kept for comparison: a new description does not touch the key of the table, so the index must
  // come out byte for byte the same.
  const std::string index = run_.dir.Read("KVR06001.IDX");
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 8, "  2    2  OVERPRESSURE, NO FIRE"));
    EXPECT_TRUE(RowIs(run_.vc, 24, "                              DATA CORRECT (Y/N) _"));
    run_.vc.AddKeys("N");
  });
  run_.vc.Then([&] {
    // "N" leaves the table as it was.
    EXPECT_EQ(TableImage("1052100").substr(48, 35), "OVERPRESSURE RUPTURE, NO FIRE      ");
    EXPECT_TRUE(RowIs(run_.vc, 8, "  2    2  OVERPRESSURE RUPTURE, NO FIRE"));
    // After the answer the program is still on the same table. The keys therefore start at the
    // function, 1 to change, then entry 2, and not at the main screen again.
    run_.vc.AddKeys("12<ENTER>OVERPRESSURE, NO FIRE<ENTER>Y");
  });
  run_.vc.Then([&] {
    // An entry is 38 bytes, 3 of code and 35 of description, and the first starts at offset 7
    // behind the key. Entry 2 thus starts at 7 + 38 = 45 and its description at 48. The blanks
    // matter: the new text is shorter than the old, and nothing of RUPTURE may be left behind it.
    EXPECT_EQ(TableImage("1052100").substr(48, 35), "OVERPRESSURE, NO FIRE              ");
    EXPECT_TRUE(RowIs(run_.vc, 22, " THE DESCRIPTION OF CODE 2 IS CHANGED"));
    EXPECT_TRUE(RowIs(run_.vc, 8, "  2    2  OVERPRESSURE, NO FIRE"));
    EXPECT_EQ(run_.dir.Read("KVR06001.IDX"), index);
    // The new file must have taken the place of the old one, with no second copy lying beside it.
    EXPECT_FALSE(run_.dir.Exists("KVR06001.DAT.NEW"));
    run_.vc.AddKeys("<F1><F1><F1><F1>");
  });
  // Table 2 (1052100), the description of its code 2.
  EXPECT_EQ(run_.Run("112<ENTER>12<ENTER>OVERPRESSURE, NO FIRE<ENTER>"), "APPMENU");
}

TEST_F(Utilities, ACodeIsAddedAndDeletedButAReliedOneIsRefusedPlainly) {
  // Both are set in one step and read in a later one, so they live outside the lambdas, which hold
  // them by reference. That holds good because the steps run inside RunOut, before the test
  // returns.
  std::string before;
  int bells = 0;
  run_.vc.Then([&] {
    // Table 1 (1051100) holds ten codes: no room.
    EXPECT_TRUE(RowIs(run_.vc, 22, " THE TABLE HOLDS TEN CODES - NO CODE CAN BE ADDED"));
    // Table 2 (1052100): code 8 added in its free slot 9.
    run_.vc.AddKeys("<F1>2<ENTER>28<ENTER>SEVERE WEATHER<ENTER>Y");
  });
  // Entry 9 starts at 7 + 8 * 38 = 311. The code stands at the right of its three bytes, "  8",
  // and the description is filled with blanks to 35.
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 22, " CODE 8 IS ADDED"));
    EXPECT_TRUE(RowIs(run_.vc, 15, "  9    8  SEVERE WEATHER"));
    EXPECT_EQ(TableImage("1052100").substr(311, 38), "  8SEVERE WEATHER                     ");
    // Function 3 deletes, and the 9 is the number of the entry, not the code. The question that
    // follows names code 8, the one held by entry 9.
    run_.vc.AddKeys("39<ENTER>");
  });
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 24, "                              DELETE CODE 8 (Y/N) _"));
    run_.vc.AddKeys("Y");
  });
  // A deleted entry is blanked in all its 38 bytes, code and description, and the entries around
  // it are not moved up.
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 22, " CODE 8 IS DELETED"));
    EXPECT_EQ(TableImage("1052100").substr(311, 38), std::string(38, ' '));
    // Table 3 (1052110): its code 11 leads into the structure-fire section.
    before = run_.dir.Read("KVR06001.DAT");
    // The bells are counted from here, so that whatever rang earlier in the run does not matter;
    // each of the two refusals must add one.
    bells = run_.vc.Bells();
    run_.vc.AddKeys("<F1>3<ENTER>32<ENTER>");
  });
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 22,
                      " CODE 11 CANNOT BE DELETED - IT LEADS INTO THE STRUCTURE FIRE SECTION"));
    EXPECT_EQ(run_.vc.Bells(), bells + 1);
    run_.vc.AddKeys("12<ENTER>");
  });
  // The same code is refused for a change of description as for deletion. The file is compared
  // after both, which shows that neither refusal wrote anything.
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 22,
                      " CODE 11 CANNOT BE CHANGED - IT LEADS INTO THE STRUCTURE FIRE SECTION"));
    EXPECT_EQ(run_.vc.Bells(), bells + 2);
    EXPECT_EQ(run_.dir.Read("KVR06001.DAT"), before);
  });
  // Table 1, then function 2 to add, which meets the full table at once. The last step adds no
  // keys, so the run ends there.
  run_.RunOut("111<ENTER>2");
}

TEST_F(Utilities, TheDepartmentRecordIsChangedAndShownInTheNextPrintout) {
  // Five digits fill the FDID and end the field by themselves. Of the four Enters the first ends
  // the name, and the other three pass the empty NERIS fields before Y confirms.
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 5, "         DEPARTMENT ID (FDID)  00000"));
    EXPECT_TRUE(RowIs(run_.vc, 7, "         DEPARTMENT NAME       FIRE DEPARTMENT"));
    // The three NERIS values left blank.
    run_.vc.AddKeys("12345CENTRAL CITY FIRE DEPT<ENTER><ENTER><ENTER><ENTER>Y");
  });
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 22, " THE DEPARTMENT RECORD IS SAVED - THE NEXT PRINTOUT SHOWS IT"));
    const std::string rec = run_.dir.Read("FDMAST.DAT");
    // The record starts with 5 bytes of FDID and 30 of name, blank filled, which makes the 35
    // compared. Its length must stay 120.
    EXPECT_EQ(rec.substr(0, 35), "12345CENTRAL CITY FIRE DEPT        ");
    EXPECT_EQ(rec.size(), 120u);
    // The printout of one table has it in its heading.
    run_.vc.AddKeys("<F1>221051100<ENTER>Y");
  });
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 22, " PRINTED - IN PRINTOUT FOLDER"));
    std::vector<std::string> texts;
    // The front of the file name is not known to the test, so the printout is found by its
    // extension. Exactly one may be there, since texts[0] is used below.
    for (const auto& e : fs::directory_iterator(run_.dir.path() / "PRINTOUT")) {
      if (e.path().extension() == ".txt") texts.push_back(e.path().filename().string());
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].ends_with("-MASTER.txt")) << texts[0];
    const std::string printed = run_.dir.Read("PRINTOUT/" + texts[0]);
    // The start of the second line, just behind the first line break. The length runs to the next
    // break, so the whole heading line is compared, not a part of it.
    const std::size_t second = printed.find('\n') + 1;
    EXPECT_EQ(printed.substr(second, printed.find('\n', second) - second),
              "CENTRAL CITY FIRE DEPT                           FDID: 12345");
    EXPECT_NE(printed.find("TABLE 1051100  METHOD OF ALARM FROM PUBLIC\n"), std::string::npos);
    EXPECT_EQ(printed.find("TABLE 1052100"), std::string::npos);
    // A key that is not on file is refused.
    run_.vc.AddKeys("2XXXXXXX<ENTER>");
  });
  run_.vc.Then([&] { EXPECT_TRUE(RowIs(run_.vc, 22, " TABLE XXXXXXX IS NOT ON FILE")); });
  run_.RunOut("13");
}

// The keys that reach the NERIS ID of the department record screen, the
// identifier and name kept.
constexpr std::string_view kToNerisId = "13<ENTER><ENTER>";

TEST_F(Utilities, TheDepartmentRecordScreenShowsTheNerisValuesOfNerisDat) {
  // An empty string from WriteNerisSettings means that the file was written.
  ASSERT_EQ(reports::WriteNerisSettings(run_.dir.path(), {"FD17000001", "IL", "America/Chicago"}),
            "");
  run_.RunOut("13");
  // clang-format off
  EXPECT_TRUE(ScreenIs(run_.vc, {
      " KVS06006                      DEPARTMENT RECORD                      F1 = MENU",
      "",
      "",
      "",
      "         DEPARTMENT ID (FDID)  00000",
      "",
      "         DEPARTMENT NAME       FIRE DEPARTMENT",
      "",
      "         NERIS ID              FD17000001",
      "",
      "         NERIS TIME ZONE       America/Chicago",
      "",
      "         NERIS STATE           IL",
      "",
      "",
      "",
      "         EVERY PRINTED HEADING SHOWS THE NAME AND THE FDID.",
      "         THE NERIS FILES OF THE MONTH'S EXPORT NEED ALL THREE NERIS VALUES.",
      "",
      "",
      "",
      "",
      "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
  EXPECT_EQ(run_.At(), (testsupport::Cursor{5, 32}));

  // Without sound settings the fields keep their underscores and the screen
  // says why.
  struct Case {
    std::string name, image;  // image: NERIS.DAT's bytes; "-" no file
    std::string note;
  };
  // The second image is 12 + 68 = 80 bytes, the full length of the file, so it is refused for its
  // identifier, FD123, and not for its size. The third is a file of no bytes, which must count as
  // unusable and not as absent: the two have different notes.
  const std::vector<Case> cases = {
      {"no file", "-", "         THE NERIS VALUES ARE NOT SET"},
      {"a value NERIS refuses", std::string("FD123     IL") + std::string(68, ' '),
       "         NERIS.DAT CANNOT BE USED - TYPE THE THREE NERIS VALUES ANEW"},
      {"empty", "", "         NERIS.DAT CANNOT BE USED - TYPE THE THREE NERIS VALUES ANEW"},
  };
  for (const Case& c : cases) {
    // Clears what the case before, or the sound settings at the top, left behind. For the first
    // case this is what makes the file absent; removing a file that is not there is no error.
    fs::remove(run_.dir.path() / "NERIS.DAT");
    if (c.image != "-") run_.dir.Write("NERIS.DAT", c.image);
    run_.RunOut(kToNerisId);
    EXPECT_TRUE(RowIs(run_.vc, 9, "         NERIS ID              __________")) << c.name;
    EXPECT_TRUE(RowIs(run_.vc, 11,
                      "         NERIS TIME ZONE       ________________________________________"))
        << c.name;
    EXPECT_TRUE(RowIs(run_.vc, 13, "         NERIS STATE           __")) << c.name;
    EXPECT_TRUE(RowIs(run_.vc, 15, c.note)) << c.name;
    EXPECT_EQ(run_.At(), (testsupport::Cursor{9, 32})) << c.name;
    EXPECT_EQ(run_.vc.KeyLine(),
              "FD AND EIGHT DIGITS  F1 LEAVE  F2 CONFIRM  BACKSPACE PREVIOUS FIELD")
        << c.name;
  }
}

// Each value is checked when its field ends: a refused one is said on the
// message line with the bell and the field is asked again; the next sound
// value clears the line and moves on.
TEST_F(Utilities, ANerisValueThatNerisRefusesIsAskedAgain) {
  struct Case {
    std::string keys;  // from the NERIS ID on
    std::string message;
    testsupport::Cursor again;
  };
  const std::string id = "THE NERIS IDENTIFIER MUST BE FD AND EIGHT DIGITS (FD12345678)";
  const std::string zone =
      "THE TIME ZONE MUST BE A NAME OF THE TIME-ZONE DATABASE (AMERICA/CHICAGO)";
  const std::string state =
      "THE STATE MUST BE THE TWO CAPITAL LETTERS OF A STATE OR TERRITORY (IL)";
  // FD1234567 is one short and needs Enter; ten characters end the field themselves. The other
  // cases show that a value of the right shape is not enough: AMERICA/CHICAG is no zone on file,
  // and ZZ is two capitals but no state. Small letters are refused in the identifier and the
  // state. Each path gives sound values up to the field under test.
  const std::vector<Case> cases = {
      {"FD1234567<ENTER>", id, {9, 32}},
      {"fd12345678", id, {9, 32}},
      {"FD1234567X", id, {9, 32}},
      {"FD17000001AMERICA/CHICAG<ENTER>", zone, {11, 32}},
      {"FD17000001CENTRAL<ENTER>", zone, {11, 32}},
      {"FD17000001America/Chicago<ENTER>ZZ", state, {13, 32}},
      {"FD17000001America/Chicago<ENTER>il", state, {13, 32}},
  };
  for (const Case& c : cases) {
    // The console goes on counting from run to run, so the one bell expected is measured from
    // here.
    const int bells = run_.vc.Bells();
    run_.RunOut(std::string(kToNerisId) + c.keys);
    EXPECT_TRUE(RowIs(run_.vc, 22, " " + c.message)) << c.keys;
    EXPECT_EQ(run_.vc.Bells(), bells + 1) << c.keys;
    EXPECT_EQ(run_.At(), c.again) << c.keys;
    EXPECT_FALSE(run_.dir.Exists("NERIS.DAT")) << c.keys;
  }
  // A time zone typed in capitals is taken in the database's spelling, and
  // a sound value clears the message.
  run_.RunOut(std::string(kToNerisId) + "FD17000001CENTRAL<ENTER>AMERICA/NEW_YORK<ENTER>");
  EXPECT_TRUE(RowIs(run_.vc, 22, ""));
  // The capitals typed must be gone, and the blanks behind the name show that no underscore of the
  // empty field is left.
  EXPECT_TRUE(TextAt(run_.vc, 11, 32, "America/New_York   "));
  EXPECT_EQ(run_.At(), (testsupport::Cursor{13, 32}));
}

// Some of the three typed and some not: DATA CORRECT "Y" is refused, the
// message names what is missing and the first missing field is asked.
TEST_F(Utilities, TheNerisValuesAreSavedAllThreeOrNone) {
  const std::string department = run_.dir.Read("FDMAST.DAT");
  struct Case {
    std::string keys;  // NERIS ID, time zone, state, each ended by Enter
    std::string missing;
    testsupport::Cursor asked;
  };
  // The message and the cursor follow the order of the screen: ID, time zone, state. With the ID
  // alone, the two Enters leave zone and state empty, both are named and row 11 is asked. With the
  // state alone, ID and zone are named and row 9 is asked.
  const std::vector<Case> cases = {
      {"FD17000001<ENTER><ENTER>", "THE TIME ZONE AND THE STATE ARE MISSING", {11, 32}},
      {"FD17000001America/Chicago<ENTER><ENTER>", "THE STATE IS MISSING", {13, 32}},
      {"<ENTER><ENTER>IL", "THE NERIS ID AND THE TIME ZONE ARE MISSING", {9, 32}},
      {"<ENTER>America/Chicago<ENTER>IL", "THE NERIS ID IS MISSING", {9, 32}},
  };
  for (const Case& c : cases) {
    const int bells = run_.vc.Bells();
    run_.RunOut(std::string(kToNerisId) + c.keys + "Y");
    EXPECT_TRUE(RowIs(run_.vc, 22, " THE NERIS VALUES GO TOGETHER - " + c.missing)) << c.keys;
    EXPECT_EQ(run_.vc.Bells(), bells + 1) << c.keys;
    EXPECT_EQ(run_.At(), c.asked) << c.keys;
    EXPECT_FALSE(run_.dir.Exists("NERIS.DAT")) << c.keys;
    // The refusal must come before either file is written, so the department record is unchanged
    // too.
    EXPECT_EQ(run_.dir.Read("FDMAST.DAT"), department) << c.keys;
  }
}

TEST_F(Utilities, TheNerisValuesAreSavedWithTheDepartmentRecordForTheNextExport) {
  // Bytes 36 to 120 of the department record are kept as they were.
  std::string department = run_.dir.Read("FDMAST.DAT");
  // A mark at offsets 40 to 45, behind the 35 bytes of FDID and name. If a save filled the rest of
  // the record with blanks, the comparison below would miss it.
  department.replace(40, 6, "KEPT36");
  run_.dir.Write("FDMAST.DAT", department);
  const reports::DateRange march = reports::MonthRange(2026, 3);
  // The export is refused while there is no NERIS.DAT. This makes the same call, succeeding in the
  // step below, proof that the save was what it needed.
  EXPECT_FALSE(
      reports::ExportRange(run_.dir.path(), march, {}, reports::ExportParts::kNerisOnly).ok);
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 22, " THE DEPARTMENT RECORD AND THE NERIS VALUES ARE SAVED"));
    // The file has another order than the screen: 10 bytes of ID, 2 of state, then the zone.
    // "FD17000001ILAmerica/Chicago" is 27 characters, and 53 blanks make the 80.
    EXPECT_EQ(run_.dir.Read("NERIS.DAT"), "FD17000001ILAmerica/Chicago" + std::string(53, ' '));
    std::string expected = department;
    expected.replace(0, 35, "12345CENTRAL CITY FIRE DEPT        ");
    EXPECT_EQ(run_.dir.Read("FDMAST.DAT"), expected);
    // Shown again from the files.
    EXPECT_TRUE(RowIs(run_.vc, 9, "         NERIS ID              FD17000001"));
    EXPECT_TRUE(RowIs(run_.vc, 15, ""));
    const reports::ExportResult r =
        reports::ExportRange(run_.dir.path(), march, {}, reports::ExportParts::kNerisOnly);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.nerisProblem, "");
    EXPECT_TRUE(run_.dir.Exists("EXPORT/2026-03-neris.jsonl"));
    // The state alone changed; blanking all three leaves NERIS.DAT as it is.
    run_.vc.AddKeys("<ENTER><ENTER><ENTER><ENTER>IAY");
  });
  // The four Enters kept FDID, name, ID and zone as shown, and IA filled the state.
  run_.vc.Then([&] {
    EXPECT_EQ(run_.dir.Read("NERIS.DAT"), "FD17000001IAAmerica/Chicago" + std::string(53, ' '));
    // Enter alone keeps a value, so a blank is typed first to clear it. All three are cleared,
    // which counts as none typed: the record is saved and NERIS.DAT stays.
    run_.vc.AddKeys("<ENTER><ENTER> <ENTER> <ENTER> <ENTER>Y");
  });
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 22, " THE DEPARTMENT RECORD IS SAVED - THE NEXT PRINTOUT SHOWS IT"));
    EXPECT_EQ(run_.dir.Read("NERIS.DAT"), "FD17000001IAAmerica/Chicago" + std::string(53, ' '));
  });
  // The zone goes in as capitals here, while the first step expects America/Chicago in the file.
  run_.RunOut("1312345CENTRAL CITY FIRE DEPT<ENTER>FD17000001AMERICA/CHICAGO<ENTER>ILY");
}

// A write that fails saves nothing: the department record written before
// NERIS.DAT is put back, a NERIS.DAT that was not there is not left behind;
// the values stay as typed, and "Y" once the fault is mended saves them.
TEST_F(Utilities, ADepartmentSaveThatFailsSavesNeitherFile) {
  const std::string department = run_.dir.Read("FDMAST.DAT");
  struct Case {
    std::string file;
    platform::WriteStatus how;
    std::string message;
  };
  // The first two cases fail on the second file, when the department record is already written and
  // has to be put back. The last fails on the first file, and NERIS.DAT must then not appear.
  const std::vector<Case> cases = {
      {"NERIS.DAT", platform::WriteStatus::kDiskFull, "NOT SAVED - THE DISK IS FULL"},
      {"NERIS.DAT", platform::WriteStatus::kFailed, "NOT SAVED - CANNOT WRITE FILE"},
      {"FDMAST.DAT", platform::WriteStatus::kDiskFull, "NOT SAVED - THE DISK IS FULL"},
  };
  for (const Case& c : cases) {
    run_.faults.Fail(c.file, c.how);
    // The steps hold c by reference, which works because RunOut uses them up within the same pass
    // of the loop.
    run_.vc.Then([&] {
      EXPECT_TRUE(TextAt(run_.vc, 24, 1, c.message)) << c.file;
      EXPECT_EQ(run_.dir.Read("FDMAST.DAT"), department) << c.file;
      EXPECT_FALSE(run_.dir.Exists("NERIS.DAT")) << c.file;
      // The cursor is back on the question: 30 blanks and the 19 characters of "DATA CORRECT (Y/N)
      // " put the answer in column 50. The Y below is therefore enough to try again.
      EXPECT_EQ(run_.At(), (testsupport::Cursor{24, 50})) << c.file;
      run_.faults.MendAll();
      run_.vc.AddKeys("Y");
    });
    run_.vc.Then([&] {
      EXPECT_TRUE(RowIs(run_.vc, 22, " THE DEPARTMENT RECORD AND THE NERIS VALUES ARE SAVED"))
          << c.file;
      EXPECT_EQ(run_.dir.Read("NERIS.DAT").substr(0, 12), "FD17000001IL") << c.file;
      EXPECT_EQ(run_.dir.Read("FDMAST.DAT").substr(0, 5), "12345") << c.file;
      // The case has saved for good, so both files are put back as they were for the next one.
      run_.dir.Write("FDMAST.DAT", department);
      fs::remove(run_.dir.path() / "NERIS.DAT");
    });
    run_.RunOut("1312345<ENTER>FD17000001America/Chicago<ENTER>ILY");
  }
  // A NERIS.DAT that is a link is not written through.
  const fs::path elsewhere = run_.dir.path() / "ELSEWHERE";
  // The target exists and is empty, so a write through the link would show as content in it.
  run_.dir.Write("ELSEWHERE", "");
  fs::create_symlink(elsewhere, run_.dir.path() / "NERIS.DAT");
  run_.RunOut("1312345<ENTER>FD17000001America/Chicago<ENTER>ILY");
  EXPECT_TRUE(TextAt(run_.vc, 24, 1, "NOT SAVED - A FILE IS A LINK"));
  EXPECT_EQ(run_.dir.Read("FDMAST.DAT"), department);
  EXPECT_EQ(run_.dir.Read("ELSEWHERE"), "");
}

TEST_F(Utilities, ABackupOnAnotherFolderIsRestoredAfterTheDataWasDamaged) {
  fs::create_directory(run_.dir.path() / "USB");
  const std::string tables = run_.dir.Read("KVR06001.DAT");
  const std::string department = run_.dir.Read("FDMAST.DAT");
  run_.vc.Then([&] {
    // The rest of the row is the name of the archive, which the test cannot know, so the fixed
    // front alone is compared.
    const std::string done = run_.vc.Row(10);
    EXPECT_EQ(done.substr(0, 14), " BACKUP DONE: ") << done;
    EXPECT_TRUE(RowIs(run_.vc, 11, " IN " + (run_.dir.path() / "USB").string()));
    EXPECT_TRUE(RowIs(run_.vc, 12, " 6 FILES, READ BACK AND CHECKED AGAINST THE MANIFEST"));
    EXPECT_TRUE(RowIs(run_.vc, 24, " PRESS ENTER"));
    // The data is damaged; the backup is chosen from the folder.
    run_.dir.Write("KVR06001.DAT", "damaged");
    fs::remove(run_.dir.path() / "FDMAST.DAT");
    // Enter leaves the result for the menu of the backups, 2 chooses the restore and USB is the
    // folder, taken as one inside the data directory.
    run_.vc.AddKeys("<ENTER>2USB<ENTER>");
  });
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 6, " NO DATE       TIME  REPORTS CIV CAS COMMENT FSV CAS ARCHIVE"));
    // Date and time, columns 5 to 20, are taken from the row itself and so match whatever they
    // are. What is tested is the number 1 in front and the four dashes behind: this data directory
    // was set up without reports, casualties or comments.
    EXPECT_EQ(run_.vc.Row(8).substr(0, 52),
              "  1 " + run_.vc.Row(8).substr(4, 16) + "       -       -       -       -");
    run_.vc.AddKeys("1<ENTER>");
  });
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 4, " CHECKED: EVERY FILE AS ITS MANIFEST SAYS"));
    EXPECT_TRUE(RowIs(run_.vc, 5, " FILE          RECORDS NOW  IN THE BACKUP"));
    // The two kinds of damage read differently: the removed file is NOT THERE, while the seven
    // bytes of "damaged" do not make one record of 400 and count as 0.
    EXPECT_TRUE(RowIs(run_.vc, 9, " FDMAST.DAT    NOT THERE    1"));
    EXPECT_TRUE(RowIs(run_.vc, 10, " KVR06001.DAT  0            301"));
    EXPECT_TRUE(RowIs(run_.vc, 24, "                              RESTORE (Y/N) _"));
    run_.vc.AddKeys("Y");
  });
  run_.vc.Then([&] {
    EXPECT_EQ(run_.vc.Row(10).substr(0, 15), " RESTORED FROM ");
    EXPECT_EQ(run_.vc.Row(11).substr(0, 46), " THE DATA BEFORE THE RESTORE IS KEPT AS BACKUP");
    // Both files must be back byte for byte, the one overwritten and the one removed.
    EXPECT_EQ(run_.dir.Read("KVR06001.DAT"), tables);
    EXPECT_EQ(run_.dir.Read("FDMAST.DAT"), department);
    run_.vc.AddKeys("<ENTER><F1><F1>");
  });
  // Function 2, then 1, and the folder USB; the two N leave out PRINTOUT/ and EXPORT/, and Y
  // confirms.
  EXPECT_EQ(run_.Run("21USB<ENTER>NNY"), "APPMENU");
}

TEST_F(Utilities, ARestoreThatMeetsAFullDiskSaysSoAndChangesNothing) {
  maintenance::BackupOptions options;
  options.when = 1798891200;
  ASSERT_TRUE(maintenance::MakeBackup(run_.dir.path(), options).ok());
  // Changed after the backup, so that the record on disk differs from the one in the archive. A
  // restore that got only part of the way would show in it.
  run_.dir.Write("FDMAST.DAT", std::string(120, 'N'));
  run_.vc.Then([&] {
    // Set when the restore question is already on the screen. The fault is on KVR06001.DAT, while
    // the checks below look at FDMAST.DAT, another file of the same restore: it must be neither
    // replaced nor left as an RST- copy.
    run_.faults.Fail("RST-KVR06001.DAT", platform::WriteStatus::kDiskFull);
    run_.vc.AddKeys("Y");
  });
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 10, " NOT RESTORED - THE DISK IS FULL"));
    EXPECT_TRUE(RowIs(run_.vc, 12, " NOTHING WAS CHANGED"));
    EXPECT_EQ(run_.dir.Read("FDMAST.DAT"), std::string(120, 'N'));
    EXPECT_FALSE(run_.dir.Exists("RST-FDMAST.DAT"));
    EXPECT_FALSE(run_.dir.Exists("RESTORE.JNL"));
  });
  run_.RunOut("22<ENTER>1<ENTER>");
}

TEST_F(Utilities, ABackupIntoAFolderThatIsNotThereSaysSoAndLeavesNothing) {
  const int bells = run_.vc.Bells();
  run_.RunOut("21NO-SUCH-FOLDER<ENTER>NNY");
  EXPECT_TRUE(RowIs(run_.vc, 10, " BACKUP NOT WRITTEN - THE FOLDER IS NOT THERE"));
  EXPECT_TRUE(RowIs(run_.vc, 12, " NO ARCHIVE WAS LEFT"));
  EXPECT_EQ(run_.vc.Bells(), bells + 1);
  // The folder must not be made on the way: a mistyped name would otherwise take a backup where
  // nobody looks for it.
  EXPECT_FALSE(run_.dir.Exists("NO-SUCH-FOLDER"));
}

}  // namespace

// The month-end, the deletion and the restore of the history from their
// screens, over the reports of March and April 2026.
class HistoryFunctions : public Utilities {
 protected:
  void SetUp() override {
    // The base comes first, because it writes the code tables, the department and the control
    // record that these tests work with.
    Utilities::SetUp();
    std::vector<testsupport::FixtureIncident> incidents = testsupport::TwoMonthIncidents();
    // Added last, behind the 15 incidents of the two months, so it is record 16 counted from 1. It
    // is the delete transaction for report 300 that the last test names.
    incidents.push_back(testsupport::DeleteTransaction(300));  // record 16
    testsupport::WriteIncidents(run_.dir, incidents);
    testsupport::WriteCasualties(run_.dir);
    testsupport::WriteComments(run_.dir);
    // The incident file before any function has run, for the tests that must find it unchanged.
    incidents_ = run_.dir.Read("KVR04001.DAT");
  }
  fs::path Month() const { return run_.dir.path() / "HISTORY" / "2026-03"; }
  std::string incidents_;
};

TEST_F(HistoryFunctions, AMonthIsClosedAfterItsProblemsAreConfirmedAndStandsInTheHistoryOnly) {
  // The counts add up: 8 reports, 1 change and 2 deletes are the 11 incident records, and with 1
  // civilian casualty, 1 fire service casualty and 1 comment they make the 14 records reported
  // once the history is written.
  run_.vc.Then([&] {
    // clang-format off
    EXPECT_TRUE(ScreenIs(run_.vc, {
        " KVS06011                     MONTH-END PROCESSING                    F1 = MENU",
        "",
        " MONTH (MM-YY)  03-26",
        " MONTH 03-26 HOLDS (WITH EVERY DELETE TRANSACTION WITHOUT A DATE)",
        "",
        " INCIDENT RECORDS                 11",
        "   REPORTS                         8",
        "   CHANGE TRANSACTIONS             1",
        "   DELETE TRANSACTIONS             2",
        " CIVILIAN CASUALTIES               1",
        " FIRE SERVICE CASUALTIES           1",
        " COMMENT PAGE-SECTIONS             1",
        "",
        " THE EDIT LIST FINDS 13 PROBLEMS",
        "",
        "",
        "",
        "",
        "",
        " CLOSE MONTH 03-26 (Y/N) _",
    }));
    // clang-format on
    run_.vc.AddKeys("Y");
  });
  // Three answers lie between the month and its removal: close it, close it in spite of its
  // problems, and take it out of the working files. Each Y is given in its own step, so the files
  // can be looked at in between.
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 20, " THE MONTH HAS 13 PROBLEMS - CLOSE IT ANYWAY (Y/N) _"));
    run_.vc.AddKeys("Y");
  });
  run_.vc.Then([&] {
    // The history is written and read back; nothing removed yet.
    EXPECT_TRUE(RowIs(run_.vc, 22, " HISTORY/2026-03 WRITTEN AND READ BACK: 14 RECORDS"));
    EXPECT_TRUE(RowIs(run_.vc, 20, " REMOVE THE MONTH FROM THE WORKING FILES (Y/N) _"));
    EXPECT_EQ(run_.dir.Read("KVR04001.DAT"), incidents_);
    run_.vc.AddKeys("Y");
  });
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 20, " MONTH 03-26 CLOSED INTO HISTORY/2026-03"));
    EXPECT_EQ(maintenance::CheckHistory(Month()), "");
    EXPECT_EQ(maintenance::CheckHistory(run_.dir.path()), "");
    // Of the 16 incident records 11 went into the history, which leaves 5 in the working file.
    EXPECT_EQ(maintenance::HoldingOf(run_.dir.path()).records, (std::array<long, 4>{5, 2, 1, 0}));
    // Enter goes back to the first menu, 3 is the month-end again and 0326 the same month, which
    // must now be refused.
    run_.vc.AddKeys("<ENTER>30326");
  });
  run_.vc.Then(
      [&] { EXPECT_TRUE(RowIs(run_.vc, 20, " MONTH 03-26 IS ALREADY CLOSED: HISTORY/2026-03")); });
  run_.RunOut("30326");
}

TEST_F(HistoryFunctions, RemovingTheMonthAnsweredNoLeavesEverythingAsItWas) {
  run_.vc.Then([&] { run_.vc.AddKeys("YY"); });
  run_.vc.Then([&] { run_.vc.AddKeys("N"); });
  run_.RunOut("30326");
  EXPECT_TRUE(
      RowIs(run_.vc, 1,
            " KVS06001                          UTILITIES                          F1 = MENU"));
  EXPECT_EQ(run_.dir.Read("KVR04001.DAT"), incidents_);
  // The history was written before the last question was asked, so N has to take it away again;
  // the empty folder stays.
  EXPECT_TRUE(fs::is_empty(run_.dir.path() / "HISTORY"));
}

TEST_F(HistoryFunctions, AReportDeletedByMistakeIsBroughtBack) {
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 4, " REPORT 100-00 HOLDS"));
    EXPECT_TRUE(RowIs(run_.vc, 6, " INCIDENT RECORDS                  1"));
    EXPECT_TRUE(RowIs(run_.vc, 10, " CIVILIAN CASUALTIES               1"));
    EXPECT_TRUE(RowIs(run_.vc, 12, " COMMENT PAGE-SECTIONS             1"));
    EXPECT_TRUE(RowIs(run_.vc, 15, " RECORD 1: REPORT OF 03-02-26"));
    EXPECT_TRUE(RowIs(run_.vc, 20, " DELETE ALL OF THEM (Y/N) _"));
    run_.vc.AddKeys("Y");
  });
  run_.vc.Then([&] {
    // DELETED/ and the date and time of the deletion, then the report.
    const std::string done = run_.vc.Row(20);
    EXPECT_TRUE(done.starts_with(" REPORT 100-00 DELETED, KEPT IN DELETED/")) << done;
    // The fixed text is 40 characters long and date and time take 15 more. Then comes the report
    // as six digits and its exposure as two: 100-00 gives "-000100-00".
    EXPECT_EQ(done.substr(40 + 15, 10), "-000100-00") << done;
    EXPECT_TRUE(
        maintenance::PlanDelete(run_.dir.path(), records::ReportKey(100, 0)).incidents.empty());
    run_.vc.AddKeys("<ENTER>5<ENTER>");
  });
  run_.vc.Then([&] {
    EXPECT_TRUE(
        RowIs(run_.vc, 5, " NO HISTORY                           REPORTS CIV CAS COMMENT FSV CAS"));
    EXPECT_EQ(run_.vc.Row(7).substr(0, 12), "  1 DELETED/");
    // Columns 38 to 69, four counts of eight characters: one report, one civilian casualty, one
    // comment and no fire service casualty, the same as the deletion screen showed.
    EXPECT_EQ(run_.vc.Row(7).substr(37, 32), "       1       1       1       0");
    run_.vc.AddKeys("1<ENTER>");
  });
  run_.vc.Then([&] {
    EXPECT_TRUE(
        RowIs(run_.vc, 4, " CHECKED: EACH FILE WHOLE, EACH INDEX IN KEY ORDER, THE COUNTS RIGHT"));
    EXPECT_TRUE(RowIs(run_.vc, 20, " RESTORE INTO THE WORKING FILES (Y/N) _"));
    run_.vc.AddKeys("Y");
  });
  run_.vc.Then([&] {
    EXPECT_TRUE(RowIs(run_.vc, 20, " RESTORED: 3 RECORDS BACK IN THE WORKING FILES"));
    // The 3 is 1 incident, 1 civilian casualty and 1 comment, found again by the same plan that
    // found no incident after the deletion.
    EXPECT_EQ(maintenance::PlanDelete(run_.dir.path(), records::ReportKey(100, 0)).holds.Total(),
              3);
    // The kept copy is used up by the restore, so the same report cannot be brought back a second
    // time from it.
    EXPECT_TRUE(fs::is_empty(run_.dir.path() / "DELETED"));
  });
  run_.RunOut("4100<ENTER>00");
}

TEST_F(HistoryFunctions, AClosedMonthPrintsFromTheHistoryAndAnOpenOneIsRefused) {
  const reports::DateRange march = reports::MonthRange(2026, 3);
  // The summary has to be made before CloseMonth, which takes the month out of the working files;
  // afterwards they can no longer give these figures.
  const reports::Listing before =
      reports::SummaryListing(reports::Summarize(reports::ReadFacts(run_.dir.path(), march), march),
                              reports::CodeBook::Load(run_.dir.path()));
  ASSERT_TRUE(maintenance::CloseMonth(run_.dir.path(), march, {}).ok());
  // Function 6, then 2 for the summary, and 04-26, a month still open. The refusal must not even
  // make the PRINTOUT folder.
  run_.RunOut("620426");
  EXPECT_TRUE(RowIs(run_.vc, 20, " MONTH 04-26 IS NOT CLOSED - THE REPORTS PRINT IT"));
  EXPECT_FALSE(fs::exists(run_.dir.path() / "PRINTOUT"));
  for (const char* keys : {"610326", "620326"}) {
    run_.RunOut(keys);
    EXPECT_TRUE(RowIs(run_.vc, 20, " PRINTED - IN PRINTOUT FOLDER")) << keys;
  }
  // The incident list of March and its summary, read from HISTORY/2026-03.
  std::string list, summary;
  // The two printouts are told apart by the ending of their names. If one is missing its string
  // stays empty, and the searches below fail.
  for (const auto& e : fs::directory_iterator(run_.dir.path() / "PRINTOUT")) {
    const std::string name = e.path().filename().string();
    if (name.ends_with("-INCLIST.txt")) list = run_.dir.Read("PRINTOUT/" + name);
    if (name.ends_with("-SUMMARY.txt")) summary = run_.dir.Read("PRINTOUT/" + name);
  }
  EXPECT_NE(list.find("   100-00"), std::string::npos) << list;
  EXPECT_NE(list.find("   109-00"), std::string::npos);
  EXPECT_EQ(list.find("   110-00"), std::string::npos);  // April's
  // Every line of the summary as the working files gave it before.
  for (const std::string& line : before.lines) {
    // Each line is looked for on its own, because the printed file may have more in it than the
    // listing, such as its heading.
    EXPECT_NE(summary.find(line), std::string::npos) << line;
  }
}

TEST_F(HistoryFunctions, AReportMarkedForDeletionSaysByWhichTransaction) {
  run_.RunOut("4300<ENTER>00");
  // The number shown is the place of the transaction in the incident file, the record that SetUp
  // added last.
  EXPECT_TRUE(RowIs(run_.vc, 15, " MARKED FOR DELETION BY THE DELETE TRANSACTION OF RECORD 16"));
  run_.RunOut("N4999<ENTER>00");
  EXPECT_TRUE(RowIs(run_.vc, 20, " REPORT 999-00 IS NOT ON FILE"));
}
