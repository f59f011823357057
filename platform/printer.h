// The line printer, rebuilt for machines that have no line printer attached.
//
// A program composes what it prints with a LinePrinter: text lines of up to
// 80 columns, tabulation to a column and form feeds, as the old printer took
// them. Every confirmed print is one PrintJob, kept in the folder PRINTOUT of
// the data directory as two files of the same name:
//
//   PRINTOUT/20261222-073512-001-INCIDENT.txt   the bytes the printer gets:
//       printable ASCII, each line ended by LF (character 10), a form feed
//       as character 12 on its own between the lines
//   PRINTOUT/20261222-073512-001-INCIDENT.pdf   the same job on paper:
//       US Letter, 80 columns of Courier, one page per form feed and a new
//       page after the 66 lines a page holds
//
// The name is the date and time the job started, a number that tells apart
// the jobs of one second, and the kind of report, so that the jobs sort in
// the order they were printed.
//
// When the setting EMBERLINK_PRINTER names a print command (for example
// "lp -d station1"), the finished text file is handed to it as well: the
// setting is split into words at blanks and tabs, the command is started
// without a shell, with the path of the text file as its last argument and
// the same file on its standard input; its output does not reach the screen.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_dir.h"

namespace platform {

inline constexpr int kPrinterColumns = 80;
inline constexpr int kPageLines = 66;
inline constexpr char kFormFeed = 12;
inline constexpr char kLineEnd = 10;
inline constexpr std::string_view kPrintoutFolder = kPrintoutFolderName;
inline constexpr std::string_view kPrinterSetting = "EMBERLINK_PRINTER";

// The print head of one job: the bytes the printer receives, composed
// line by line.
class LinePrinter {
 public:
  // Prints text from the print position on. A byte that must not reach the
  // printer (control characters, bytes above 126) prints as the placeholder
  // of the console; a character that would stand beyond column 80 begins a
  // new line, as the printer wraps a line that is too long.
  void Print(std::string_view text);
  // Moves the print head to column col (1 to 80; other values are held at
  // the nearest bound). A column right of the last column printed is reached
  // with blanks; a column at or left of it is reached on the next line.
  void Tab(int col);
  // Ends the line.
  void EndLine();
  // Ejects the page: an unfinished line is ended first, then character 12.
  void FormFeed();

  // The column of the last character printed on the line, 0 at its start.
  int Column() const { return column_; }
  const std::string& Bytes() const { return bytes_; }
  // The bytes composed since the last Take, which then starts afresh (the
  // print position is kept).
  std::string Take();

 private:
  std::string bytes_;
  int column_ = 0;
};

// The pages of a job's bytes as the PDF shows them: the lines of each page
// without their line ends. A form feed ends a page (a form feed right after
// a full page makes no blank page); nothing after the last form feed makes
// no page.
std::vector<std::vector<std::string>> Pages(std::string_view bytes);

// The setting EMBERLINK_PRINTER: the print command, or "" when none is set.
std::string PrinterCommandSetting();
// The words of a print command: split at blanks and tabs, no quoting.
std::vector<std::string> CommandWords(std::string_view command);

// How a print command ended.
struct CommandResult {
  enum class Outcome {
    kNone,      // no print command set
    kDone,      // the command ran and exited with status 0
    kNotFound,  // the command cannot be found or started
    kFailed,    // it exited with another status, or was ended by a signal
    kTimedOut,  // it did not end within the time allowed and was stopped
  };
  Outcome outcome = Outcome::kNone;
  std::string program;  // the first word of the command
  int status = 0;       // kFailed: the exit status, or 128 + the signal
};

// Starts the words of command (the first names the program; a name without
// "/" is looked up in PATH) with file as last argument and on standard
// input, standard output discarded and standard error read and discarded,
// and waits at most timeoutSeconds for it to end (then it and the
// processes it started are stopped).
CommandResult RunPrintCommand(const std::vector<std::string>& command,
                              const std::filesystem::path& file, int timeoutSeconds = 60);

// A bar chart that the PDF of a job shows on a page of its own after the
// pages of the text (the text file, which has no drawing, holds the figures
// as printed lines). One bar per label, each as long as its value in
// proportion to the largest; a bar of 0 is its label and figure alone.
struct BarChart {
  std::string title;
  std::vector<std::string> labels;  // at most 30 characters are shown
  std::vector<long> values;         // one per label, 0 or more
  // The lines the page starts with, where the text pages have their heading
  // (the report's title, the department, the dates, the page number); the
  // title of the chart stands a line below them.
  std::vector<std::string> heading = {};
};

// The PDF of a job's bytes: its pages (Pages above), each line at its place
// in 80 columns of Courier on a US Letter page. Built a page at a time as
// the bytes come; the PDF library keeps the document in memory until Save.
// Told the pages of a PDF written so far, out of all its pages.
using PageProgress = std::function<void(long written, long pages)>;

class PdfDocument {
 public:
  PdfDocument();
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // False when the PDF library cannot be started or has failed.
  bool Ready() const;
  void Feed(std::string_view bytes);
  // Adds a chart, drawn on a page of its own after the pages of the bytes.
  void AddChart(const BarChart& chart);
  // Ends the last page (a job without pages gets one blank page), draws the
  // charts and hands the document to write, a chunk at a time; progress,
  // when given, is told each page as the PDF library has compressed and
  // written it. False when it cannot be made or write returns false. The
  // document is over.
  bool Save(const std::function<bool(std::string_view)>& write, const PageProgress& progress = {});

 private:
  struct State;
  std::unique_ptr<State> state_;
};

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
  // says why) when it cannot.
  bool Start(const std::filesystem::path& dataDir, std::string_view kind);
  bool StartAt(const std::filesystem::path& dataDir, std::string_view kind, std::time_t when);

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
