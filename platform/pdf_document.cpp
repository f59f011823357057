#include "platform/pdf_document.h"

#include <hpdf.h>
// The page, stream and dictionary objects of the PDF library: the hook it
// has into its writing of the file (PageWritten below) and the content
// streams of the pages, which are drawn and compressed on threads of their
// own (PageComposer, PageWorkers below).
#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/line_printer.h"

namespace platform {

// --- pages --------------------------------------------------------------------

namespace {

// Splits the bytes of a job into pages as they come, handing each finished
// page to the callback. The lines of a page are kept from page to page, so
// that a long job does not allocate a string a line.
class PageSplitter {
 public:
  using PageFn = std::function<void(std::span<const std::string>)>;
  explicit PageSplitter(PageFn onPage) : onPage_(std::move(onPage)), lines_(kPageLines) {}

  void Feed(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p != end) {
      const char* stop = p;
      while (stop != end && *stop != kLineEnd && *stop != kFormFeed) ++stop;
      line_.append(p, stop);
      if (stop == end) return;
      if (*stop == kLineEnd) {
        EndLine();
      } else {
        if (!line_.empty()) EndLine();
        // The page a form feed ejects; right after a full page the paper
        // already stands at the top of a new one.
        if (!(count_ == 0 && afterFullPage_)) Emit();
        afterFullPage_ = false;
      }
      p = stop + 1;
    }
  }

  // The last page, when anything stands on it.
  void Finish() {
    if (!line_.empty()) EndLine();
    if (count_ > 0) Emit();
  }

  int PagesMade() const { return pages_; }

 private:
  void EndLine() {
    lines_[count_].swap(line_);
    line_.clear();
    if (++count_ == kPageLines) {
      Emit();
      afterFullPage_ = true;
    }
  }
  void Emit() {
    onPage_(std::span<const std::string>(lines_.data(), count_));
    count_ = 0;
    ++pages_;
  }

  PageFn onPage_;
  std::vector<std::string> lines_;
  std::size_t count_ = 0;
  std::string line_;
  bool afterFullPage_ = false;
  int pages_ = 0;
};

}  // namespace

std::vector<std::vector<std::string>> Pages(std::string_view bytes) {
  std::vector<std::vector<std::string>> pages;
  PageSplitter splitter(
      [&](std::span<const std::string> lines) { pages.emplace_back(lines.begin(), lines.end()); });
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
// The name the PDF library gives the first font of a page among the
// page's resources; a page's text, drawn on another document's page, uses
// the font by that name.
constexpr std::string_view kFontResource = "F1";
// Pages go to the threads that draw them in batches of kBatchPages, at most
// kBatchesAhead batches ahead of the PDF: the job waits for the threads
// rather than piling up its text.
constexpr std::size_t kBatchPages = 16;
constexpr std::size_t kBatchesAhead = 256;
// The caller's bytes go to the splitting thread in chunks of kChunkBytes,
// at most kChunksAhead of them waiting.
constexpr std::size_t kChunkBytes = 1 << 18;
constexpr std::size_t kChunksAhead = 64;
constexpr std::size_t kWriteBytes = 1 << 16;

// The memory of the job's document. The PDF library makes the objects of a
// document one after the other and frees them all with it, so they are
// taken in turn from large blocks, which are freed with the document: far
// less work than an allocation each, and it is done as the document is
// built. The library's allocation functions are not told the document:
// the thread that uses the document names its memory in tArena
// (ArenaScope), and the document is used by one thread at a time.
class Arena {
 public:
  void* Allocate(std::size_t size) {
    size = (size + kAlign - 1) / kAlign * kAlign;
    if (size > kBlockBytes / 4) {
      blocks_.emplace_back(new std::byte[size]);
      return blocks_.back().get();
    }
    if (left_ < size) {
      blocks_.emplace_back(new std::byte[kBlockBytes]);
      next_ = blocks_.back().get();
      left_ = kBlockBytes;
    }
    void* at = next_;
    next_ += size;
    left_ -= size;
    return at;
  }

 private:
  static constexpr std::size_t kAlign = alignof(std::max_align_t);
  static constexpr std::size_t kBlockBytes = 1 << 20;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
};

thread_local Arena* tArena = nullptr;

void* ArenaAllocate(HPDF_UINT size) { return tArena != nullptr ? tArena->Allocate(size) : nullptr; }
// The memory goes with the arena.
void ArenaFree(void* /*memory*/) {}

class ArenaScope {
 public:
  explicit ArenaScope(Arena& arena) : before_(std::exchange(tArena, &arena)) {}
  ~ArenaScope() { tArena = before_; }
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;

 private:
  Arena* before_;
};

void RecordPdfError(HPDF_STATUS, HPDF_STATUS, void* user) {
  static_cast<std::atomic<bool>*>(user)->store(true);
}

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

// The entry of a content stream compressed before the PDF library writes
// it, as the library writes it for a stream it compresses itself: the
// library is told to write the stream as it is, and this names its filter.
HPDF_STATUS WriteFlateFilter(HPDF_Dict /*contents*/, HPDF_Stream stream) {
  HPDF_STATUS st = HPDF_Stream_WriteEscapeName(stream, "Filter");
  if (st == HPDF_OK) st = HPDF_Stream_WriteStr(stream, " [ ");
  if (st == HPDF_OK) st = HPDF_Stream_WriteEscapeName(stream, "FlateDecode");
  if (st == HPDF_OK) st = HPDF_Stream_WriteStr(stream, " ]\012");
  return st;
}

// The file as the PDF library writes it, handed on in chunks of
// kWriteBytes. write is called from within the library: what it throws is
// kept and thrown again once the library has returned, never through it.
struct Output {
  const std::function<bool(std::string_view)>* write;
  std::string buffer;
  bool failed = false;
  std::exception_ptr thrown;

  bool Flush() {
    if (!failed && !buffer.empty()) failed = !(*write)(buffer);
    buffer.clear();
    return !failed;
  }
};

HPDF_STATUS WriteOut(HPDF_Stream stream, const HPDF_BYTE* bytes, HPDF_UINT size) {
  auto* out = static_cast<Output*>(stream->attr);
  if (out->failed) return HPDF_SetError(stream->error, HPDF_FILE_IO_ERROR, 0);
  try {
    out->buffer.append(reinterpret_cast<const char*>(bytes), size);
    if (out->buffer.size() < kWriteBytes || out->Flush()) return HPDF_OK;
  } catch (...) {
    out->thrown = std::current_exception();
    out->failed = true;
  }
  return HPDF_SetError(stream->error, HPDF_FILE_IO_ERROR, 0);
}

// The lines of some pages on their way to the PDF, each without its
// trailing blanks and ended by a NUL for the PDF library, and once drawn
// the compressed content stream of each page.
struct PageBatch {
  std::string chars;
  std::vector<std::uint32_t> lineAt;  // where each line starts in chars
  std::vector<std::uint32_t> pageAt;  // the first line of each page
  std::vector<std::string> contents;
  bool ok = false;
  bool done = false;

  std::size_t Pages() const { return pageAt.size(); }
  void Add(std::span<const std::string> lines) {
    pageAt.push_back(static_cast<std::uint32_t>(lineAt.size()));
    for (const std::string& line : lines) {
      lineAt.push_back(static_cast<std::uint32_t>(chars.size()));
      const std::size_t end = line.find_last_not_of(' ');
      if (end != std::string::npos) chars.append(line, 0, end + 1);
      chars += '\0';
    }
  }
  // The lines of page p.
  std::span<const std::uint32_t> Lines(std::size_t p) const {
    const std::size_t first = pageAt[p];
    const std::size_t last = p + 1 < pageAt.size() ? pageAt[p + 1] : lineAt.size();
    return std::span<const std::uint32_t>(lineAt).subspan(first, last - first);
  }
};

// Draws the text of a page with the PDF library on a page of a document of
// its own, one per thread, and compresses the content stream it made. The
// page of the job's document then gets that stream (PdfDocument::State).
class PageComposer {
 public:
  PageComposer() {
    z_ = {};
    deflating_ = deflateInit(&z_, Z_DEFAULT_COMPRESSION) == Z_OK;
    pdf_ = HPDF_New(RecordPdfError, &failed_);
    if (pdf_ == nullptr) return;
    HPDF_SetCompressionMode(pdf_, HPDF_COMP_NONE);
    font_ = HPDF_GetFont(pdf_, "Courier", nullptr);
    page_ = HPDF_AddPage(pdf_);
  }
  ~PageComposer() {
    if (deflating_) deflateEnd(&z_);
    if (pdf_ != nullptr) HPDF_Free(pdf_);
  }
  PageComposer(const PageComposer&) = delete;
  PageComposer& operator=(const PageComposer&) = delete;

  // The content stream of page p of batch, compressed; false when it
  // cannot be made.
  bool Compose(const PageBatch& batch, std::size_t p, std::string& out) {
    if (!deflating_ || font_ == nullptr || page_ == nullptr || failed_) return false;
    // The text state set once, then each line shown on the next line, a
    // run of blank lines skipped with one move.
    HPDF_Page_BeginText(page_);
    HPDF_Page_SetFontAndSize(page_, font_, kFontSize);
    HPDF_Page_SetTextLeading(page_, kLeading);
    HPDF_Page_MoveTextPos(page_, kLeftMargin, kFirstBaseline + kLeading);
    int blank = 0;
    for (const std::uint32_t at : batch.Lines(p)) {
      const char* line = batch.chars.data() + at;
      if (*line == '\0') {
        ++blank;
        continue;
      }
      if (blank > 0) HPDF_Page_MoveTextPos(page_, 0, -static_cast<float>(blank) * kLeading);
      blank = 0;
      HPDF_Page_ShowTextNextLine(page_, line);
    }
    HPDF_Page_EndText(page_);
    const char* name = HPDF_Page_GetLocalFontName(page_, font_);
    if (failed_ || name == nullptr || kFontResource != name) return false;
    HPDF_Stream stream = static_cast<HPDF_PageAttr>(page_->attr)->stream;
    const bool made = Deflate(stream, out);
    HPDF_MemStream_FreeData(stream);
    return made;
  }

 private:
  bool Deflate(HPDF_Stream stream, std::string& out) {
    if (deflateReset(&z_) != Z_OK) return false;
    out.resize(deflateBound(&z_, HPDF_Stream_Size(stream)));
    z_.next_out = reinterpret_cast<Bytef*>(out.data());
    z_.avail_out = static_cast<uInt>(out.size());
    const HPDF_UINT buffers = HPDF_MemStream_GetBufCount(stream);
    for (HPDF_UINT i = 0; i < buffers; ++i) {
      HPDF_UINT length = 0;
      HPDF_BYTE* bytes = HPDF_MemStream_GetBufPtr(stream, i, &length);
      if (bytes == nullptr) return false;
      if (length == 0) continue;
      z_.next_in = bytes;
      z_.avail_in = length;
      if (deflate(&z_, Z_NO_FLUSH) != Z_OK) return false;
    }
    if (deflate(&z_, Z_FINISH) != Z_STREAM_END) return false;
    out.resize(z_.total_out);
    return true;
  }

  z_stream z_;
  bool deflating_ = false;
  std::atomic<bool> failed_ = false;
  HPDF_Doc pdf_ = nullptr;
  HPDF_Font font_ = nullptr;
  HPDF_Page page_ = nullptr;
};

}  // namespace

// --- the PDF -------------------------------------------------------------------

// The job's document is built on threads of its own while the job is
// composed: the caller hands its bytes over in chunks; one thread splits
// them into pages and gathers the pages in batches; workers draw and
// compress the pages of a batch (PageComposer); one thread puts the
// finished pages into the document in their order. Only that thread uses
// the document until Save has joined the threads.
struct PdfDocument::State {
  State()
      : splitter([this](std::span<const std::string> lines) { AddText(lines); }),
        batch(std::make_shared<PageBatch>()) {
    const ArenaScope scope(arena);
    pdf = HPDF_NewEx(RecordPdfError, ArenaAllocate, ArenaFree, 0, &failed);
    if (pdf != nullptr) {
      // Chart pages are compressed by the library as it writes them; the
      // pages of the text come compressed.
      HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
      // Pages in a tree of nodes of kPagesPerNode: a PDF array holds at
      // most 32,767 entries, fewer than the pages of a large "all" job.
      HPDF_SetPagesConfiguration(pdf, kPagesPerNode);
      font = HPDF_GetFont(pdf, "Courier", nullptr);
    }
  }
  ~State() {
    Stop(true);
    const ArenaScope scope(arena);
    if (pdf != nullptr) HPDF_Free(pdf);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  bool Ready() const { return pdf != nullptr && font != nullptr && !failed; }

  // --- the text pages, on their threads

  // On the caller's thread: the bytes go over in chunks of kChunkBytes.
  void Feed(std::string_view bytes) {
    pending.append(bytes);
    if (pending.size() >= kChunkBytes) HandOver();
  }

  void HandOver() {
    if (!started) StartThreads();
    if (pending.empty()) return;
    {
      std::unique_lock lock(mutex);
      room.wait(lock, [&] { return chunks.size() < kChunksAhead || dropped; });
      if (!dropped) chunks.push_back(std::move(pending));
    }
    work.notify_all();
    pending = std::string();
    pending.reserve(kChunkBytes + (kChunkBytes >> 2));
  }

  // The caller's last bytes are handed over; the threads finish the pages
  // and end.
  void Finish() {
    HandOver();
    {
      std::lock_guard lock(mutex);
      textEnded = true;
    }
    work.notify_all();
    Join();
  }

  void StartThreads() {
    started = true;
    // Of at most 8 threads, the job's own, the one that splits its bytes
    // and the one that assembles the document; the others draw.
    const unsigned cores = std::max(3U, std::min(std::thread::hardware_concurrency(), 8U));
    const unsigned workers = std::max(1U, cores - 3);
    try {
      threads.emplace_back([this] { Split(); });
      threads.emplace_back([this] { Assemble(); });
      for (unsigned i = 0; i < workers; ++i) threads.emplace_back([this] { Compose(); });
    } catch (const std::system_error&) {
      // Without its threads the PDF cannot be made: what was started drops
      // the job and ends, and Save says the PDF failed.
      failed = true;
      std::lock_guard lock(mutex);
      dropped = true;
    }
  }

  // A job that is dropped: the threads drop what was handed over and end.
  void Stop(bool drop) {
    {
      std::lock_guard lock(mutex);
      textEnded = true;
      dropped = drop;
    }
    work.notify_all();
    room.notify_all();
    finished.notify_all();
    Join();
  }

  void Join() {
    for (std::thread& t : threads) t.join();
    threads.clear();
  }

  // The splitting thread: the chunks into pages, the pages into batches.
  void Split() {
    bool drop = false;
    for (;;) {
      std::string chunk;
      {
        std::unique_lock lock(mutex);
        work.wait(lock, [&] { return !chunks.empty() || textEnded; });
        drop = dropped;
        if (drop || chunks.empty()) break;
        chunk = std::move(chunks.front());
        chunks.pop_front();
      }
      room.notify_all();
      splitter.Feed(chunk);
    }
    if (!drop) {
      splitter.Finish();
      // A job without pages gets one blank page.
      if (splitter.PagesMade() == 0) AddText({});
      Submit();
    }
    {
      std::lock_guard lock(mutex);
      closing = true;
    }
    work.notify_all();
    finished.notify_all();
  }

  void AddText(std::span<const std::string> lines) {
    batch->Add(lines);
    if (batch->Pages() == kBatchPages) Submit();
  }

  void Submit() {
    if (batch->Pages() == 0) return;
    batch->contents.resize(batch->Pages());
    {
      std::unique_lock lock(mutex);
      room.wait(lock, [&] { return ahead.size() < kBatchesAhead || dropped; });
      if (!dropped) {
        ahead.push_back(batch);
        todo.push_back(batch);
      }
    }
    work.notify_all();
    batch = std::make_shared<PageBatch>();
  }

  // A drawing thread: the pages of each batch drawn and compressed.
  void Compose() {
    PageComposer composer;
    for (;;) {
      std::shared_ptr<PageBatch> next;
      bool ok = false;
      {
        std::unique_lock lock(mutex);
        work.wait(lock, [&] { return !todo.empty() || closing; });
        if (todo.empty()) return;
        next = std::move(todo.front());
        todo.pop_front();
        ok = !dropped;
      }
      for (std::size_t p = 0; ok && p < next->Pages(); ++p) {
        ok = composer.Compose(*next, p, next->contents[p]);
      }
      {
        std::lock_guard lock(mutex);
        next->ok = ok;
        next->done = true;
      }
      finished.notify_all();
    }
  }

  // The assembling thread: the pages drawn into the document, in order.
  void Assemble() {
    const ArenaScope scope(arena);
    for (;;) {
      std::shared_ptr<PageBatch> next;
      {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] {
          return (!ahead.empty() && ahead.front()->done) || (closing && ahead.empty());
        });
        if (ahead.empty()) return;
        next = std::move(ahead.front());
        ahead.pop_front();
      }
      room.notify_all();
      if (!next->ok) failed = true;
      for (std::size_t p = 0; Ready() && p < next->Pages(); ++p) {
        if (!AddComposedPage(next->contents[p])) failed = true;
      }
    }
  }

  // A page of the document with the compressed content stream made for it.
  bool AddComposedPage(const std::string& content) {
    HPDF_Page page = NewPage();
    if (page == nullptr) return false;
    const char* name = HPDF_Page_GetLocalFontName(page, font);
    auto* attr = static_cast<HPDF_PageAttr>(page->attr);
    HPDF_Dict contents = attr->contents;
    if (name == nullptr || kFontResource != name || contents->write_fn != nullptr) return false;
    HPDF_Stream stream = HPDF_MemStream_New(
        contents->mmgr, static_cast<HPDF_UINT>(std::max<std::size_t>(1, content.size())));
    if (stream == nullptr) return false;
    if (HPDF_Stream_Write(stream, reinterpret_cast<const HPDF_BYTE*>(content.data()),
                          static_cast<HPDF_UINT>(content.size())) != HPDF_OK) {
      HPDF_Stream_Free(stream);
      return false;
    }
    HPDF_Stream_Free(contents->stream);
    contents->stream = stream;
    attr->stream = stream;
    contents->filter = HPDF_STREAM_FILTER_NONE;
    contents->write_fn = WriteFlateFilter;
    return true;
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

  // --- the charts, on the caller's thread after the text pages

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

  Arena arena;  // first made, last freed
  HPDF_Doc pdf = nullptr;
  HPDF_Font font = nullptr;
  long pages = 0;
  std::atomic<bool> failed = false;
  PageSplitter splitter;
  std::vector<BarChart> charts;

  std::string pending;               // the caller's bytes not yet handed over
  std::shared_ptr<PageBatch> batch;  // the pages being gathered
  std::mutex mutex;
  std::condition_variable work;                  // a chunk to split, a batch to draw, or the end
  std::condition_variable finished;              // a batch drawn, or the end
  std::condition_variable room;                  // room for another chunk or batch
  std::deque<std::string> chunks;                // handed over, to be split
  std::deque<std::shared_ptr<PageBatch>> todo;   // to be drawn
  std::deque<std::shared_ptr<PageBatch>> ahead;  // not yet in the document, in order
  bool textEnded = false;                        // the caller has handed over its last bytes
  bool closing = false;                          // every batch is handed over
  bool dropped = false;
  bool started = false;  // the threads, on the first hand-over
  std::vector<std::thread> threads;
};

PdfDocument::PdfDocument() : state_(std::make_unique<State>()) {}
PdfDocument::~PdfDocument() {
  if (freeing_.joinable()) freeing_.join();
}

bool PdfDocument::Ready() const { return state_ && state_->Ready(); }

void PdfDocument::Feed(std::string_view bytes) {
  if (state_) state_->Feed(bytes);
}

void PdfDocument::AddChart(const BarChart& chart) {
  if (state_) state_->charts.push_back(chart);
}

bool PdfDocument::Save(const std::function<bool(std::string_view)>& write,
                       const PageProgress& progress) {
  if (!state_) return false;
  std::unique_ptr<State> s = std::move(state_);
  // The document is freed on a thread of its own while the caller goes on
  // (the files are forced to the disk); the PdfDocument waits for it.
  struct Freed {
    std::unique_ptr<State>& s;
    std::thread& freeing;
    ~Freed() {
      try {
        freeing = std::thread([s = std::move(s)]() mutable { s.reset(); });
      } catch (const std::system_error&) {
        s.reset();  // no thread to be had: freed here
      }
    }
  } freed{s, freeing_};
  s->Finish();
  const ArenaScope scope(s->arena);
  for (const BarChart& chart : s->charts) s->AddChartPage(chart);
  if (!s->Ready()) return false;
  // The library writes the file straight to write, a chunk at a time.
  Output out{&write, {}, false, nullptr};
  s->pdf->stream = HPDF_CallbackWriter_New(s->pdf->mmgr, WriteOut, &out);
  if (s->pdf->stream == nullptr) return false;
  Saving saving{&progress, 0, s->pages};
  tSaving = &saving;
  const HPDF_STATUS saved = HPDF_SaveToStream(s->pdf);
  tSaving = nullptr;
  if (out.thrown) std::rethrow_exception(out.thrown);
  return saved == HPDF_OK && !out.failed && out.Flush();
}

}  // namespace platform
