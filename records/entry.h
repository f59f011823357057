// The entry skeleton: what every incident-entry program (RPTHUB, FIRESECT,
// STRUSECT, CIVSECT, FSVCSECT, NOTESECT, KVA04007) does around its screens.
//
//   start-up    StartEntry: the function keys; the files the program names,
//               by their fixed numbers; the record counts of the control
//               record into k.RecordCount (data file n and its index n + 10);
//               the hand-over record (counts taken from the control record
//               unless the hand-over's are current). ReadCurrentIncident:
//               the report in hand, at hand-over record number.
//   section     StartSection: the start of a section program in one step,
//               StartEntry, then the code tables and the report in hand as
//               the program needs them, each missing one handed back for.
//   missing     A program other than RPTHUB that finds the hand-over record
//               or the report's incident record missing hands back to RPTHUB
//               at once (HandBackMissing); RPTHUB says so in plain words
//               (kHandOverMissing, kIncidentMissing) and goes back to the
//               main menu.
//   save        SaveIncident: the report's record written back and forced to
//               the disk, with a result. A record that cannot be written is
//               said beside DATA CORRECT (kernel::Form::NotSaved) and nothing
//               else changes, so the same "Y" saves it once mended.
//   add         AppendWithIndex: a new record of a data/index pair, its index
//               entry first, then the record, each forced to the disk before
//               the next write (see there why this order); then CountAdded:
//               the file's count in the hand-over record, counts current,
//               sort pending and the index's needs-sorting flag.
//   hand back   HandBack: the return code, function 1 becoming 4 where the
//               program says so, the hand-over record written and forced to
//               the disk (a write that fails is said, and ENTER tries again),
//               every file closed, the screen cleared, the next program named.
//
// A program keeps one Entry (or a structure that extends it) for its run;
// nothing is kept elsewhere.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kernel/control.h"
#include "kernel/kernel.h"
#include "platform/files.h"
#include "platform/programs.h"
#include "platform/random_file.h"
#include "platform/session.h"
#include "records/handover.h"
#include "records/incident.h"

namespace records {

// The functions of RPTHUB's function menu, as the hand-over record carries
// them.
inline constexpr int kAdd = 1;
inline constexpr int kChangeTransaction = 2;
inline constexpr int kDeleteTransaction = 3;
inline constexpr int kChange = 4;
inline constexpr int kPrint = 5;

// The return codes of the hand-over record.
inline constexpr int kReturnNone = 0;
inline constexpr int kReturnFromSection = 1;
inline constexpr int kReturnFromPrinting = 9;

// The two records that must exist and may be missing after damage to the
// data directory; RPTHUB says so and returns to the main menu.
inline constexpr std::string_view kHandOverMissing =
    "INCSTAT.DAT HOLDS NO HAND-OVER RECORD - PRESS ENTER FOR THE MAIN MENU";
inline constexpr std::string_view kIncidentMissing =
    "THE REPORT'S RECORD IS MISSING IN KVR04001.DAT - PRESS ENTER FOR THE MAIN MENU";
// A section whose control record is missing, or counts no code table, can
// find no code table: it says so and goes back to RPTHUB's section menu.
inline constexpr std::string_view kNoCodeTables =
    "NO CODE TABLES COUNTED IN EOD04.DAT - PRESS ENTER TO GO BACK";
// A hand-over record that cannot be written when a program hands back:
// after the file and the reason (kernel::CannotWriteText).
inline constexpr std::string_view kPressEnterToTryAgain = " - PRESS ENTER TO TRY AGAIN";

// The four report files whose counts travel in the hand-over record and
// whose indexes RPTHUB has sorted, in the order of its leaving and print
// chains: the file pair, its counter in the control record (0 = C1), and
// its count and needs-sorting flag in the hand-over record.
struct CountedFile {
  const platform::FilePair& pair;
  int counter;
  int HandOverRecord::*count;
  int HandOverRecord::*needsSorting;
};
const std::array<CountedFile, 4>& CountedFiles();
// The counted file of a pair (the pair of an incident, civilian casualty,
// comment or fire-service casualty file).
const CountedFile& CountedFileOf(const platform::FilePair& pair);

// What a program opens at start, by file number: 1 master, 2 incident, 3 the
// program's section file (the pair `section`), 11, 12, 13 their indexes, 17
// the control record, 18 the hand-over record.
struct EntryFiles {
  std::vector<int> numbers;
  const platform::FilePair* section = nullptr;
  // More report files under numbers of their own (KVA04007 opens all four):
  // each data file under its number n and its index under n + 10, both
  // counted from the control record like the section file.
  std::vector<std::pair<int, const platform::FilePair*>> pairs = {};
};

struct Entry {
  Entry(platform::Session& session, const kernel::ScreenTable& table, kernel::Variant variant)
      : k(session, table, variant) {}

  kernel::Kernel k;
  kernel::ControlRecord control;
  // Whether StartEntry found the control record (record 1 of EOD04.DAT).
  bool controlRead = false;
  HandOverRecord handOver;
  // The report in hand: its key, record number and unpacked record.
  std::string key;
  long recordNo = 0;
  IncidentRecord incident;
  // The program's section file (file 3 and its index 13), when it has one.
  const platform::FilePair* section = nullptr;
};

enum class EntryStart {
  kReady,
  kNoHandOver,  // INCSTAT.DAT holds no record 1
};

// Start-up: SetFunctionKeys, the files, the counts, the hand-over record.
EntryStart StartEntry(Entry& e, const EntryFiles& files);

// Reads the incident record at hand-over record number into e.incident
// (e.recordNo and e.key set from the hand-over record). False when it is
// missing (record number 0, or past the end of KVR04001.DAT).
bool ReadCurrentIncident(Entry& e);

// Writes e.incident back at e.recordNo and forces it to the disk.
platform::WriteResult SaveIncident(Entry& e);

// The record number a record added to data file dataFile gets.
long NextRecordNo(Entry& e, int dataFile);

// Adds a record to the open pair dataFile / indexFile at recordNo (from
// NextRecordNo): the index entry first, then the record, each forced to the
// disk (kernel::WriteEntryThenRecord says why in this order).
platform::WriteResult AppendWithIndex(Entry& e, int dataFile, int indexFile, long recordNo,
                                      std::string_view key, std::string_view record);

// Counts a record added to pair in the hand-over record (in memory): its
// count plus 1, counts current, sort pending, its index needs sorting.
void CountAdded(Entry& e, const platform::FilePair& pair);

// Writes the hand-over record and forces it to the disk.
platform::WriteResult WriteHandOver(Entry& e);

// How a program hands back.
struct HandBackTo {
  std::string_view program = platform::kRptHub;
  int returnCode = kReturnFromSection;
  // Function 1 (add) becomes 4 (change), as FIRESECT and STRUSECT do at
  // their end, so that RPTHUB goes on with the new report as a change.
  bool addBecomesChange = false;
};

// Sets the return code (and the function), writes the hand-over record
// (until it lands: a failure is shown with kPressEnterToTryAgain), clears
// the screen, closes every file and returns the program to start.
std::string HandBack(Entry& e, const HandBackTo& to);

// A program other than RPTHUB that finds the hand-over record (present:
// false) or the report's record missing: straight back to RPTHUB, which
// says so. With a hand-over record, its return code becomes 1 so that
// RPTHUB looks for the report.
std::string HandBackMissing(Entry& e, bool handOverPresent);

// Whether the code tables can be searched: the control record was read and
// counts at least one code table (the record count of the master index).
bool CodeTablesCounted(const Entry& e);

// A section program whose code tables cannot be searched (CodeTablesCounted
// false), so that no code could be accepted and a new fire report could not
// leave the section: says so (kNoCodeTables), waits for ENTER and hands back
// to RPTHUB with return code 1, writing nothing else, so that RPTHUB shows
// the report's section menu again.
std::string HandBackNoCodeTables(Entry& e);

// What a section program needs before its first screen, beyond the
// hand-over record.
struct SectionNeeds {
  // Its screens have coded fields: the code tables must be counted.
  bool codeTables = false;
  // It works on the report's incident record from the start (the casualty
  // and comments programs read it again at every return to their menu).
  bool incident = false;
};

// The start of a section program (FIRESECT, STRUSECT, CIVSECT, FSVCSECT,
// NOTESECT): StartEntry with files, then what needs asks for. When
// something is missing the program hands back (HandBackMissing,
// HandBackNoCodeTables) and the program to start is returned; nullopt when
// the program is ready.
std::optional<std::string> StartSection(Entry& e, const EntryFiles& files, SectionNeeds needs);

}  // namespace records
