// KVA04007: the selection screen, the lookups, DATA CORRECT, the print runs
// with their form feeds and headings, and the way back to RPTHUB.
#include "programs/kva04007/kva04007.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <memory>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/line_printer.h"
#include "platform/pdf_document.h"
#include "platform/print_job.h"
#include "platform/progress.h"
#include "programs/kva04007/layouts.h"
#include "programs/kva04007/master_tables.h"
#include "programs/kva04007/printing.h"
#include "records/casualty.h"
#include "records/comment.h"
#include "records/department.h"
#include "records/handover.h"
#include "records/sort_ticket.h"
#include "tests/programs/kva04007/print_fixture.h"
#include "tests/support/key_line_walk.h"
#include "tests/support/master_fixture.h"
#include "tests/support/pdf_text.h"
#include "tests/support/screen_match.h"

namespace {

using printtest::Comment;
using printtest::PrintData;
using testsupport::FilledIncident;
using testsupport::RowIs;
using testsupport::ScreenIs;
using testsupport::TextAt;

const std::string kFF(1, '\f');

// The expected printouts are built with this department, so it has to agree with the one PrintData
// puts on file, or the comparisons of whole jobs fail.
records::DepartmentRecord Department() {
  return records::MakeDepartment("12345", "NORTH COUNTY FIRE DISTRICT");
}

// The printouts the layouts give for the fixture's records.
std::string IncidentText(const records::IncidentRecord& r) {
  // The layout is called directly, with tables held in memory and not read from the master file. A
  // comparison with a job therefore pins which records are printed, in what order and with which
  // form feeds, while the layout itself is taken as given.
  printtest::FixtureCodeTables tables(printtest::Tables());
  platform::LinePrinter lp;
  kva04007::PrintIncidentReport(lp, r, Department(), tables);
  return lp.Bytes();
}

// The incident supplies the incident date and may be null, which stands for a casualty whose
// report is not on file.
std::string CivilianText(const records::CivilianCasualty& c, const records::IncidentRecord* i) {
  printtest::FixtureCodeTables tables(printtest::Tables());
  platform::LinePrinter lp;
  kva04007::PrintCivilianCasualtyReport(lp, c, i, Department(), tables);
  return lp.Bytes();
}

std::string FireServiceText(const records::FireServiceCasualty& s) {
  printtest::FixtureCodeTables tables(printtest::Tables());
  platform::LinePrinter lp;
  kva04007::PrintFireServiceCasualtyReport(lp, s, Department(), tables);
  return lp.Bytes();
}

// The key is passed beside the incident, and the type is the transaction type of the comment
// record: blank by default, 'C' for the comments of report 4712.
std::string HeadingText(const records::IncidentRecord* incident, std::string_view key,
                        char type = ' ') {
  platform::LinePrinter lp;
  kva04007::PrintCommentHeading(lp, key, incident, type, Department());
  return lp.Bytes();
}

// Gives the page-section alone. Headings and form feeds are added by the caller, so that a test
// spells out where they belong.
std::string SectionText(const records::CommentRecord& c) {
  platform::LinePrinter lp;
  kva04007::PrintCommentSection(lp, c);
  return lp.Bytes();
}

const std::string kReport4711 = records::ReportKey(4711, 0);
const std::string kReport4712 = records::ReportKey(4712, 0);

// Three reports written out of key order.
std::vector<records::IncidentRecord> ThreeReports() {
  // The file order is 4711, 900, 4712, while the key order is 4711, 4712, 900, because '4' sorts
  // before '9'. Tests therefore expect reports[0], reports[2], reports[1].
  records::IncidentRecord second = FilledIncident(4712);
  second.transactionType = "C";
  // "900   00" sorts last: keys compare byte by byte.
  records::IncidentRecord third = FilledIncident(900);
  third.situationFound1 = 3;
  return {FilledIncident(4711), third, second};
}

// --- the screen ---------------------------------------------------------------------

TEST(SelectionScreen, KVS04010AndItsTextsAsTheChoicesAreMade) {
  PrintData d;
  // RunOut leaves the program waiting when the keys are used up, so that the screen and the cursor
  // can be read. Run below plays on until the program hands over, and gives the name of the next
  // one.
  d.RunOut("");
  // clang-format off
  EXPECT_TRUE(ScreenIs(d.vc, {
      "KVS04010                          PRINT REPORTS                       F1 = MENU",
      "",
      "                              1 - INCIDENT REPORT",
      "",
      "                              2 - CIVILIAN CASUALTY",
      "",
      "                              3 - FIRE SERVICE CASUALTY",
      "",
      "                              4 - ADDITIONAL COMMENTS",
      "",
      "                              _ - SELECT TYPE",
  }));
  // clang-format on
  EXPECT_EQ(d.CursorRow(), 11);
  // The blank to be filled stands after 30 spaces, and columns count from 1, which gives 31.
  EXPECT_EQ(d.CursorCol(), 31);

  EXPECT_EQ(d.Run("<F1>"), "RPTHUB");
}

TEST(SelectionScreen, FunctionTextsAfterTheTypeAndTheNumbersAfterFunctionTwo) {
  PrintData d;
  d.RunOut("2");
  // clang-format off
  EXPECT_TRUE(ScreenIs(d.vc, {
      "KVS04010                          PRINT REPORTS                       F1 = MENU",
      "",
      "                              1 - INCIDENT REPORT",
      "",
      "                              2 - CIVILIAN CASUALTY",
      "",
      "                              3 - FIRE SERVICE CASUALTY",
      "",
      "                              4 - ADDITIONAL COMMENTS",
      "",
      "                              2 - SELECT TYPE",
      "",
      "",
      "                              1 - ALL REPORTS",
      "",
      "                              2 - PRINT SELECTED REPORT",
      "",
      "                              _ - SELECT FUNCTION",
  }));
  // clang-format on
  EXPECT_EQ(d.CursorRow(), 18);

  // Type 2 and function 2 bring up the incident, casualty and comment page lines together,
  // although a civilian casualty needs no comment page.
  PrintData e;
  e.RunOut("22");
  // clang-format off
  EXPECT_TRUE(ScreenIs(e.vc, {
      "KVS04010                          PRINT REPORTS                       F1 = MENU",
      "",
      "                              1 - INCIDENT REPORT",
      "",
      "                              2 - CIVILIAN CASUALTY",
      "",
      "                              3 - FIRE SERVICE CASUALTY",
      "",
      "                              4 - ADDITIONAL COMMENTS",
      "",
      "                              2 - SELECT TYPE",
      "",
      "",
      "                              1 - ALL REPORTS",
      "",
      "                              2 - PRINT SELECTED REPORT",
      "",
      "                              2 - SELECT FUNCTION",
      "",
      "                              INCIDENT NO  ______ EXP __",
      "                              CASUALTY NO     ___",
      "                              COMMENT PAGE     __",
  }));
  // clang-format on
  EXPECT_EQ(e.CursorRow(), 20);
  // The row has 30 spaces and the 13 characters of "INCIDENT NO  " before the first blank, so the
  // cursor stands in column 44.
  EXPECT_EQ(e.CursorCol(), 44);

  // All reports need no number, so function 1 skips rows 20 to 22 and goes straight to the
  // question on row 24.
  PrintData f;
  f.RunOut("11");
  // clang-format off
  EXPECT_TRUE(ScreenIs(f.vc, {
      "KVS04010                          PRINT REPORTS                       F1 = MENU",
      "",
      "                              1 - INCIDENT REPORT",
      "",
      "                              2 - CIVILIAN CASUALTY",
      "",
      "                              3 - FIRE SERVICE CASUALTY",
      "",
      "                              4 - ADDITIONAL COMMENTS",
      "",
      "                              1 - SELECT TYPE",
      "",
      "",
      "                              1 - ALL REPORTS",
      "",
      "                              2 - PRINT SELECTED REPORT",
      "",
      "                              1 - SELECT FUNCTION",
      "", "", "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
  EXPECT_EQ(f.CursorCol(), 50);
}

struct FieldCase {
  const char* name;
  const char* keys;
  int row;
  int col;
};

// Where the cursor waits after the keys: zeros, Backspace and keys that are
// no answer keep it on the field or lead back.
TEST(SelectionScreen, ZeroIsAskedAgainAndBackspaceLeadsBack) {
  // The key strings run through the fields without separators. "224711<ENTER>00<BS>" is type 2,
  // function 2, report 4711, exposure 00, then Backspace on the casualty number. Enter ends the
  // report number because 4711 is shorter than its six places, while the two digits of the
  // exposure end that field by themselves.
  const std::vector<FieldCase> cases = {
      {"type 0 is asked again", "0", 11, 31},
      {"Enter on the empty type is asked again", "<ENTER>", 11, 31},
      {"Backspace on the type stays", "<BS>", 11, 31},
      {"F2 on the type stays", "<F2>", 11, 31},
      {"function 0 is asked again", "10", 18, 31},
      {"Backspace on the function: back to the type", "1<BS>", 11, 31},
      {"Backspace on the report number: back to the function", "12<BS>", 18, 31},
      {"Backspace on the exposure: back to the report number", "124711<ENTER><BS>", 20, 44},
      {"Backspace on the casualty number: back to the report number", "224711<ENTER>00<BS>", 20,
       44},
      {"Backspace on the comment page: back to the report number", "424711<ENTER>00<BS>", 20, 44},
      {"the minus key is no answer", "1-", 18, 31},
  };
  // A new PrintData for each case keeps earlier answers out of it; after a print they would be
  // offered again on Enter.
  for (const FieldCase& c : cases) {
    PrintData d;
    d.Incidents({FilledIncident(4711)});
    d.Comments({Comment(kReport4711, 11)});
    d.RunOut(c.keys);
    EXPECT_EQ(d.CursorRow(), c.row) << c.name;
    EXPECT_EQ(d.CursorCol(), c.col) << c.name;
  }
}

// --- the way back -----------------------------------------------------------------

TEST(Exit, FOneOnAnyNumericFieldReturnsToRptHubWithTheReturnCodeOfTheTicket) {
  // In the ticket field 0 is the null character, not the digit '0', and means that no ticket is
  // written.
  struct Case {
    const char* name;
    const char* keys;
    char ticket;  // 0: none
    int returnCodeBefore;
    int returnCodeAfter;
  };
  // Ticket '8' turns the return code into 9, another ticket turns it into 0, and without a ticket
  // the code stays as it was. The exposure case shows the second rule: it starts at 1, has ticket
  // '4' and ends at 0.
  const std::vector<Case> cases = {
      {"type, no ticket: unchanged", "<F1>", 0, 1, 1},
      {"type, no ticket: unchanged 0", "<F1>", 0, 0, 0},
      {"function, ticket 8", "1<F1>", '8', 0, 9},
      {"report number, ticket 8", "12<F1>", '8', 1, 9},
      {"exposure, another ticket", "124711<ENTER><F1>", '4', 1, 0},
      {"casualty number, ticket 8", "224711<ENTER>00<F1>", '8', 0, 9},
      {"comment page, ticket 8", "424711<ENTER>00<F1>", '8', 0, 9},
  };
  for (const Case& c : cases) {
    PrintData d;
    d.Incidents({FilledIncident(4711)});
    records::HandOverRecord ho = records::EmptyHandOver();
    ho.returnCode = c.returnCodeBefore;
    // The key is set beforehand to show that leaving changes the return code and keeps the report
    // in hand.
    ho.key = kReport4711;
    d.SetHandOver(ho);
    if (c.ticket != 0) d.Ticket(c.ticket);
    EXPECT_EQ(d.Run(c.keys), "RPTHUB") << c.name;
    const records::HandOverRecord after = d.HandOver();
    EXPECT_EQ(after.returnCode, c.returnCodeAfter) << c.name;
    EXPECT_EQ(after.key, kReport4711) << c.name;
    // The ticket has to be gone after leaving, whatever its type, and the check holds as well for
    // the cases that never had one.
    EXPECT_FALSE(d.HasTicket()) << c.name;
    EXPECT_TRUE(d.Printouts().empty()) << c.name;
  }
}

TEST(Exit, AMissingRecordIsSaidAndNothingIsPrinted) {
  {
    PrintData d;
    d.Incidents({FilledIncident(4711)});
    // Here the department file exists but is empty, while the next block removes it. Enter answers
    // the message, and the way out is the usual one: ticket '8' gives return code 9.
    d.dir.Write(platform::kDepartmentName, "");
    d.Ticket('8');
    EXPECT_EQ(d.Run("<ENTER>"), "RPTHUB");
    // The dump may hold nothing but spaces and line ends, which means that the message was cleared
    // before the return to RPTHUB.
    EXPECT_TRUE(d.vc.Dump().find_first_not_of(" \n") == std::string::npos) << d.vc.Dump();
    const records::HandOverRecord after = d.HandOver();
    EXPECT_EQ(after.returnCode, 9);
    EXPECT_TRUE(d.Printouts().empty());
  }
  {
    PrintData d;
    // A result of 0 proves that the file was there and has been removed. Otherwise the check at
    // the end, that the program does not create it, would say nothing.
    EXPECT_EQ(std::remove((d.dir.path() / platform::kDepartmentName).c_str()), 0);
    d.RunOut("");
    EXPECT_TRUE(TextAt(d.vc, 24, 1, kva04007::kNoDepartment));
    EXPECT_FALSE(d.dir.Exists(platform::kDepartmentName));  // never created
  }
  {
    PrintData d;
    EXPECT_EQ(std::remove((d.dir.path() / platform::kControlName).c_str()), 0);
    d.RunOut("");
    EXPECT_TRUE(TextAt(d.vc, 24, 1, kva04007::kNoControlRecord));
  }
  {
    // Without a hand-over record: straight back, RPTHUB says so.
    PrintData d;
    d.dir.Write(platform::kHandOverName, "");
    d.Ticket('8');
    // With no keys at all the run already ends in RPTHUB, so the program shows nothing that waits
    // for an answer. The ticket is removed on this path too.
    EXPECT_EQ(d.Run(""), "RPTHUB");
    EXPECT_FALSE(d.HasTicket());
    EXPECT_TRUE(d.Printouts().empty());
  }
}

// --- lookups and DATA CORRECT -------------------------------------------------------

TEST(Lookups, AReportCasualtyOrPageNotOnFileIsSaidAndAskedAgain) {
  struct Case {
    const char* name;
    const char* keys;
    std::string_view message;
    int row;
    int col;
  };
  // A wrong report or exposure sends the cursor back to the report number, because the two form
  // one key. A wrong casualty or page is asked again by itself, with the report kept.
  // "224711<ENTER>00002" reads as type 2, function 2, report 4711, exposure 00, casualty 002.
  const std::vector<Case> cases = {
      {"report", "129999<ENTER>00", kva04007::kInvalidReport, 20, 44},
      {"exposure", "124711<ENTER>01", kva04007::kInvalidReport, 20, 44},
      {"civilian casualty", "224711<ENTER>00002", kva04007::kInvalidCasualty, 21, 47},
      {"fire-service casualty numbered like a civilian", "324711<ENTER>00001",
       kva04007::kInvalidCasualty, 21, 47},
      {"comment page", "424711<ENTER>0002", kva04007::kInvalidPage, 22, 48},
  };
  for (const Case& c : cases) {
    PrintData d;
    d.Incidents({FilledIncident(4711)});
    // Casualty 1 is a civilian and casualty 2 a fire fighter. Asking for civilian 2 or fire
    // fighter 1 must fail even though the number exists for the other kind.
    d.Civilians({printtest::Civilian(kReport4711, 1)});
    d.FireFighters({printtest::FireFighter(kReport4711, 2)});
    // Number 11 is page 1, section 1, so page 02 of the case above is not on file although the
    // report has comments.
    d.Comments({Comment(kReport4711, 11)});
    d.RunOut(c.keys);
    EXPECT_TRUE(TextAt(d.vc, 24, 1, c.message)) << c.name;
    EXPECT_EQ(d.vc.Bells(), 1) << c.name;
    EXPECT_EQ(d.CursorRow(), c.row) << c.name;
    EXPECT_EQ(d.CursorCol(), c.col) << c.name;
  }
  // The next lookup clears the message.
  PrintData d;
  d.Incidents({FilledIncident(4711)});
  // The 00 after the first Enter is the exposure of 9999 and completes the failing lookup. Then
  // 4711, Enter and 00 answer the fields again, and this lookup succeeds.
  d.RunOut("129999<ENTER>004711<ENTER>00");
  // The whole row is compared, so a remnant of the longer or shorter message to the left of the
  // question would fail the test.
  EXPECT_TRUE(RowIs(d.vc, 24, std::string(30, ' ') + "DATA CORRECT (Y/N) _"));
}

TEST(DataCorrect, TheFirstTimeEnterAsksAgainAfterwardsItConfirmsAgain) {
  PrintData d;
  d.Incidents({FilledIncident(4711)});
  // Enter and F1 alone the first time ask again; "Y" prints; then Enter on
  // the type, the function and DATA CORRECT prints again.
  d.RunOut("11<ENTER><F1>");
  // F1 leaves from the numeric fields only. On this question it is no answer, so the cursor stays
  // on row 24.
  EXPECT_TRUE(d.Printouts().empty());
  EXPECT_EQ(d.CursorRow(), 24);
  PrintData e;
  e.Incidents({FilledIncident(4711)});
  // Y prints the first job. The next three Enters repeat type, function and Y, which prints the
  // second. The last two repeat type and function, and N then answers the question.
  e.RunOut("11<ENTER><F1>Y<ENTER><ENTER><ENTER><ENTER><ENTER>N");
  EXPECT_EQ(e.Jobs().size(), 2u);
  // "N" printed nothing and shows the screen again, the cursor on the type.
  EXPECT_EQ(e.CursorRow(), 11);
  // Row 14 held "1 - ALL REPORTS". Its being empty shows that the screen was painted anew, not
  // just the cursor moved.
  EXPECT_TRUE(RowIs(e.vc, 14, ""));
}

// --- print runs -------------------------------------------------------------------

TEST(PrintAll, IncidentReportsInKeyOrderSeparatedByFormFeedsAndEndedByOne) {
  PrintData d;
  const auto reports = ThreeReports();
  d.Incidents(reports);
  d.RunOut("11Y");
  const auto jobs = d.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  // The form feed after the last report belongs to this job, so that the next job starts on a
  // fresh sheet without one of its own.
  EXPECT_EQ(jobs[0], IncidentText(reports[0]) + kFF + IncidentText(reports[2]) + kFF +
                         IncidentText(reports[1]) + kFF);
  // The screen again, with the result on the message line.
  EXPECT_TRUE(TextAt(d.vc, 1, 1, "KVS04010"));
  EXPECT_TRUE(RowIs(d.vc, 24, platform::kPrinted));
  const auto names = d.Printouts();
  // One job leaves a PDF and a text file with the same stem. The names come in sorted order, which
  // puts ".pdf" before ".txt".
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(names[0].ends_with("-001-INCIDENT.pdf")) << names[0];
  EXPECT_TRUE(names[1].ends_with("-001-INCIDENT.txt")) << names[1];
}

// The PDF beside the text file of "all incident reports": one page per
// report, each line of the report on its own line of the page at the
// columns the text file gives it.
TEST(PrintAll, ThePdfShowsEveryReportOnAPageOfItsOwnWithTheSameLines) {
  PrintData d;
  const auto reports = ThreeReports();
  d.Incidents(reports);
  d.RunOut("11Y");
  const auto names = d.Printouts();
  ASSERT_EQ(names.size(), 2u);
  ASSERT_TRUE(names[0].ends_with(".pdf")) << names[0];
  const auto pages = testsupport::PdfPages(d.dir.path() / "PRINTOUT" / names[0]);
  const std::vector<std::string> expected = {IncidentText(reports[0]), IncidentText(reports[2]),
                                             IncidentText(reports[1])};
  // Three reports must give three pages: the form feed that ends the job may not add an empty
  // fourth one.
  ASSERT_EQ(pages.size(), expected.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const auto report = platform::Pages(expected[i]);
    // A report that ran over onto a second page would break the pairing of pages[i] with
    // expected[i], so this is checked before the lines are compared.
    ASSERT_EQ(report.size(), 1u) << "page " << i + 1;
    EXPECT_EQ(testsupport::Trimmed(pages[i]), testsupport::Trimmed(report[0])) << "page " << i + 1;
  }
  // Line 4 of the first report: the report number at column 9, the
  // in-service time at column 76.
  ASSERT_GE(pages[0].size(), 3u);
  EXPECT_EQ(testsupport::Trimmed(pages[0])[2].substr(0, 15), " INC NO 4711   ");
  // Strings count from 0, so index 75 is column 76. In the same way the report number follows the
  // eight characters of " INC NO " and begins in column 9.
  EXPECT_EQ(testsupport::Trimmed(pages[0])[2].substr(75), "11:30");
}

TEST(PrintAll, EachRunIsAJobOfItsOwnStartingWithoutAFormFeed) {
  PrintData d;
  const auto reports = ThreeReports();
  d.Incidents(reports);
  // The casualty of 4712 is written first, but the job must begin with that of 4711: the key
  // decides, not the place in the file or the casualty number.
  d.FireFighters({printtest::FireFighter(kReport4712, 1), printtest::FireFighter(kReport4711, 2)});
  // Both runs happen in one session. After the first Y the program is back on the type, where the
  // 3 replaces the 1 that Enter would repeat.
  d.RunOut("11Y31Y");
  const auto jobs = d.Jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_FALSE(jobs[0].starts_with(kFF));
  EXPECT_EQ(jobs[1], FireServiceText(printtest::FireFighter(kReport4711, 2)) + kFF +
                         FireServiceText(printtest::FireFighter(kReport4712, 1)) + kFF);
  // The names sort in the order of the jobs.
  const auto names = d.Printouts();
  // Two files for each of two jobs: indexes 0 and 1 belong to the first, 2 and 3 to the second,
  // and the text file is the odd one.
  ASSERT_EQ(names.size(), 4u);
  EXPECT_TRUE(names[1].ends_with("-INCIDENT.txt")) << names[1];
  EXPECT_TRUE(names[3].ends_with("-FIRESVC.txt")) << names[3];
}

TEST(PrintAll, CivilianReportsFollowOneAnotherWithoutFormFeeds) {
  PrintData d;
  const auto reports = ThreeReports();
  d.Incidents(reports);
  // Casualty 1 of report 5000, which is not on file: its incident date is
  // left blank, never another report's.
  const auto a = printtest::Civilian(kReport4711, 1);
  const auto b = printtest::Civilian(records::ReportKey(5000, 0), 1);
  const auto c = printtest::Civilian(kReport4711, 3);
  // The file order is b, c, a and the printed order a, c, b: by report key first, then by casualty
  // number within the report.
  d.Civilians({b, c, a});
  d.RunOut("21Y");
  const auto jobs = d.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  // The only form feed is the one that ends the job. The null incident for b stands for the
  // missing report 5000, and would expose a date carried over from 4711.
  EXPECT_EQ(jobs[0], CivilianText(a, &reports[0]) + CivilianText(c, &reports[0]) +
                         CivilianText(b, nullptr) + kFF);
}

// Printing many reports shows on row 25 how far it has got, from the first
// report to the last, and clears the row when the reports are printed.
TEST(PrintAll, ManyReportsShowTheirProgressOnRow25) {
  PrintData d;
  d.Incidents(ThreeReports());
  std::vector<records::CivilianCasualty> many;
  // The number of casualties is taken from the program's own constant, so the test still reaches
  // the bar if that constant is changed.
  for (int n = 1; n <= kva04007::kProgressReports; ++n) {
    many.push_back(printtest::Civilian(kReport4711, n));
  }
  d.Civilians(many);
  d.RunOut("21Y");
  const std::vector<std::string>& shown = d.vc.StatusShown();
  // At least three entries are needed for a start, a full bar and the clearing. The check also
  // keeps the index size() - 2 below within range.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.front(), platform::ProgressText(0, kva04007::kProgressReports));
  EXPECT_EQ(shown[shown.size() - 2],
            platform::ProgressText(kva04007::kProgressReports, kva04007::kProgressReports));
  EXPECT_EQ(shown.back(), "");
  // StatusShown is the history of row 25, while Status is what stands there now. Both must end
  // empty.
  EXPECT_EQ(d.vc.Status(), "");
  EXPECT_TRUE(RowIs(d.vc, 24, platform::kPrinted));
}

// The PDF of a job of many pages, made after the reports are laid out,
// shows its own bar on row 25 over the pages as they are written, and
// clears the row.
TEST(PrintAll, ThePdfOfManyPagesShowsItsProgressOnRow25) {
  PrintData d;
  d.Incidents(ThreeReports());
  std::vector<records::FireServiceCasualty> many;  // a page each
  // Fire-service reports are separated by form feeds, so this many casualties make the same number
  // of pages. Civilian reports follow one another without them and would not.
  for (int n = 1; n <= kva04007::kProgressPages; ++n) {
    many.push_back(printtest::FireFighter(kReport4711, n));
  }
  d.FireFighters(many);
  d.RunOut("31Y");
  const std::vector<std::string>& shown = d.vc.StatusShown();
  const long pages = kva04007::kProgressPages;
  // The laying out, then the PDF: each bar from nothing to all, then cleared.
  const auto pdfStart = std::find(shown.rbegin(), shown.rend(), platform::ProgressText(0, pages));
  // Reports and pages are equal in number here, so both bars open with the same text. Searching
  // from the end finds the later opening, that of the PDF, and a second one further back must
  // belong to the laying out.
  ASSERT_NE(pdfStart, shown.rend());
  ASSERT_NE(std::find(pdfStart + 1, shown.rend(), platform::ProgressText(0, pages)), shown.rend())
      << "one bar only";
  // In a reverse iterator, + 1 is the entry shown just before. The check above has found an
  // earlier bar, so that entry exists.
  EXPECT_EQ(*(pdfStart + 1), "") << "the bar of the laying out is cleared first";
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2], platform::ProgressText(pages, pages));
  EXPECT_EQ(shown.back(), "");
  const auto names = d.Printouts();
  ASSERT_EQ(names.size(), 2u);
  // The count is exact, so the closing form feed must not add a blank page to the PDF.
  EXPECT_EQ(testsupport::PdfPageCount(d.dir.path() / "PRINTOUT" / names[0]), pages);
}

// Seven page-sections of report 4711 and two of 4712: headings before the
// first, fourth and seventh of 4711 and the first of 4712, each but the
// first after a form feed.
TEST(PrintAll, CommentHeadingsBeforeTheFirstFourthAndSeventhPageSection) {
  PrintData d;
  const auto reports = ThreeReports();
  d.Incidents(reports);
  std::vector<records::CommentRecord> sections;
  for (int n = 1; n <= 7; ++n)
    sections.push_back(Comment(kReport4711, records::PageSectionNumber(n)));
  sections.push_back(Comment(kReport4712, 11, 'C'));
  sections.push_back(Comment(kReport4712, 12, 'C'));
  // Written out of key order.
  std::swap(sections[0], sections[8]);
  // After the swap the file begins with section 12 of report 4712 and ends with the first section
  // of 4711, so the printed order has to come from the keys.
  d.Comments(sections);
  d.RunOut("41Y");
  const auto jobs = d.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  const records::IncidentRecord& r4711 = reports[0];
  const records::IncidentRecord& r4712 = reports[2];
  // Rebuilds a section exactly as it was filed: those of 4712 carry transaction type 'C', those of
  // 4711 a blank.
  const auto S = [&](const std::string& key, int n) {
    return SectionText(Comment(key, records::PageSectionNumber(n), key == kReport4712 ? 'C' : ' '));
  };
  // Seven sections fall into groups of 3, 3 and 1, each under a repeated heading. Report 4712
  // starts a heading of its own although the last group of 4711 has room left, and one form feed
  // ends the job.
  const std::string expected =
      HeadingText(&r4711, kReport4711) + S(kReport4711, 1) + S(kReport4711, 2) + S(kReport4711, 3) +
      kFF + HeadingText(&r4711, kReport4711) + S(kReport4711, 4) + S(kReport4711, 5) +
      S(kReport4711, 6) + kFF + HeadingText(&r4711, kReport4711) + S(kReport4711, 7) + kFF +
      HeadingText(&r4712, kReport4712, 'C') + S(kReport4712, 1) + S(kReport4712, 2) + kFF;
  EXPECT_EQ(jobs[0], expected);
  // The expected text above comes from the layout functions themselves. Comparing the job with a
  // stored file also catches a change in the layout, which would alter both sides of the first
  // comparison alike.
  printtest::ExpectGolden("comments_seven_sections.txt", jobs[0]);
}

TEST(PrintSelected, OneReportOfEachKindThenAFormFeed) {
  PrintData d;
  const auto reports = ThreeReports();
  d.Incidents(reports);
  const auto civilian = printtest::Civilian(kReport4711, 1);
  const auto fireFighter = printtest::FireFighter(kReport4711, 2);
  d.Civilians({civilian});
  d.FireFighters({fireFighter});
  // Page 1 holds sections 1 and 3; page 2 section 1.
  d.Comments({Comment(kReport4711, 13), Comment(kReport4711, 21), Comment(kReport4711, 11)});
  // Four runs in one session, one line for each type. The last reads as type 4, function 2, report
  // 4711, exposure 00, page 01 and Y.
  d.RunOut(
      "124712<ENTER>00Y"
      "224711<ENTER>00001Y"
      "324711<ENTER>00002Y"
      "424711<ENTER>0001Y");
  const auto jobs = d.Jobs();
  ASSERT_EQ(jobs.size(), 4u);
  EXPECT_EQ(jobs[0], IncidentText(reports[2]) + kFF);
  EXPECT_EQ(jobs[1], CivilianText(civilian, &reports[0]) + kFF);
  EXPECT_EQ(jobs[2], FireServiceText(fireFighter) + kFF);
  // Page 1 gives sections 11 and 13 in key order, though 13 was filed first. The missing section
  // 12 leaves no gap, and 21 belongs to page 2 and stays out.
  EXPECT_EQ(jobs[3], HeadingText(&reports[0], kReport4711) + SectionText(Comment(kReport4711, 11)) +
                         SectionText(Comment(kReport4711, 13)) + kFF);
}

TEST(PrintAll, AnEmptyFileGivesNoJob) {
  PrintData d;
  // Y is still asked for and accepted; that there is nothing to print shows only afterwards, and
  // neither a text file nor a PDF is left behind.
  d.RunOut("11Y");
  EXPECT_TRUE(d.Printouts().empty());
  EXPECT_TRUE(RowIs(d.vc, 24, kva04007::kNothingToPrint));
}

// --- the printer ------------------------------------------------------------------

TEST(Printer, TheJobGoesToThePrintCommandAndAFailureIsSaidWithTheFilesKept) {
  PrintData d;
  d.Incidents({FilledIncident(4711)});
  const std::filesystem::path script = d.dir.path() / "print-it";
  // The script stands in for a printer. It writes its arguments one to a line into "args" and its
  // standard input into "stdin", both beside itself, and ends with status 2 if a file named "fail"
  // lies there. It needs the execute permission set below before it can be started.
  d.dir.Write(
      "print-it",
      "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n"
      "cat > \"$(dirname \"$0\")/stdin\"\n"
      "[ -f \"$(dirname \"$0\")/fail\" ] && exit 2\nexit 0\n");
  ::chmod(script.c_str(), 0755);
  // The command carries arguments of its own. They must arrive as separate words, "-d" and
  // "station1", ahead of the file name that the program adds.
  d.session.printerCommand = script.string() + " -d station1";
  d.RunOut("11Y");
  EXPECT_TRUE(RowIs(d.vc, 24, platform::kSentToPrinter));
  const auto names = d.Printouts();
  ASSERT_EQ(names.size(), 2u);
  // The added argument is the full path of names[1], which is the text file and not the PDF.
  EXPECT_EQ(d.dir.Read("args"),
            "-d\nstation1\n" + (d.dir.path() / "PRINTOUT" / names[1]).string() + "\n");
  // The job also arrives on standard input, so a command that reads no file name can still print
  // it.
  EXPECT_EQ(d.dir.Read("stdin"), d.Jobs()[0]);

  PrintData e;
  e.Incidents({FilledIncident(4711)});
  // The script works on the directory it lies in, so the second run needs a copy of its own and
  // leaves the files of the first alone.
  e.dir.Write("print-it", d.dir.Read("print-it"));
  ::chmod((e.dir.path() / "print-it").c_str(), 0755);
  // The content does not matter: the script tests only that the file exists, and then exits with
  // 2.
  e.dir.Write("fail", "");
  e.session.printerCommand = (e.dir.path() / "print-it").string();
  e.RunOut("11Y");
  EXPECT_TRUE(RowIs(e.vc, 24, platform::kPrinterFailed));
  // The job was written before the command ran, so it is still there to be printed by other means.
  EXPECT_EQ(e.Jobs().size(), 1u);

  PrintData f;
  f.Incidents({FilledIncident(4711)});
  // Unlike the script that ends with 2, this command cannot be started at all, and row 24 has
  // different words for that.
  f.session.printerCommand = "no-such-printer-command -d x";
  f.RunOut("11Y");
  EXPECT_TRUE(RowIs(f.vc, 24, platform::kPrinterNotFound));
  EXPECT_EQ(f.Jobs().size(), 1u);
}

TEST(Printer, AJobThatCannotBeWrittenIsNotPrinted) {
  {
    PrintData d;
    d.Incidents({FilledIncident(4711)});
    // A plain file occupies the name, so the folder cannot be made. The job is given up with the
    // reason on row 24.
    d.dir.Write("PRINTOUT", "a file where the folder belongs");
    d.RunOut("11Y");
    EXPECT_TRUE(RowIs(d.vc, 24, "NOT PRINTED - PRINTOUT IS NOT A FOLDER"));
  }
  // A link to a folder elsewhere: nothing is written there.
  PrintData d;
  d.Incidents({FilledIncident(4711)});
  testsupport::TempDir outside;
  std::filesystem::create_directory_symlink(outside.path(), d.dir.path() / "PRINTOUT");
  d.RunOut("11Y");
  EXPECT_TRUE(RowIs(d.vc, 24, "NOT PRINTED - PRINTOUT IS A LINK TO ANOTHER FOLDER"));
  // The message alone would not prove that the link was left unfollowed, so the folder it leads to
  // is looked into as well.
  EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
}

// A full disk and a PRINTOUT folder that cannot be written, as the session's
// file system reports them: the words of each on row 24, no file of the job
// kept, and the print command never started.
TEST(Printer, AJobTheFileSystemRefusesSaysWhyAndKeepsNothing) {
  const struct {
    platform::WriteStatus how;
    std::string_view words;
  } cases[] = {
      {platform::WriteStatus::kDiskFull, platform::kNotPrintedDiskFull},
      {platform::WriteStatus::kFailed, platform::kNotPrintedCannotWrite},
  };
  for (const auto& c : cases) {
    PrintData d;
    d.Incidents({FilledIncident(4711)});
    // This command does not exist. Had it been started, row 24 would say that the printer was not
    // found, so the words checked below also prove that it was not.
    d.session.printerCommand = "no-such-printer-command";
    // The fault is set on the session's file system, so the test needs neither a full disk nor
    // changed permissions.
    d.faults.Fail("PRINTOUT", c.how);
    d.RunOut("11Y");
    EXPECT_TRUE(RowIs(d.vc, 24, c.words)) << c.words;
    // Neither the PDF nor the text file may remain, since half a job could be taken for a whole
    // one.
    EXPECT_EQ(d.Printouts(), std::vector<std::string>{}) << c.words;
  }
}

// --- the code tables ------------------------------------------------------------------

TEST(MasterTables, ReadOnceAndNeverAnotherTable) {
  PrintData d;
  // The kernel is used here without the program and no screen is painted, so an empty screen table
  // is enough.
  kernel::ScreenTable none;
  kernel::Kernel k(d.session, none, kernel::Variant::A);
  ASSERT_TRUE(k.OpenFile(platform::kMasterFile, "KVR06001.DAT", 400));
  ASSERT_TRUE(k.OpenFile(platform::kMasterIndex, "KVR06001.IDX", 15));
  // The number of index entries is set by hand, because no program start has done it: one entry
  // for each table of the fixture.
  k.RecordCount[platform::kMasterIndex] = static_cast<int>(printtest::Tables().size());
  kva04007::MasterTables tables(k);
  const records::CodeTable* t = tables.Find("1052110");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->key, "1052110");
  // The same pointer comes back the second time, and the count of one read shows that the file was
  // not touched again.
  EXPECT_EQ(tables.Find("1052110"), t);
  EXPECT_EQ(tables.Reads(), 1);
  // A key that is not on file costs a read once and is then remembered as missing: two calls raise
  // the count from 1 to 2, not to 3.
  EXPECT_EQ(tables.Find("1172100"), nullptr);  // not on file
  EXPECT_EQ(tables.Find("1172100"), nullptr);
  EXPECT_EQ(tables.Reads(), 2);
  // The description comes back padded to 35 characters, so the expected text has to be padded too.
  EXPECT_EQ(kva04007::Description(tables, "1052110", "11"),
            platform::codec::PadText("STRUCTURE FIRE", 35));

  // An index entry that leads to another table's record.
  std::string index = d.dir.Read("KVR06001.IDX");
  const std::size_t at = index.find("1052110");
  ASSERT_NE(at, std::string::npos);
  const std::size_t other = index.find("1061100");
  // An index entry begins with the seven-character key, and the six characters after it lead to
  // the record. Copying those of 1061100 behind the key 1052110 makes the index find the key but
  // point to the wrong table.
  index.replace(at + 7, 6, index.substr(other + 7, 6));
  d.dir.Write("KVR06001.IDX", index);
  // The first object would answer from what it has already read. A new one has to go through the
  // altered index.
  kva04007::MasterTables fresh(k);
  // The key inside the record is compared with the key asked for, so a wrong pointer gives null
  // and not another table's descriptions.
  EXPECT_EQ(fresh.Find("1052110"), nullptr);
}

}  // namespace

namespace {

// After a print the screen is painted anew with underscores while Enter
// gives the kind, the function and the answer again: the key line says
// what Enter gives, and that "Y" prints.
TEST(SelectionScreen, TheKeyLineSaysWhatEnterGivesAgainAndThatYPrints) {
  struct Case {
    std::string keys;
    std::string line;
  };
  // In the last case Enter leaves the exposure at 0 and N returns to the type. There 2 is a new
  // answer, Enter repeats function 2, and the report number then offers 4711. The cases without a
  // print show that Enter is not named while there is nothing to repeat.
  for (const Case& c : {
           Case{"", "F1 LEAVE"},
           Case{"1", "F1 LEAVE  BACKSPACE PREVIOUS FIELD"},
           Case{"11", "Y PRINTS  N GOES BACK TO THE FIRST FIELD"},
           Case{"11Y", "ENTER = 1 AGAIN  F1 LEAVE"},
           Case{"11Y<ENTER>", "ENTER = 1 AGAIN  F1 LEAVE  BACKSPACE PREVIOUS FIELD"},
           Case{"11Y<ENTER><ENTER>", "ENTER = Y AGAIN  Y PRINTS  N GOES BACK TO THE FIRST FIELD"},
           Case{"12"
                "4711<ENTER><ENTER>N2<ENTER>",
                "ENTER = 4711 AGAIN  F1 LEAVE  BACKSPACE PREVIOUS FIELD"},
       }) {
    PrintData d;
    d.Incidents({FilledIncident(4711)});
    d.RunOut(c.keys);
    EXPECT_EQ(d.vc.KeyLine(), c.line) << c.keys;
  }
}

TEST(SelectionScreen, EveryKeyTheKeyLineNamesDoesSomething) {
  // The walk is given a way to make a run, not a run, so that it can begin anew with report 4711
  // on file.
  const auto make = [] {
    auto d = std::make_unique<PrintData>();
    d->Incidents({FilledIncident(4711)});
    return d;
  };
  // The first walk types its answers on an unused screen. The second starts after a print, where
  // Enter repeats type and function. Both end at row 24, column 50, where DATA CORRECT waits.
  for (const testsupport::KeyLineWalk& walk : {
           testsupport::KeyLineWalk{make, "", {"1", "2", "4711<ENTER>", "<ENTER>"}, {24, 50}},
           testsupport::KeyLineWalk{make, "11Y", {"<ENTER>", "<ENTER>"}, {24, 50}},
       }) {
    // The start keys are added to the message to tell the two walks apart; they are empty for the
    // first and "11Y" for the second.
    EXPECT_EQ(testsupport::KeysThatDoNothing(walk), std::vector<std::string>{}) << walk.start;
  }
}

}  // namespace
