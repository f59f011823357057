#include "programs/kva04007/kva04007.h"

#include <array>
#include <optional>
#include <string>

#include "kernel/control.h"
#include "kernel/index.h"
#include "kernel/input.h"
#include "kernel/kernel.h"
#include "kernel/screen.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/programs.h"
#include "records/casualty.h"
#include "records/comment.h"
#include "records/department.h"
#include "records/handover.h"
#include "records/incident.h"
#include "records/sort_ticket.h"
#include "programs/kva04007/master_tables.h"
#include "programs/kva04007/printing.h"

namespace kva04007 {

namespace {

// Exit codes of the field routines.
constexpr int kExitEnter = 0;
constexpr int kExitBack = 8;
constexpr int kExitF1 = 11;

constexpr int kMessageClear = 30;

// KVS04010 is painted with direct prints: the program has no screen table.
const kernel::ScreenTable& NoScreens() {
  static const kernel::ScreenTable table;
  return table;
}

struct Printer {
  explicit Printer(platform::Session& session)
      : k(session, NoScreens(), kernel::Variant::A), tables(k) {}

  kernel::Kernel k;
  records::DepartmentRecord department;
  MasterTables tables;
  std::string printerCommand;

  // The selection, kept while the program runs and offered again.
  int type = 0;
  int function = 0;
  long reportNo = 0;
  int exposure = 0;
  int casualtyNo = 0;
  int commentPage = 0;
  std::string lastAnswer;  // DATA CORRECT: empty until the first answer
};

void PrintAt(kernel::Kernel& k, int row, int col, std::string_view text) {
  kernel::Position(k, row, col);
  k.con.Print(text);
}

void DrawSelection(kernel::Kernel& k) {
  k.con.Clear();
  PrintAt(k, 1, 1, "KVS04010");
  PrintAt(k, 1, 35, "PRINT REPORTS");
  PrintAt(k, 1, 71, "F1 = MENU");
  PrintAt(k, 3, 31, "1 - INCIDENT REPORT");
  PrintAt(k, 5, 31, "2 - CIVILIAN CASUALTY");
  PrintAt(k, 7, 31, "3 - FIRE SERVICE CASUALTY");
  PrintAt(k, 9, 31, "4 - ADDITIONAL COMMENTS");
  PrintAt(k, 11, 31, "_ - SELECT TYPE");
}

void DrawFunctions(kernel::Kernel& k) {
  PrintAt(k, 14, 31, "1 - ALL REPORTS");
  PrintAt(k, 16, 31, "2 - PRINT SELECTED REPORT");
  PrintAt(k, 18, 31, "_ - SELECT FUNCTION");
}

void DrawSelectedFields(kernel::Kernel& k) {
  PrintAt(k, 20, 31, "INCIDENT NO  ______ EXP __");
  PrintAt(k, 21, 31, "CASUALTY NO     ___");
  PrintAt(k, 22, 31, "COMMENT PAGE     __");
}

// Takes an invisible entry until Enter or a function key.
void WaitForEnter(kernel::Kernel& k) {
  for (;;) {
    int width = 1;
    const std::string typed = kernel::InputHidden(k, 24, 80, width, "");
    if (k.ExitCode != kExitEnter || typed.empty()) return;
  }
}

// --- the way back to RPTHUB -------------------------------------------------------

// Closes every file, sets the return code from the sort ticket (9 after the
// sorts of the print chain, ticket "8"; 0 for another ticket; unchanged
// without one), writes the hand-over record and names RPTHUB.
std::string Exit(Printer& p) {
  kernel::Kernel& k = p.k;
  k.CloseAll();
  k.con.Clear();
  // Every print job already ends with a form feed: the paper stands at the
  // top of a page, and no job is made for the form feed of the exit.
  records::HandOverRecord handOver;
  const bool haveHandOver = records::ReadHandOver(k.dataDir, handOver) == 0;
  records::SortTicket ticket;
  const bool haveTicket = records::ReadSortTicket(k.dataDir, ticket) == 0;
  if (haveHandOver && haveTicket) {
    handOver.returnCode = ticket.resumeCode == '8' ? 9 : 0;
    if (!records::WriteHandOver(k.dataDir, handOver)) {
      kernel::ShowMessage(k, kHandOverNotWritten);
      WaitForEnter(k);
      k.con.Clear();
    }
  }
  records::DeleteSortTicket(k.dataDir);
  return std::string(platform::kRptHub);
}

// A record the program needs is missing: the message, then back.
std::string Missing(Printer& p, std::string_view message) {
  p.k.con.Clear();
  kernel::ShowMessage(p.k, message);
  WaitForEnter(p.k);
  return Exit(p);
}

// --- printing ---------------------------------------------------------------------

std::string_view JobMessage(const platform::JobResult& r) {
  using Outcome = platform::CommandResult::Outcome;
  if (r.failure == platform::JobFailure::kDiskFull) return kNotPrintedDiskFull;
  if (!r.Written()) return kNotPrintedCannotWrite;
  switch (r.command.outcome) {
    case Outcome::kNone: return kPrinted;
    case Outcome::kDone: return kSentToPrinter;
    case Outcome::kNotFound: return kPrinterNotFound;
    case Outcome::kFailed: return kPrinterFailed;
    case Outcome::kTimedOut: return kPrinterHung;
  }
  return kPrinted;
}

// Prints the confirmed selection as one job; returns the message for the
// selection screen.
std::string_view PrintSelection(Printer& p, const std::optional<Selection>& selected) {
  const ReportType type = static_cast<ReportType>(p.type);
  platform::PrintJob job;
  if (!job.Start(p.k.dataDir, JobKind(type))) {
    return job.Failure() == platform::JobFailure::kDiskFull ? kNotPrintedDiskFull
                                                            : kNotPrintedCannotWrite;
  }
  platform::LinePrinter lp;
  PrintRun run{p.k, p.department, p.tables, lp, [&] { return job.Add(lp); }};
  if (selected) {
    PrintSelected(run, type, *selected);
  } else if (PrintAll(run, type) == 0) {
    return kNothingToPrint;  // the job is dropped: nothing of it is kept
  }
  return JobMessage(job.Finish(platform::CommandWords(p.printerCommand)));
}

// --- the selection screen ---------------------------------------------------------

enum class Field { kType, kFunction, kReportNo, kExposure, kCasualty, kPage, kConfirm };

// Runs the selection screen until F1; prints every confirmed selection.
std::string Selecting(Printer& p) {
  kernel::Kernel& k = p.k;
  DrawSelection(k);
  Field field = Field::kType;
  Selection selection;
  bool selected = false;
  for (;;) {
    k.FieldNo = 1;
    float value = 0;
    switch (field) {
      case Field::kType:
        value = kernel::InputNumber(k, 11, 31, 1, 0, 4, static_cast<float>(p.type));
        break;
      case Field::kFunction:
        value = kernel::InputNumber(k, 18, 31, 1, 0, 2, static_cast<float>(p.function));
        break;
      case Field::kReportNo:
        value = kernel::InputNumber(k, 20, 44, 6, 0, 999999, static_cast<float>(p.reportNo));
        break;
      case Field::kExposure:
        value = kernel::InputNumber(k, 20, 55, 2, 0, 99, static_cast<float>(p.exposure));
        break;
      case Field::kCasualty:
        value = kernel::InputNumber(k, 21, 47, 3, 0, 999, static_cast<float>(p.casualtyNo));
        break;
      case Field::kPage:
        value = kernel::InputNumber(k, 22, 48, 2, 0, 99, static_cast<float>(p.commentPage));
        break;
      case Field::kConfirm: {
        PrintAt(k, 24, 31, "DATA CORRECT (Y/N) _");
        int width = 1;
        const std::string answer = kernel::InputText(k, 24, 50, width, p.lastAnswer);
        if (answer != "Y" && answer != "N") continue;
        p.lastAnswer = answer;
        if (answer == "N") {
          DrawSelection(k);
          field = Field::kType;
          continue;
        }
        k.con.Clear();
        PrintAt(k, 12, 36, kPleaseWait);
        const std::string_view message =
            PrintSelection(p, selected ? std::optional<Selection>(selection) : std::nullopt);
        DrawSelection(k);
        kernel::ShowMessage(k, message);
        field = Field::kType;
        continue;
      }
    }

    const int exit = k.ExitCode;
    if (exit == kExitF1) return Exit(p);
    if (exit == kExitBack) {
      switch (field) {
        case Field::kFunction: field = Field::kType; break;
        case Field::kReportNo: field = Field::kFunction; break;
        case Field::kExposure:
        case Field::kCasualty:
        case Field::kPage: field = Field::kReportNo; break;
        default: break;
      }
      continue;
    }
    // Another function key, or "-" (no field is negative): the same field.
    if (exit != kExitEnter) continue;

    const int n = static_cast<int>(value);
    switch (field) {
      case Field::kType:
        if (n == 0) continue;
        p.type = n;
        DrawFunctions(k);
        field = Field::kFunction;
        break;
      case Field::kFunction:
        if (n == 0) continue;
        p.function = n;
        if (n == 1) {
          selected = false;
          field = Field::kConfirm;
        } else {
          DrawSelectedFields(k);
          field = Field::kReportNo;
        }
        break;
      case Field::kReportNo:
        p.reportNo = static_cast<long>(value);
        field = Field::kExposure;
        break;
      case Field::kExposure: {
        p.exposure = n;
        selection = Selection{};
        selection.reportKey = records::ReportKey(p.reportNo, p.exposure);
        kernel::ShowMessage(k, std::string(kMessageClear, ' '));
        const long no = kernel::FindRecord(k, platform::kIncidentFile, platform::kIncidentIndex,
                                           selection.reportKey);
        if (no <= 0 ||
            records::ReadIncident(k.File(platform::kIncidentFile), no, selection.incident) != 0) {
          kernel::ShowMessage(k, kInvalidReport);
          field = Field::kReportNo;
          break;
        }
        selected = true;
        field = p.type == 1 ? Field::kConfirm : p.type == 4 ? Field::kPage : Field::kCasualty;
        break;
      }
      case Field::kCasualty: {
        p.casualtyNo = n;
        const bool civilian = p.type == 2;
        kernel::ShowMessage(k, std::string(kMessageClear, ' '));
        const long no = kernel::FindRecord(k, civilian ? kCivilianFile : kFireServiceFile,
                                           civilian ? kCivilianIndex : kFireServiceIndex,
                                           records::CasualtyKey(selection.reportKey, n));
        if (no <= 0) {
          kernel::ShowMessage(k, kInvalidCasualty);
          break;
        }
        selection.casualtyRecordNo = no;
        field = Field::kConfirm;
        break;
      }
      case Field::kPage: {
        p.commentPage = n;
        kernel::ShowMessage(k, std::string(kMessageClear, ' '));
        const long no = kernel::FindRecord(k, kCommentFile, kCommentIndex,
                                           records::CommentKey(selection.reportKey, n * 10 + 1));
        if (no <= 0) {
          kernel::ShowMessage(k, kInvalidPage);
          break;
        }
        selection.commentPage = n;
        field = Field::kConfirm;
        break;
      }
      case Field::kConfirm: break;
    }
  }
}

bool OpenFiles(kernel::Kernel& k) {
  using namespace platform;
  bool ok = k.OpenFile(kMasterFile, kMasterPair.data, kMasterPair.dataLength);
  ok = k.OpenFile(kIncidentFile, kIncidentPair.data, kIncidentPair.dataLength) && ok;
  ok = k.OpenFile(kCivilianFile, kCivilianPair.data, kCivilianPair.dataLength) && ok;
  ok = k.OpenFile(kCommentFile, kCommentPair.data, kCommentPair.dataLength) && ok;
  ok = k.OpenFile(kFireServiceFile, kFireServicePair.data, kFireServicePair.dataLength) && ok;
  ok = k.OpenFile(kMasterIndex, kMasterPair.index, kMasterPair.indexLength) && ok;
  ok = k.OpenFile(kIncidentIndex, kIncidentPair.index, kIncidentPair.indexLength) && ok;
  ok = k.OpenFile(kCivilianIndex, kCivilianPair.index, kCivilianPair.indexLength) && ok;
  ok = k.OpenFile(kCommentIndex, kCommentPair.index, kCommentPair.indexLength) && ok;
  ok = k.OpenFile(kFireServiceIndex, kFireServicePair.index, kFireServicePair.indexLength) && ok;
  return ok;
}

}  // namespace

std::string Run(platform::Session& session) {
  Printer p(session);
  p.printerCommand = session.printerCommand;
  kernel::Kernel& k = p.k;
  kernel::SetFunctionKeys(k);
  k.con.Locate(1, 1, false);
  OpenFiles(k);

  // The control record, read once: the sorted entries of each index.
  kernel::ControlRecord control;
  const bool haveControl =
      platform::FileExists(k.dataDir, platform::kControlName) &&
      k.OpenFile(platform::kControlFile, platform::kControlName, platform::kControlLength) &&
      kernel::ReadControlRecord(k, control) == 0;
  k.CloseFile(platform::kControlFile);
  if (!haveControl) return Missing(p, kNoControlRecord);
  const auto count = [&](int counter) { return kernel::CountOf(control.C[counter - 1]); };
  for (auto [data, index, counter] : {std::array<int, 3>{platform::kMasterFile, platform::kMasterIndex, 6},
                                      {platform::kIncidentFile, platform::kIncidentIndex, 1},
                                      {kCivilianFile, kCivilianIndex, 2},
                                      {kCommentFile, kCommentIndex, 3},
                                      {kFireServiceFile, kFireServiceIndex, 4}}) {
    k.RecordCount[static_cast<std::size_t>(data)] = count(counter);
    k.RecordCount[static_cast<std::size_t>(index)] = count(counter);
  }

  // The department record, read once; FDMAST.DAT is never created here.
  const bool haveDepartment =
      platform::FileExists(k.dataDir, platform::kDepartmentName) &&
      k.OpenFile(platform::kHandOverFile, platform::kDepartmentName,
                 platform::kDepartmentLength) &&
      records::ReadDepartment(k.File(platform::kHandOverFile), p.department) == 0;
  k.CloseFile(platform::kHandOverFile);
  if (!haveDepartment) return Missing(p, kNoDepartment);

  // Without the hand-over record the way back cannot carry the return code;
  // RPTHUB has its own way with a missing one.
  records::HandOverRecord handOver;
  if (records::ReadHandOver(k.dataDir, handOver) != 0) return Missing(p, kNoHandOver);

  return Selecting(p);
}

}  // namespace kva04007
