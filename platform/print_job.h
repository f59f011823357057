// Every confirmed print is one PrintJob, kept in the folder PRINTOUT of the
// data directory as two files of the same name:
//
//   PRINTOUT/20261222-073512-001-INCIDENT.txt   the bytes the printer gets:
//       printable ASCII, each line ended by LF (character 10), a form feed
//       as character 12 on its own between the lines
//   PRINTOUT/20261222-073512-001-INCIDENT.pdf   the same job on paper
//       (platform/pdf_document.h)
//
// The name is the date and time the job started, a number that tells apart
// the jobs of one second, and the kind of report, so that the jobs sort in
// the order they were printed. The finished text file is handed to the print
// command (platform/print_command.h) when one is set.
#pragma once

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_dir.h"
#include "platform/line_printer.h"
#include "platform/pdf_document.h"
#include "platform/print_command.h"

namespace platform {

class WriteFaults;

inline constexpr std::string_view kPrintoutFolder = kPrintoutFolderName;

// Why a job could not be written.
enum class JobFailure {
  kNone,
  kDiskFull,     // no space left on the device (or the quota is used up)
  kCannotWrite,  // the folder or a file cannot be created or written
  kRefused,      // PRINTOUT is a link or no folder: nothing is written through it
};

struct JobResult {
  JobFailure failure = JobFailure::kNone;
  // For kRefused, the plain words that name it ("PRINTOUT IS A LINK TO
  // ANOTHER FOLDER", platform/data_dir.h).
  std::string refusal;
  // The common name of the two files, without the extension
  // ("20261222-073512-001-INCIDENT"); empty when nothing was kept.
  std::string name;
  CommandResult command;

  // The text file and the PDF are in PRINTOUT/.
  bool Written() const { return failure == JobFailure::kNone; }
};

// What became of a job, in the words of the screen's bottom line: written
// (and what the print command did), or why nothing was kept.
inline constexpr std::string_view kPrinted = "PRINTED - IN PRINTOUT FOLDER";
inline constexpr std::string_view kSentToPrinter = "PRINTED - SENT TO PRINTER";
inline constexpr std::string_view kNotPrintedDiskFull = "NOT PRINTED - DISK FULL";
inline constexpr std::string_view kNotPrintedCannotWrite = "NOT PRINTED - CANNOT WRITE";
inline constexpr std::string_view kPrinterFailed = "PRINTER FAILED - FILE KEPT";
inline constexpr std::string_view kPrinterNotFound = "PRINTER NOT FOUND - FILE KEPT";
inline constexpr std::string_view kPrinterHung = "PRINTER HUNG - FILE KEPT";

// The one of those words that tells result; for kRefused "NOT PRINTED - "
// and the words that name the folder.
std::string JobOutcomeText(const JobResult& result);

class PrintJobFiles;

// One print job, written while it is composed, under temporary names
// (platform/output_file.h) until Finish has written both files: a job that
// fails or is dropped leaves nothing in PRINTOUT.
class PrintJob {
 public:
  PrintJob();
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Creates PRINTOUT in dataDir when missing and starts the job's text file,
  // named by the time `when` (local time) and kind, a word of capital
  // letters and digits (for example "INCIDENT"). Returns false (Failure()
  // says why) when it cannot. faults: the writes the session's file system
  // refuses (platform/write_faults.h; a fault named "PRINTOUT" fails the
  // job's files), none when null.
  bool Start(const std::filesystem::path& dataDir, std::string_view kind,
             const WriteFaults* faults = nullptr);
  bool StartAt(const std::filesystem::path& dataDir, std::string_view kind, std::time_t when,
               const WriteFaults* faults = nullptr);

  // Which of the two files get what is added: both, or only one of them
  // where the paper shows a drawing in place of printed lines (a chart).
  enum class Copies { kBoth, kTextOnly, kPdfOnly };

  // Adds what printer composed since its last Take. Returns false once the
  // job cannot be written.
  bool Add(LinePrinter& printer, Copies copies = Copies::kBoth);

  // Adds a chart to the PDF, after the pages of the text.
  void AddChart(const BarChart& chart);

  // Writes the rest of the text file and the PDF, and hands the text file to
  // the print command when command is not empty. The job is over.
  // pdfProgress, when given, is told the pages of the PDF as they are written.
  JobResult Finish(const std::vector<std::string>& command, const PageProgress& pdfProgress = {});

  JobFailure Failure() const { return failure_; }
  // For kRefused, the plain words that name the folder.
  const std::string& Refusal() const { return refusal_; }

 private:
  void Fail(int err);

  std::unique_ptr<PrintJobFiles> files_;
  JobFailure failure_ = JobFailure::kNone;
  std::string refusal_;
};

}  // namespace platform
