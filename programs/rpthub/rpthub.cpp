#include "programs/rpthub/rpthub.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "kernel/form.h"
#include "kernel/index.h"
#include "kernel/input.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "programs/rpthub/hub.h"
#include "records/sort_ticket.h"

namespace rpthub {

const kernel::ScreenTable& Screens() {
  static const kernel::ScreenTable table = {
      {3,
       {
           {1, 2, "KVS04007"},
           {1, 32, "INCIDENT REPORTING"},
           {1, 71, "F1 = MENU"},
           {5, 30, "1 - ADD A NEW REPORT"},
           {7, 30, "2 - CREATE A CHANGE TRANSACTION"},
           {9, 30, "3 - CREATE A DELETE TRANSACTION"},
           {11, 30, "4 - CHANGE A REPORT"},
           {13, 30, "5 - PRINT A REPORT"},
           {15, 30, "_ - SELECT FUNCTION"},
           {19, 30, "ENTER REPORT NO ______"},
           {20, 36, "EXPOSURE NO   __"},
       }},
      {1,
       {
           {1, 2, "KVS04000"},
           {1, 30, "INCIDENT REPORT ENTRY"},
           {1, 71, "F1 = MENU"},
           {3, 34, "FOR NO"},
           {5, 30, "1 - ALL INCIDENTS"},
           {7, 30, "2 - FIRE/CASUALTY"},
           {9, 30, "3 - STRUCTURE FIRES ONLY"},
           {11, 30, "4 - CIVILIAN CASUALTY"},
           {13, 30, "5 - FIRE SERVICE CASUALTY"},
           {15, 30, "6 - COMMENTS"},
           {18, 30, "_ - SELECT FUNCTION"},
       }},
      {46,
       {
           {1, 2, "KVS04001   NO"},
           {1, 32, "INCIDENT REPORTING"},
           {1, 67, "ALL INCIDENTS"},
           {3, 1, "DATE __-__-__  DAY _"},
           {3, 32, "TIME: ALARM ____   ARRIVAL ____   IN SERVICE ____"},
           {4, 1, "SIT FOUND _ _  ACTION _ MUT AID(R/G) _ PROPERTY USE _ _ _  IGNITION FACTOR _ _"},
           {5, 1, "ADDRESS: ________________________________________ ZIP _____     CENSUS ____.__"},
           {6, 1, "OCCUPANT NAME ____________________"},
           {6, 37, "TELEPHONE ___-___-____  ROOM OR APT _____"},
           {7, 1, "OWNER NAME    ____________________"},
           {7, 37, "ADDRESS  _________________________"},
           {8, 1, "TELEPHONE  ___-___-____"},
           {9, 1, "ALARM METHOD _  COMP INSP DIST ___  SHIFT _____ NUMBER OF ALARMS _"},
           {10, 1, "PERSONNEL RESP ___  ENGINES RESP ___  AERIAL APP RESP ___ OTHER VEHICLES ___"},
           {11, 1, "OFFICER IN CHARGE ______________________________ DATE __/__/__"},
           {12, 1, "REPORT BY:        ______________________________ DATE __/__/__"},
           {13, 1, kernel::kScreenRule},
           {24, 31, "DATA CORRECT (Y/N) _"},
       }},
  };
  return table;
}

Hub::Hub(platform::Session& session) : records::Entry(session, Screens(), kernel::Variant::A) {}

namespace {

constexpr int kFunctionMenuScreen = 1;
constexpr int kSectionMenuScreen = 2;

using platform::kAppMenu;
using platform::kKvsort;
constexpr std::string_view kPrinter = platform::kPrintProgram;
constexpr std::string_view kMe = platform::kRptHub;

constexpr int kMessageClear = 22;

// The four report files whose indexes RPTHUB has KVSORT sort, in the order of
// the leaving and print chains.
const std::array<records::CountedFile, 4>& SortedPairs() { return records::CountedFiles(); }
using SortedPair = records::CountedFile;

enum class Where { kFunctionMenu, kSectionMenu, kBasicScreen, kLeave, kPrint, kProgram };

struct Step {
  Where where;
  std::string program;  // for kProgram
};

Step Go(Where w) { return {w, {}}; }

// Clears the screen, closes every file and names the next program.
std::string StartProgram(Hub& h, std::string_view program) {
  h.k.con.Clear();
  h.k.CloseAll();
  return std::string(program);
}

// The files RPTHUB opens, by number: the master and incident pairs, the
// control and hand-over records.
const records::EntryFiles& Files() {
  using namespace platform;
  static const records::EntryFiles files{
      {kMasterFile, kIncidentFile, kMasterIndex, kIncidentIndex, kControlFile, kHandOverFile}};
  return files;
}

// Hand-over counts 9 to 12 into counts 1 to 4 of the control record; counts 5
// to 10 keep their bytes.
std::optional<WriteFailure> WriteCounts(Hub& h) {
  const auto& pairs = SortedPairs();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    h.control.C[i] = static_cast<float>(h.handOver.*pairs[i].count);
  }
  return Failed(platform::kControlName,
                kernel::WriteControlRecord(h.k.File(platform::kControlFile), h.control));
}

void WaitForEnter(Hub& h, int row, int col) { kernel::WaitForEnter(h.k, row, col); }

// --- leaving for the main menu and printing --------------------------------

// What a step of the leaving or print chain does when a record that the
// program it starts reads cannot be written.
enum class OnFailure {
  // Nothing is written yet: back to the function menu with the message.
  kBack,
  // Halfway through the sorts (the control record already counts entries
  // that are still to be sorted), or with no menu to go back to: the message,
  // and Enter tries again.
  kTryAgain,
};

// Writes what the program started next reads, stopping at the first write
// that fails: the sort ticket, the hand-over record (print chain), and the
// counts of the control record (first step; they make the entries the sorts
// put in order searchable, so they go last). On a failure the ticket is
// deleted again, so that none is left for a program that does not start.
std::optional<WriteFailure> WriteForNext(Hub& h, const records::SortTicket& ticket, bool handOver,
                                         bool counts) {
  std::optional<WriteFailure> failed = Failed(
      platform::kSortTicketName, records::WriteSortTicket(h.k.dataDir, ticket, h.k.writeFaults));
  if (!failed && handOver) failed = Failed(platform::kHandOverName, records::WriteHandOver(h));
  if (!failed && counts) failed = WriteCounts(h);
  // A ticket that cannot be removed either is read by the next start of
  // RPTHUB, which deletes it and resumes the chain where it names.
  if (failed) static_cast<void>(records::DeleteSortTicket(h.k.dataDir));
  return failed;
}

// WriteForNext with the reaction to a failure; false when the chain goes
// back to the function menu (h.message, headed by cannot, says why).
bool ReadyForNext(Hub& h, OnFailure onFailure, std::string_view cannot,
                  const records::SortTicket& ticket, bool handOver, bool counts) {
  for (;;) {
    const std::optional<WriteFailure> failed = WriteForNext(h, ticket, handOver, counts);
    if (!failed) return true;
    if (onFailure == OnFailure::kBack) {
      h.message = std::string(cannot) + failed->Text();
      return false;
    }
    h.k.con.Clear();
    kernel::ShowMessage(h.k, failed->Text() + std::string(kTryAgain));
    WaitForEnter(h, 24, 80);
  }
}

std::string DeleteHandOverAndLeave(Hub& h) {
  h.k.CloseAll();
  // A hand-over record left behind is rewritten by ENTRYCHK at the next
  // start of entry.
  static_cast<void>(platform::DeleteFile(h.k.dataDir, platform::kHandOverName));
  h.k.con.Clear();
  return std::string(kAppMenu);
}

// The leaving chain from step `from` (1 = F1 on the function menu; 2 to 4 =
// resumed after the sort of the index before): each index that needs sorting
// is sorted by KVSORT in turn, the last one with the main menu as the program
// KVSORT starts. No value: nothing was started (OnFailure::kBack).
//
// flagsFromFiles: the chain runs without a hand-over record (INCSTAT.DAT
// cannot be written), and every pass takes the flags from the files again;
// the counts then reach the control record only at the last step, so that
// every pass finds the same flags, and as far as they can: ENTRYCHK counts
// the data files at the next start of entry anyway.
std::optional<std::string> Leave(Hub& h, int from, OnFailure onFailure,
                                 bool flagsFromFiles = false) {
  h.k.con.Clear();
  const bool countsFirst = from == 1 && !flagsFromFiles;
  if (countsFirst && h.handOver.sortPending != 1) {
    // Nothing to sort: a control record that cannot be written loses
    // nothing, ENTRYCHK counts the data files at the next start of entry.
    static_cast<void>(WriteCounts(h));
    return DeleteHandOverAndLeave(h);
  }
  const auto& pairs = SortedPairs();
  for (int step = from; step <= 4; ++step) {
    const SortedPair& p = pairs[static_cast<std::size_t>(step - 1)];
    if (h.handOver.*p.needsSorting != 1) continue;
    const bool last = step == 4;
    const records::SortTicket ticket = records::MakeSortTicket(
        last ? kAppMenu : kMe, records::EncodeResume(last ? records::kNoResume : step),
        p.pair.index, p.pair.indexLength);
    if (!ReadyForNext(h, onFailure, kCannotLeave, ticket, false, countsFirst)) {
      return std::nullopt;
    }
    if (flagsFromFiles && last) static_cast<void>(WriteCounts(h));
    return StartProgram(h, kKvsort);
  }
  if (countsFirst || flagsFromFiles) static_cast<void>(WriteCounts(h));
  return DeleteHandOverAndLeave(h);
}

// The print chain from index `from` (1 = function 5 chosen; 2 to 4 =
// resumed after the sort of the index before), then KVA04007 with ticket 8.
// The counts reach the control record with the first step.
std::optional<std::string> PrintChain(Hub& h, int from, OnFailure onFailure) {
  const bool counts = from == 1;
  const auto& pairs = SortedPairs();
  for (int i = from; i <= 4; ++i) {
    const SortedPair& p = pairs[static_cast<std::size_t>(i - 1)];
    if (h.handOver.*p.needsSorting != 1) continue;
    h.handOver.*p.needsSorting = 0;
    const records::SortTicket ticket = records::MakeSortTicket(kMe, records::EncodeResume(3 + i),
                                                               p.pair.index, p.pair.indexLength);
    if (!ReadyForNext(h, onFailure, kCannotPrint, ticket, true, counts)) {
      // Back on the function menu the index still needs sorting, in the
      // hand-over record as in memory.
      h.handOver.*p.needsSorting = 1;
      // One that cannot be written keeps the flag the file had: set too.
      static_cast<void>(records::WriteHandOver(h));
      return std::nullopt;
    }
    return StartProgram(h, kKvsort);
  }
  if (!ReadyForNext(
          h, onFailure, kCannotPrint,
          records::MakeSortTicket("", records::EncodeResume(records::kResumePrinting), "", 0),
          false, counts)) {
    return std::nullopt;
  }
  return StartProgram(h, kPrinter);
}

std::optional<std::string> Print(Hub& h) {
  h.k.con.Clear();
  if (h.handOver.sortPending != 1) return StartProgram(h, kPrinter);
  return PrintChain(h, 1, OnFailure::kBack);
}

// --- the records that must exist ---------------------------------------------

// The number of records of a file, 0 when it is missing (it is not created).
long RecordsIn(Hub& h, std::string_view name, int recordLength) {
  platform::RandomFile file;
  if (!platform::FileExists(h.k.dataDir, name) || !file.Open(h.k.dataDir, name, recordLength)) {
    return 0;
  }
  return file.Count();
}

// Without its hand-over record RPTHUB cannot know what this run of entry
// added. The files tell: each data file's record count, and an index with
// more entries than its count in the control record has unsorted entries. A
// hand-over record is made of that, so that the leaving chain writes the
// counts and sorts what needs sorting before the main menu. `from`: the step
// of the leaving chain, 2 to 4 when resumed after a sort of a chain that had
// no hand-over record to read either.
std::string MissingHandOver(Hub& h, int from) {
  if (from == 1) {
    kernel::ShowMessage(h.k, kHandOverMissing);
    WaitForEnter(h, 24, 80);
  }
  records::HandOverRecord rebuilt = records::EmptyHandOver();
  const auto& pairs = SortedPairs();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const platform::FilePair& fp = pairs[i].pair;
    const long records = RecordsIn(h, fp.data, fp.dataLength);
    const long entries = RecordsIn(h, fp.index, fp.indexLength);
    rebuilt.*pairs[i].count = static_cast<int>(records);
    if (entries > static_cast<long>(kernel::CountOf(h.control.C[i]))) {
      rebuilt.*pairs[i].needsSorting = 1;
      rebuilt.sortPending = 1;
    }
  }
  rebuilt.countsCurrent = 1;
  h.handOver = rebuilt;
  if (from == 1 && records::WriteHandOver(h)) return *Leave(h, 1, OnFailure::kTryAgain);
  // INCSTAT.DAT cannot be written: the chain goes on by its resume codes,
  // each pass finding the same flags in the files, and ends after the
  // fourth index however the files disagree.
  return *Leave(h, from, OnFailure::kTryAgain, true);
}

std::string Flow(Hub& h, Where where);

std::string MissingIncident(Hub& h) {
  h.k.con.Clear();
  kernel::ShowMessage(h.k, kIncidentMissing);
  WaitForEnter(h, 24, 80);
  if (std::optional<std::string> next = Leave(h, 1, OnFailure::kBack)) return *next;
  return Flow(h, Where::kFunctionMenu);
}

// --- function menu ------------------------------------------------------------

// The warning of functions 2 and 3. Returns true to go on with the report
// number (Enter), false to choose again (F5).
bool StatisticsWarning(Hub& h) {
  constexpr int kFirstRow = 17;
  kernel::ShowWarning(h.k, kFirstRow,
                      {"W A R N I N G - The function selected will create a report",
                       "which will NOT be included in this month's statistics...",
                       "Press 'F5' if you wish to make another selection"});
  const bool go = kernel::AnswerF5OrEnter(h.k);
  kernel::ClearWarning(h.k, kFirstRow);
  // Rows 19 and 20 get their screen texts back.
  kernel::PrintAt(h.k, 19, 30, "ENTER REPORT NO ______");
  kernel::PrintAt(h.k, 20, 36, "EXPOSURE NO   __");
  return go;
}

// The incident date of a record as the number MMDDYY.
int IncidentDate(const records::IncidentRecord& r) {
  using platform::codec::DigitsValue;
  return static_cast<int>(DigitsValue(r.incidentMonth) * 10000 + DigitsValue(r.incidentDay) * 100 +
                          DigitsValue(r.incidentYear));
}

// Looks the key up for the function; false (with the message shown) when
// the function cannot go on with it.
bool LookUp(Hub& h, int function, const std::string& key) {
  kernel::ShowMessage(h.k, std::string(std::max<std::size_t>(kMessageClear, h.messageShown), ' '));
  h.messageShown = 0;
  const long found =
      kernel::FindRecord(h.k, platform::kIncidentFile, platform::kIncidentIndex, key);
  if (function != kChange) {
    if (found != 0) {
      kernel::ShowMessage(h.k, kAlreadyOnFile);
      h.k.con.Bell();
      return false;
    }
    // Six digits number the records of an index entry: a full file takes
    // no new report, and says so before the report is typed.
    if (kernel::FileFull(h.k, platform::kIncidentFile)) {
      const std::string full = kernel::FileFullText(platform::kIncidentPair.data);
      kernel::ShowMessage(h.k, full);
      h.messageShown = full.size();
      h.k.con.Bell();
      return false;
    }
    h.transactionType = function == kAdd ? ' ' : function == kChangeTransaction ? 'C' : 'D';
    h.handOver.transactionType = std::string(1, h.transactionType);
    h.recordNo = h.k.File(platform::kIncidentFile).Count() + 1;
    h.incident = records::NewIncident(key, h.transactionType);
    return true;
  }
  records::IncidentRecord rec;
  if (found == 0 || records::ReadIncident(h.k.File(platform::kIncidentFile), found, rec) != 0) {
    kernel::ShowMessage(h.k, kNotOnFile);
    h.k.con.Bell();
    return false;
  }
  h.recordNo = found;
  h.incident = rec;
  h.handOver.incidentDate = IncidentDate(rec);
  h.handOver.alarmTime = rec.alarmTime;
  // The casualty and comment programs copy the hand-over's transaction type
  // into their records: for a report that is changed it is the report's own.
  h.handOver.transactionType = platform::codec::PadText(rec.transactionType, 1);
  return true;
}

// The key lines of the function menu's three fields.
constexpr std::array<std::string_view, 3> kFunctionMenuKeys = {
    "1 TO 5 CHOOSES THE FUNCTION  F1 MAIN MENU",
    "TYPE THE REPORT NUMBER  F1 MAIN MENU  BACKSPACE FUNCTION",
    "TYPE THE EXPOSURE NUMBER  F1 MAIN MENU  BACKSPACE REPORT NUMBER",
};
constexpr std::string_view kSectionMenuKeys = "1 TO 6 CHOOSES THE SECTION  F1 FUNCTION MENU";

Step FunctionMenu(Hub& h) {
  kernel::Kernel& k = h.k;
  kernel::LoadScreen(k, kFunctionMenuScreen);
  h.messageShown = h.message.size();
  if (!h.message.empty()) kernel::ShowMessage(k, h.message);
  h.message.clear();
  int function = kAdd;
  long reportNo = 1;
  int exposure = 0;
  for (k.FieldNo = 1; k.FieldNo <= k.nfields; ++k.FieldNo) {
    const int field = k.FieldNo;
    float value = 0;
    // Enter on an untouched field gives its number again, which the menu
    // does not show.
    const std::string_view keys =
        kFunctionMenuKeys[static_cast<std::size_t>(std::clamp(field, 1, 3) - 1)];
    if (field == 1) {
      kernel::ShowKeyLine(k, kernel::KeysAndEnterAgain(keys, function, 1, 5));
    } else if (field == 2) {
      kernel::ShowKeyLine(k, kernel::KeysAndEnterAgain(keys, reportNo, 1, 999999));
    } else {
      kernel::ShowKeyLine(k, kernel::KeysAndEnterAgain(keys, exposure, 0, 99));
    }
    if (field == 1) {
      value = kernel::InputNumber(k, 15, 30, 1, 1, 5, static_cast<float>(function));
    } else if (field == 2) {
      value = kernel::InputNumber(k, 19, 46, 6, 1, 999999, static_cast<float>(reportNo));
    } else {
      value = kernel::InputNumber(k, 20, 50, 2, 0, 99, static_cast<float>(exposure));
    }
    const int exit = k.ExitCode;
    if (exit == kernel::kExitF1) return Go(Where::kLeave);
    if (exit == kernel::kExitBack) continue;
    if (exit != kernel::kExitEnter) {
      // Another function key, or the minus key (no field of this menu is
      // negative): the same field again.
      k.FieldNo = static_cast<std::int16_t>(field - 1);
      continue;
    }
    if (field == 1) {
      function = static_cast<int>(value);
      if (function == kPrint) return Go(Where::kPrint);
      if ((function == kChangeTransaction || function == kDeleteTransaction) &&
          !StatisticsWarning(h)) {
        k.FieldNo = 0;
      }
    } else if (field == 2) {
      reportNo = static_cast<long>(value);
    } else {
      exposure = static_cast<int>(value);
      const std::string key = records::ReportKey(reportNo, exposure);
      if (!LookUp(h, function, key)) {
        k.FieldNo = 0;
        continue;
      }
      h.key = key;
    }
  }
  h.handOver.function = function;
  h.function = function;
  if (function == kChange) {
    h.handOver.key = h.key;
    h.handOver.recordNo = static_cast<int>(h.recordNo);
    return Go(Where::kSectionMenu);
  }
  return Go(Where::kBasicScreen);
}

// --- section menu ---------------------------------------------------------------

void DrawSectionMenu(Hub& h) {
  kernel::LoadScreen(h.k, kSectionMenuScreen);
  kernel::PrintAt(h.k, 3, 41,
                  kernel::FormatUsing(static_cast<double>(records::KeyReportNo(h.key)), "######") +
                      "-" + platform::codec::ZeroFill(records::KeyExposure(h.key), 2));
}

Step SectionMenu(Hub& h) {
  kernel::Kernel& k = h.k;
  DrawSectionMenu(h);
  if (!h.message.empty()) {
    kernel::ShowMessage(k, h.message);
    h.message.clear();
  }
  for (;;) {
    k.FieldNo = 1;
    kernel::ShowKeyLine(k, kSectionMenuKeys);
    int section = static_cast<int>(kernel::InputNumber(k, 18, 30, 1, 0, 6, 0));
    if (k.ExitCode == kernel::kExitF1) return Go(Where::kFunctionMenu);
    if (k.ExitCode != kernel::kExitEnter) section = 0;
    k.con.Clear();
    const std::optional<WriteFailure> failed =
        Failed(platform::kHandOverName, records::WriteHandOver(h));
    const bool given = h.incident.mutualAid == "G";
    std::string refusal;
    std::string_view program;
    switch (section) {
      case 1: return Go(Where::kBasicScreen);
      case 2: program = platform::kFireSect; break;
      case 3:
        program = platform::kStruSect;
        if (!given && !(h.incident.situationFound1 == 1 && h.incident.situationFound2 == 1)) {
          refusal = kNotStructureFire;
        }
        break;
      case 4: program = platform::kCivSect; break;
      case 5: program = platform::kFsvcSect; break;
      case 6: program = platform::kNoteSect; break;
      default: break;
    }
    if (section >= 2 && section <= 5 && given) refusal = kMutualAidGiven;
    // A section program reads the report in hand from the hand-over record.
    if (!program.empty() && refusal.empty() && failed) {
      refusal = std::string(kSectionNotStarted) + failed->Text();
    }
    if (!program.empty() && refusal.empty()) return {Where::kProgram, std::string(program)};
    DrawSectionMenu(h);
    if (!refusal.empty()) kernel::ShowMessage(k, refusal);
  }
}

// --- start ----------------------------------------------------------------------

std::string Flow(Hub& h, Where where) {
  for (;;) {
    Step step = Go(where);
    switch (where) {
      case Where::kFunctionMenu: step = FunctionMenu(h); break;
      case Where::kSectionMenu: step = SectionMenu(h); break;
      case Where::kBasicScreen:
        switch (BasicIncidentScreen(h)) {
          case BasicEnd::kFunctionMenu: step = Go(Where::kFunctionMenu); break;
          case BasicEnd::kSectionMenu: step = Go(Where::kSectionMenu); break;
          case BasicEnd::kFireSection:
            step = {Where::kProgram, std::string(platform::kFireSect)};
            break;
        }
        break;
      default: break;
    }
    switch (step.where) {
      case Where::kLeave:
        if (std::optional<std::string> next = Leave(h, 1, OnFailure::kBack)) return *next;
        where = Where::kFunctionMenu;
        break;
      case Where::kPrint:
        if (std::optional<std::string> next = Print(h)) return *next;
        where = Where::kFunctionMenu;
        break;
      case Where::kProgram: return StartProgram(h, step.program);
      default: where = step.where;
    }
  }
}

}  // namespace

std::string Run(platform::Session& session) {
  Hub h(session);
  kernel::Kernel& k = h.k;
  const bool haveHandOver = records::StartEntry(h, Files()) == records::EntryStart::kReady;
  k.con.Locate(1, 1, false);

  records::SortTicket ticket;
  const bool resumed = records::ReadSortTicket(k.dataDir, ticket) == 0;
  // A ticket that cannot be removed is read again at the next start, which
  // resumes where it names: the step it resumes now, done again.
  static_cast<void>(records::DeleteSortTicket(k.dataDir));

  // Steps 1 to 3 resume leaving after the sort of that index, 4 to 7 the
  // print chain after the sort of index step - 3.
  const int step = resumed ? records::DecodeResume(ticket.resumeCode) : records::kNoResume;
  const bool leaving = step >= 1 && step <= 3;
  if (!haveHandOver) return MissingHandOver(h, leaving ? step + 1 : 1);
  if (leaving) return *Leave(h, step + 1, OnFailure::kTryAgain);
  if (step >= 4 && step <= 7) return *PrintChain(h, step - 2, OnFailure::kTryAgain);

  if (h.handOver.returnCode != records::kReturnNone) {
    h.handOver.returnCode = records::kReturnNone;
    h.function = kChange;
    const bool haveIncident = records::ReadCurrentIncident(h);
    if (h.recordNo < 1) return Flow(h, Where::kFunctionMenu);
    if (!haveIncident) return MissingIncident(h);
    return Flow(h, Where::kSectionMenu);
  }
  return Flow(h, Where::kFunctionMenu);
}

}  // namespace rpthub
