// Casualties through the real entry programs in process, with the shipped
// code tables: a structure fire gets two civilian casualties and one
// fire-service casualty from its section menu, a second report gets one of
// each, one casualty is changed, and leaving entry has both casualty indexes
// sorted; at the next entry start every casualty is listed and found again.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "programs/incident/incident.h"
#include "tests/programs/casualty/casualty_fixture.h"
#include "tests/programs/firesect/section_fixture.h"
#include "tests/programs/rpthub/entry_fixture.h"
#include "tests/support/master_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/programs.h"
#include "tests/support/screen_match.h"
#include "tools/setup.h"

namespace {

using casualtytest::CivilianKeys;
using casualtytest::FireServiceKeys;
using testsupport::ScreenIs;
using testsupport::TextAt;

const testsupport::Registry kEntry = testsupport::EntryPrograms();

const std::filesystem::path kTables = std::filesystem::path(EMBERLINK_DATA_DIR) / "nfpa901.tables";

// Function 1 on a casualty menu: a whole casualty, saved.
std::string Add(const CivilianKeys& keys) { return "1" + keys.All(); }
std::string Add(const FireServiceKeys& keys) { return "1" + keys.All(); }

TEST(CasualtyChain, CasualtiesOfTwoReportsAreNumberedSortedOnLeavingAndFoundAgain) {
  testsupport::ProgramRun run(incident::Run);
  ASSERT_TRUE(setup::EnsureSecurityMaster(run.dir.path()).ok);
  ASSERT_TRUE(setup::EnsureControlRecord(run.dir.path()).ok);
  ASSERT_TRUE(setup::EnsureCodeTables(run.dir.path(), kTables).ok);

  CivilianKeys doe;
  CivilianKeys roe;
  roe.names = "ROE<ENTER>RICHARD<ENTER>X";
  roe.birth = "000000";
  roe.age = "45";
  FireServiceKeys smith;  // every protective-equipment field coded
  rpthubtest::ReportKeys rescue;
  rescue.situation = "31";
  CivilianKeys other;
  other.names = "LEE<ENTER>ANN<ENTER><ENTER>";
  FireServiceKeys jones;
  jones.name = "AL JONES<ENTER>";

  // Report 42-00, a structure fire, through FIRESECT and STRUSECT to its
  // section menu; casualties 1 and 2 (civilian) and 3 (fire service).
  const std::string fire = "1" + rpthubtest::AddKeys(42, 0) + rpthubtest::ReportKeys().All() +
                           firesecttest::FireKeys().All() +
                           std::string(firesecttest::kStructureKeys);
  run.vc.Then([&] {
    EXPECT_TRUE(TextAt(run.vc, 1, 2, "KVS04000"));
    run.vc.AddKeys("4" + Add(doe) + Add(roe));
  });
  run.vc.Then([&] {
    // The civilian list of the report, on the menu after the second save.
    // clang-format off
    EXPECT_TRUE(ScreenIs(run.vc, {
        " KVS04008   NO     42-00       INCIDENT REPORTING                   CASUALTY",
        "",
        "                       CASUALTY REPORTS ALREADY EXIST FOR:",
        "",
        "                           1  DOE         JANE       Q",
        "                           2  ROE         RICHARD    X",
        "", "", "", "", "", "", "", "", "", "", "", "", "", "",
        "                              1 - ADD A NEW CASUALTY",
        "                              2 - CHANGE A REPORT",
        "                              _ - SELECT FUNCTION",
    }));
    // clang-format on
    run.vc.AddKeys(
        "<F1>"
        "5"
        "1");
  });
  run.vc.Then([&] {
    EXPECT_TRUE(TextAt(run.vc, 1, 1, "KVS04015    NO     42-00"));
    EXPECT_TRUE(TextAt(run.vc, 3, 13, "  3"));
    run.vc.AddKeys(smith.All() +
                   "<F1>"
                   "<F1>");
  });
  // Report 100-00, a rescue: one civilian (1) and one fire-service (2)
  // casualty, whose index entries follow those of 42-00 but sort before
  // them. Then casualty 2 of 42-00 is changed, and entry is left.
  run.vc.Then([&] {
    EXPECT_TRUE(TextAt(run.vc, 1, 2, "KVS04007"));
    run.vc.AddKeys(rpthubtest::AddKeys(100, 0) + rescue.All() + "4" + Add(other) + "<F1>" + "5" +
                   Add(jones) +
                   "<F1>"
                   "<F1>"
                   "4"
                   "42<ENTER><ENTER>"
                   "4"
                   "2"
                   "2<ENTER>" +
                   "ROE-BLACK<ENTER><F2>Y"
                   "<F1>"
                   "<F1>"
                   "<F1>");
  });
  EXPECT_THROW(run.Chain(kEntry, "INCIDENT", fire), platform::ScriptExhausted);
  EXPECT_TRUE(TextAt(run.vc, 1, 1, "KVS040"));  // the main menu

  // Both indexes sorted by casualty key; the counts of the control record
  // take in every entry.
  EXPECT_EQ(run.dir.Read("KVR04002.IDX"),
            "100   00001000003  42    00001000001  42    00002000002  ");
  EXPECT_EQ(run.dir.Read("KVR04004.IDX"), "100   00002000002  42    00003000001  ");
  EXPECT_EQ(testsupport::ControlCount(run.dir, 2), 3);
  EXPECT_EQ(testsupport::ControlCount(run.dir, 4), 2);
  EXPECT_FALSE(run.dir.Exists("KVSORTK.DAT"));
  // The counts C and F of each report (bytes 436 and 437).
  EXPECT_EQ(run.IncidentBytes(1).substr(435, 2), "21");
  EXPECT_EQ(run.IncidentBytes(2).substr(435, 2), "11");
  // The change, at its own record.
  EXPECT_EQ(run.dir.Record("KVR04002.DAT", 110, 2).substr(0, 32),
            "42    0000242    00002ROE-BLACK ");
  EXPECT_EQ(run.dir.Record("KVR04004.DAT", 100, 1).substr(74, 23),
            "123"
            "123"
            "123"
            "123"
            "12"
            "1211"
            "12"
            "123");

  // The next entry start: each report lists its casualties by kind, and
  // each casualty opens with its stored values.
  struct Found {
    std::string report;  // as typed on the function menu
    char section;        // 4 civilian, 5 fire service
    // The section's menu with the list of the report's casualties (its rows
    // live as long as the table: it is aggregate-initialized).
    std::initializer_list<std::string_view> menu;
    std::string number;
    int row, col;
    std::string text;
  };
  // clang-format off
  const Found found[] = {
      {"42", '4', {
           " KVS04008   NO     42-00       INCIDENT REPORTING                   CASUALTY",
           "",
           "                       CASUALTY REPORTS ALREADY EXIST FOR:",
           "",
           "                           1  DOE         JANE       Q",
           "                           2  ROE-BLACK   RICHARD    X",
           "", "", "", "", "", "", "", "", "", "", "", "", "", "",
           "                              1 - ADD A NEW CASUALTY",
           "                              2 - CHANGE A REPORT",
           "                              _ - SELECT FUNCTION",
       }, "2", 3, 28, "ROE-BLACK "},
      {"42", '5', {
           " KVS04008   NO     42-00       INCIDENT REPORTING                   CASUALTY",
           "",
           "                       CASUALTY REPORTS ALREADY EXIST FOR:",
           "",
           "                           3  JOHN SMITH",
           "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
           "                              1 - ADD A NEW CASUALTY",
           "                              2 - CHANGE A REPORT",
           "                              _ - SELECT FUNCTION",
       }, "3", 3, 58, "JOHN SMITH"},
      {"100", '4', {
           " KVS04008   NO    100-00       INCIDENT REPORTING                   CASUALTY",
           "",
           "                       CASUALTY REPORTS ALREADY EXIST FOR:",
           "",
           "                           1  LEE         ANN",
           "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
           "                              1 - ADD A NEW CASUALTY",
           "                              2 - CHANGE A REPORT",
           "                              _ - SELECT FUNCTION",
       }, "1", 3, 28, "LEE       "},
      {"100", '5', {
           " KVS04008   NO    100-00       INCIDENT REPORTING                   CASUALTY",
           "",
           "                       CASUALTY REPORTS ALREADY EXIST FOR:",
           "",
           "                           2  AL JONES",
           "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
           "                              1 - ADD A NEW CASUALTY",
           "                              2 - CHANGE A REPORT",
           "                              _ - SELECT FUNCTION",
       }, "2", 3, 58, "AL JONES"},
  };
  // clang-format on
  for (const Found& f : found) {
    const std::string what = f.report + " section " + f.section;
    run.vc.Then([&] {
      EXPECT_TRUE(ScreenIs(run.vc, f.menu)) << what;
      run.vc.AddKeys("2" + f.number + "<ENTER>");
    });
    EXPECT_THROW(run.Chain(kEntry, "APPMENU",
                           "1"
                           "4" +
                               f.report + "<ENTER><ENTER>" + std::string(1, f.section)),
                 platform::ScriptExhausted)
        << what;
    EXPECT_TRUE(TextAt(run.vc, 3, 13, std::string(3 - f.number.size(), ' ') + f.number)) << what;
    EXPECT_TRUE(TextAt(run.vc, f.row, f.col, f.text)) << what;
  }
}

}  // namespace
