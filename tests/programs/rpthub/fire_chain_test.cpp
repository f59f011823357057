// A new structure fire through the real entry programs in process: from the
// main menu through the basic incident screen, FIRESECT and STRUSECT back to
// the section menu, F1 twice with the sort of the incident index; then the
// report changed at the next entry start shows what both sections saved.
#include <gtest/gtest.h>

#include <string>

#include "programs/incident/incident.h"
#include "tests/programs/firesect/section_fixture.h"
#include "tests/programs/firesect/section_tables.h"
#include "tests/programs/rpthub/entry_fixture.h"
#include "tests/support/master_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/programs.h"
#include "tests/support/screen_match.h"
#include "tools/setup.h"

namespace {

using testsupport::RowIs;
using testsupport::TextAt;

// The entry programs, NOTESECT a stand-in.
const testsupport::Registry kEntry = [] {
  testsupport::Registry programs = testsupport::EntryPrograms();
  programs["NOTESECT"] = testsupport::SectionStandIn;
  return programs;
}();

TEST(FireChain, AStructureFireIsEnteredThroughBothSectionsAndShownAgainWhenChanged) {
  testsupport::ProgramRun run(incident::Run);
  ASSERT_TRUE(setup::EnsureSecurityMaster(run.dir.path()).ok);
  ASSERT_TRUE(setup::EnsureControlRecord(run.dir.path()).ok);
  testsupport::WriteMasterFile(run.dir, firesecttest::EntryTables());

  // Application 1, a new report 42-00, the basic screen, FIRESECT, STRUSECT.
  const std::string entry = "1" + rpthubtest::AddKeys(42, 0) + rpthubtest::ReportKeys().All() +
                            firesecttest::FireKeys().All() +
                            std::string(firesecttest::kStructureKeys);
  run.vc.Then([&] {
    // Back on the section menu of the report.
    EXPECT_TRUE(TextAt(run.vc, 1, 2, "KVS04000"));
    EXPECT_TRUE(TextAt(run.vc, 3, 34, "FOR NO     42-00"));
    EXPECT_EQ(run.CursorRow(), 18);
    EXPECT_EQ(run.CursorCol(), 30);
    run.vc.AddKeys("<F1><F1>");
  });
  EXPECT_THROW(run.Chain(kEntry, "INCIDENT", entry), platform::ScriptExhausted);
  EXPECT_TRUE(TextAt(run.vc, 1, 1, "KVS040"));

  EXPECT_EQ(run.dir.Read("KVR04001.IDX"), "42    00000001  ");
  EXPECT_FALSE(run.dir.Exists("INCSTAT.DAT"));
  EXPECT_FALSE(run.dir.Exists("KVSORTK.DAT"));
  EXPECT_EQ(testsupport::ControlCount(run.dir, 1), 1);
  const std::string record = run.IncidentBytes(1);
  ASSERT_EQ(record.size(), 450u);
  EXPECT_EQ(record.substr(273, 151), firesecttest::FireBytes());
  EXPECT_EQ(record.substr(424, 15), std::string(firesecttest::kStructureBytes) + "000 ");

  // The next entry start: function 4 on the report, section 2, then 3.
  run.vc.Then([&] {
    EXPECT_TRUE(TextAt(run.vc, 1, 2, "KVS04002   NO     42-00"));
    EXPECT_TRUE(
        RowIs(run.vc, 3,
              "INJURIES: FIRE SERVICE   1  OTHER   0    FATALITIES: FIRE SERVICE   0 OTHER   0"));
    EXPECT_TRUE(
        RowIs(run.vc, 5,
              "COMPLEX 4 1     MOBILE PROP 0 8     AREA OF ORIGIN 2 1    EQUIPMENT INVOLVED 5 1"));
    EXPECT_TRUE(
        RowIs(run.vc, 6,
              "FORM OF HEAT 4 7            TYPE OF MATERIAL 3 5            FORM OF MATERIAL 2 1"));
    EXPECT_TRUE(
        RowIs(run.vc, 7,
              "METHOD OF EXTINGUISHMENT 2         LEVEL OF ORIGIN 2        EST $ LOSS 000012500"));
    EXPECT_TRUE(
        RowIs(run.vc, 9, "MOBILE PROP: YEAR __  MAKE _______________ MODEL _______________"));
    EXPECT_TRUE(RowIs(run.vc, 11, "EQUIPMENT:   YEAR 79  MAKE ACME            MODEL"));
    EXPECT_TRUE(RowIs(run.vc, 12, "             SERIAL NUMBER S-9"));
    run.vc.AddKeys("<F1>3");
  });
  run.vc.Then([&] {
    EXPECT_TRUE(TextAt(run.vc, 1, 2, "KVS04004   NO     42-00"));
    EXPECT_TRUE(
        RowIs(run.vc, 3,
              "NUMBER OF STORIES 1         CONSTRUCTION TYPE 5         EXTENT OF FLAME DAMAGE 3"));
    EXPECT_TRUE(
        RowIs(run.vc, 4,
              "EXTENT OF SMOKE DAMAGE 3    DETECTOR PERFORMANCE 2      SPRINKLER PERFORMANCE 8"));
    EXPECT_TRUE(RowIs(run.vc, 8,
                      "TYPE OF MATERIAL GENERATING MOST SMOKE 2 1     AVENUE OF SMOKE TRAVEL 4"));
    EXPECT_TRUE(RowIs(run.vc, 9, "FORM OF MATERIAL GENERATING MOST SMOKE 2 1"));
    run.vc.AddKeys("<F1>");
  });
  EXPECT_THROW(run.Chain(kEntry, "APPMENU",
                         "1"
                         "4"
                         "42<ENTER><ENTER>"
                         "2"),
               platform::ScriptExhausted);
  // F1 left both sections without saving: back on the section menu.
  EXPECT_TRUE(TextAt(run.vc, 1, 2, "KVS04000"));
  EXPECT_EQ(run.IncidentBytes(1), record);
}

}  // namespace
