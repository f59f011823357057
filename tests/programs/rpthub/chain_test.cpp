// A whole entry session in process: title, main menu, entry start, two new
// reports with the sections in between, leaving with the sorts, and the next
// entry start finding both reports; comments written through NOTESECT, sorted
// on leaving and found again.
#include <gtest/gtest.h>

#include "platform/programs.h"
#include "programs/appmenu/appmenu.h"
#include "programs/civsect/civsect.h"
#include "programs/entrychk/entrychk.h"
#include "programs/firesect/firesect.h"
#include "programs/fsvcsect/fsvcsect.h"
#include "programs/incident/incident.h"
#include "programs/kvsort/kvsort.h"
#include "programs/notesect/notesect.h"
#include "programs/rpthub/rpthub.h"
#include "programs/strusect/strusect.h"
#include "tests/programs/firesect/section_fixture.h"
#include "tests/programs/firesect/section_tables.h"
#include "tests/programs/rpthub/entry_fixture.h"
#include "tests/support/chain.h"
#include "tests/support/program_run.h"
#include "tests/support/master_fixture.h"
#include "tests/support/screen_match.h"
#include "tools/setup.h"

namespace {

using rpthubtest::AddKeys;
using rpthubtest::ReportKeys;

const testsupport::Registry kEntry = {
    {"INCIDENT", incident::Run},
    {"APPMENU", appmenu::Run},
    {"ENTRYCHK", entrychk::Run},
    {"KVSORT", kvsort::Run},
    {"RPTHUB", rpthub::Run},
    {"FIRESECT", firesect::Run},
    {"STRUSECT", strusect::Run},
    {"CIVSECT", civsect::Run},
    {"FSVCSECT", fsvcsect::Run},
    {"NOTESECT", notesect::Run},
    {"KVA04007", rpthubtest::PrinterStandIn},
};

std::string Shown(long report) {
  const std::string digits = std::to_string(report);
  return std::string(6 - digits.size(), ' ') + digits;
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
                           std::string(firesecttest::kStructureKeys) + "<F1>" +
                           AddKeys(100, 0) + rescue.All() + "<F1><F1>";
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
    EXPECT_THROW(run.Chain(kEntry, "APPMENU", "1" "4" + what + "<ENTER><ENTER>"),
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
  EXPECT_EQ(dir.Read("KVR04003.IDX"),
            "100   00011000003  42    00011000001  42    00012000002  ");
  EXPECT_EQ(dir.Record("KVR04003.DAT", 1430, 2).substr(0, 41),
            "42    0001242    00012SECOND PAGE-SECTION");
  EXPECT_EQ(testsupport::ControlCount(dir, 3), 3);
  EXPECT_EQ(dir.Record("KVR04001.DAT", 450, 1)[437], '2');
  EXPECT_EQ(dir.Record("KVR04001.DAT", 450, 2)[437], '1');
  EXPECT_FALSE(dir.Exists("INCSTAT.DAT"));
  EXPECT_FALSE(dir.Exists("KVSORTK.DAT"));

  // The next entry start: the report changed, its comments listed.
  EXPECT_THROW(run.Chain(kEntry, "APPMENU", "1" "4" "42<ENTER><ENTER>" "6"),
               platform::ScriptExhausted);
  EXPECT_TRUE(testsupport::TextAt(run.vc, 1, 2, "KVS04009   NO     42-00"));
  EXPECT_TRUE(testsupport::RowIs(run.vc, 5, "  01-1  SMOKE FROM THE ROOF"));
  EXPECT_TRUE(testsupport::RowIs(run.vc, 6, "  01-2  SECOND PAGE-SECTION"));
}

}  // namespace
