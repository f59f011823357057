// kvhistory: the history of a data directory from the shell, for scheduled
// jobs. The same history directories as the utilities application writes.
//
//   kvhistory DIR --list                 the closed months and deleted reports
//   kvhistory DIR --close YYYY-MM --yes  closes the month into HISTORY/YYYY-MM
//   kvhistory DIR --delete NNNNNN-EE --yes
//       removes the report, kept first in DELETED/
//   kvhistory DIR --restore NAME --yes [--skip-on-file]
//       brings a closed month or a deleted report (a name of the list, or
//       the path of a history directory) back into the working files
//
// Without --yes a command shows what it would do and changes nothing.
// Exit status: 0 done, 1 a problem (not done: refused, not confirmed, or a
// file that cannot be written), 2 bad arguments, 3 the directory in use at
// a terminal.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/text.h"
#include "maintenance/backup.h"
#include "maintenance/history.h"
#include "platform/clock.h"
#include "platform/data_dir.h"
#include "records/incident.h"
#include "records/reports/incident_scan.h"
#include "records/reports/report_date.h"

namespace {

namespace fs = std::filesystem;

// The status 2 is returned from here so that main can end with return Usage() wherever an argument
// is wrong, before the directory is looked at.
int Usage() {
  std::fprintf(stderr,
               "usage: kvhistory DIR --list\n"
               "       kvhistory DIR --close YYYY-MM [--yes]\n"
               "       kvhistory DIR --delete REPORT-EXPOSURE [--yes]\n"
               "       kvhistory DIR --restore NAME [--yes] [--skip-on-file]\n");
  return 2;
}

// Prints one line to stderr and gives the status 1. The commands also use it for a run without
// --yes, so a script sees 1 and not 0 when a command only showed its plan.
int Fail(const std::string& what) {
  std::fprintf(stderr, "kvhistory: %s\n", what.c_str());
  return 1;
}

std::string Why(const maintenance::HistoryResult& r) {
  std::string text = maintenance::HistoryProblemText(r.problem);
  if (!r.detail.empty()) text += " (" + r.detail + ")";
  return text;
}

// The index into h.records is fixed: 0 incidents, 1 civilian casualties, 2 comment page-sections,
// 3 fire service casualties. Close and Delete print their plan with it before acting, and Done
// prints what was moved in the same layout, so the two can be compared line by line.
void PrintHolding(const maintenance::Holding& h) {
  std::printf("  INCIDENT RECORDS      %9ld (%s, %s, %s)\n", h.records[0],
              kernel::Plural(h.Reports(), "REPORT", "REPORTS").c_str(),
              kernel::Plural(h.changes, "CHANGE TRANSACTION", "CHANGE TRANSACTIONS").c_str(),
              kernel::Plural(h.deletes, "DELETE TRANSACTION", "DELETE TRANSACTIONS").c_str());
  std::printf("  CIVILIAN CASUALTIES   %9ld\n", h.records[1]);
  std::printf("  COMMENT PAGE-SECTIONS %9ld\n", h.records[2]);
  std::printf("  FIRE SVC CASUALTIES   %9ld\n", h.records[3]);
}

// "123456-07" as a report key; empty when it is not a report number (1 to
// 999999) and an exposure (0 to 99).
std::string KeyOf(std::string_view text) {
  const std::size_t dash = text.find('-');
  // One to six characters must stand before the dash and one or two after it. "123456-07" has its
  // dash at 6 and 9 - 6 - 1 = 2 characters behind it, so it passes; "1234567-1" has it at 7 and
  // fails. The subtraction cannot wrap, since a dash that was found lies inside the text.
  if (dash == std::string_view::npos || dash == 0 || dash > 6 || text.size() - dash - 1 < 1 ||
      text.size() - dash - 1 > 2) {
    return "";
  }
  // Only the first dash is exempt, so "12--4" is turned away here; otherwise strtol would read its
  // "-4" as a negative exposure.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != dash && (text[i] < '0' || text[i] > '9')) return "";
  }
  // The part is copied into a string because strtol needs a terminating null, which a string_view
  // does not promise. Base 10 keeps leading zeros harmless: "000012-07" and "12-7" both give 12
  // and 7.
  const long number = std::strtol(std::string(text.substr(0, dash)).c_str(), nullptr, 10);
  const int exposure =
      static_cast<int>(std::strtol(std::string(text.substr(dash + 1)).c_str(), nullptr, 10));
  // Six digits cannot pass 999999, so in practice this stops the number 0, as in "000-1".
  if (number < 1 || number > 999999) return "";
  return records::ReportKey(number, exposure);
}

// The interrupted change of the history, or restore of a backup, is
// finished or undone before anything else.
void FinishInterrupted(const fs::path& dir) {
  static_cast<void>(maintenance::FinishInterruptedRestore(dir));
  switch (maintenance::FinishInterruptedHistory(dir)) {
    case maintenance::HistoryInterrupted::kFinished:
      std::printf("AN INTERRUPTED CHANGE OF THE HISTORY WAS FINISHED\n");
      break;
    case maintenance::HistoryInterrupted::kUndone:
      std::printf(
          "AN INTERRUPTED CHANGE OF THE HISTORY WAS UNDONE: THE WORKING FILES ARE AS "
          "BEFORE IT\n");
      break;
    case maintenance::HistoryInterrupted::kFailed:
      std::printf("AN INTERRUPTED CHANGE OF THE HISTORY CANNOT BE FINISHED YET (%s STAYS)\n",
                  std::string(maintenance::kHistoryJournalName).c_str());
      break;
    case maintenance::HistoryInterrupted::kNone: break;
  }
}

// Turns a result into the exit status. A failure before the commit says that nothing was changed;
// one after it must not say so, because the change is then only partly carried out and is left for
// a later start to complete. Success prints the records moved and leaves the line naming the place
// to the caller.
int Done(const maintenance::HistoryResult& r, const std::string& what) {
  if (!r.ok() && !r.committed)
    return Fail(what + " NOT DONE - " + Why(r) + "; NOTHING WAS CHANGED");
  if (!r.ok()) {
    return Fail(what + " NOT FINISHED - " + Why(r) +
                "; THE NEXT START OF ENTRY OR kvsetup --repair FINISHES IT");
  }
  PrintHolding(r.moved);
  return 0;
}

int List(const fs::path& dir) {
  const auto list = maintenance::ListHistory(dir);
  if (list.empty()) {
    std::printf("NO CLOSED MONTHS AND NO DELETED REPORTS IN %s\n", dir.c_str());
    return 0;
  }
  std::printf("%s\n", maintenance::kHistoryListHeading.c_str());
  for (const maintenance::HistoryEntry& e : list) {
    std::printf("%s\n", maintenance::HistoryLine(e).c_str());
  }
  return 0;
}

// Plans first, shows the plan, and calls CloseMonth only when no test on the way has returned.
int Close(const fs::path& dir, const reports::DateRange& month, bool yes) {
  const maintenance::MonthPlan plan = maintenance::PlanMonthEnd(dir, month);
  if (plan.alreadyClosed) return Fail("MONTH " + plan.name + " IS ALREADY CLOSED");
  std::printf("MONTH %s HOLDS\n", plan.name.c_str());
  PrintHolding(plan.holds);
  // The problems and the references still open are shown for the operator to judge; neither ends
  // the command here.
  std::printf("THE EDIT LIST FINDS %ld PROBLEMS\n", plan.problems);
  for (const std::string& r : plan.referredTo) std::printf("  STILL REFERRED TO: %s\n", r.c_str());
  // Tested before the total, so that a month whose files could not be read is not reported as one
  // with nothing to close.
  if (!plan.readOk) return Fail("A FILE CANNOT BE READ; NOTHING WAS CHANGED");
  if (plan.holds.Total() == 0) return Fail("NOTHING TO CLOSE IN MONTH " + plan.name);
  if (!yes) return Fail("NOTHING WAS CHANGED: --yes CLOSES THE MONTH");
  maintenance::HistoryOptions options;
  options.when = platform::Now();
  const maintenance::HistoryResult r = maintenance::CloseMonth(dir, month, options);
  const int status = Done(r, "MONTH-END");
  if (status == 0) std::printf("MONTH %s CLOSED INTO %s\n", plan.name.c_str(), r.where.c_str());
  return status;
}

int Delete(const fs::path& dir, const std::string& key, bool yes) {
  const maintenance::ReportPlan plan = maintenance::PlanDelete(dir, key);
  const std::string label = reports::ReportLabel(key);
  if (plan.incidents.empty()) return Fail("REPORT " + label + " IS NOT ON FILE");
  // One report can stand in several records, its changes and deletion included, so each is listed
  // with its record number before the confirmation is asked for.
  for (const auto& i : plan.incidents) {
    std::printf("RECORD %ld %s %s\n", i.recordNo,
                i.type == 'D'   ? "DELETE TRANSACTION: THE REPORT IS MARKED FOR DELETION"
                : i.type == 'C' ? "CHANGE TRANSACTION"
                                : "REPORT",
                i.date.c_str());
  }
  PrintHolding(plan.holds);
  if (!yes) return Fail("NOTHING WAS CHANGED: --yes DELETES THE REPORT");
  maintenance::HistoryOptions options;
  options.when = platform::Now();
  const maintenance::HistoryResult r = maintenance::DeleteReport(dir, key, options);
  const int status = Done(r, "DELETE");
  if (status == 0) std::printf("REPORT %s DELETED, KEPT IN %s\n", label.c_str(), r.where.c_str());
  return status;
}

int Restore(const fs::path& dir, std::string_view name, bool yes, bool skip) {
  const fs::path history = maintenance::HistoryPath(dir, name);
  if (history.empty()) return Fail("NO HISTORY DIRECTORY " + std::string(name));
  // An empty text means that the history directory passed its check. This comes before its keys
  // are compared with the working files.
  if (const std::string wrong = maintenance::CheckHistory(history); !wrong.empty()) {
    return Fail(history.string() + ": " + wrong + "; NOTHING WAS CHANGED");
  }
  const std::vector<std::string> onFile = maintenance::KeysOnFile(dir, history);
  for (const std::string& k : onFile) std::printf("  ON FILE ALREADY: %s\n", k.c_str());
  // Comes before the test of --yes, so a trial run already shows the conflict. With three keys on
  // file and no --skip-on-file the command stops with status 1; with the option they are listed
  // and the choice is handed on to RestoreHistory.
  if (!onFile.empty() && !skip) {
    return Fail(std::to_string(onFile.size()) +
                " REPORTS ARE ON FILE ALREADY; NOTHING WAS CHANGED (--skip-on-file LEAVES THEM "
                "OUT)");
  }
  if (!yes) return Fail("NOTHING WAS CHANGED: --yes RESTORES " + history.string());
  maintenance::HistoryOptions options;
  options.when = platform::Now();
  const maintenance::HistoryResult r = maintenance::RestoreHistory(dir, history, skip, options);
  const int status = Done(r, "RESTORE");
  if (status == 0) std::printf("RESTORED FROM %s\n", history.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // DIR has to come first and something must follow it. The size is tested first, as args[0]
  // exists only then.
  if (args.size() < 2 || args[0].empty() || args[0][0] == '-') return Usage();
  const fs::path dir = std::string(args[0]);
  std::string_view command, value;
  bool yes = false, skip = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--yes") {
      yes = true;
    } else if (args[i] == "--skip-on-file") {
      skip = true;
    } else if (command.empty() && args[i] == "--list") {
      command = args[i];
    } else if (command.empty() &&
               (args[i] == "--close" || args[i] == "--delete" || args[i] == "--restore") &&
               i + 1 < args.size()) {
      command = args[i];
      // The next argument is taken as the value whatever it looks like, and is judged later. A
      // second command finds command already set and ends in Usage.
      value = args[++i];
    } else {
      return Usage();
    }
  }
  std::optional<reports::DateRange> month;
  std::string key;
  if (command.empty() || (skip && command != "--restore")) return Usage();
  // month is filled only for --close, which is what makes *month valid further down.
  if (command == "--close" && !(month = reports::ParseIsoMonth(value))) return Usage();
  if (command == "--delete" && (key = KeyOf(value)).empty()) return Usage();

  // Done before the lock is taken, since taking it may create a lock file, which a directory
  // without data should not get.
  if (const std::string_view missing = platform::MissingDataFile(dir); !missing.empty()) {
    return Fail(platform::NoDataText(dir, missing));
  }
  // Held until main returns, so the plan shown and the change made fall under one lock. A listing
  // writes nothing and therefore creates no lock file.
  platform::DataDirLock lock = platform::DataDirLock::Take(dir, command != "--list");
  if (lock.state() == platform::DataDirLock::State::kInUse) {
    std::fprintf(stderr, "kvhistory: %s\n", platform::InUseText(dir).c_str());
    return 3;
  }
  if (lock.state() == platform::DataDirLock::State::kFailed) {
    std::fprintf(stderr, "kvhistory: %s\n", lock.Error().c_str());
    return 3;
  }
  if (command == "--list") return List(dir);
  // Stands after the listing, which must not write, and before the plans, which have to count
  // settled working files.
  FinishInterrupted(dir);
  if (command == "--close") return Close(dir, *month, yes);
  if (command == "--delete") return Delete(dir, key, yes);
  return Restore(dir, value, yes, skip);
}
