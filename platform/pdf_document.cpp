#include "platform/pdf_document.h"

#include <libdeflate.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/line_printer.h"

namespace platform {

// --- pages --------------------------------------------------------------------

namespace {

// Receives the lines of each page as PageSplitter finds them.
class PageSink {
 public:
  virtual ~PageSink() = default;
  // Line `index` (from 0) of the page being made, without its line end.
  virtual void Line(int index, std::string_view text) = 0;
  // The page ends after `lines` lines.
  virtual void EndPage(int lines) = 0;
};

// Splits the bytes of a job into pages and lines as they come, a line at a
// time (a line split between two feeds is joined first).
class PageSplitter {
 public:
  explicit PageSplitter(PageSink& sink) : sink_(sink) {}

  void Feed(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      // The line up to its end or up to a form feed, whichever comes first.
      const char* from = bytes.data() + at;
      std::size_t length = bytes.size() - at;
      if (const void* nl = std::memchr(from, kLineEnd, length)) {
        length = static_cast<std::size_t>(static_cast<const char*>(nl) - from);
      }
      if (const void* ff = std::memchr(from, kFormFeed, length)) {
        length = static_cast<std::size_t>(static_cast<const char*>(ff) - from);
      }
      const std::size_t end = at + length;
      const std::string_view text = bytes.substr(at, end - at);
      if (end == bytes.size()) {
        line_.append(text);
        return;
      }
      if (bytes[end] == kLineEnd) {
        EndLine(text);
      } else {
        if (!line_.empty() || !text.empty()) EndLine(text);
        // The page a form feed ejects; right after a full page the paper
        // already stands at the top of a new one.
        if (!(lines_ == 0 && afterFullPage_)) Emit();
        afterFullPage_ = false;
      }
      at = end + 1;
    }
  }

  // The last page, when anything stands on it.
  void Finish() {
    if (!line_.empty()) EndLine({});
    if (lines_ > 0) Emit();
  }

  long PagesMade() const { return pages_; }

 private:
  void EndLine(std::string_view text) {
    if (line_.empty()) {
      sink_.Line(lines_, text);
    } else {
      line_.append(text);
      sink_.Line(lines_, line_);
      line_.clear();
    }
    if (++lines_ == kPageLines) {
      Emit();
      afterFullPage_ = true;
    }
  }
  void Emit() {
    sink_.EndPage(lines_);
    lines_ = 0;
    ++pages_;
  }

  PageSink& sink_;
  std::string line_;
  int lines_ = 0;
  bool afterFullPage_ = false;
  long pages_ = 0;
};

class PageCollector : public PageSink {
 public:
  void Line(int /*index*/, std::string_view text) override { page_.emplace_back(text); }
  void EndPage(int /*lines*/) override { pages.push_back(std::exchange(page_, {})); }

  std::vector<std::vector<std::string>> pages;

 private:
  std::vector<std::string> page_;
};

}  // namespace

std::vector<std::vector<std::string>> Pages(std::string_view bytes) {
  PageCollector collector;
  PageSplitter splitter(collector);
  splitter.Feed(bytes);
  splitter.Finish();
  return std::move(collector.pages);
}

// --- pages on paper ------------------------------------------------------------

namespace {

// Page geometry: 80 columns of Courier at 11 points (6.6 points a
// character) with 11 points a line, 66 lines centred on a Letter page, the
// text 6 columns from the left edge (the MediaBox of each page is
// 612 x 792). Each page's drawing is a content stream
// of PDF operators, compressed (FlateDecode).
constexpr int kPageHeight = 792;
constexpr float kCharWidth = 6.6f;
constexpr int kLeading = 11;
constexpr float kLeftMargin = 6 * kCharWidth;
constexpr std::string_view kLeftMarginText = "39.6";
constexpr int kTopMargin = (kPageHeight - kPageLines * kLeading) / 2;
// Baseline of the first line: the font's ascent below the top margin.
constexpr int kFirstBaseline = kPageHeight - kTopMargin - 8;
// Pages in a tree of nodes of kPagesPerNode: a PDF array holds at most
// 32,767 entries, fewer than the pages of a large "all" job.
constexpr long kPagesPerNode = 1000;
// The bars of a chart: the longest 300 points, each 14 points high.
constexpr float kChartBarWidth = 300;
constexpr float kChartBarHeight = 14;

// The pages of a job are compressed kBatchPages at a time on threads of
// their own, at most kCompressing batches at once, while the job goes on.
constexpr std::size_t kBatchPages = 128;
constexpr std::size_t kCompressing = 4;
// libdeflate's level 3: within 1% of the size its level 6 makes (itself a
// tenth smaller than what zlib's default made here), for a tenth less work.
constexpr int kCompressionLevel = 3;

void Append(std::string& out, long n) {
  char digits[24];
  const int size = std::snprintf(digits, sizeof digits, "%ld", n);
  out.append(digits, static_cast<std::size_t>(size));
}

// A coordinate with up to five decimals, without trailing zeros.
void Append(std::string& out, float x) {
  char digits[40];
  int size = std::snprintf(digits, sizeof digits, "%.5f", static_cast<double>(x));
  while (size > 0 && digits[size - 1] == '0') --size;
  if (size > 0 && digits[size - 1] == '.') --size;
  out.append(digits, static_cast<std::size_t>(size));
}

// A PDF string: the text between parentheses, with the parentheses and the
// backslash escaped, and any byte outside printable ASCII in octal.
constexpr auto kEscaped = [](char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return c == '(' || c == ')' || c == '\\' || c < 32 || c > 126;
};

void AppendString(std::string& out, std::string_view text) {
  out += '(';
  while (!text.empty()) {
    const auto plain =
        static_cast<std::size_t>(std::find_if(text.begin(), text.end(), kEscaped) - text.begin());
    out.append(text.data(), plain);
    text.remove_prefix(plain);
    if (text.empty()) break;
    const char octal[] = {'\\',
                          static_cast<char>('0' + ((static_cast<unsigned char>(text[0]) >> 6) & 7)),
                          static_cast<char>('0' + ((static_cast<unsigned char>(text[0]) >> 3) & 7)),
                          static_cast<char>('0' + (static_cast<unsigned char>(text[0]) & 7))};
    out.append(octal, sizeof octal);
    text.remove_prefix(1);
  }
  out += ')';
}

constexpr std::string_view kBeginText = "BT\n/F1 11 Tf\n";

// The text of one line at (x, y), in a text object of its own.
void TextAt(std::string& out, float x, float y, std::string_view text) {
  out += kBeginText;
  Append(out, x);
  out += ' ';
  Append(out, y);
  out += " Td\n";
  AppendString(out, text);
  out += " Tj\nET\n";
}

// The content stream of a text page, built a line at a time: one text
// object, each line moved to from the one before.
class PageContent {
 public:
  void Line(int index, std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    if (end == std::string_view::npos) return;
    if (out_.empty()) out_ = kBeginText;
    if (shown_ < 0) {
      out_ += kLeftMarginText;
      out_ += ' ';
      Append(out_, static_cast<long>(kFirstBaseline - index * kLeading));
    } else {
      out_ += "0 -";
      Append(out_, static_cast<long>(index - shown_) * kLeading);
    }
    out_ += " Td\n";
    AppendString(out_, text.substr(0, end + 1));
    out_ += " Tj\n";
    shown_ = index;
  }

  std::string End() {
    if (out_.empty()) out_ = kBeginText;
    out_ += "ET\n";
    shown_ = -1;
    return std::exchange(out_, {});
  }

 private:
  std::string out_;
  int shown_ = -1;
};

// The content of a chart page: the heading lines on the first lines of the
// page; the title a line below them; below it one row per bar, its label in
// the first 30 columns, the bar from column 32 (kChartBarWidth points for the
// largest value) and its figure behind it.
std::string ChartContent(const BarChart& chart) {
  std::string out = "0 g\n";
  const auto baselineOf = [](float line) {
    return static_cast<float>(kFirstBaseline) - line * static_cast<float>(kLeading);
  };
  const auto shown = [](std::string text) {
    for (char& c : text) {
      if (c < 32 || c > 126) c = '?';
    }
    return text;
  };
  for (std::size_t i = 0; i < chart.heading.size(); ++i) {
    const std::string& line = chart.heading[i];
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    TextAt(out, kLeftMargin, baselineOf(static_cast<float>(i)), shown(line));
  }
  const float top = static_cast<float>(chart.heading.empty() ? 0 : chart.heading.size() + 1);
  TextAt(out, kLeftMargin, baselineOf(top), shown(chart.title));
  long most = 0;
  for (long v : chart.values) most = std::max(most, v);
  const float barLeft = kLeftMargin + 31 * kCharWidth;
  const std::size_t n = std::min(chart.labels.size(), chart.values.size());
  for (std::size_t i = 0; i < n; ++i) {
    const float baseline = baselineOf(top + static_cast<float>(3 + 2 * i));
    TextAt(out, kLeftMargin, baseline, shown(chart.labels[i].substr(0, 30)));
    const long v = std::max(0L, chart.values[i]);
    const float width =
        most > 0 ? kChartBarWidth * static_cast<float>(v) / static_cast<float>(most) : 0;
    if (width > 0) {
      out += "0.3 g\n";
      Append(out, barLeft);
      out += ' ';
      Append(out, baseline - 3);
      out += ' ';
      Append(out, width);
      out += ' ';
      Append(out, kChartBarHeight);
      out += " re\nf\n0 g\n";
    }
    TextAt(out, barLeft + width + kCharWidth, baseline, std::to_string(v));
  }
  return out;
}

// Pages compressed together: their content streams one after the other.
struct Batch {
  std::string bytes;
  std::vector<std::size_t> ends;  // where each page's stream ends in bytes
  bool ok = true;
};

Batch Compress(const std::vector<std::string>& contents) {
  Batch batch;
  libdeflate_compressor* c = libdeflate_alloc_compressor(kCompressionLevel);
  if (c == nullptr) {
    batch.ok = false;
    return batch;
  }
  for (const std::string& content : contents) {
    const std::size_t at = batch.bytes.size();
    const std::size_t most = libdeflate_zlib_compress_bound(c, content.size());
    batch.bytes.resize(at + most);
    const std::size_t size =
        libdeflate_zlib_compress(c, content.data(), content.size(), batch.bytes.data() + at, most);
    if (size == 0) batch.ok = false;
    batch.bytes.resize(at + size);
    batch.ends.push_back(batch.bytes.size());
  }
  libdeflate_free_compressor(c);
  batch.bytes.shrink_to_fit();
  return batch;
}

}  // namespace

// --- the PDF -------------------------------------------------------------------

struct PdfDocument::State : PageSink {
  State() : splitter(*this) {}
  ~State() override {
    StopBuilding();
    for (auto& b : batches) {
      if (b.valid()) b.wait();
    }
  }

  // The job's bytes are split into pages and laid out on a thread of its
  // own (the builder), kFeedBytes at a time, so that the job composes the
  // next reports meanwhile; at most kFeedsWaiting wait for it.
  static constexpr std::size_t kFeedBytes = 256 << 10;
  static constexpr std::size_t kFeedsWaiting = 8;

  void Feed(std::string_view bytes) {
    feeding.append(bytes);
    if (feeding.size() >= kFeedBytes) HandOver();
  }

  void HandOver() {
    if (feeding.empty()) return;
    if (!builder.joinable()) {
      try {
        builder = std::thread([this] { Build(); });
      } catch (const std::system_error&) {
        splitter.Feed(feeding);  // no thread to be had: laid out here
        feeding.clear();
        return;
      }
    }
    std::unique_lock<std::mutex> lock(mutex);
    room.wait(lock, [this] { return feeds.size() < kFeedsWaiting; });
    feeds.push_back(std::exchange(feeding, {}));
    feeding.reserve(kFeedBytes + (16 << 10));
    work.notify_one();
  }

  void Build() {
    for (;;) {
      std::string bytes;
      {
        std::unique_lock<std::mutex> lock(mutex);
        work.wait(lock, [this] { return !feeds.empty() || fed; });
        if (feeds.empty()) return;
        bytes = std::move(feeds.front());
        feeds.pop_front();
        room.notify_one();
      }
      splitter.Feed(bytes);
    }
  }

  // Lays out what is left and ends the builder: the pages are all made.
  void StopBuilding() {
    if (builder.joinable()) {
      HandOver();
      {
        const std::lock_guard<std::mutex> lock(mutex);
        fed = true;
      }
      work.notify_one();
      builder.join();
    }
    splitter.Feed(feeding);
    feeding.clear();
  }

  void Line(int index, std::string_view text) override { content.Line(index, text); }
  void EndPage(int /*lines*/) override { AddPage(content.End()); }

  void AddPage(std::string page) {
    pending.push_back(std::move(page));
    ++pages;
    if (pending.size() == kBatchPages) StartBatch();
  }

  // Starts compressing the pages made since the last batch; waits first
  // while kCompressing batches are being compressed.
  void StartBatch() {
    if (pending.empty()) return;
    while (batches.size() - waited >= kCompressing) batches[waited++].wait();
    auto contents = std::make_shared<std::vector<std::string>>(std::exchange(pending, {}));
    try {
      batches.push_back(std::async(std::launch::async, [contents] { return Compress(*contents); }));
    } catch (const std::system_error&) {
      std::promise<Batch> done;  // no thread to be had: compressed here
      done.set_value(Compress(*contents));
      batches.push_back(done.get_future());
    }
  }

  std::string feeding;  // bytes not yet handed to the builder
  std::thread builder;
  std::mutex mutex;
  std::condition_variable work, room;
  std::deque<std::string> feeds;  // handed over, not yet laid out
  bool fed = false;               // nothing more comes

  PageContent content;
  PageSplitter splitter;
  std::vector<BarChart> charts;
  std::vector<std::string> pending;
  std::vector<std::future<Batch>> batches;
  std::size_t waited = 0;  // the batches before this one are compressed
  long pages = 0;
};

namespace {

// The file handed to write a chunk at a time, each object's offset noted
// for the cross-reference table.
class PdfOut {
 public:
  explicit PdfOut(const std::function<bool(std::string_view)>& write) : write_(write) {
    buffer_.reserve(kChunk + (1 << 16));
  }

  // Starts object number n.
  void Object(long n) {
    if (offsets_.size() <= static_cast<std::size_t>(n))
      offsets_.resize(static_cast<std::size_t>(n) + 1);
    offsets_[static_cast<std::size_t>(n)] = Offset();
    Append(buffer_, n);
    buffer_ += " 0 obj\n";
  }
  std::string& Buffer() { return buffer_; }
  long Offset() const { return written_ + static_cast<long>(buffer_.size()); }

  // Writes the buffer when it has grown to a chunk.
  bool Flush(bool all = false) {
    if (buffer_.empty() || (!all && buffer_.size() < kChunk)) return true;
    if (!write_(buffer_)) return false;
    written_ += static_cast<long>(buffer_.size());
    buffer_.clear();
    return true;
  }

  // The cross-reference table, the trailer and the end of the file.
  bool End() {
    const long xref = Offset();
    buffer_ += "xref\n0 ";
    Append(buffer_, static_cast<long>(offsets_.size()));
    buffer_ += "\n0000000000 65535 f\r\n";
    char entry[24];
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
      std::snprintf(entry, sizeof entry, "%010ld 00000 n\r\n", offsets_[i]);
      buffer_ += entry;
      if (!Flush()) return false;
    }
    buffer_ += "trailer\n<<\n/Root 1 0 R\n/Size ";
    Append(buffer_, static_cast<long>(offsets_.size()));
    buffer_ += "\n>>\nstartxref\n";
    Append(buffer_, xref);
    buffer_ += "\n%%EOF\n";
    return Flush(true);
  }

 private:
  static constexpr std::size_t kChunk = 1 << 20;
  const std::function<bool(std::string_view)>& write_;
  std::string buffer_;
  std::vector<long> offsets_{0};
  long written_ = 0;
};

}  // namespace

PdfDocument::PdfDocument() : state_(std::make_unique<State>()) {}
PdfDocument::~PdfDocument() = default;

bool PdfDocument::Ready() const { return state_ != nullptr; }

void PdfDocument::Feed(std::string_view bytes) {
  if (state_) state_->Feed(bytes);
}

void PdfDocument::AddChart(const BarChart& chart) {
  if (state_) state_->charts.push_back(chart);
}

bool PdfDocument::Save(const std::function<bool(std::string_view)>& write,
                       const PageProgress& progress) {
  if (!state_) return false;
  const std::unique_ptr<State> s = std::move(state_);
  s->StopBuilding();
  s->splitter.Finish();
  if (s->splitter.PagesMade() == 0) s->AddPage(s->content.End());
  for (const BarChart& chart : s->charts) s->AddPage(ChartContent(chart));
  s->StartBatch();

  // The objects: 1 the catalog, 2 the root of the page tree, 3 the font,
  // then the nodes of the tree, then each page and its content stream.
  const long pages = s->pages;
  const long nodes = (pages + kPagesPerNode - 1) / kPagesPerNode;
  const long firstPage = 4 + nodes;
  PdfOut out(write);
  std::string& b = out.Buffer();
  b += "%PDF-1.3\n%\xB7\xBE\xAD\xAA\n";
  out.Object(1);
  b += "<<\n/Type /Catalog\n/Pages 2 0 R\n>>\nendobj\n";
  out.Object(2);
  b += "<<\n/Type /Pages\n/Kids [";
  for (long n = 0; n < nodes; ++n) {
    b += ' ';
    Append(b, 4 + n);
    b += " 0 R";
  }
  b += " ]\n/Count ";
  Append(b, pages);
  b += "\n>>\nendobj\n";
  out.Object(3);
  b += "<<\n/Type /Font\n/BaseFont /Courier\n/Subtype /Type1\n/Encoding /StandardEncoding\n>>\n"
       "endobj\n";
  for (long n = 0; n < nodes; ++n) {
    out.Object(4 + n);
    b += "<<\n/Type /Pages\n/Kids [";
    const long last = std::min(pages, (n + 1) * kPagesPerNode);
    for (long p = n * kPagesPerNode; p < last; ++p) {
      b += ' ';
      Append(b, firstPage + 2 * p);
      b += " 0 R";
    }
    b += " ]\n/Count ";
    Append(b, last - n * kPagesPerNode);
    b += "\n/Parent 2 0 R\n>>\nendobj\n";
    if (!out.Flush()) return false;
  }
  long page = 0;
  for (auto& pending : s->batches) {
    const Batch batch = pending.get();
    if (!batch.ok) return false;
    std::size_t start = 0;
    for (const std::size_t end : batch.ends) {
      const long number = firstPage + 2 * page;
      out.Object(number);
      b += "<<\n/Type /Page\n/MediaBox [ 0 0 612 792 ]\n/Contents ";
      Append(b, number + 1);
      b += " 0 R\n/Resources <<\n/ProcSet [ /PDF /Text ]\n/Font <<\n/F1 3 0 R\n>>\n>>\n/Parent ";
      Append(b, 4 + page / kPagesPerNode);
      b += " 0 R\n>>\nendobj\n";
      out.Object(number + 1);
      b += "<<\n/Length ";
      Append(b, static_cast<long>(end - start));
      b += "\n/Filter /FlateDecode\n>>\nstream\r\n";
      b.append(batch.bytes, start, end - start);
      b += "\nendstream\nendobj\n";
      start = end;
      ++page;
      if (!out.Flush()) return false;
      if (progress) progress(page, pages);
    }
  }
  s->batches.clear();
  return out.End();
}

}  // namespace platform
