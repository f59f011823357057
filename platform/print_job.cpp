#include "platform/print_job.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>

#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/output_file.h"

namespace platform {

namespace {

bool ValidKind(std::string_view kind) {
  if (kind.empty() || kind.size() > 16) return false;
  return std::all_of(kind.begin(), kind.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

}  // namespace

// The two files of a job and the PDF document built beside the text.
class PrintJobFiles {
 public:
  bool PdfReady() const { return pdf_.Ready(); }

  void FeedPdf(std::string_view bytes) { pdf_.Feed(bytes); }
  void AddChart(const BarChart& chart) { pdf_.AddChart(chart); }

  // Writes the whole PDF into pdf; false when it cannot be made or written
  // (errno says why: ENOMEM when the PDF library failed).
  bool WritePdf(const PageProgress& progress) {
    bool writeFailed = false;
    const bool saved = pdf_.Save(
        [&](std::string_view chunk) {
          writeFailed = !pdf.Write(chunk);
          return !writeFailed;
        },
        progress);
    if (!saved && !writeFailed) errno = ENOMEM;
    return saved;
  }

  std::string name;
  OutputFile text;
  OutputFile pdf;

 private:
  PdfDocument pdf_;
};

PrintJob::PrintJob() = default;
PrintJob::~PrintJob() = default;

void PrintJob::Fail(int err) {
  failure_ = (err == ENOSPC || err == EDQUOT) ? JobFailure::kDiskFull : JobFailure::kCannotWrite;
  files_.reset();  // what was written is discarded
}

std::string JobOutcomeText(const JobResult& result) {
  switch (result.failure) {
    case JobFailure::kDiskFull: return std::string(kNotPrintedDiskFull);
    case JobFailure::kCannotWrite: return std::string(kNotPrintedCannotWrite);
    case JobFailure::kRefused: return "NOT PRINTED - " + result.refusal;
    case JobFailure::kNone: break;
  }
  using Outcome = CommandResult::Outcome;
  switch (result.command.outcome) {
    case Outcome::kNone: return std::string(kPrinted);
    case Outcome::kDone: return std::string(kSentToPrinter);
    case Outcome::kNotFound: return std::string(kPrinterNotFound);
    case Outcome::kFailed: return std::string(kPrinterFailed);
    case Outcome::kTimedOut: return std::string(kPrinterHung);
  }
  return std::string(kPrinted);
}

bool PrintJob::Start(const std::filesystem::path& dataDir, std::string_view kind,
                     const WriteFaults* faults) {
  return StartAt(dataDir, kind, std::time(nullptr), faults);
}

bool PrintJob::StartAt(const std::filesystem::path& dataDir, std::string_view kind,
                       std::time_t when, const WriteFaults* faults) {
  files_.reset();
  failure_ = JobFailure::kNone;
  refusal_.clear();
  auto files = std::make_unique<PrintJobFiles>();
  if (!ValidKind(kind) || !files->PdfReady()) {
    failure_ = JobFailure::kCannotWrite;
    return false;
  }
  // PRINTOUT as the rule of the data directory's folders has it: never
  // looked into or written through a link.
  std::string refused;
  if (const WriteResult made = MakeDataFolder(dataDir, kPrintoutFolder, &refused); !made) {
    refusal_ = RefusalText(refused, made, true);
    failure_ = !refusal_.empty() ? JobFailure::kRefused
               : made.DiskFull() ? JobFailure::kDiskFull
                                 : JobFailure::kCannotWrite;
    return false;
  }
  // The number after the highest that a job of this second has taken, of
  // whatever kind, so that the names sort in the order of the jobs.
  const std::string prefix = FileStamp(when) + "-";
  int n = 1;
  std::error_code ec;
  const std::filesystem::path folder = dataDir / std::string(kPrintoutFolder);
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string taken = entry.path().filename().string();
    if (taken.size() < prefix.size() + 4 || taken.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = taken.substr(prefix.size(), 3);
    if (codec::AllDigits(digits)) {
      n = std::max(n, std::stoi(digits) + 1);
    }
  }
  if (n > 999) {
    failure_ = JobFailure::kCannotWrite;
    return false;
  }
  char number[16];
  std::snprintf(number, sizeof number, "%03d", n);
  files->name = prefix + number + "-" + std::string(kind);
  errno = 0;
  if (!files->text.Start(dataDir, kPrintoutFolder, files->name + ".txt", faults) ||
      !files->pdf.Start(dataDir, kPrintoutFolder, files->name + ".pdf", faults)) {
    Fail(errno);
    return false;
  }
  files_ = std::move(files);
  return true;
}

bool PrintJob::Add(LinePrinter& printer, Copies copies) {
  const std::string bytes = printer.Take();
  if (!files_) return false;
  if (copies != Copies::kTextOnly) files_->FeedPdf(bytes);
  if (copies != Copies::kPdfOnly && !files_->text.Write(bytes)) {
    Fail(errno);
    return false;
  }
  return true;
}

void PrintJob::AddChart(const BarChart& chart) {
  if (files_) files_->AddChart(chart);
}

JobResult PrintJob::Finish(const std::vector<std::string>& command,
                           const PageProgress& pdfProgress) {
  JobResult result;
  if (!files_) {
    result.failure = failure_ == JobFailure::kNone ? JobFailure::kCannotWrite : failure_;
    result.refusal = refusal_;
    return result;
  }
  // The PDF first: the text file, which the print command gets, is the last
  // to appear, and is taken back when the PDF cannot be kept.
  errno = 0;
  if (!files_->WritePdf(pdfProgress) || !files_->pdf.Commit()) {
    Fail(errno);
    result.failure = failure_;
    return result;
  }
  if (!files_->text.Commit()) {
    const int err = errno;
    ::unlink(files_->pdf.Path().c_str());
    Fail(err);
    result.failure = failure_;
    return result;
  }
  const std::filesystem::path text = files_->text.Path();
  result.name = files_->name;
  files_.reset();
  result.command = RunPrintCommand(command, std::filesystem::absolute(text));
  return result;
}

}  // namespace platform
