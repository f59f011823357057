// The history of a data directory, shared by UTLMENU and kvhistory: closing
// a month, deleting one report for good, and bringing either back.
//
// A history directory holds the four report files in the very formats of
// the working files: KVR04001.DAT to KVR04004.DAT, each index in key order,
// and EOD04.DAT with their counts, so that every reader of the working files
// reads it as they are. HISTORY/YYYY-MM of the data directory holds a closed
// month; DELETED/YYYYMMDD-HHMMSS-NNNNNN-EE a report removed on that date and
// time (report number and exposure).
//
// Every change of the working files goes the same way. The history is
// written under a stage name (HISTORY/HST-2026-11), forced to the disk and
// read back record by record against the working files. The new working
// files are written beside the old ones as "HST-KVR04001.DAT" ... and
// forced. Then the journal HISTORY.JNL names the folder to put in place, the
// files to rename and a folder to remove; from the moment it is in place the
// change is done, whatever stops it: the folder and the files are renamed one
// by one, the folder removed, the journal removed. FinishInterruptedHistory,
// which the entry start, "kvsetup --repair", UTLMENU and kvhistory run
// first, carries out a journal that is there (the change is finished) and
// removes the stage files and folders of one stopped before its journal (the
// change is undone: the working files are as they were). So a kill at any
// moment leaves the records either in the working files or in the history,
// never lost, and never in both once that has run.
#pragma once

#include <array>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/write_faults.h"
#include "records/reports/report_date.h"

namespace maintenance {

inline constexpr std::string_view kHistoryFolder = "HISTORY";
inline constexpr std::string_view kDeletedFolder = "DELETED";
inline constexpr std::string_view kHistoryJournalName = "HISTORY.JNL";
inline constexpr std::string_view kHistoryStagePrefix = "HST-";

// What a set of report records holds: the records of the four report files
// (incident, civilian casualty, comments, fire-service casualty) and, among
// the incident records, the change and delete transactions.
struct Holding {
  std::array<long, 4> records{};
  long changes = 0;
  long deletes = 0;
  long Reports() const { return records[0] - changes - deletes; }
  long Total() const { return records[0] + records[1] + records[2] + records[3]; }
  friend bool operator==(const Holding&, const Holding&) = default;
};

enum class HistoryProblem {
  kNone,
  kAlreadyClosed,  // HISTORY/YYYY-MM is there
  kNothing,        // no record to move
  kNotFound,       // no such history directory, or no such report
  kCannotRead,     // a file cannot be read whole
  kCannotWrite,    // a file or folder cannot be written (or is a link)
  kDiskFull,
  kReadBack,    // the history read back differs from the working files
  kKeysOnFile,  // a restore finds keys that are on file already
  kFull,        // a working file would hold more than 999,999 records
};

// "MONTH ALREADY CLOSED", "THE DISK IS FULL", ...
std::string HistoryProblemText(HistoryProblem p);

// What the closing of a month would move.
struct MonthPlan {
  reports::DateRange month;
  std::string name;  // "2026-11"
  bool alreadyClosed = false;
  Holding holds;
  // The problems the monthly edit list finds for the month.
  long problems = 0;
  // "123456-07 ON RECORD 512": reports of the month that a change
  // transaction of another month (still in the working files) names.
  std::vector<std::string> referredTo;
  bool readOk = true;
};

// "2026-11" for a month.
std::string HistoryName(const reports::DateRange& month);

MonthPlan PlanMonthEnd(const std::filesystem::path& dir, const reports::DateRange& month);

// What one report is on file: its records in the working files.
struct ReportPlan {
  std::string reportKey;
  Holding holds;
  // The record numbers of the incident records of the key, their
  // transaction types (' ', 'C', 'D') and incident dates ("11-04-26").
  struct Incident {
    long recordNo = 0;
    char type = ' ';
    std::string date;
  };
  std::vector<Incident> incidents;
  bool readOk = true;
};

ReportPlan PlanDelete(const std::filesystem::path& dir, std::string_view reportKey);

struct HistoryResult {
  HistoryProblem problem = HistoryProblem::kNone;
  std::string detail;             // the file concerned, when one is
  std::filesystem::path where;    // the history directory written or read
  Holding moved;                  // the records moved
  std::vector<std::string> keys;  // a restore: the keys on file already
  // The journal was written: the change is done, or will be at the next
  // start when a rename failed.
  bool committed = false;
  bool ok() const { return problem == HistoryProblem::kNone; }
};

struct HistoryOptions {
  std::time_t when = 0;  // names the folder of a deletion
  const platform::WriteFaults* faults = nullptr;
  // Called when the history is written and read back, before anything of
  // the working files is changed: false stops there and changes nothing
  // (the stage is removed).
  std::function<bool(const Holding&)> confirm;
};

// Closes the month: its incident records (reports and change transactions
// dated in it), every delete transaction of the working files, and the
// casualty and comment records of their report keys move into
// HISTORY/YYYY-MM.
HistoryResult CloseMonth(const std::filesystem::path& dir, const reports::DateRange& month,
                         const HistoryOptions& options);

// Removes every record of the report key from the working files, kept first
// in DELETED/<date>-<time>-<number>-<exposure>.
HistoryResult DeleteReport(const std::filesystem::path& dir, std::string_view reportKey,
                           const HistoryOptions& options);

// One history directory of HISTORY/ or DELETED/.
struct HistoryEntry {
  std::string name;  // "HISTORY/2026-11", "DELETED/20270102-233000-123456-07"
  std::filesystem::path path;
  Holding holds;
  bool readable = true;  // its files are whole records, its counts right
};

// The history directories of dir, the months first (oldest first), then the
// deletions (oldest first).
std::vector<HistoryEntry> ListHistory(const std::filesystem::path& dir);

// What the history directory holds.
Holding HoldingOf(const std::filesystem::path& history);

// The history directory that name means: "2026-11" or "HISTORY/2026-11",
// "DELETED/..." or a path (absolute, or from the current directory) of a
// history directory elsewhere (a backup, another machine). Empty when
// there is none.
std::filesystem::path HistoryPath(const std::filesystem::path& dir, std::string_view name);

// The checks of a history directory: each file whole records, the counts of
// its control record right, each index one entry per record in key order.
// Empty when it is sound; otherwise what is wrong.
std::string CheckHistory(const std::filesystem::path& history);

// The report keys of the history directory that are on file in the working
// files already ("123456-07").
std::vector<std::string> KeysOnFile(const std::filesystem::path& dir,
                                    const std::filesystem::path& history);

// Appends the records of the history directory to the working files, every
// index in key order. Keys on file already: refused (kKeysOnFile, keys
// listed, nothing changed) unless skipOnFile, when the records of those keys
// are left out. A history directory of HISTORY/ or DELETED/ of dir is
// removed once the restore is done; one elsewhere is left as it is.
HistoryResult RestoreHistory(const std::filesystem::path& dir, const std::filesystem::path& history,
                             bool skipOnFile, const HistoryOptions& options);

enum class HistoryInterrupted {
  kNone,      // nothing was interrupted
  kFinished,  // its journal was there: the change is done
  kUndone,    // it stopped before its journal: the working files are as before
  kFailed,    // a rename or removal failed: the journal stays
};

HistoryInterrupted FinishInterruptedHistory(const std::filesystem::path& dir,
                                            const platform::WriteFaults* faults = nullptr);

// The line of a history directory in a list, as the screen and kvhistory
// show it:
//   "HISTORY/2026-11                     10000    1200     400      30"
extern const std::string kHistoryListHeading;
std::string HistoryLine(const HistoryEntry& e);

}  // namespace maintenance
