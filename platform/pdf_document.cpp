#include "platform/pdf_document.h"

#include <hpdf.h>
// The page and stream objects of the PDF library, for the one hook it has
// into its writing of the file (PageWritten below).
#include <hpdf_objects.h>
#include <hpdf_pages.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/line_printer.h"

namespace platform {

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

}  // namespace platform
