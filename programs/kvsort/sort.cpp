#include "programs/kvsort/sort.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/random_file.h"

namespace kvsort {

namespace {

// The largest block read or written in one go.
constexpr std::size_t kMaxBlockBytes = 256 * 1024;
// A merge of runs made for room in the run table takes a group of runs
// whose total is at least this many times its largest member.
constexpr long kGrowth = 16;

int Compare(const char* a, const char* b, std::size_t width) { return std::memcmp(a, b, width); }

std::size_t BlockRecords(std::size_t bytes, std::size_t recordLength) {
  return std::max<std::size_t>(1, std::min(bytes, kMaxBlockBytes) / recordLength);
}

// A sorted list in memory: keys of one width, one after another.
class Keys {
 public:
  explicit Keys(std::size_t width) : width_(width) {}

  std::size_t Width() const { return width_; }
  std::size_t Size() const { return bytes_.size() / width_; }
  bool Empty() const { return bytes_.empty(); }
  const char* At(std::size_t i) const { return bytes_.data() + i * width_; }
  const char* Last() const { return bytes_.data() + bytes_.size() - width_; }
  void Push(const char* key) { bytes_.append(key, width_); }
  void Append(const Keys& other) { bytes_.append(other.bytes_); }
  // Makes room for n keys and returns where they go.
  char* Allocate(std::size_t n) {
    bytes_.resize(n * width_);
    return bytes_.data();
  }

 private:
  std::size_t width_;
  std::string bytes_;
};

// The first position p in [lo, hi) of keys with keys[p] >= key (strict:
// keys[p] > key), found by galloping from lo: cheap when p is near lo, never
// worse than a binary search.
std::size_t Gallop(const Keys& keys, std::size_t lo, std::size_t hi, const char* key, bool strict) {
  const std::size_t w = keys.Width();
  auto before = [&](std::size_t p) {
    const int c = Compare(keys.At(p), key, w);
    return strict ? c <= 0 : c < 0;
  };
  std::size_t good = lo;  // every position below good is before key
  std::size_t bad = hi;   // bad is not before key (or is hi)
  for (std::size_t step = 1;; step *= 2) {
    const std::size_t probe = good + step - 1;
    if (probe >= hi) break;
    if (!before(probe)) {
      bad = probe;
      break;
    }
    good = probe + 1;
  }
  // Now every position below good is before key and bad is not (or hi).
  while (good < bad) {
    const std::size_t mid = good + (bad - good) / 2;
    if (before(mid)) {
      good = mid + 1;
    } else {
      bad = mid;
    }
  }
  return good;
}

// Two-way merge of sorted lists, the smaller first; on equal keys the one
// from b first. When one list is far shorter its keys are placed into the
// other by galloping, so that a long run with a few keys to insert costs
// little more than a copy.
Keys Merge(Keys&& a, Keys&& b) {
  if (b.Empty()) return std::move(a);
  if (a.Empty()) return std::move(b);
  const std::size_t w = a.Width();
  const std::size_t na = a.Size();
  const std::size_t nb = b.Size();
  Keys out(w);
  char* dst = out.Allocate(na + nb);
  auto copy = [&](const Keys& from, std::size_t first, std::size_t count) {
    if (count == 0) return;
    std::memcpy(dst, from.At(first), count * w);
    dst += count * w;
  };
  std::size_t i = 0;
  std::size_t j = 0;
  if (na >= 8 * nb) {
    for (; j < nb; ++j) {
      const std::size_t p = Gallop(a, i, na, b.At(j), false);  // b goes before equal a
      copy(a, i, p - i);
      i = p;
      copy(b, j, 1);
    }
  } else if (nb >= 8 * na) {
    for (; i < na; ++i) {
      const std::size_t p = Gallop(b, j, nb, a.At(i), true);  // equal b come first
      copy(b, j, p - j);
      j = p;
      copy(a, i, 1);
    }
  } else {
    while (i < na && j < nb) {
      if (Compare(b.At(j), a.At(i), w) <= 0) {
        copy(b, j++, 1);
      } else {
        copy(a, i++, 1);
      }
    }
  }
  copy(a, i, na - i);
  copy(b, j, nb - j);
  return out;
}

// Reads the file to sort in blocks, one record at a time for the caller.
class SourceReader {
 public:
  SourceReader(const platform::RandomFile& file, long count, std::size_t bufferBytes)
      : file_(file),
        count_(count),
        length_(static_cast<std::size_t>(file.RecordLength())),
        block_(static_cast<long>(BlockRecords(bufferBytes, length_))) {}

  // True when a record is at hand (Peek); false at the end or on a failure.
  bool Fill() {
    if (pos_ < have_) return true;
    if (next_ > count_ || failed_) return false;
    const long got = file_.ReadRecords(next_, std::min(block_, count_ - next_ + 1), buf_);
    if (got <= 0) {
      failed_ = true;
      return false;
    }
    have_ = static_cast<std::size_t>(got);
    pos_ = 0;
    next_ += got;
    return true;
  }
  const char* Peek() const { return buf_.data() + pos_ * length_; }
  void Next() { ++pos_; }
  bool Failed() const { return failed_; }

 private:
  const platform::RandomFile& file_;
  long count_;
  std::size_t length_;
  long block_;
  std::string buf_;
  std::size_t pos_ = 0;
  std::size_t have_ = 0;
  long next_ = 1;
  bool failed_ = false;
};

// Appends records to a work file through a buffer. A failed write is kept
// and reported by Flush.
class Writer {
 public:
  Writer(platform::RandomFile& file, std::size_t bufferBytes)
      : file_(file),
        length_(static_cast<std::size_t>(file.RecordLength())),
        capacity_(BlockRecords(bufferBytes, length_) * length_) {
    buf_.reserve(capacity_);
  }

  // The record number the next record appended gets.
  long NextRecord() const { return flushedTo_ + static_cast<long>(buf_.size() / length_); }

  // A key of length - 2 bytes; the record's last 2 bytes are blanks.
  void AppendKey(const char* key) {
    buf_.append(key, length_ - 2);
    buf_.append(2, ' ');
    if (buf_.size() >= capacity_) Flush();
  }
  void AppendKeys(const Keys& keys) {
    for (std::size_t i = 0; i < keys.Size(); ++i) AppendKey(keys.At(i));
  }
  // Whole records, as they stand in another work file.
  void AppendRecords(const char* records, std::size_t count) {
    const std::size_t bytes = count * length_;
    if (buf_.size() + bytes <= capacity_) {
      buf_.append(records, bytes);
      if (buf_.size() >= capacity_) Flush();
      return;
    }
    Flush();
    if (ok_ && !file_.WriteRecords(flushedTo_, std::string_view(records, bytes))) ok_ = false;
    flushedTo_ += static_cast<long>(count);
  }
  bool Flush() {
    if (!buf_.empty()) {
      if (ok_ && !file_.WriteRecords(flushedTo_, buf_)) ok_ = false;
      flushedTo_ += static_cast<long>(buf_.size() / length_);
      buf_.clear();
    }
    return ok_;
  }

 private:
  platform::RandomFile& file_;
  std::size_t length_;
  std::size_t capacity_;
  std::string buf_;
  long flushedTo_ = 1;
  bool ok_ = true;
};

// A run in WSORT.$$$: its first record number and its number of records.
struct Run {
  long start;
  long count;
};

// One input of a k-way merge: a run read block by block.
struct Source {
  long next = 0;   // next record number of the run not yet in buf
  long left = 0;   // records of the run not yet read into buf
  std::string buf;
  std::size_t pos = 0;
  std::size_t have = 0;
  bool done = false;
};

// Merges runs of the work file in into out in one pass: repeatedly the
// smallest current record (on equal records the run listed first) goes out.
// Selection is a tree of losers; when one run wins again and again, the
// records of it that still come before the best record of every other run
// are found by galloping and copied in one go, so a long run with a few
// records of others to let in costs little more than a copy.
class MultiMerge {
 public:
  MultiMerge(const platform::RandomFile& in, const std::vector<Run>& runs, std::size_t bufferBytes)
      : in_(in),
        length_(static_cast<std::size_t>(in.RecordLength())),
        width_(length_ - 2),
        k_(runs.size()),
        block_(static_cast<long>(BlockRecords(bufferBytes / std::max<std::size_t>(1, k_), length_))),
        src_(k_),
        loser_(k_, 0) {
    for (std::size_t i = 0; i < k_; ++i) {
      src_[i].next = runs[i].start;
      src_[i].left = runs[i].count;
    }
  }

  bool Into(Writer& out) {
    if (k_ == 0) return true;
    for (std::size_t i = 0; i < k_; ++i) Refill(i);
    Build();
    std::size_t previous = k_;
    while (!src_[winner_].done) {
      const std::size_t w = winner_;
      if (w == previous && k_ > 1) {
        EmitWhileAhead(w, RunnerUp(w), out);
      } else {
        Source& s = src_[w];
        out.AppendRecords(Record(s, s.pos), 1);
        ++s.pos;
        if (s.pos == s.have) Refill(w);
      }
      previous = w;
      Replay(w);
    }
    return !failed_;
  }

 private:
  const char* Record(const Source& s, std::size_t p) const { return s.buf.data() + p * length_; }

  // Whether x's current record goes out before y's.
  bool Less(std::size_t x, std::size_t y) const {
    const Source& a = src_[x];
    const Source& b = src_[y];
    if (a.done) return false;
    if (b.done) return true;
    const int c = Compare(Record(a, a.pos), Record(b, b.pos), width_);
    return c < 0 || (c == 0 && x < y);
  }

  void Refill(std::size_t i) {
    Source& s = src_[i];
    s.pos = 0;
    s.have = 0;
    if (s.left == 0) {
      s.done = true;
      return;
    }
    const long got = in_.ReadRecords(s.next, std::min(block_, s.left), s.buf);
    if (got <= 0) {
      failed_ = true;
      s.done = true;
      s.left = 0;
      return;
    }
    s.have = static_cast<std::size_t>(got);
    s.next += got;
    s.left -= got;
  }

  void Build() {
    if (k_ == 1) {
      winner_ = 0;
      return;
    }
    std::vector<std::size_t> win(2 * k_);
    for (std::size_t j = 0; j < k_; ++j) win[k_ + j] = j;
    for (std::size_t node = k_ - 1; node >= 1; --node) {
      const std::size_t a = win[2 * node];
      const std::size_t b = win[2 * node + 1];
      if (Less(a, b)) {
        win[node] = a;
        loser_[node] = b;
      } else {
        win[node] = b;
        loser_[node] = a;
      }
    }
    winner_ = win[1];
  }

  void Replay(std::size_t leaf) {
    std::size_t current = leaf;
    for (std::size_t node = (leaf + k_) / 2; node >= 1; node /= 2) {
      if (Less(loser_[node], current)) std::swap(loser_[node], current);
    }
    winner_ = current;
  }

  // The best of the other runs: the best of the losers on the winner's path.
  std::size_t RunnerUp(std::size_t w) const {
    std::size_t node = (w + k_) / 2;
    std::size_t best = loser_[node];
    for (node /= 2; node >= 1; node /= 2) {
      if (Less(loser_[node], best)) best = loser_[node];
    }
    return best;
  }

  // Emits the records of run w while they come before run r's current one.
  void EmitWhileAhead(std::size_t w, std::size_t r, Writer& out) {
    Source& s = src_[w];
    const Source& other = src_[r];
    auto ahead = [&](std::size_t p) {
      if (other.done) return true;
      const int c = Compare(Record(s, p), Record(other, other.pos), width_);
      return c < 0 || (c == 0 && w < r);
    };
    while (!s.done && ahead(s.pos)) {
      // Gallop to the first record of the block that is not ahead.
      std::size_t good = s.pos + 1;
      std::size_t step = 1;
      std::size_t bad = s.have;
      while (good < s.have) {
        const std::size_t probe = good + step - 1;
        if (probe >= s.have) break;
        if (!ahead(probe)) {
          bad = probe;
          break;
        }
        good = probe + 1;
        step *= 2;
      }
      while (good < bad) {
        const std::size_t mid = good + (bad - good) / 2;
        if (ahead(mid)) {
          good = mid + 1;
        } else {
          bad = mid;
        }
      }
      out.AppendRecords(Record(s, s.pos), good - s.pos);
      s.pos = good;
      if (s.pos < s.have) return;
      Refill(w);
    }
  }

  const platform::RandomFile& in_;
  std::size_t length_;
  std::size_t width_;
  std::size_t k_;
  long block_;
  std::vector<Source> src_;
  std::vector<std::size_t> loser_;
  std::size_t winner_ = 0;
  bool failed_ = false;
};

// One sort: the files, the run table and the lists of the input phase.
class Sorter {
 public:
  Sorter(const std::filesystem::path& dir, std::string_view fileName, int recordLength,
         const SortOptions& options)
      : dir_(dir),
        fileName_(fileName),
        length_(static_cast<std::size_t>(recordLength)),
        width_(length_ - 2),
        options_(options) {}

  SortResult Sort(const std::function<void(Phase)>& phase) {
    if (!source_.Open(dir_, fileName_, static_cast<int>(length_))) {
      return Status(SortStatus::kCannotRead);
    }
    const long count = source_.Count();
    if (count == 0) return result_;

    if (phase) phase(Phase::kInput);
    if (!work_.Open(dir_, kRunFileName, static_cast<int>(length_)) || !work_.Truncate()) {
      return Fail();
    }
    writer_.emplace(work_, options_.bufferBytes / 4);
    SourceReader reader(source_, count, options_.bufferBytes / 4);
    const InputOutcome input = InputPhase(reader);
    if (input == InputOutcome::kReadFailed) {
      Cleanup();
      return Status(SortStatus::kCannotRead);
    }
    if (input == InputOutcome::kWriteFailed) return Fail();

    if (phase) phase(Phase::kOutput);
    if (!OutputPhase()) return Fail();
    result_.records = count;
    return result_;
  }

 private:
  enum class InputOutcome { kDone, kReadFailed, kWriteFailed };

  SortResult Status(SortStatus status) {
    result_.status = status;
    return result_;
  }

  void Cleanup() {
    writer_.reset();
    work_.Close();
    merged_.Close();
    source_.Close();
    platform::DeleteFile(dir_, kRunFileName);
    platform::DeleteFile(dir_, kMergeFileName);
  }

  SortResult Fail() {
    Cleanup();
    return Status(SortStatus::kWorkFilesFailed);
  }

  InputOutcome InputPhase(SourceReader& reader) {
    const long load = std::max(1L, options_.memoryLoad);
    long taken = 0;  // records taken since the last run was written
    Keys c(width_);
    Keys e(width_);
    bool haveC = false;
    bool haveE = false;
    while (reader.Fill()) {
      // One pair of natural runs.
      Keys a(width_);
      Keys b(width_);
      bool full = false;
      while (reader.Fill()) {
        const char* r = reader.Peek();
        if (a.Empty() || Compare(r, a.Last(), width_) >= 0) {
          a.Push(r);
        } else if (b.Empty() || Compare(r, b.Last(), width_) >= 0) {
          b.Push(r);
        } else {
          break;  // fits neither list: it starts the next pair
        }
        reader.Next();
        if (++taken >= load) {
          full = true;
          break;
        }
      }
      if (reader.Failed()) return InputOutcome::kReadFailed;
      Keys pair = Merge(std::move(a), std::move(b));

      if (full) {
        // Memory full: the current pair, with a pending C, is written at
        // once; a pending E waits for a later run.
        Keys run = haveC ? Merge(std::move(c), std::move(pair)) : std::move(pair);
        haveC = false;
        c = Keys(width_);
        if (!WriteRun(run)) return InputOutcome::kWriteFailed;
        taken = 0;
        continue;
      }
      if (!haveC) {
        c = std::move(pair);
        haveC = true;
        continue;
      }
      // pair is D: C and D make E, or, with E pending, F.
      Keys cd = Merge(std::move(c), std::move(pair));
      c = Keys(width_);
      haveC = false;
      if (!haveE) {
        e = std::move(cd);
        haveE = true;
        continue;
      }
      Keys run = Merge(std::move(e), std::move(cd));
      e = Keys(width_);
      haveE = false;
      if (!WriteRun(run)) return InputOutcome::kWriteFailed;
      taken = 0;
    }
    if (reader.Failed()) return InputOutcome::kReadFailed;
    // End of input: what is pending becomes the last run.
    if (haveE || haveC) {
      Keys run = Merge(std::move(e), std::move(c));
      if (!WriteRun(run)) return InputOutcome::kWriteFailed;
    }
    return InputOutcome::kDone;
  }

  bool WriteRun(const Keys& run) {
    if (run.Empty()) return true;
    while (runs_.size() >= static_cast<std::size_t>(options_.runTableSize)) {
      if (!MergeSmallestRuns()) return false;
    }
    const long start = writer_->NextRecord();
    writer_->AppendKeys(run);
    runs_.push_back({start, static_cast<long>(run.Size())});
    ++result_.runsFormed;
    return true;
  }

  // Frees entries of the full run table: merges the largest group of
  // smallest runs whose total is at least kGrowth times its largest member
  // (at least 2 times if no group reaches that, at worst the two smallest)
  // into one run appended to WSORT.$$$.
  bool MergeSmallestRuns() {
    if (!writer_->Flush()) return false;
    std::vector<std::size_t> order(runs_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return runs_[x].count < runs_[y].count; });
    std::size_t take = 0;
    for (long growth : {kGrowth, 2L}) {
      long total = 0;
      for (std::size_t j = 0; j < order.size(); ++j) {
        total += runs_[order[j]].count;
        if (j >= 1 && total >= growth * runs_[order[j]].count) take = j + 1;
      }
      if (take != 0) break;
    }
    if (take == 0) take = 2;
    std::vector<std::size_t> chosen(order.begin(), order.begin() + static_cast<long>(take));
    std::sort(chosen.begin(), chosen.end());  // run-number order: equal records keep it

    std::vector<Run> merging;
    long total = 0;
    for (std::size_t i : chosen) {
      merging.push_back(runs_[i]);
      total += runs_[i].count;
    }
    const long start = writer_->NextRecord();
    MultiMerge merge(work_, merging, options_.bufferBytes / 2);
    if (!merge.Into(*writer_) || !writer_->Flush()) return false;

    std::vector<Run> kept;
    kept.reserve(runs_.size() - take + 1);
    std::size_t next = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      if (next < chosen.size() && chosen[next] == i) {
        if (next == 0) kept.push_back({start, total});
        ++next;
        continue;
      }
      kept.push_back(runs_[i]);
    }
    runs_ = std::move(kept);
    ++result_.tableMerges;
    return true;
  }

  bool OutputPhase() {
    if (!writer_->Flush()) return false;
    result_.finalRuns = static_cast<long>(runs_.size());
    source_.Close();
    if (runs_.size() == 1 && runs_[0].start == 1 && runs_[0].count == work_.Count()) {
      // WSORT.$$$ holds the whole file in order.
      if (!work_.Sync()) return false;
      writer_.reset();
      work_.Close();
      return platform::RenameFile(dir_, kRunFileName, fileName_);
    }
    if (!merged_.Open(dir_, kMergeFileName, static_cast<int>(length_)) || !merged_.Truncate()) {
      return false;
    }
    {
      Writer out(merged_, options_.bufferBytes / 4);
      MultiMerge merge(work_, runs_, options_.bufferBytes / 2);
      if (!merge.Into(out) || !out.Flush()) return false;
    }
    if (!merged_.Sync()) return false;
    merged_.Close();
    if (!platform::RenameFile(dir_, kMergeFileName, fileName_)) return false;
    writer_.reset();
    work_.Close();
    platform::DeleteFile(dir_, kRunFileName);
    return true;
  }

  std::filesystem::path dir_;
  std::string fileName_;
  std::size_t length_;
  std::size_t width_;
  SortOptions options_;
  platform::RandomFile source_;
  platform::RandomFile work_;    // WSORT.$$$
  platform::RandomFile merged_;  // SORT.WRK
  std::optional<Writer> writer_;
  std::vector<Run> runs_;
  SortResult result_;
};

}  // namespace

long MemoryLoad(std::size_t freeBytes, int recordLength) {
  const long perRecord = 6L * recordLength + 42;
  const long n = static_cast<long>(freeBytes / static_cast<std::size_t>(perRecord)) - 10;
  return std::max(1L, n);
}

SortResult SortFile(const std::filesystem::path& dir, std::string_view fileName, int recordLength,
                    const SortOptions& options, const std::function<void(Phase)>& phase) {
  Sorter sorter(dir, fileName, recordLength, options);
  return sorter.Sort(phase);
}

}  // namespace kvsort
