// The month's end and the history: closing a month into HISTORY/, deleting
// one report for good (kept in DELETED/), and bringing either back.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/form.h"
#include "kernel/input.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "maintenance/history.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/data_dir.h"
#include "platform/print_job.h"
#include "programs/utlmenu/parts.h"
#include "records/incident.h"
#include "records/reports/code_book.h"
#include "records/reports/edit_checks.h"
#include "records/reports/incident_scan.h"
#include "records/reports/listing.h"
#include "records/reports/report_date.h"

namespace utlmenu {

namespace fs = std::filesystem;

namespace {

// Both the underscores and the input of the history folder use this width, so they cover the same
// columns.
constexpr int kFolderWidth = 60;
// The rows of what a month or a report holds.
constexpr int kHoldsRow = 6;
// The rows of a list (references, keys on file, history directories).
constexpr int kListFirstRow = 15;
// The blocks share one layout without overlapping: holdings on rows 6 to 12, the edit list's
// finding on 14, this list on 15 to 18 and the question on 20. Another row in one block has to be
// weighed against the next.
constexpr int kListRows = 4;
// The question of a function.
constexpr int kQuestionRow = 20;

// Sets n to the right with blanks; a number wider than width is kept whole, not cut.
std::string Numbered(long n, int width) {
  std::string text = std::to_string(n);
  // The comparison comes first because the subtraction is unsigned and would wrap round for a
  // longer text.
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

// Strips blanks only; an entry of nothing but blanks comes back empty.
std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// "03-26", as the screens show a month.
std::string MonthTextOf(const reports::DateRange& month) {
  char text[8];
  // The remainder by 100 cuts the year to two digits, so the text is five characters and its end
  // byte, well within the buffer.
  std::snprintf(text, sizeof text, "%02d-%02d", month.from.month % 100, month.from.year % 100);
  return text;
}

// Returns once Enter is pressed, so a caller must have written its whole result before the call.
void WaitForEnter(kernel::Kernel& k) {
  At(k, 24, 1, platform::codec::PadText(" PRESS ENTER", 79));
  kernel::ShowKeyLine(k, "ENTER GOES BACK");
  kernel::WaitForEnter(k, 24, 13);
}

// The question at (kQuestionRow, 2), answered Y or N; the row blanked after.
bool Ask(kernel::Kernel& k, const std::string& question, std::string_view keys) {
  Say(k, kQuestionRow, question + " (Y/N) _");
  // Seven characters lie between the end of the question and the underscore. CLOSE MONTH 03-26 is
  // 17 long, so the answer is taken at column 2 + 17 + 7 = 26.
  const bool yes = AskYesNo(k, kQuestionRow, 2 + static_cast<int>(question.size()) + 7, keys);
  Say(k, kQuestionRow, "");
  return yes;
}

// Fills seven rows from kHoldsRow. The indented lines are parts of the incident records above
// them, not further records.
void ShowHolding(kernel::Kernel& k, const maintenance::Holding& h) {
  // The order on the screen is not that of the array: index 3, the fire service casualties, comes
  // before index 2, the comments.
  const std::vector<std::pair<std::string, long>> lines = {
      {"INCIDENT RECORDS", h.records[0]},     {"  REPORTS", h.Reports()},
      {"  CHANGE TRANSACTIONS", h.changes},   {"  DELETE TRANSACTIONS", h.deletes},
      {"CIVILIAN CASUALTIES", h.records[1]},  {"FIRE SERVICE CASUALTIES", h.records[3]},
      {"COMMENT PAGE-SECTIONS", h.records[2]}};
  int row = kHoldsRow;
  for (const auto& [what, n] : lines) {
    At(k, row++, 2, platform::codec::PadText(what, 26) + Numbered(n, 9));
  }
}

// Lines on rows kListFirstRow on, the last row saying how many more there are.
void ShowList(kernel::Kernel& k, const std::vector<std::string>& lines) {
  // Up to four lines are shown as they are. With six, the first three are shown and the fourth row
  // says AND 3 MORE; the count is of lines, whatever each line holds.
  for (int i = 0; i < kListRows && i < static_cast<int>(lines.size()); ++i) {
    std::string line = lines[static_cast<std::size_t>(i)];
    if (i == kListRows - 1 && static_cast<int>(lines.size()) > kListRows) {
      line = "AND " + std::to_string(lines.size() - static_cast<std::size_t>(i)) + " MORE";
    }
    At(k, kListFirstRow + i, 2, platform::codec::PadText(line, 78));
  }
}

// Adds the detail in brackets, and leaves the brackets out when there is none.
std::string Why(const maintenance::HistoryResult& r) {
  std::string text = maintenance::HistoryProblemText(r.problem);
  if (!r.detail.empty()) text += " (" + r.detail + ")";
  return text;
}

// The end of a change: what was done, or why nothing was.
void ShowResult(kernel::Kernel& k, const maintenance::HistoryResult& r, const std::string& done) {
  // Success leaves the message row alone, so a hint the caller has put there stays. A failure
  // before the commit changed nothing; one after it leaves work that the next start or the repair
  // has to finish.
  if (r.ok()) {
    Say(k, kQuestionRow, done);
  } else if (!r.committed) {
    Say(k, kQuestionRow, "NOT DONE - " + Why(r), true);
    Say(k, kMessageRow, "NOTHING WAS CHANGED");
  } else {
    Say(k, kQuestionRow, "NOT FINISHED - " + Why(r), true);
    Say(k, kMessageRow, "THE NEXT START OF ENTRY OR kvsetup --repair FINISHES IT");
  }
  WaitForEnter(k);
}

// The month typed as MM and YY at row 3, column 17; false on F1.
bool TakeMonth(kernel::Kernel& k, reports::DateRange& month) {
  int mm = 0, yy = 0;
  kernel::ShowKeyLine(k, "THE MONTH TO CLOSE: MM-YY  F1 UTILITIES");
  // Only an accepted Enter moves on to the next field. Another key repeats the field with its
  // value kept, and F1 ends at once with month untouched.
  for (int field = 1; field <= 2;) {
    if (field == 1) {
      mm = static_cast<int>(kernel::InputNumber(k, 3, 17, 2, 1, 12, static_cast<float>(mm)));
    } else {
      yy = static_cast<int>(kernel::InputNumber(k, 3, 20, 2, 0, 99, static_cast<float>(yy)));
    }
    if (k.ExitCode == kernel::kExitF1) return false;
    if (k.ExitCode != kernel::kExitEnter) continue;
    // mm starts at 0, which is no month, so Enter without a month is refused here. For the year 0
    // is a proper value, 00.
    if (field == 1 && mm < 1) {
      k.con.Bell();
      continue;
    }
    ++field;
  }
  month = reports::MonthRange(reports::FullYear(yy), mm);
  return true;
}

// Goes from the plan to the questions to the closing. PlanMonthEnd supplies all that is shown
// first, and up to three answers are needed before the month leaves the working files; N to one of
// them ends the function.
void MonthEndOnce(kernel::Kernel& k) {
  kernel::LoadScreen(k, kMonthEndScreen);
  reports::DateRange month;
  if (!TakeMonth(k, month)) return;
  const std::string text = MonthTextOf(month);
  At(k, 3, 17, text);
  Say(k, kMessageRow, "READING THE WORKING FILES - PLEASE WAIT");
  k.con.Show();
  const maintenance::MonthPlan plan = maintenance::PlanMonthEnd(k.dataDir, month);
  Say(k, kMessageRow, "");
  // Tested before the holdings are shown, because a month that has its history directory is not
  // closed a second time.
  if (plan.alreadyClosed) {
    Say(k, kQuestionRow, "MONTH " + text + " IS ALREADY CLOSED: HISTORY/" + plan.name, true);
    WaitForEnter(k);
    return;
  }
  At(k, 4, 2, "MONTH " + text + " HOLDS (WITH EVERY DELETE TRANSACTION WITHOUT A DATE)");
  ShowHolding(k, plan.holds);
  At(k, kHoldsRow + 8, 2,
     plan.problems == 0
         ? std::string("THE EDIT LIST FINDS NO PROBLEM")
         : "THE EDIT LIST FINDS " + kernel::Plural(plan.problems, "PROBLEM", "PROBLEMS"));
  // Comes before the test for an empty month: with a file unread, a total of 0 would not prove
  // that the month holds nothing.
  if (!plan.readOk) {
    Say(k, kQuestionRow, "A FILE CANNOT BE READ - NOTHING WAS CHANGED", true);
    WaitForEnter(k);
    return;
  }
  if (plan.holds.Total() == 0) {
    Say(k, kQuestionRow, "NOTHING ON FILE FOR MONTH " + text, true);
    WaitForEnter(k);
    return;
  }
  if (!plan.referredTo.empty()) {
    // The heading takes the first of the four rows. With five reports there are six lines, so the
    // heading, two reports and AND 3 MORE appear. The list is for information and does not stop
    // the closing.
    std::vector<std::string> lines = {std::to_string(plan.referredTo.size()) +
                                      " REPORTS OF THE MONTH ARE NAMED BY A CHANGE TRANSACTION "
                                      "OF ANOTHER MONTH:"};
    lines.insert(lines.end(), plan.referredTo.begin(), plan.referredTo.end());
    ShowList(k, lines);
  }
  if (!Ask(k, "CLOSE MONTH " + text, "Y CLOSES THE MONTH  N GOES BACK")) return;
  // The second question is asked only when the edit list found problems; a month without them goes
  // straight on.
  if (plan.problems > 0 &&
      !Ask(k,
           "THE MONTH HAS " + kernel::Plural(plan.problems, "PROBLEM", "PROBLEMS") +
               " - CLOSE IT ANYWAY",
           "Y CLOSES IT WITH ITS PROBLEMS  N GOES BACK")) {
    return;
  }
  Say(k, kMessageRow, "WRITING THE HISTORY - PLEASE WAIT");
  k.con.Show();
  maintenance::HistoryOptions options;
  options.when = platform::Now();
  options.faults = k.writeFaults;
  // CloseMonth calls this between writing the history and removing the records, so the last answer
  // is given with the history already read back. The lambda holds references to k and plan, which
  // outlive the call.
  options.confirm = [&](const maintenance::Holding& h) {
    Say(k, kMessageRow,
        "HISTORY/" + plan.name +
            " WRITTEN AND READ BACK: " + kernel::Plural(h.Total(), "RECORD", "RECORDS"));
    const bool yes = Ask(k, "REMOVE THE MONTH FROM THE WORKING FILES",
                         "Y REMOVES THE MONTH  N LEAVES EVERYTHING AS IT WAS");
    Say(k, kMessageRow, yes ? "REMOVING THE MONTH - PLEASE WAIT" : "");
    k.con.Show();
    return yes;
  };
  const maintenance::HistoryResult r = maintenance::CloseMonth(k.dataDir, month, options);
  // An N in the confirm step comes back as a failure with this very detail. The operator has just
  // given that answer, so no result is shown; the text must stay the same as the one CloseMonth
  // returns.
  if (!r.ok() && r.detail == "NOT CONFIRMED") return;
  Say(k, kMessageRow, "");
  ShowResult(k, r, "MONTH " + text + " CLOSED INTO HISTORY/" + plan.name);
}

// The report number and exposure typed at row 3; false on F1.
bool TakeReport(kernel::Kernel& k, std::string& key) {
  long number = 0;
  int exposure = 0;
  kernel::ShowKeyLine(k, "REPORT NUMBER AND EXPOSURE  F1 UTILITIES");
  for (int field = 1; field <= 2;) {
    if (field == 1) {
      // The number passes through a float on its way in and keeps its value: whole numbers are
      // exact in a float up to 16,777,216, far above 999999.
      number = static_cast<long>(
          kernel::InputNumber(k, 3, 13, 6, 1, 999999, static_cast<float>(number)));
    } else {
      exposure =
          static_cast<int>(kernel::InputNumber(k, 3, 30, 2, 0, 99, static_cast<float>(exposure)));
    }
    if (k.ExitCode == kernel::kExitF1) return false;
    if (k.ExitCode != kernel::kExitEnter) continue;
    // A report number of 0 is refused, while exposure 0 is accepted.
    if (field == 1 && number < 1) {
      k.con.Bell();
      continue;
    }
    ++field;
  }
  key = records::ReportKey(number, exposure);
  return true;
}

// Shows what the report holds and each incident record behind it, then deletes on a single Y. One
// key can have several records: the report, its change transactions and a delete transaction.
void DeleteOnce(kernel::Kernel& k) {
  kernel::LoadScreen(k, kDeleteScreen);
  std::string key;
  if (!TakeReport(k, key)) return;
  const std::string label = Trimmed(reports::ReportLabel(key));
  const maintenance::ReportPlan plan = maintenance::PlanDelete(k.dataDir, key);
  // Without an incident record the report counts as not on file, and nothing is asked.
  if (plan.incidents.empty()) {
    Say(k, kQuestionRow, "REPORT " + label + " IS NOT ON FILE", true);
    WaitForEnter(k);
    return;
  }
  At(k, 4, 2, "REPORT " + label + " HOLDS");
  ShowHolding(k, plan.holds);
  std::vector<std::string> lines;
  for (const maintenance::ReportPlan::Incident& i : plan.incidents) {
    const std::string where = "RECORD " + std::to_string(i.recordNo);
    // Type D is a delete transaction and is shown as the mark it sets; C is a change transaction,
    // and any other type is listed as the report itself.
    if (i.type == 'D') {
      lines.push_back("MARKED FOR DELETION BY THE DELETE TRANSACTION OF " + where);
    } else {
      lines.push_back(where + ": " + (i.type == 'C' ? "CHANGE TRANSACTION" : "REPORT") + " OF " +
                      (i.date.empty() ? std::string("NO DATE") : i.date));
    }
  }
  ShowList(k, lines);
  if (!Ask(k, "DELETE ALL OF THEM", "Y DELETES THE REPORT (KEPT IN DELETED/)  N GOES BACK")) {
    return;
  }
  Say(k, kMessageRow, "DELETING - PLEASE WAIT");
  k.con.Show();
  maintenance::HistoryOptions options;
  options.when = platform::Now();
  options.faults = k.writeFaults;
  const maintenance::HistoryResult r = maintenance::DeleteReport(k.dataDir, key, options);
  // Written before ShowResult, which waits for Enter. On failure the blank takes away the wait
  // message, and ShowResult puts its own text on the row.
  Say(k, kMessageRow, r.ok() ? "RESTORE HISTORY DISKETTE BRINGS IT BACK" : "");
  ShowResult(k, r, "REPORT " + label + " DELETED, KEPT IN DELETED/" + r.where.filename().string());
}

// The history directory chosen: from the list of the data directory, or
// the folder typed; empty on F1.
fs::path ChooseHistory(kernel::Kernel& k) {
  // Both live outside the loop: typed offers the last folder again, and message carries a refusal
  // over the next LoadScreen.
  std::string typed, message;
  for (;;) {
    kernel::LoadScreen(k, kRestoreHistoryScreen);
    if (!message.empty()) Say(k, kMessageRow, message, true);
    message.clear();
    At(k, 3, 9, kernel::PadUnderscore(typed, kFolderWidth));
    kernel::ShowKeyLine(k, "A HISTORY FOLDER ELSEWHERE (ENTER ALONE: THIS DIRECTORY'S)  F1 BACK");
    int width = kFolderWidth;
    typed = kernel::InputText(k, 3, 9, width, typed);
    if (k.ExitCode == kernel::kExitF1) return {};
    if (k.ExitCode != kernel::kExitEnter) continue;
    // A typed folder is resolved at once and skips the list; a relative name is taken from the
    // data directory. An empty result from HistoryPath means there is no such history, and the
    // prompt comes back.
    if (!Trimmed(typed).empty()) {
      fs::path p = Trimmed(typed);
      if (!p.is_absolute()) p = k.dataDir / p;
      fs::path found = maintenance::HistoryPath(k.dataDir, p.string());
      if (found.empty()) {
        message = "NO HISTORY DIRECTORY " + p.string();
        continue;
      }
      return found;
    }
    const std::vector<maintenance::HistoryEntry> list = maintenance::ListHistory(k.dataDir);
    if (list.empty()) {
      message = "NO CLOSED MONTH AND NO DELETED REPORT IN HISTORY/ OR DELETED/";
      continue;
    }
    // Thirteen entries fill rows 7 to 19, above the number asked for on row 21; later ones can
    // only be reached by typing their folder.
    const int shown = std::min(static_cast<int>(list.size()), 13);
    for (int i = 0; i < shown; ++i) {
      At(k, 7 + i, 1,
         platform::codec::PadText(
             Numbered(i + 1, 3) + " " + maintenance::HistoryLine(list[static_cast<std::size_t>(i)]),
             80));
    }
    kernel::ShowKeyLine(k, "THE NUMBER OF THE HISTORY TO RESTORE  F1 BACK");
    for (;;) {
      const int chosen = static_cast<int>(kernel::InputNumber(k, 21, 13, 2, 0, 99, 0));
      // This leaves the inner loop only, so F1 at the number goes back to the folder prompt, and
      // F1 there returns the empty path.
      if (k.ExitCode == kernel::kExitF1) break;
      if (k.ExitCode == kernel::kExitEnter && chosen >= 1 && chosen <= shown) {
        return list[static_cast<std::size_t>(chosen - 1)].path;
      }
      k.con.Bell();
      At(k, 21, 13, "__");
    }
  }
}

// Chooses a history, checks it, compares its keys with those on file and restores it. Nothing is
// written before RestoreHistory, so each return above it leaves the files as they were.
void RestoreOnce(kernel::Kernel& k) {
  const fs::path history = ChooseHistory(k);
  if (history.empty()) return;
  kernel::LoadScreen(k, kRestoreHistoryCheckScreen);
  At(k, 3, 2, platform::codec::PadText("HISTORY " + history.string(), 78));
  Say(k, kMessageRow, "CHECKING - PLEASE WAIT");
  k.con.Show();
  // An empty text means the check found nothing wrong. It runs before the holdings and the keys
  // are read, since both are taken from the same history.
  if (const std::string wrong = maintenance::CheckHistory(history); !wrong.empty()) {
    Say(k, kQuestionRow, "NOT RESTORED - " + wrong, true);
    Say(k, kMessageRow, "NOTHING WAS CHANGED");
    WaitForEnter(k);
    return;
  }
  ShowHolding(k, maintenance::HoldingOf(history));
  std::vector<std::string> onFile = maintenance::KeysOnFile(k.dataDir, history);
  Say(k, kMessageRow, "");
  At(k, 4, 2, "CHECKED: EACH FILE WHOLE, EACH INDEX IN KEY ORDER, THE COUNTS RIGHT");
  bool skip = false;
  if (!onFile.empty()) {
    std::vector<std::string> lines = {std::to_string(onFile.size()) +
                                      " REPORTS OF THE HISTORY ARE ON FILE ALREADY:"};
    std::string line;
    for (const std::string& key : onFile) {
      // Breaks the line before it passes 76 characters, which fits the 78 that ShowList pads to.
      // The key is counted untrimmed, with 2 for the gap, so the line may turn out shorter but not
      // longer.
      if (line.size() + key.size() + 2 > 76) {
        lines.push_back(line);
        line.clear();
      }
      line += (line.empty() ? "" : "  ") + Trimmed(key);
    }
    // The loop stores a line only when the next key does not fit, so the last one is still to be
    // added; it holds at least one key.
    lines.push_back(line);
    ShowList(k, lines);
    if (!Ask(k, "SKIP THEM (Y) OR STOP (N)",
             "Y RESTORES THE OTHERS, THOSE STAY IN THE HISTORY  N STOPS")) {
      return;
    }
    // Reached only after a Y. With no key on file skip stays false, and RestoreHistory is told to
    // leave nothing out.
    skip = true;
  }
  if (!Ask(k, "RESTORE INTO THE WORKING FILES", "Y RESTORES  N GOES BACK")) return;
  Say(k, kMessageRow, "RESTORING - PLEASE WAIT");
  k.con.Show();
  maintenance::HistoryOptions options;
  options.when = platform::Now();
  options.faults = k.writeFaults;
  const maintenance::HistoryResult r =
      maintenance::RestoreHistory(k.dataDir, history, skip, options);
  Say(k, kMessageRow, "");
  ShowResult(k, r,
             "RESTORED: " + kernel::Plural(r.moved.Total(), "RECORD", "RECORDS") +
                 " BACK IN THE WORKING FILES");
}

// The year typed as YY at row 3, column 17; false on F1.
bool TakeYear(kernel::Kernel& k, int& year) {
  int yy = 0;
  kernel::ShowKeyLine(k, "THE YEAR: YY  F1 BACK");
  // Enter ends the loop with any year from 00 to 99; other keys ask again with the value kept.
  for (;;) {
    yy = static_cast<int>(kernel::InputNumber(k, 3, 17, 2, 0, 99, static_cast<float>(yy)));
    if (k.ExitCode == kernel::kExitF1) return false;
    if (k.ExitCode == kernel::kExitEnter) break;
  }
  year = reports::FullYear(yy);
  return true;
}

// One history report: a closed month's incident list or summary, or the
// summaries of a year with its closed months, printed as a print job.
void PrintHistoryReport(kernel::Kernel& k, int function) {
  kernel::LoadScreen(k, kHistoryPrintScreen);
  reports::Listing listing;
  const reports::CodeBook book = reports::CodeBook::Load(k.dataDir);
  // Function 3 is the year; 1 and 2 both ask for a month and need it closed.
  if (function == 3) {
    At(k, 3, 2, "YEAR (YY)");
    At(k, 3, 17, "__");
    int year = 0;
    if (!TakeYear(k, year)) return;
    const reports::DateRange whole{{year, 1, 1}, {year, 12, 31}};
    // The files are read once for the whole year, and the twelve summaries are then drawn from the
    // same facts, one month range at a time.
    const reports::FileFacts facts = reports::ReadMonthFacts(k.dataDir, whole);
    std::vector<reports::MonthSummary> months;
    for (int m = 1; m <= 12; ++m) {
      months.push_back(reports::Summarize(facts, reports::MonthRange(year, m)));
    }
    listing = reports::YearListing(year, months);
  } else {
    At(k, 3, 2, "MONTH (MM-YY)  __-__");
    reports::DateRange month;
    if (!TakeMonth(k, month)) return;
    At(k, 3, 17, MonthTextOf(month));
    const std::string name = maintenance::HistoryName(month);
    const fs::path history = k.dataDir / std::string(maintenance::kHistoryFolder) / name;
    // A month counts as closed when HISTORY/ has a folder of its name; without one there is
    // nothing for this report to print.
    if (platform::KindOf(k.dataDir / std::string(maintenance::kHistoryFolder), name) !=
        platform::NameKind::kFolder) {
      Say(k, kQuestionRow, "MONTH " + MonthTextOf(month) + " IS NOT CLOSED - THE REPORTS PRINT IT",
          true);
      WaitForEnter(k);
      return;
    }
    // The incident list is read from the month's own history directory. The summary starts from
    // the data directory instead, with the month as the range.
    if (function == 1) {
      const reports::IncidentScan scan = reports::ScanIncidents(history, month);
      listing = reports::IncidentList(scan.dated, month, book, scan.pendingDeletes);
    } else {
      const reports::FileFacts facts = reports::ReadMonthFacts(k.dataDir, month);
      listing = reports::SummaryListing(reports::Summarize(facts, month), book);
    }
  }
  Say(k, kMessageRow, "PRINTING - PLEASE WAIT");
  k.con.Show();
  const platform::JobResult printed = reports::PrintListing(k, listing);
  Say(k, kMessageRow, "");
  // The outcome is shown in either case, and marked as a refusal when the job was not written.
  Say(k, kQuestionRow, std::string(platform::JobOutcomeText(printed)), !printed.Written());
  WaitForEnter(k);
}

}  // namespace

// Comes back to its menu after each report, until ChooseFunction gives 0.
void PrintHistoryReports(kernel::Kernel& k) {
  int function = 0;
  for (;;) {
    kernel::LoadScreen(k, kHistoryReportsScreen);
    if (ChooseFunction(k, 11, 25, 3, function,
                       "1 INCIDENT LIST  2 MONTHLY SUMMARY  3 YEAR  F1 UTILITIES") == 0) {
      return;
    }
    PrintHistoryReport(k, function);
  }
}

// Month end, delete and restore run once for each call and have no menu of their own, so an F1 or
// an N in them leads straight back to the caller.
void MonthEnd(kernel::Kernel& k) { MonthEndOnce(k); }
void DeleteIncident(kernel::Kernel& k) { DeleteOnce(k); }
void RestoreHistoryFunction(kernel::Kernel& k) { RestoreOnce(k); }

}  // namespace utlmenu
