#include "platform/printer.h"

#include "platform/data_dir.h"

#include <fcntl.h>
#include <hpdf.h>
// The page and stream objects of the PDF library, for the one hook it has
// into its writing of the file (PageWritten below).
#include <hpdf_objects.h>
#include <hpdf_pages.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <utility>

#include "platform/console.h"
#include "platform/output_file.h"

namespace platform {

// --- the print head -----------------------------------------------------------

void LinePrinter::Print(std::string_view text) {
  for (char c : text) {
    if (column_ == kPrinterColumns) EndLine();
    bytes_ += Displayable(c);
    ++column_;
  }
}

void LinePrinter::Tab(int col) {
  col = std::clamp(col, 1, kPrinterColumns);
  if (col <= column_) EndLine();
  bytes_.append(static_cast<std::size_t>(col - 1 - column_), ' ');
  column_ = col - 1;
}

void LinePrinter::EndLine() {
  bytes_ += kLineEnd;
  column_ = 0;
}

void LinePrinter::FormFeed() {
  if (column_ > 0) EndLine();
  bytes_ += kFormFeed;
}

std::string LinePrinter::Take() { return std::exchange(bytes_, std::string()); }

// --- pages --------------------------------------------------------------------

namespace {

// Splits the bytes of a job into pages as they come, handing each finished
// page to the callback.
class PageSplitter {
 public:
  using PageFn = std::function<void(const std::vector<std::string>&)>;
  explicit PageSplitter(PageFn onPage) : onPage_(std::move(onPage)) {}

  void Feed(std::string_view bytes) {
    for (char c : bytes) {
      if (c == kLineEnd) {
        EndLine();
      } else if (c == kFormFeed) {
        if (!line_.empty()) EndLine();
        // The page a form feed ejects; right after a full page the paper
        // already stands at the top of a new one.
        if (!(lines_.empty() && afterFullPage_)) Emit();
        afterFullPage_ = false;
      } else {
        line_ += c;
      }
    }
  }

  // The last page, when anything stands on it.
  void Finish() {
    if (!line_.empty()) EndLine();
    if (!lines_.empty()) Emit();
  }

  int PagesMade() const { return pages_; }

 private:
  void EndLine() {
    lines_.push_back(std::exchange(line_, std::string()));
    if (static_cast<int>(lines_.size()) == kPageLines) {
      Emit();
      afterFullPage_ = true;
    }
  }
  void Emit() {
    onPage_(lines_);
    lines_.clear();
    ++pages_;
  }

  PageFn onPage_;
  std::vector<std::string> lines_;
  std::string line_;
  bool afterFullPage_ = false;
  int pages_ = 0;
};

}  // namespace

std::vector<std::vector<std::string>> Pages(std::string_view bytes) {
  std::vector<std::vector<std::string>> pages;
  PageSplitter splitter([&](const std::vector<std::string>& lines) { pages.push_back(lines); });
  splitter.Feed(bytes);
  splitter.Finish();
  return pages;
}

// --- the print command ----------------------------------------------------------

std::string PrinterCommandSetting() {
  const char* value = std::getenv(std::string(kPrinterSetting).c_str());
  return value == nullptr ? std::string() : std::string(value);
}

std::vector<std::string> CommandWords(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  for (char c : command) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::exchange(word, std::string()));
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

namespace {

int Retried(const std::function<int()>& call) {
  int r = -1;
  do {
    r = call();
  } while (r < 0 && errno == EINTR);
  return r;
}

// The program a command word names: a word with "/" as it stands, another
// word the first executable of that name in the directories of PATH.
std::string FindProgram(const std::string& word) {
  if (word.find('/') != std::string::npos) {
    return ::access(word.c_str(), X_OK) == 0 ? word : std::string();
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path == nullptr ? "/usr/local/bin:/usr/bin:/bin" : path;
  while (true) {
    const std::size_t colon = dirs.find(':');
    // The directory (an empty one is the current directory), "/", the name.
    std::string candidate(dirs.substr(0, colon));
    if (candidate.empty()) candidate = ".";
    candidate += '/';
    candidate += word;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) return std::string();
    dirs.remove_prefix(colon + 1);
  }
}

long MonotonicMillis() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

CommandResult RunPrintCommand(const std::vector<std::string>& command,
                              const std::filesystem::path& file, int timeoutSeconds) {
  CommandResult result;
  if (command.empty()) return result;
  result.program = command.front();
  result.outcome = CommandResult::Outcome::kNotFound;
  const std::string exe = FindProgram(command.front());
  if (exe.empty()) return result;

  // Everything the child needs is made before the fork.
  std::vector<std::string> args = command;
  args.push_back(file.string());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int input = Retried([&] { return ::open(file.c_str(), O_RDONLY | O_CLOEXEC); });
  int discard = Retried([] { return ::open("/dev/null", O_WRONLY | O_CLOEXEC); });
  int errors[2] = {-1, -1};
  int execFailed[2] = {-1, -1};
  if (input < 0 || discard < 0 || ::pipe2(errors, O_CLOEXEC) != 0 ||
      ::pipe2(execFailed, O_CLOEXEC) != 0) {
    CloseFd(input);
    CloseFd(discard);
    for (int& fd : errors) CloseFd(fd);
    for (int& fd : execFailed) CloseFd(fd);
    return result;
  }

  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child: its own process group, so that a command that hangs is
    // stopped with what it started; the file on standard input, nothing of
    // it on the terminal.
    ::setpgid(0, 0);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &dfl, nullptr);
    ::dup2(input, 0);
    ::dup2(discard, 1);
    ::dup2(errors[1], 2);
    ::execv(exe.c_str(), argv.data());
    const int err = errno;
    [[maybe_unused]] ssize_t n = ::write(execFailed[1], &err, sizeof err);
    ::_exit(127);
  }
  CloseFd(input);
  CloseFd(discard);
  CloseFd(errors[1]);
  CloseFd(execFailed[1]);
  if (pid < 0) {
    CloseFd(errors[0]);
    CloseFd(execFailed[0]);
    return result;
  }

  int err = 0;
  const ssize_t got =
      Retried([&] { return static_cast<int>(::read(execFailed[0], &err, sizeof err)); });
  CloseFd(execFailed[0]);
  if (got == static_cast<ssize_t>(sizeof err)) {
    CloseFd(errors[0]);
    Retried([&] { return static_cast<int>(::waitpid(pid, nullptr, 0)); });
    return result;
  }

  // Its messages are read (so that it never waits on a full pipe) and
  // dropped while it runs. The wait ends when the command itself ends, or
  // when the time is up: a process it started in the background that still
  // holds its messages open does not hold the print screen.
  const long deadline = MonotonicMillis() + static_cast<long>(timeoutSeconds) * 1000;
  std::array<char, 4096> sink{};
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      CloseFd(errors[0]);
      result.outcome = CommandResult::Outcome::kFailed;
      result.status = -1;
      return result;
    }
    const long left = deadline - MonotonicMillis();
    if (left <= 0) {
      CloseFd(errors[0]);
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      Retried([&] { return static_cast<int>(::waitpid(pid, nullptr, 0)); });
      result.outcome = CommandResult::Outcome::kTimedOut;
      return result;
    }
    if (errors[0] < 0) {
      const timespec pause{0, 10'000'000};
      ::nanosleep(&pause, nullptr);
      continue;
    }
    pollfd p{errors[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min(left, 10L)));
    if (ready <= 0) continue;
    const ssize_t n = ::read(errors[0], sink.data(), sink.size());
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) CloseFd(errors[0]);
  }
  CloseFd(errors[0]);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    result.outcome = CommandResult::Outcome::kDone;
  } else {
    result.outcome = CommandResult::Outcome::kFailed;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return result;
}

// --- pages on paper ------------------------------------------------------------

namespace {

// Page geometry: 80 columns of Courier at 11 points (6.6 points a
// character) with 11 points a line, 66 lines centred on a Letter page, the
// text 6 columns from the left edge.
constexpr float kPageWidth = 612;
constexpr float kPageHeight = 792;
constexpr float kFontSize = 11;
constexpr float kCharWidth = 6.6f;
constexpr float kLeading = 11;
constexpr float kLeftMargin = 6 * kCharWidth;
constexpr float kTopMargin = (kPageHeight - kPageLines * kLeading) / 2;
// Baseline of the first line: the font's ascent below the top margin.
constexpr float kFirstBaseline = kPageHeight - kTopMargin - 8;
constexpr HPDF_UINT kPagesPerNode = 1000;
// The bars of a chart: the longest 300 points, each 14 points high.
constexpr float kChartBarWidth = 300;
constexpr float kChartBarHeight = 14;

void RecordPdfError(HPDF_STATUS, HPDF_STATUS, void* user) { *static_cast<bool*>(user) = true; }

// The document being saved on this thread, while the PDF library writes it.
struct Saving {
  const PageProgress* progress;
  long written;
  long pages;
};
thread_local Saving* tSaving = nullptr;

// The PDF library compresses and writes the whole file in one call, with no
// progress of its own; it calls a function of an object when it has written
// the object. Each page's content stream gets this one, which counts the
// pages written.
HPDF_STATUS PageWritten(HPDF_Dict /*contents*/) {
  if (tSaving != nullptr) {
    ++tSaving->written;
    if (*tSaving->progress) (*tSaving->progress)(tSaving->written, tSaving->pages);
  }
  return HPDF_OK;
}

// A page counts when its content stream is written.
void CountWhenWritten(HPDF_Page page) {
  const auto* attr = static_cast<const HPDF_PageAttr_Rec*>(page->attr);
  if (attr != nullptr && attr->contents != nullptr) attr->contents->after_write_fn = PageWritten;
}

bool ValidKind(std::string_view kind) {
  if (kind.empty() || kind.size() > 16) return false;
  return std::all_of(kind.begin(), kind.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

}  // namespace

// --- the PDF -------------------------------------------------------------------

struct PdfDocument::State {
  State() : splitter([this](const std::vector<std::string>& lines) { AddPage(lines); }) {
    pdf = HPDF_New(RecordPdfError, &failed);
    if (pdf != nullptr) {
      HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
      // Pages in a tree of nodes of kPagesPerNode: a PDF array holds at
      // most 32,767 entries, fewer than the pages of a large "all" job.
      HPDF_SetPagesConfiguration(pdf, kPagesPerNode);
      font = HPDF_GetFont(pdf, "Courier", nullptr);
    }
  }
  ~State() {
    if (pdf != nullptr) HPDF_Free(pdf);
  }

  bool Ready() const { return pdf != nullptr && font != nullptr && !failed; }

  void AddPage(const std::vector<std::string>& lines) {
    if (!Ready()) return;
    HPDF_Page page = NewPage();
    if (page == nullptr) return;
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, kFontSize);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      const std::size_t end = line.find_last_not_of(' ');
      if (end == std::string::npos) continue;
      const std::string shown = line.substr(0, end + 1);
      HPDF_Page_TextOut(page, kLeftMargin, kFirstBaseline - static_cast<float>(i) * kLeading,
                        shown.c_str());
    }
    HPDF_Page_EndText(page);
  }

  // A Letter page, counted when it is written.
  HPDF_Page NewPage() {
    HPDF_Page page = HPDF_AddPage(pdf);
    if (page == nullptr) return nullptr;
    HPDF_Page_SetWidth(page, kPageWidth);
    HPDF_Page_SetHeight(page, kPageHeight);
    CountWhenWritten(page);
    ++pages;
    return page;
  }

  void Text(HPDF_Page page, float x, float y, const std::string& text) {
    std::string shown = text;
    for (char& c : shown) {
      if (c < 32 || c > 126) c = '?';
    }
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, kFontSize);
    HPDF_Page_TextOut(page, x, y, shown.c_str());
    HPDF_Page_EndText(page);
  }

  // The chart page: the title on the first line of the page; below it one
  // row per bar, its label in the first 30 columns, the bar from column 32
  // (kChartBarWidth points for the largest value) and its figure behind it.
  void AddChartPage(const BarChart& chart) {
    if (!Ready()) return;
    HPDF_Page page = NewPage();
    if (page == nullptr) return;
    HPDF_Page_SetGrayFill(page, 0);
    for (std::size_t i = 0; i < chart.heading.size(); ++i) {
      const std::string& line = chart.heading[i];
      if (line.find_first_not_of(' ') == std::string::npos) continue;
      Text(page, kLeftMargin, kFirstBaseline - static_cast<float>(i) * kLeading, line);
    }
    // The title a line below the heading, the bars below the title.
    const float top = static_cast<float>(chart.heading.empty() ? 0 : chart.heading.size() + 1);
    Text(page, kLeftMargin, kFirstBaseline - top * kLeading, chart.title);
    long most = 0;
    for (long v : chart.values) most = std::max(most, v);
    const float barLeft = kLeftMargin + 31 * kCharWidth;
    const std::size_t n = std::min(chart.labels.size(), chart.values.size());
    for (std::size_t i = 0; i < n; ++i) {
      const float baseline = kFirstBaseline - (top + static_cast<float>(3 + 2 * i)) * kLeading;
      Text(page, kLeftMargin, baseline, chart.labels[i].substr(0, 30));
      const long v = std::max(0L, chart.values[i]);
      const float width =
          most > 0 ? kChartBarWidth * static_cast<float>(v) / static_cast<float>(most) : 0;
      if (width > 0) {
        HPDF_Page_SetGrayFill(page, 0.3f);
        HPDF_Page_Rectangle(page, barLeft, baseline - 3, width, kChartBarHeight);
        HPDF_Page_Fill(page);
        HPDF_Page_SetGrayFill(page, 0);
      }
      Text(page, barLeft + width + kCharWidth, baseline, std::to_string(v));
    }
  }

  HPDF_Doc pdf = nullptr;
  HPDF_Font font = nullptr;
  long pages = 0;
  bool failed = false;
  PageSplitter splitter;
  std::vector<BarChart> charts;
};

PdfDocument::PdfDocument() : state_(std::make_unique<State>()) {}
PdfDocument::~PdfDocument() = default;

bool PdfDocument::Ready() const { return state_ && state_->Ready(); }

void PdfDocument::Feed(std::string_view bytes) {
  if (state_) state_->splitter.Feed(bytes);
}

void PdfDocument::AddChart(const BarChart& chart) {
  if (state_) state_->charts.push_back(chart);
}

bool PdfDocument::Save(const std::function<bool(std::string_view)>& write,
                       const PageProgress& progress) {
  if (!state_) return false;
  const std::unique_ptr<State> s = std::move(state_);
  s->splitter.Finish();
  if (s->splitter.PagesMade() == 0) s->AddPage({});
  for (const BarChart& chart : s->charts) s->AddChartPage(chart);
  if (!s->Ready()) return false;
  Saving saving{&progress, 0, s->pages};
  tSaving = &saving;
  const HPDF_STATUS saved = HPDF_SaveToStream(s->pdf);
  tSaving = nullptr;
  if (saved != HPDF_OK) return false;
  std::vector<HPDF_BYTE> chunk(1 << 16);
  for (;;) {
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(chunk.size());
    const HPDF_STATUS st = HPDF_ReadFromStream(s->pdf, chunk.data(), &size);
    if (size > 0 && !write(std::string_view(reinterpret_cast<const char*>(chunk.data()), size))) {
      return false;
    }
    if (st == HPDF_STREAM_EOF) return true;
    if (st != HPDF_OK) return false;
  }
}

// --- the job ------------------------------------------------------------------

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

bool PrintJob::Start(const std::filesystem::path& dataDir, std::string_view kind) {
  return StartAt(dataDir, kind, std::time(nullptr));
}

bool PrintJob::StartAt(const std::filesystem::path& dataDir, std::string_view kind,
                       std::time_t when) {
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
  std::tm local{};
  ::localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // The number after the highest that a job of this second has taken, of
  // whatever kind, so that the names sort in the order of the jobs.
  const std::string prefix = std::string(stamp) + "-";
  int n = 1;
  std::error_code ec;
  const std::filesystem::path folder = dataDir / std::string(kPrintoutFolder);
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string taken = entry.path().filename().string();
    if (taken.size() < prefix.size() + 4 || taken.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = taken.substr(prefix.size(), 3);
    if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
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
  if (!files->text.Start(dataDir, kPrintoutFolder, files->name + ".txt") ||
      !files->pdf.Start(dataDir, kPrintoutFolder, files->name + ".pdf")) {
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
