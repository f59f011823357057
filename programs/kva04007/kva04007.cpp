#include "programs/kva04007/kva04007.h"

#include <optional>
#include <string>

#include "kernel/form.h"
#include "kernel/index.h"
#include "kernel/kernel.h"
#include "kernel/screen.h"
#include "platform/data_dir.h"
#include "platform/files.h"
#include "platform/line_printer.h"
#include "platform/print_command.h"
#include "platform/print_job.h"
#include "platform/programs.h"
#include "platform/progress.h"
#include "programs/kva04007/fields.h"
#include "programs/kva04007/master_tables.h"
#include "programs/kva04007/printing.h"
#include "records/casualty.h"
#include "records/comment.h"
#include "records/department.h"
#include "records/entry.h"
#include "records/handover.h"
#include "records/incident.h"
#include "records/sort_ticket.h"

namespace kva04007 {

namespace {

using kernel::kExitEnter;

constexpr int kMessageClear = 30;

// F1 on any numeric field leaves; every other key keeps the cursor there.
constexpr kernel::KeyRules kKeys =
    kernel::Keys(kernel::KeyAction::kLeave, kernel::KeyAction::kAgain, kernel::KeyAction::kAgain,
                 kernel::KeyAction::kAgain, kernel::KeyAction::kAgain);

struct Printer : records::Entry {
  explicit Printer(platform::Session& session)
      : Entry(session, Screens(), kernel::Variant::A), tables(k) {}

  records::DepartmentRecord department;
  MasterTables tables;
  // The choice, kept while the program runs and offered again.
  Choice choice;
  std::string lastAnswer;  // DATA CORRECT: empty until the first answer
  // What the lookups of a selected report found.
  Selection selection;
};

void DrawSelection(kernel::Kernel& k) {
  k.con.Clear();
  kernel::ShowScreenTexts(k, kSelectionScreen);
}

// --- the way back to RPTHUB -------------------------------------------------------

// Sets the return code from the sort ticket (9 after the sorts of the
// print chain, ticket "8"; 0 for another ticket; unchanged without one),
// deletes the ticket, writes the hand-over record and names RPTHUB.
std::string Exit(Printer& p) {
  // Every print job already ends with a form feed: the paper stands at the
  // top of a page, and no job is made for the form feed of the exit.
  int returnCode = p.handOver.returnCode;
  records::SortTicket ticket;
  if (records::ReadSortTicket(p.k.dataDir, ticket) == 0) {
    returnCode = records::DecodeResume(ticket.resumeCode) == records::kResumePrinting
                     ? records::kReturnFromPrinting
                     : records::kReturnNone;
  }
  // A ticket left behind is deleted by RPTHUB, which ignores code "8".
  static_cast<void>(records::DeleteSortTicket(p.k.dataDir));
  return records::HandBack(p, {platform::kRptHub, returnCode, false});
}

// A record the program needs is missing: the message, then back.
std::string Missing(Printer& p, std::string_view message) {
  p.k.con.Clear();
  kernel::ShowMessage(p.k, message);
  kernel::WaitForEnter(p.k, 24, 80);
  return Exit(p);
}

// --- printing ---------------------------------------------------------------------

// Prints the confirmed selection as one job; returns the message for the
// selection screen.
std::string PrintSelection(Printer& p, const std::optional<Selection>& selected) {
  const ReportType type = static_cast<ReportType>(p.choice.type);
  platform::PrintJob job;
  if (!job.Start(p.k.dataDir, JobKind(type), p.k.writeFaults)) {
    platform::JobResult failed;
    failed.failure = job.Failure();
    failed.refusal = job.Refusal();
    return platform::JobOutcomeText(failed);
  }
  platform::LinePrinter lp;
  PrintRun run{p.k, p.department, p.tables, lp, [&] { return job.Add(lp); }};
  if (selected) {
    PrintSelected(run, type, *selected);
  } else if (PrintAll(run, type) == 0) {
    return std::string(kNothingToPrint);  // the job is dropped: nothing of it is kept
  }
  // The PDF is written after the reports, its pages counted on row 25.
  std::optional<platform::ProgressRow> bar;
  const auto pdfProgress = [&](long written, long pages) {
    if (!bar) bar.emplace(p.k.con, pages, kProgressPages);
    bar->Update(written);
  };
  const platform::JobResult result =
      job.Finish(platform::CommandWords(p.k.printerCommand), pdfProgress);
  bar.reset();
  return platform::JobOutcomeText(result);
}

// --- the selection screen ---------------------------------------------------------

// The lookups of a selected report, each with its message on failure; a
// found key leads to the next field.
int FindReport(Printer& p) {
  kernel::Kernel& k = p.k;
  p.selection = Selection{};
  p.selection.reportKey = records::ReportKey(p.choice.reportNo, p.choice.exposure);
  kernel::ShowMessage(k, std::string(kMessageClear, ' '));
  const long no = kernel::FindRecord(k, platform::kIncidentFile, platform::kIncidentIndex,
                                     p.selection.reportKey);
  if (no <= 0 ||
      records::ReadIncident(k.File(platform::kIncidentFile), no, p.selection.incident) != 0) {
    kernel::ShowMessage(k, kInvalidReport);
    k.con.Bell();
    return kReportNo;
  }
  switch (static_cast<ReportType>(p.choice.type)) {
    case ReportType::kIncident: return kConfirm;
    case ReportType::kComments: return kCommentPage;
    default: return kCasualtyNo;
  }
}

int FindCasualty(Printer& p) {
  kernel::Kernel& k = p.k;
  const bool civilian = static_cast<ReportType>(p.choice.type) == ReportType::kCivilian;
  kernel::ShowMessage(k, std::string(kMessageClear, ' '));
  const long no = kernel::FindRecord(
      k, civilian ? kCivilianFile : kFireServiceFile, civilian ? kCivilianIndex : kFireServiceIndex,
      records::CasualtyKey(p.selection.reportKey, p.choice.casualtyNo));
  if (no <= 0) {
    kernel::ShowMessage(k, kInvalidCasualty);
    k.con.Bell();
    return kCasualtyNo;
  }
  p.selection.casualtyRecordNo = no;
  return kConfirm;
}

int FindCommentPage(Printer& p) {
  kernel::Kernel& k = p.k;
  kernel::ShowMessage(k, std::string(kMessageClear, ' '));
  // Page p, section 1.
  const long no =
      kernel::FindRecord(k, kCommentFile, kCommentIndex,
                         records::CommentKey(p.selection.reportKey, p.choice.commentPage * 10 + 1));
  if (no <= 0) {
    kernel::ShowMessage(k, kInvalidPage);
    k.con.Bell();
    return kCommentPage;
  }
  p.selection.commentPage = p.choice.commentPage;
  return kConfirm;
}

// Runs the selection screen until F1 on a numeric field; prints every
// confirmed selection and shows the screen again.
std::string Selecting(Printer& p) {
  kernel::Kernel& k = p.k;
  kernel::Form<Choice> form(k, Fields(), p.choice, kKeys);
  form.OfferLastAnswer(p.lastAnswer);
  form.SetConfirmYes("Y PRINTS");
  DrawSelection(k);
  form.Run(kType, [&](int no) -> int {
    const kernel::FormField<Choice>& f = form.Field(no);
    if (no == kConfirm) {
      kernel::ShowScreenTexts(k, kConfirmScreen);
      const bool print = form.DataCorrect() == kernel::kSaveForm;
      std::string message;
      if (print) {
        k.con.Clear();
        kernel::PrintAt(k, 12, 36, kPleaseWait);
        message = PrintSelection(
            p, p.choice.function == 2 ? std::optional<Selection>(p.selection) : std::nullopt);
      }
      DrawSelection(k);
      if (!message.empty()) kernel::ShowMessage(k, message);
      return kType;
    }
    const int exit = form.Take(f);
    if (exit != kExitEnter) return form.Next(f, exit);  // Backspace, F1
    switch (no) {
      case kType:
        if (p.choice.type == 0) return kType;
        kernel::ShowScreenTexts(k, kFunctionsScreen);
        return kFunction;
      case kFunction:
        if (p.choice.function == 0) return kFunction;
        if (p.choice.function == 1) return kConfirm;
        kernel::ShowScreenTexts(k, kSelectedScreen);
        return kReportNo;
      case kReportNo: return kExposure;
      case kExposure: return FindReport(p);
      case kCasualtyNo: return FindCasualty(p);
      case kCommentPage: return FindCommentPage(p);
      default: return kType;
    }
  });
  return Exit(p);
}

}  // namespace

std::string Run(platform::Session& session) {
  Printer p(session);
  kernel::Kernel& k = p.k;
  k.con.Locate(1, 1, false);

  // The department record, read once under file 18 before the hand-over
  // record takes that number; FDMAST.DAT is never created here.
  using namespace platform;
  const bool haveDepartment = FileExists(k.dataDir, kDepartmentName) &&
                              k.OpenFile(kHandOverFile, kDepartmentName, kDepartmentLength) &&
                              records::ReadDepartment(k.File(kHandOverFile), p.department) == 0;
  k.CloseFile(kHandOverFile);
  const bool haveControl = FileBytes(k.dataDir, kControlName) >= kControlLength;

  const records::EntryFiles files{
      {kMasterFile, kIncidentFile, kMasterIndex, kIncidentIndex, kControlFile, kHandOverFile},
      nullptr,
      {{kCivilianFile, &kCivilianPair},
       {kCommentFile, &kCommentPair},
       {kFireServiceFile, &kFireServicePair}}};
  if (records::StartEntry(p, files) != records::EntryStart::kReady) {
    // RPTHUB says that the hand-over record is missing.
    static_cast<void>(records::DeleteSortTicket(k.dataDir));
    return records::HandBackMissing(p, false);
  }
  // The control record is read once, at the start.
  k.CloseFile(kControlFile);
  if (!haveControl) return Missing(p, kNoControlRecord);
  if (!haveDepartment) return Missing(p, kNoDepartment);
  return Selecting(p);
}

}  // namespace kva04007
