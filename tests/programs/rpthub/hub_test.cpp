// RPTHUB's start, function menu, key search, section menu and hand-overs.
#include <gtest/gtest.h>

#include "platform/mbf.h"
#include "programs/rpthub/rpthub.h"
#include "tests/programs/rpthub/entry_fixture.h"
#include "tests/support/master_fixture.h"
#include "tests/support/screen_match.h"

namespace {

using rpthubtest::AddKeys;
using rpthubtest::Entry;
using rpthubtest::ReportKeys;
using testsupport::RowIs;
using testsupport::TextAt;

using rpthubtest::FireReport;

TEST(FunctionMenu, PaintsKvs04007) {
  Entry e;
  e.RunOut("");
  EXPECT_TRUE(RowIs(e.vc, 1,
                    " KVS04007                      INCIDENT REPORTING"
                    "                     F1 = MENU"));
  EXPECT_TRUE(TextAt(e.vc, 5, 30, "1 - ADD A NEW REPORT"));
  EXPECT_TRUE(TextAt(e.vc, 13, 30, "5 - PRINT A REPORT"));
  EXPECT_TRUE(TextAt(e.vc, 15, 30, "_ - SELECT FUNCTION"));
  EXPECT_TRUE(TextAt(e.vc, 19, 30, "ENTER REPORT NO ______"));
  EXPECT_TRUE(TextAt(e.vc, 20, 36, "EXPOSURE NO   __"));
  EXPECT_EQ(e.CursorRow(), 15);
  EXPECT_EQ(e.CursorCol(), 30);
}

// ENTER on the empty fields gives function 1, report 1, exposure 0: the basic
// incident screen of report 1-00.
TEST(FunctionMenu, EnterOnEmptyFieldsAddsReportOneExposureZero) {
  Entry e;
  e.RunOut("<ENTER><ENTER><ENTER>");
  EXPECT_TRUE(TextAt(e.vc, 1, 2, "KVS04001   NO      1-00"));
  EXPECT_EQ(e.CursorRow(), 3);
  EXPECT_EQ(e.CursorCol(), 6);
}

TEST(FunctionMenu, KeysOfTheFields) {
  struct Case {
    std::string_view keys;
    int row, col;  // where the cursor waits
  };
  for (const Case& c : {
           Case{"<F5>", 15, 30},                      // other function keys: the same field
           Case{"<BS>", 15, 30},                      // field 1 stays at field 1
           Case{"6", 15, 30},                         // out of range
           Case{"4", 19, 46}, Case{"4<BS>", 15, 30},  // back to field 1
           Case{"412<F7>", 19, 46},                   // the typed digits are dropped, same field
           Case{"412<ENTER>", 20, 50}, Case{"412<ENTER><BS>", 19, 46},
           Case{"4-", 19, 46},  // no negative report number
       }) {
    Entry e;
    e.RunOut(c.keys);
    EXPECT_EQ(e.CursorRow(), c.row) << c.keys;
    EXPECT_EQ(e.CursorCol(), c.col) << c.keys;
  }
}

TEST(FunctionMenu, TheKeyLineOfEachField) {
  for (const auto& [keys, line] : {
           // Enter on a field gives the number it keeps, which the menu does
           // not show: function 1 and report 1 at first, what was typed last
           // once a field is asked again; a kept exposure 0 is not named.
           std::pair<std::string_view, std::string_view>{
               "", "1 TO 5 CHOOSES THE FUNCTION  F1 MAIN MENU  ENTER = 1 AGAIN"},
           {"1", "TYPE THE REPORT NUMBER  F1 MAIN MENU  BACKSPACE FUNCTION  ENTER = 1 AGAIN"},
           {"142<ENTER>", "TYPE THE EXPOSURE NUMBER  F1 MAIN MENU  BACKSPACE REPORT NUMBER"},
           {"442<ENTER><BS>",
            "TYPE THE REPORT NUMBER  F1 MAIN MENU  BACKSPACE FUNCTION  ENTER = 42 AGAIN"},
           {"442<ENTER><BS><BS>", "1 TO 5 CHOOSES THE FUNCTION  F1 MAIN MENU  ENTER = 4 AGAIN"},
       }) {
    Entry e;
    e.RunOut(keys);
    EXPECT_EQ(e.vc.KeyLine(), line) << keys;
  }
  Entry e;
  e.RunOut("6");
  EXPECT_EQ(e.vc.Bells(), 1) << "function 6 is refused";
}

TEST(FunctionMenu, F1OnAnyFieldLeavesForTheMainMenu) {
  for (std::string_view keys : {"<F1>", "4<F1>", "442<ENTER><F1>"}) {
    Entry e;
    EXPECT_EQ(e.Run(keys), "APPMENU") << keys;
    EXPECT_FALSE(e.dir.Exists("INCSTAT.DAT")) << keys;
    EXPECT_FALSE(e.HasTicket()) << keys;
  }
}

TEST(FunctionMenu, TheStatisticsWarningOfChangeAndDeleteTransactions) {
  for (std::string_view function : {"2", "3"}) {
    Entry e;
    e.RunOut(function);
    EXPECT_TRUE(
        TextAt(e.vc, 17, 11, "W A R N I N G - The function selected will create a report    "));
    EXPECT_TRUE(TextAt(e.vc, 18, 11, "which will NOT be included in this month's statistics..."));
    EXPECT_TRUE(TextAt(e.vc, 20, 16, "Press 'F5' if you wish to make another selection"));
    EXPECT_TRUE(TextAt(e.vc, 22, 16, "Press 'ENTER' if you wish to continue"));
    EXPECT_EQ(e.CursorRow(), 23);
  }
  // F5 goes back to field 1 with the warning erased; any other key waits;
  // ENTER goes on to the report number.
  Entry back;
  back.RunOut("2x<F1><F5>");
  EXPECT_EQ(back.CursorRow(), 15);
  EXPECT_EQ(back.CursorCol(), 30);
  for (int row : {17, 18, 21, 22}) EXPECT_TRUE(RowIs(back.vc, row, "")) << row;
  EXPECT_TRUE(RowIs(back.vc, 19, "                             ENTER REPORT NO ______"));
  EXPECT_TRUE(RowIs(back.vc, 20, "                                   EXPOSURE NO   __"));
  Entry on;
  on.RunOut("3<ENTER>");
  EXPECT_EQ(on.CursorRow(), 19);
  EXPECT_EQ(on.CursorCol(), 46);
  EXPECT_TRUE(RowIs(on.vc, 20, "                                   EXPOSURE NO   __"));
}

// Function 5 never asks for a report: without a pending sort KVA04007 starts
// at once, without a ticket, and the hand-over record is left as it was.
TEST(FunctionMenu, PrintWithNothingToSortStartsThePrinter) {
  Entry e;
  EXPECT_EQ(e.Run("5"), "KVA04007");
  EXPECT_FALSE(e.HasTicket());
  EXPECT_EQ(e.HandOver().image, records::PackHandOver(records::EmptyHandOver()));
}

TEST(KeySearch, AddingAReportOnFileIsRefused) {
  Entry e;
  e.AddIncident(FireReport(42, 0), true);
  e.AddIncident(FireReport(7, 3), false);  // added since the last sort
  struct Case {
    std::string keys;
    std::string_view message;
  };
  for (const Case& c :
       {Case{AddKeys(42, 0), rpthub::kAlreadyOnFile}, Case{AddKeys(7, 3), rpthub::kAlreadyOnFile},
        Case{"2<ENTER>42<ENTER>0<ENTER>", rpthub::kAlreadyOnFile},
        Case{"3<ENTER>7<ENTER>3<ENTER>", rpthub::kAlreadyOnFile},
        Case{"442<ENTER>1<ENTER>", rpthub::kNotOnFile},
        Case{"4999999<ENTER>", rpthub::kNotOnFile}}) {
    e.vc.Clear();
    const auto bells = e.vc.Bells();
    e.RunOut(c.keys);
    EXPECT_TRUE(TextAt(e.vc, 24, 1, c.message)) << c.keys;
    EXPECT_EQ(e.CursorRow(), 15) << c.keys;
    EXPECT_EQ(e.vc.Bells(), bells + 1) << c.keys;  // the refusal rings once
  }
  EXPECT_EQ(e.IncidentCount(), 2);
}

// A report added in this very run is found by the scan of the records added
// since the last sort.
TEST(KeySearch, AReportAddedInThisRunIsOnFile) {
  Entry e;
  ReportKeys rescue;
  rescue.situation = "31";
  e.RunOut(AddKeys(42, 0) + rescue.All() + "<F1>" + AddKeys(42, 0));
  EXPECT_TRUE(TextAt(e.vc, 24, 1, rpthub::kAlreadyOnFile));
  EXPECT_EQ(e.IncidentCount(), 1);
  Entry f;
  f.RunOut(AddKeys(42, 0) + rescue.All() +
           "<F1>"
           "442<ENTER><ENTER>");
  EXPECT_TRUE(TextAt(f.vc, 3, 34, "FOR NO     42-00"));
}

// The tail scan finds a report added since the last sort; a report of another
// exposure is another key.
TEST(KeySearch, ChangingFindsSortedAndAddedReports) {
  Entry e;
  e.AddIncident(FireReport(42, 1), true);
  e.AddIncident(FireReport(5, 0), false);
  for (const std::string& keys :
       {std::string("442<ENTER>1<ENTER>"), std::string("45<ENTER><ENTER>")}) {
    Entry f;
    f.AddIncident(FireReport(42, 1), true);
    f.AddIncident(FireReport(5, 0), false);
    f.RunOut(keys);
    EXPECT_TRUE(TextAt(f.vc, 1, 2, "KVS04000")) << keys;
  }
  e.RunOut(AddKeys(42, 0));
  EXPECT_TRUE(TextAt(e.vc, 1, 2, "KVS04001   NO     42-00"));
  EXPECT_EQ(e.IncidentCount(), 2);
}

TEST(SectionMenu, ShowsTheReportAndRefusesSections) {
  struct Case {
    std::string mutualAid;
    int situation;
    char section;
    std::string_view result;  // a program, or the message of the refusal
  };
  for (const Case& c : {
           Case{" ", 11, '2', "FIRESECT"},
           Case{" ", 11, '3', "STRUSECT"},
           Case{" ", 12, '3', rpthub::kNotStructureFire},
           Case{"R", 11, '4', "CIVSECT"},
           Case{" ", 31, '5', "FSVCSECT"},
           Case{" ", 11, '6', "NOTESECT"},
           Case{"G", 11, '2', rpthub::kMutualAidGiven},
           Case{"G", 11, '3', rpthub::kMutualAidGiven},
           Case{"G", 12, '3', rpthub::kMutualAidGiven},
           Case{"G", 11, '4', rpthub::kMutualAidGiven},
           Case{"G", 11, '5', rpthub::kMutualAidGiven},
           Case{"G", 11, '6', "NOTESECT"},
       }) {
    Entry e;
    records::IncidentRecord rec = FireReport(42, 1);
    rec.mutualAid = c.mutualAid;
    rec.situationFound1 = c.situation / 10;
    rec.situationFound2 = c.situation % 10;
    e.AddIncident(rec, true);
    const std::string keys = "442<ENTER>1<ENTER>" + std::string(1, c.section);
    const std::string where = c.mutualAid + std::to_string(c.situation) + c.section;
    if (c.result.size() <= 8) {
      EXPECT_EQ(e.Run(keys), c.result) << where;
      const records::HandOverRecord ho = e.HandOver();
      EXPECT_EQ(ho.key, "42    01") << where;
      EXPECT_EQ(ho.recordNo, 1) << where;
      EXPECT_EQ(ho.function, 4) << where;
      EXPECT_EQ(ho.returnCode, 0) << where;
    } else {
      e.RunOut(keys);
      EXPECT_TRUE(TextAt(e.vc, 24, 1, c.result)) << where;
      EXPECT_TRUE(TextAt(e.vc, 1, 2, "KVS04000")) << where;
      EXPECT_TRUE(TextAt(e.vc, 3, 34, "FOR NO     42-01")) << where;
      EXPECT_EQ(e.CursorRow(), 18) << where;
    }
  }
}

// Changing a report hands its date, alarm time and own transaction type to
// the section programs (which copy the type into their records), whatever
// transaction was created before in the same run.
TEST(SectionMenu, AChangedReportHandsOverItsOwnDateTimeAndTransactionType) {
  Entry e;
  records::IncidentRecord rec = FireReport(42, 0, 'C');
  rec.incidentMonth = "07";
  rec.incidentDay = "04";
  rec.incidentYear = "88";
  rec.alarmTime = 2350;
  e.AddIncident(rec, true);
  records::HandOverRecord ho = records::EmptyHandOver();
  ho.transactionType = "D";
  e.SetHandOver(ho);
  EXPECT_EQ(e.Run("442<ENTER><ENTER>4"), "CIVSECT");
  const records::HandOverRecord after = e.HandOver();
  EXPECT_EQ(after.transactionType, "C");
  EXPECT_EQ(after.incidentDate, 70488);
  EXPECT_EQ(after.alarmTime, 2350);
}

TEST(SectionMenu, EnterAndFunctionKeysSelectNothingAndF1GoesBack) {
  Entry e;
  e.AddIncident(FireReport(42, 0), true);
  e.RunOut("442<ENTER><ENTER><ENTER>0<F5><BS>");
  EXPECT_TRUE(TextAt(e.vc, 1, 2, "KVS04000"));
  EXPECT_EQ(e.CursorRow(), 18);
  e.RunOut("442<ENTER><ENTER><F1>");
  EXPECT_TRUE(TextAt(e.vc, 1, 2, "KVS04007"));
  e.RunOut("442<ENTER><ENTER>1");
  EXPECT_TRUE(TextAt(e.vc, 1, 2, "KVS04001   NO 42    -00"));
}

// A section program hands back with return code 1: the section menu of the
// report in the hand-over record, read again from the file.
TEST(Start, BackFromASectionShowsTheSectionMenuOfTheReport) {
  Entry e;
  e.AddIncident(FireReport(3, 0), true);
  records::IncidentRecord rec = FireReport(42, 1);
  rec.mutualAid = "G";  // as a section program may have left it
  e.AddIncident(rec, false);
  records::HandOverRecord ho = records::EmptyHandOver();
  ho.key = "42    01";
  ho.recordNo = 2;
  ho.returnCode = 1;
  ho.function = 1;
  e.SetHandOver(ho);
  e.RunOut("2");
  EXPECT_TRUE(TextAt(e.vc, 3, 34, "FOR NO     42-01"));
  EXPECT_TRUE(TextAt(e.vc, 24, 1, rpthub::kMutualAidGiven));
  const records::HandOverRecord after = e.HandOver();
  EXPECT_EQ(after.returnCode, 0);
  EXPECT_EQ(after.function, 1);  // the function as chosen stays
}

// Leaving writes the hand-over counts into the control record and sorts the
// indexes that need it, one KVSORT run each, the resume code telling RPTHUB
// where the chain stands.
TEST(LeavingChain, SortsEachIndexThatNeedsItThenLeaves) {
  Entry e;
  testsupport::SetControlCount(e.dir, 5, 77);
  records::HandOverRecord ho = records::EmptyHandOver();
  ho.incidentCount = 3;
  ho.civilianCount = 2;
  ho.commentCount = 4;
  ho.fireServiceCount = 1;
  ho.countsCurrent = 1;
  ho.sortPending = 1;
  ho.sortIncidentIndex = 1;
  ho.sortCivilianIndex = 1;
  e.SetHandOver(ho);
  EXPECT_EQ(e.Run("<F1>"), "KVSORT");
  records::SortTicket t = e.Ticket();
  EXPECT_EQ(t.program, "RPTHUB");
  EXPECT_EQ(t.resumeCode, '1');
  EXPECT_EQ(t.fileName, "KVR04001.IDX");
  EXPECT_EQ(t.recordLength, 16);
  for (int n : {1, 2, 3, 4}) {
    EXPECT_EQ(testsupport::ControlCount(e.dir, n), std::vector<float>({3, 2, 4, 1})[n - 1]) << n;
  }
  EXPECT_EQ(testsupport::ControlCount(e.dir, 5), 77);
  EXPECT_EQ(testsupport::ControlCount(e.dir, 6), 20);

  EXPECT_EQ(e.Run(""), "KVSORT");
  t = e.Ticket();
  EXPECT_EQ(t.resumeCode, '2');
  EXPECT_EQ(t.fileName, "KVR04002.IDX");
  EXPECT_EQ(t.recordLength, 19);
  EXPECT_EQ(e.HandOver().sortIncidentIndex, 1);  // the chain rewrites nothing

  EXPECT_EQ(e.Run(""), "APPMENU");
  EXPECT_FALSE(e.HasTicket());
  EXPECT_FALSE(e.dir.Exists("INCSTAT.DAT"));
}

TEST(LeavingChain, AFireServiceIndexIsSortedLastAndKvsortStartsTheMenu) {
  Entry e;
  records::HandOverRecord ho = records::EmptyHandOver();
  ho.sortPending = 1;
  ho.sortFireServiceIndex = 1;
  ho.sortCommentIndex = 1;
  e.SetHandOver(ho);
  EXPECT_EQ(e.Run("<F1>"), "KVSORT");
  EXPECT_EQ(e.Ticket().resumeCode, '3');
  EXPECT_EQ(e.Ticket().fileName, "KVR04003.IDX");
  EXPECT_EQ(e.Run(""), "KVSORT");
  const records::SortTicket t = e.Ticket();
  EXPECT_EQ(t.program, "APPMENU");
  EXPECT_EQ(t.resumeCode, ' ');
  EXPECT_EQ(t.fileName, "KVR04004.IDX");
  EXPECT_EQ(t.recordLength, 19);
  EXPECT_TRUE(e.dir.Exists("INCSTAT.DAT"));
}

TEST(PrintChain, SortsBeforePrintingAndComesBackToTheSectionMenu) {
  Entry e;
  e.AddIncident(FireReport(42, 0), false);
  records::HandOverRecord ho = records::EmptyHandOver();
  ho.key = "42    00";
  ho.recordNo = 1;
  ho.function = 1;
  ho.incidentCount = 1;
  ho.countsCurrent = 1;
  ho.sortPending = 1;
  ho.sortIncidentIndex = 1;
  ho.sortFireServiceIndex = 1;
  e.SetHandOver(ho);
  EXPECT_EQ(e.Run("5"), "KVSORT");
  EXPECT_EQ(e.Ticket().resumeCode, '4');
  EXPECT_EQ(e.Ticket().fileName, "KVR04001.IDX");
  EXPECT_EQ(testsupport::ControlCount(e.dir, 1), 1);
  EXPECT_EQ(e.HandOver().sortIncidentIndex, 0);
  EXPECT_EQ(e.HandOver().sortFireServiceIndex, 1);

  EXPECT_EQ(e.Run(""), "KVSORT");
  EXPECT_EQ(e.Ticket().resumeCode, '7');
  EXPECT_EQ(e.Ticket().fileName, "KVR04004.IDX");
  EXPECT_EQ(e.HandOver().sortFireServiceIndex, 0);

  EXPECT_EQ(e.Run(""), "KVA04007");
  const records::SortTicket t = e.Ticket();
  EXPECT_EQ(t.resumeCode, '8');
  EXPECT_EQ(t.program, "");
  EXPECT_EQ(t.fileName, "");
  EXPECT_EQ(t.recordLength, 0);
  EXPECT_EQ(e.HandOver().sortPending, 1);

  EXPECT_EQ(rpthubtest::PrinterStandIn(e.session), "RPTHUB");
  e.RunOut("");
  EXPECT_TRUE(TextAt(e.vc, 3, 34, "FOR NO     42-00"));
  // The next leaving chain finds nothing left to sort.
  EXPECT_EQ(e.Run("<F1><F1>"), "APPMENU");
  EXPECT_FALSE(e.dir.Exists("INCSTAT.DAT"));
}

TEST(Start, ATicketWithAnotherCodeIsDeletedAndIgnored) {
  for (char code : {' ', '8', '9', 'A'}) {
    Entry e;
    e.SetTicket(code);
    e.RunOut("");
    EXPECT_FALSE(e.HasTicket()) << code;
    EXPECT_TRUE(TextAt(e.vc, 1, 2, "KVS04007")) << code;
  }
  Entry empty;
  empty.dir.Write("KVSORTK.DAT", "");
  empty.RunOut("");
  EXPECT_FALSE(empty.HasTicket());
}

// Counts from the hand-over record when it says they are newer, otherwise
// from the control record.
TEST(Start, TakesTheCountsFromTheHandOverOrTheControlRecord) {
  for (int current : {0, 1}) {
    Entry e;
    testsupport::SetControlCount(e.dir, 1, 5);
    testsupport::SetControlCount(e.dir, 2, 6);
    records::HandOverRecord ho = records::EmptyHandOver();
    ho.incidentCount = 8;
    ho.civilianCount = 9;
    ho.countsCurrent = current;
    e.SetHandOver(ho);
    EXPECT_EQ(e.Run("<F1>"), "APPMENU");
    EXPECT_EQ(testsupport::ControlCount(e.dir, 1), current ? 8 : 5);
    EXPECT_EQ(testsupport::ControlCount(e.dir, 2), current ? 9 : 6);
  }
}

// A section program that adds nothing leaves the hand-over as RPTHUB wrote
// it: the counts of the reports added earlier in this run still reach the
// control record.
TEST(Start, CountsOfThisRunSurviveASectionThatAddsNothing) {
  Entry e;
  EXPECT_EQ(e.Run(AddKeys(42, 0) + ReportKeys().All()), "FIRESECT");
  rpthubtest::StructureSectionStandIn(e.session);
  EXPECT_EQ(e.Run("6"), "NOTESECT");
  rpthubtest::SectionStandIn(e.session);
  EXPECT_EQ(e.Run("<F1><F1>"), "KVSORT");
  EXPECT_EQ(testsupport::ControlCount(e.dir, 1), 1);
}

TEST(MissingRecords, NoHandOverRecordIsReportedAndTheIndexesAreSortedBeforeTheMenu) {
  Entry e;
  e.AddIncident(FireReport(9, 0), true);
  e.AddIncident(FireReport(4, 0), false);  // an addition the lost hand-over record counted
  e.dir.Write("INCSTAT.DAT", "");
  e.RunOut("x");
  EXPECT_TRUE(TextAt(e.vc, 24, 1, rpthub::kHandOverMissing));
  EXPECT_EQ(e.dir.Read("INCSTAT.DAT"), "");
  EXPECT_EQ(e.Run("<ENTER>"), "KVSORT");
  EXPECT_EQ(e.Ticket().resumeCode, '1');
  EXPECT_EQ(testsupport::ControlCount(e.dir, 1), 2);
  EXPECT_EQ(testsupport::ControlCount(e.dir, 6), 20);
  // Resumed after the sort, it leaves for the main menu.
  EXPECT_EQ(e.Run(""), "APPMENU");
  EXPECT_FALSE(e.dir.Exists("INCSTAT.DAT"));

  // Nothing to sort: straight to the menu after the message.
  Entry clean;
  clean.AddIncident(FireReport(9, 0), true);
  std::filesystem::remove(clean.dir.path() / "INCSTAT.DAT");
  EXPECT_EQ(clean.Run("<ENTER>"), "APPMENU");
  EXPECT_FALSE(clean.dir.Exists("INCSTAT.DAT"));
  EXPECT_EQ(testsupport::ControlCount(clean.dir, 1), 1);
}

TEST(MissingRecords, AReportMissingOnReturnFromASectionIsReported) {
  Entry e;
  e.AddIncident(FireReport(42, 0), false);
  records::HandOverRecord ho = records::EmptyHandOver();
  ho.key = "42    00";
  ho.recordNo = 2;  // beyond the end of KVR04001.DAT
  ho.returnCode = 1;
  ho.incidentCount = 1;
  ho.countsCurrent = 1;
  ho.sortPending = 1;
  ho.sortIncidentIndex = 1;
  e.SetHandOver(ho);
  e.RunOut("");
  EXPECT_TRUE(TextAt(e.vc, 24, 1, rpthub::kIncidentMissing));
  EXPECT_EQ(e.Run("<ENTER>"), "KVSORT");
  EXPECT_EQ(e.Ticket().resumeCode, '1');
  EXPECT_EQ(testsupport::ControlCount(e.dir, 1), 1);
  EXPECT_EQ(e.Run(""), "APPMENU");
  EXPECT_EQ(e.IncidentCount(), 1);
}

}  // namespace
