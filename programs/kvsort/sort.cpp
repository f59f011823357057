#include "programs/kvsort/sort.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/random_file.h"

namespace kvsort {

namespace {

// The largest block read or written in one go.
constexpr std::size_t kMaxBlockBytes = std::size_t{256} * 1024;
// A merge of runs made for room in the run table takes a group of runs
// whose total is at least this many times its largest member.
constexpr long kGrowth = 16;

// Eight bytes as a number whose order is their byte order.
[[gnu::always_inline]] inline std::uint64_t Load8(const char* p) {
  std::uint64_t v = 0;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// Copies n bytes between buffers that do not overlap; the lengths of index
// records and keys without a call.
[[gnu::always_inline]] inline void CopyBytes(char* dst, const char* src, std::size_t n) {
  if (n >= 8 && n <= 16) {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::memcpy(&head, src, 8);
    std::memcpy(&tail, src + n - 8, 8);
    std::memcpy(dst, &head, 8);
    std::memcpy(dst + n - 8, &tail, 8);
    return;
  }
  if (n > 16 && n <= 32) {
    std::uint64_t w[4];
    std::memcpy(&w[0], src, 16);
    std::memcpy(&w[2], src + n - 16, 16);
    std::memcpy(dst, &w[0], 16);
    std::memcpy(dst + n - 16, &w[2], 16);
    return;
  }
  std::memcpy(dst, src, n);
}

// The order of two keys of width bytes, compared as unsigned bytes (the sign
// of memcmp). Keys of 8 to 16 bytes, the index keys, are compared as two
// 8-byte numbers, the second one overlapping the first where the key is
// shorter than 16.
[[gnu::always_inline]] inline int Compare(const char* a, const char* b, std::size_t width) {
  if (width >= 8 && width <= 16) {
    std::uint64_t x = Load8(a);
    std::uint64_t y = Load8(b);
    if (x == y) {
      x = Load8(a + width - 8);
      y = Load8(b + width - 8);
    }
    return (x > y) - (x < y);
  }
  return std::memcmp(a, b, width);
}

// The cause of the first failure of a sort: the result of the write that
// failed (a full disk, or another failure) and the errno its call left (EIO
// when the call left none, as a short transfer does).
class FirstError {
 public:
  void Note(platform::WriteResult written = platform::WriteResult::Failed()) {
    if (error_ != 0) return;
    error_ = errno != 0 ? errno : EIO;
    written_ = written.DiskFull() ? written : platform::WriteResult::FromErrno(error_);
  }
  // A call that returned ok: noted when it failed.
  bool Check(bool ok) {
    if (!ok) Note();
    return ok;
  }
  bool Check(platform::WriteResult written) {
    if (!written) Note(written);
    return static_cast<bool>(written);
  }
  int Error() const { return error_; }
  platform::WriteResult Written() const { return written_; }

 private:
  int error_ = 0;
  platform::WriteResult written_ = platform::WriteResult::Written();
};

// Memory for a memory load and its keys, uncleared: in huge pages where the
// system gives them on request, which spares the thousands of page faults
// that the first touch of tens of megabytes in small pages costs.
template <class T>
class LoadMemory {
 public:
  explicit LoadMemory(std::size_t n) {
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    const std::size_t bytes = std::max<std::size_t>(1, n * sizeof(T));
    if (bytes >= kHuge) {
      const std::size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
      data_.reset(static_cast<T*>(std::aligned_alloc(kHuge, rounded)));
      if (data_) static_cast<void>(::madvise(data_.get(), rounded, MADV_HUGEPAGE));
    }
    if (!data_) data_.reset(static_cast<T*>(std::malloc(bytes)));
    if (!data_) throw std::bad_alloc();
  }
  T* get() const { return data_.get(); }
  T& operator[](std::size_t i) const { return data_.get()[i]; }

 private:
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T, Free> data_;
};

std::size_t BlockRecords(std::size_t bytes, std::size_t recordLength) {
  return std::max<std::size_t>(1, std::min(bytes, kMaxBlockBytes) / recordLength);
}

// A key of up to 8 x Words bytes as Words numbers whose order is the bytes'
// order: the bytes big-endian, zero bytes behind a shorter key (all keys of
// one sort have one width, so the zeros never decide).
template <std::size_t Words>
struct PackedKey {
  std::uint64_t w[Words];

  friend bool operator<(const PackedKey& x, const PackedKey& y) {
    for (std::size_t i = 0; i + 1 < Words; ++i) {
      if (x.w[i] != y.w[i]) return x.w[i] < y.w[i];
    }
    return x.w[Words - 1] < y.w[Words - 1];
  }
};

template <std::size_t Words>
[[gnu::always_inline]] inline PackedKey<Words> Pack(const char* key, std::size_t width) {
  char bytes[8 * Words] = {};
  std::memcpy(bytes, key, width);
  PackedKey<Words> k;
  for (std::size_t i = 0; i < Words; ++i) k.w[i] = Load8(bytes + 8 * i);
  return k;
}

template <std::size_t Words>
[[gnu::always_inline]] inline void Unpack(const PackedKey<Words>& k, char* key, std::size_t width) {
  char bytes[8 * Words];
  for (std::size_t i = 0; i < Words; ++i) {
    std::uint64_t v = k.w[i];
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    std::memcpy(bytes + 8 * i, &v, 8);
  }
  std::memcpy(key, bytes, width);
}

// Keys of 9 to 16 bytes, the index keys, as one 128-bit number each: the
// comparison takes no branch.
using Key128 = unsigned __int128;

template <class Key>
Key PackAs(const char* key, std::size_t width) {
  if constexpr (std::is_same_v<Key, Key128>) {
    const PackedKey<2> k = Pack<2>(key, width);
    return (static_cast<Key128>(k.w[0]) << 64) | k.w[1];
  } else {
    return Pack<sizeof(Key) / 8>(key, width);
  }
}

template <class Key>
void UnpackFrom(const Key& key, char* out, std::size_t width) {
  if constexpr (std::is_same_v<Key, Key128>) {
    const PackedKey<2> k = {
        {static_cast<std::uint64_t>(key >> 64), static_cast<std::uint64_t>(key)}};
    Unpack<2>(k, out, width);
  } else {
    Unpack<sizeof(Key) / 8>(key, out, width);
  }
}

// Sorts n records of length bytes at base by their first width bytes, in
// place. The keys are packed into numbers, each straight into the bucket of
// its first two bytes (a bucket sort on them), every bucket is sorted on its
// own, small enough to stay in the cache, and the keys are written back in
// order. Only the compared bytes are carried, so records of equal keys are
// equal and no order among them need be kept.
template <class Key>
void SortPacked(char* base, std::size_t n, std::size_t length, std::size_t width) {
  const unsigned shift = width >= 2 ? 0 : 8;
  auto bucket = [&](const char* r) {
    const auto hi = static_cast<unsigned char>(r[0]);
    const auto lo = width >= 2 ? static_cast<unsigned char>(r[1]) : 0u;
    return ((hi << 8) | lo) >> shift;
  };
  std::vector<std::uint32_t> start(65536 + 1, 0);
  for (std::size_t i = 0; i < n; ++i) ++start[bucket(base + i * length) + 1];
  for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
  LoadMemory<Key> keys(n);
  for (std::size_t i = 0; i < n; ++i) {
    const char* r = base + i * length;
    keys[fill[bucket(r)]++] = PackAs<Key>(r, width);
  }
  for (std::size_t b = 0; b + 1 < start.size(); ++b) {
    if (start[b + 1] - start[b] > 1) std::sort(keys.get() + start[b], keys.get() + start[b + 1]);
  }
  for (std::size_t i = 0; i < n; ++i) UnpackFrom(keys[i], base + i * length, width);
}

// The same for keys longer than the packed forms take: records sorted
// through pointers to them.
void SortWide(char* base, std::size_t n, std::size_t length, std::size_t width) {
  std::vector<const char*> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = base + i * length;
  std::sort(order.begin(), order.end(),
            [width](const char* a, const char* b) { return std::memcmp(a, b, width) < 0; });
  std::string sorted;
  sorted.reserve(n * length);
  for (const char* r : order) sorted.append(r, length);
  // Records of fixed length, not a C string: no terminator belongs here.
  std::memcpy(base, sorted.data(), sorted.size());  // NOLINT(bugprone-not-null-terminated-result)
}

void SortRecords(char* base, std::size_t n, std::size_t length, std::size_t width) {
  if (n < 2) return;
  if (width <= 8) return SortPacked<PackedKey<1>>(base, n, length, width);
  if (width <= 16) return SortPacked<Key128>(base, n, length, width);
  if (width <= 24) return SortPacked<PackedKey<3>>(base, n, length, width);
  SortWide(base, n, length, width);
}

// The records of base[from, to) that are ahead of key: the first position
// in [from, to) whose record is greater than key, found by galloping from
// from (cheap when it is close, as in a long run with few records to let in).
std::size_t FirstAfter(const char* base, std::size_t from, std::size_t to, const char* key,
                       std::size_t length, std::size_t width) {
  auto after = [&](std::size_t p) { return Compare(base + p * length, key, width) > 0; };
  std::size_t good = from;  // records before good are not after key
  std::size_t bad = to;
  for (std::size_t step = 1; good < to; step *= 2) {
    const std::size_t probe = std::min(good + step - 1, to - 1);
    if (after(probe)) {
      bad = probe;
      break;
    }
    good = probe + 1;
  }
  while (good < bad) {
    const std::size_t mid = good + (bad - good) / 2;
    if (after(mid)) {
      bad = mid;
    } else {
      good = mid + 1;
    }
  }
  return good;
}

// Appends records to a work file through a buffer. A failed write is kept
// and reported by Flush.
class Writer {
 public:
  Writer(platform::RandomFile& file, std::size_t bufferBytes, FirstError& error)
      : error_(error),
        file_(file),
        length_(static_cast<std::size_t>(file.RecordLength())),
        capacity_(BlockRecords(bufferBytes, length_) * length_),
        buf_(new char[capacity_]) {}

  // The record number the next record appended gets.
  long NextRecord() const { return flushedTo_ + static_cast<long>(used_ / length_); }

  // One whole record, as it stands in another work file.
  void AppendRecord(const char* record) {
    CopyBytes(buf_.get() + used_, record, length_);
    used_ += length_;
    if (used_ == capacity_) Flush();
  }
  // Whole records, as they stand in another work file.
  // Whole records in one go; as many as the buffer holds or more are
  // written at once, without a copy.
  void AppendRecords(const char* records, std::size_t count) {
    const std::size_t bytes = count * length_;
    if (used_ + bytes > capacity_) Flush();
    if (bytes >= capacity_) {
      Put(std::string_view(records, bytes));
      flushedTo_ += static_cast<long>(count);
      Written();
      return;
    }
    std::memcpy(buf_.get() + used_, records, bytes);
    used_ += bytes;
    if (used_ == capacity_) Flush();
  }
  bool Flush() {
    if (used_ != 0) {
      Put(std::string_view(buf_.get(), used_));
      flushedTo_ += static_cast<long>(used_ / length_);
      used_ = 0;
      Written();
    }
    return ok_;
  }

  // Told the number of records written to the file so far, after each write.
  void OnWritten(std::function<void(long)> written) { onWritten_ = std::move(written); }

  // Drops what is buffered and starts the file again from nothing.
  bool Restart() {
    used_ = 0;
    flushedTo_ = 1;
    if (!ok_) return false;
    errno = 0;
    ok_ = error_.Check(file_.Truncate());
    return ok_;
  }

 private:
  void Put(std::string_view bytes) {
    if (!ok_) return;
    errno = 0;
    ok_ = error_.Check(file_.WriteRecords(flushedTo_, bytes));
  }
  void Written() {
    if (onWritten_) onWritten_(flushedTo_ - 1);
  }

  FirstError& error_;
  platform::RandomFile& file_;
  std::size_t length_;
  std::size_t capacity_;  // a whole number of records
  std::unique_ptr<char[]> buf_;
  std::size_t used_ = 0;
  long flushedTo_ = 1;
  bool ok_ = true;
  std::function<void(long)> onWritten_;
};

// A run in WSORT.$$$: its first record number and its number of records.
struct Run {
  long start;
  long count;
};

// One input of a k-way merge: a run read block by block.
struct Source {
  long next = 0;               // next record number of the run not yet read
  long left = 0;               // records of the run not yet read
  std::string buf;             // the block last read
  const char* data = nullptr;  // the records at hand: in buf, or in the preload
  std::size_t pos = 0;
  std::size_t have = 0;
};

// The first 8 bytes of a key (fewer for a shorter key, then zero-filled) as
// a number in their byte order.
std::uint64_t Head(const char* key, std::size_t width) {
  if (width >= 8) return Load8(key);
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    v = (v << 8) | (i < width ? static_cast<unsigned char>(key[i]) : 0u);
  }
  return v;
}

// Merges runs of the work file in into out in one pass: repeatedly the
// smallest current record (on equal records the run listed first) goes out.
// Selection is a tree of losers over the first 8 bytes of each run's current
// key, kept in one flat array, the rest of the key compared only on a tie.
// When one run wins again and again, the records of it that still come
// before the best record of every other run are found by galloping and
// copied in one go, so a long run with a few records of others to let in
// costs little more than a copy.
class MultiMerge {
 public:
  MultiMerge(const platform::RandomFile& in, const std::vector<Run>& runs, std::size_t bufferBytes,
             FirstError& error)
      : error_(error),
        in_(in),
        length_(static_cast<std::size_t>(in.RecordLength())),
        width_(length_ - 2),
        k_(runs.size()),
        block_(
            static_cast<long>(BlockRecords(bufferBytes / std::max<std::size_t>(1, k_), length_))),
        budgetRecords_(bufferBytes / length_),
        src_(k_),
        key_(k_, nullptr),
        head_(k_, kNoHead),
        loser_(k_, Entry{kNoHead, 0}) {
    for (std::size_t i = 0; i < k_; ++i) {
      src_[i].next = runs[i].start;
      src_[i].left = runs[i].count;
    }
  }

  bool Into(Writer& out) {
    if (k_ == 0) return true;
    if (!Preload()) {
      for (std::size_t i = 0; i < k_; ++i) Refill(i);
    }
    Build();
    std::size_t previous = k_;
    while (key_[winner_] != nullptr) {
      const std::size_t w = winner_;
      if (w == previous && k_ > 1) {
        EmitWhileAhead(w, RunnerUp(w), out);
      } else {
        out.AppendRecord(key_[w]);
        Advance(w);
      }
      previous = w;
      Replay(w);
    }
    return !failed_;
  }

 private:
  // The head of a used-up run: after every key (a tie is settled by key_).
  static constexpr std::uint64_t kNoHead = ~std::uint64_t{0};

  // A contender of the tree: a run and the head of its current record.
  struct Entry {
    std::uint64_t head;
    std::size_t run;
  };
  Entry Contender(std::size_t run) const { return {head_[run], run}; }

  // Whether x's current record goes out before y's; heads decide unless
  // they are equal.
  bool Less(const Entry& x, const Entry& y) const {
    if (x.head != y.head) return x.head < y.head;
    const char* a = key_[x.run];
    const char* b = key_[y.run];
    if (a == nullptr) return false;
    if (b == nullptr) return true;
    const int c = width_ > 8 ? Compare(a, b, width_) : 0;
    return c < 0 || (c == 0 && x.run < y.run);
  }

  // When all the runs fit the buffers, reads them at once, runs that lie
  // one behind the other in the file in one read: a merge of hundreds of
  // small runs then costs a few reads instead of one per run.
  bool Preload() {
    long total = 0;
    for (const Source& s : src_) total += s.left;
    if (static_cast<std::size_t>(total) > budgetRecords_) return false;
    std::vector<std::size_t> order(k_);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t x, std::size_t y) { return src_[x].next < src_[y].next; });
    std::size_t offset = 0;
    std::vector<std::size_t> at(k_);
    std::string piece;
    for (std::size_t g = 0; g < k_;) {
      // A stretch of runs, each starting where the one before ends.
      std::size_t h = g + 1;
      long count = src_[order[g]].left;
      while (h < k_ && src_[order[h]].next == src_[order[h - 1]].next + src_[order[h - 1]].left) {
        count += src_[order[h]].left;
        ++h;
      }
      errno = 0;
      if (in_.ReadRecords(src_[order[g]].next, count, piece) != count) {
        error_.Note();
        failed_ = true;
        preload_.clear();
        return false;
      }
      preload_.append(piece);
      for (std::size_t x = g; x < h; ++x) {
        at[order[x]] = offset;
        offset += static_cast<std::size_t>(src_[order[x]].left) * length_;
      }
      g = h;
    }
    for (std::size_t i = 0; i < k_; ++i) {
      Source& s = src_[i];
      s.data = preload_.data() + at[i];
      s.have = static_cast<std::size_t>(s.left);
      s.pos = 0;
      s.next += s.left;
      s.left = 0;
      if (s.have == 0) {
        key_[i] = nullptr;
        head_[i] = kNoHead;
      } else {
        Point(i);
      }
    }
    return true;
  }

  void Point(std::size_t i) {
    Source& s = src_[i];
    key_[i] = s.data + s.pos * length_;
    head_[i] = Head(key_[i], width_);
  }

  void Advance(std::size_t i) {
    Source& s = src_[i];
    if (++s.pos < s.have) {
      Point(i);
    } else {
      Refill(i);
    }
  }

  void Refill(std::size_t i) {
    Source& s = src_[i];
    s.pos = 0;
    s.have = 0;
    key_[i] = nullptr;
    head_[i] = kNoHead;
    if (s.left == 0) return;
    errno = 0;
    const long got = in_.ReadRecords(s.next, std::min(block_, s.left), s.buf);
    if (got <= 0) {
      error_.Note();
      failed_ = true;
      s.left = 0;
      return;
    }
    s.data = s.buf.data();
    s.have = static_cast<std::size_t>(got);
    s.next += got;
    s.left -= got;
    Point(i);
  }

  void Build() {
    if (k_ == 1) {
      winner_ = 0;
      return;
    }
    std::vector<Entry> win(2 * k_);
    for (std::size_t j = 0; j < k_; ++j) win[k_ + j] = Contender(j);
    for (std::size_t node = k_ - 1; node >= 1; --node) {
      const Entry& a = win[2 * node];
      const Entry& b = win[2 * node + 1];
      const bool aFirst = Less(a, b);
      win[node] = aFirst ? a : b;
      loser_[node] = aFirst ? b : a;
    }
    winner_ = win[1].run;
  }

  // Plays the new current record of run leaf up its path of the tree.
  void Replay(std::size_t leaf) {
    Entry current = Contender(leaf);
    for (std::size_t node = (leaf + k_) / 2; node >= 1; node /= 2) {
      Entry& held = loser_[node];
      const bool swap = Less(held, current);
      const Entry kept = held;
      held = swap ? current : held;
      current = swap ? kept : current;
    }
    winner_ = current.run;
  }

  // The best of the other runs: the best of the losers on the winner's path.
  std::size_t RunnerUp(std::size_t w) const {
    std::size_t node = (w + k_) / 2;
    Entry best = loser_[node];
    for (node /= 2; node >= 1; node /= 2) {
      if (Less(loser_[node], best)) best = loser_[node];
    }
    return best.run;
  }

  // Emits the records of run w while they come before run r's current one.
  void EmitWhileAhead(std::size_t w, std::size_t r, Writer& out) {
    Source& s = src_[w];
    const char* const other = key_[r];
    auto ahead = [&](std::size_t p) {
      if (other == nullptr) return true;
      const int c = Compare(s.data + p * length_, other, width_);
      return c < 0 || (c == 0 && w < r);
    };
    while (key_[w] != nullptr && ahead(s.pos)) {
      // Gallop to the first record of the block that is not ahead.
      std::size_t good = s.pos + 1;
      std::size_t bad = s.have;
      for (std::size_t step = 1;; step *= 2) {
        const std::size_t probe = good + step - 1;
        if (probe >= s.have) break;
        if (!ahead(probe)) {
          bad = probe;
          break;
        }
        good = probe + 1;
      }
      while (good < bad) {
        const std::size_t mid = good + (bad - good) / 2;
        if (ahead(mid)) {
          good = mid + 1;
        } else {
          bad = mid;
        }
      }
      out.AppendRecords(key_[w], good - s.pos);
      s.pos = good - 1;
      Advance(w);
      if (s.pos < s.have && s.pos != 0) return;  // stopped inside the block
    }
  }

  FirstError& error_;
  const platform::RandomFile& in_;
  std::size_t length_;
  std::size_t width_;
  std::size_t k_;
  long block_;
  std::size_t budgetRecords_;  // records the buffers hold in all
  std::string preload_;
  std::vector<Source> src_;
  std::vector<const char*> key_;     // current record of each run; null when used up
  std::vector<std::uint64_t> head_;  // its first 8 bytes
  std::vector<Entry> loser_;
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
    errno = 0;
    if (!error_.Check(source_.Open(dir_, fileName_, static_cast<int>(length_), options_.faults))) {
      return Status(SortStatus::kCannotRead);
    }
    const long count = source_.Count();
    if (count == 0) return result_;

    if (phase) phase(Phase::kInput);
    errno = 0;
    // The work files are always new files of this sort: one left by a sort
    // that was stopped is removed first (a link in its place too, never what
    // it points at), and anything that cannot be removed fails the sort.
    static_cast<void>(platform::DeleteFile(dir_, kMergeFileName));
    static_cast<void>(platform::DeleteFile(dir_, kRunFileName));
    if (!error_.Check(
            work_.Create(dir_, kRunFileName, static_cast<int>(length_), options_.faults))) {
      return Fail();
    }
    // WSORT.$$$ is forced behind its writes while it is one run: input in
    // order becomes the sorted file by a rename and must then be forced.
    work_.ForceWhileWriting();
    writer_.emplace(work_, options_.bufferBytes / 4, error_);
    const InputOutcome input = InputPhase(count);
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
  enum class InputOutcome { kDone, kReadFailed, kWriteFailed, kNotInOrder };

  SortResult Status(SortStatus status) {
    result_.status = status;
    result_.error = error_.Error();
    result_.written = error_.Written();
    return result_;
  }

  void Cleanup() {
    writer_.reset();
    work_.Close();
    merged_.Close();
    source_.Close();
    // Work files that cannot be removed are replaced by the next sort.
    static_cast<void>(platform::DeleteFile(dir_, kRunFileName));
    static_cast<void>(platform::DeleteFile(dir_, kMergeFileName));
  }

  SortResult Fail() {
    Cleanup();
    return Status(SortStatus::kWorkFilesFailed);
  }

  // Reads the file a memory load at a time, sorts each load in memory and
  // writes it as a run (WriteLoad); a file in order up to a short tail is
  // written as one run while it is read (StreamFile).
  InputOutcome InputPhase(long count) {
    const long load = std::max(1L, options_.memoryLoad);
    LoadMemory<char> records(static_cast<std::size_t>(std::min(load, count)) * length_);
    if (options_.progress) options_.progress(Phase::kInput, 0, count);
    const auto piece = static_cast<long>(PieceRecords());
    if (std::min(load, count) >= 2 * piece) {
      const InputOutcome streamed = StreamFile(count, std::min(load, count), records.get());
      if (streamed != InputOutcome::kNotInOrder) return streamed;
    }
    for (long next = 1; next <= count;) {
      const long n = std::min(load, count - next + 1);
      if (!ReadInto(next, static_cast<std::size_t>(n), records.get())) {
        return InputOutcome::kReadFailed;
      }
      if (!WriteLoad(records.get(), static_cast<std::size_t>(n))) {
        return InputOutcome::kWriteFailed;
      }
      next += n;
      if (options_.progress) options_.progress(Phase::kInput, next - 1, count);
    }
    return InputOutcome::kDone;
  }

  // Reads records [from, from + n) of the file into out.
  bool ReadInto(long from, std::size_t n, char* out) {
    errno = 0;
    if (source_.ReadRecords(from, static_cast<long>(n), out) != static_cast<long>(n)) {
      error_.Note();
      return false;
    }
    return true;
  }

  std::size_t PieceRecords() const {
    return std::max<std::size_t>(1, options_.readPieceBytes / length_);
  }

  // Blanks the two bytes behind the key of n records: the sort keeps them
  // out of the order and writes them as blanks.
  void BlankBehindKeys(char* base, std::size_t n) const {
    for (std::size_t i = 0; i < n; ++i) {
      base[i * length_ + width_] = ' ';
      base[i * length_ + width_ + 1] = ' ';
    }
  }

  // A file of count records (at least two read pieces, which the load memory
  // at base holds) read from its end on. An index after entry is in order up
  // to a short tail of entries appended behind it: when the last part of the
  // file (a sixteenth of it, at least a piece, within the memory) is mostly
  // in order up to such a tail, the tail is sorted in memory, and the file is
  // then read from its start a piece at a time, each piece checked to go on
  // in order from the one before and merged with the tail into WSORT.$$$ as
  // soon as it is read: one run, the file read once and written once, the
  // writing (and the forcing behind it) under way while the rest is read.
  // kNotInOrder, with WSORT.$$$ empty again, when the file is not in order up
  // to such a tail: it is then sorted load by load.
  InputOutcome StreamFile(long count, long load, char* base) {
    const std::size_t l = length_;
    const std::size_t w = width_;
    const auto piece = static_cast<long>(PieceRecords());
    const auto lastCount = static_cast<std::size_t>(std::clamp(count / 16, piece, load - piece));
    const long ahead = count - static_cast<long>(lastCount);  // the records before the last part
    char* const last = base;
    char* const buf = base + lastCount * l;
    auto at = [l](const char* records, std::size_t i) { return records + i * l; };

    if (!ReadInto(ahead + 1, lastCount, last)) return InputOutcome::kReadFailed;
    BlankBehindKeys(last, lastCount);
    std::size_t split = 1;  // the tail: last[split, lastCount)
    while (split < lastCount && Compare(at(last, split - 1), at(last, split), w) <= 0) ++split;
    if (split < lastCount / 2) return InputOutcome::kNotInOrder;
    const std::size_t m = lastCount - split;
    const char* const tail = at(last, split);
    SortRecords(last + split * l, m, l, w);

    std::size_t j = 0;     // the next record of the tail not written
    std::string previous;  // the key of the record read last
    for (long read = 0; read < ahead;) {
      const auto take = static_cast<std::size_t>(std::min(piece, ahead - read));
      if (!ReadInto(read + 1, take, buf)) return InputOutcome::kReadFailed;
      BlankBehindKeys(buf, take);
      // Each record after the one before it, from the last of the piece
      // before to the first of the last piece.
      bool inOrder = read == 0 || Compare(previous.data(), buf, w) <= 0;
      for (std::size_t k = 1; inOrder && k < take; ++k) {
        inOrder = Compare(at(buf, k - 1), at(buf, k), w) <= 0;
      }
      read += static_cast<long>(take);
      if (read == ahead) inOrder = inOrder && Compare(at(buf, take - 1), last, w) <= 0;
      if (!inOrder) {
        return writer_->Restart() ? InputOutcome::kNotInOrder : InputOutcome::kWriteFailed;
      }
      previous.assign(at(buf, take - 1), w);
      std::size_t i = 0;
      MergeStretches(buf, i, take, tail, j, m);
      if (options_.progress) {
        options_.progress(Phase::kInput, read + static_cast<long>(lastCount), count);
      }
    }
    std::size_t i = 0;
    MergeStretches(last, i, split, tail, j, m);
    writer_->AppendRecords(at(tail, j), m - j);

    // The whole file as one run: no load follows that could lengthen it.
    runs_.push_back({1, count});
    ++result_.runsFormed;
    if (!writer_->Flush()) return InputOutcome::kWriteFailed;
    if (options_.progress) options_.progress(Phase::kInput, count, count);
    return InputOutcome::kDone;
  }

  // Writes the records of two sorted parts, first[i, to) and second[j, m),
  // merged: each stretch of one part that comes before the next record of
  // the other is written in one go. All of first up to to is written (i ends
  // at to); of second, the records that come before first's next records
  // (more of first may follow), j left at the first one not written.
  void MergeStretches(const char* first, std::size_t& i, std::size_t to, const char* second,
                      std::size_t& j, std::size_t m) {
    const std::size_t l = length_;
    const std::size_t w = width_;
    while (i < to && j < m) {
      std::size_t k = FirstAfter(first, i, to, second + j * l, l, w);
      writer_->AppendRecords(first + i * l, k - i);
      i = k;
      if (i == to) break;
      k = FirstAfter(second, j, m, first + i * l, l, w);
      writer_->AppendRecords(second + j * l, k - j);
      j = k;
    }
    if (j == m) {
      writer_->AppendRecords(first + i * l, to - i);
      i = to;
    }
  }

  // Sorts the n records of one memory load where they stand and writes them
  // as a run. What is already in order costs no sort: a load in order as a
  // whole is written as it is; one in descending order is turned round; one
  // whose first part is in order (an index with entries appended behind its
  // sorted part) has only the rest sorted, and the two parts are merged as
  // they are written. Anything else is sorted as a whole.
  bool WriteLoad(char* base, std::size_t n) {
    const std::size_t l = length_;
    const std::size_t w = width_;
    BlankBehindKeys(base, n);
    auto at = [&](std::size_t i) { return base + i * l; };
    std::size_t inOrder = 1;  // the records of the first part in order
    while (inOrder < n && Compare(at(inOrder - 1), at(inOrder), w) <= 0) ++inOrder;
    if (inOrder < n / 4) {
      std::size_t falling = 1;
      while (falling < n && Compare(at(falling - 1), at(falling), w) >= 0) ++falling;
      if (falling == n) {
        std::string spare(l, ' ');
        for (std::size_t i = 0, j = n - 1; i < j; ++i, --j) {
          std::memcpy(spare.data(), at(i), l);
          std::memcpy(at(i), at(j), l);
          std::memcpy(at(j), spare.data(), l);
        }
      } else {
        SortRecords(base, n, l, w);
      }
      inOrder = n;
    } else if (inOrder < n) {
      SortRecords(at(inOrder), n - inOrder, l, w);
    }
    return WriteRun(base, inOrder, n);
  }

  // Writes the records [0, split) and [split, n) at base, each sorted, as
  // one run merged from both. A run that begins where the run written last
  // ends, and whose records all come after that run's, lengthens it: input
  // in order beyond the memory load stays one run.
  bool WriteRun(const char* base, std::size_t split, std::size_t n) {
    if (n == 0) return true;
    const std::size_t l = length_;
    const std::size_t w = width_;
    const char* first = base;
    const char* last = base + (split - 1) * l;
    const char* second = base + split * l;
    if (split < n) {
      if (Compare(second, first, w) < 0) first = second;
      if (Compare(base + (n - 1) * l, last, w) > 0) last = base + (n - 1) * l;
    }
    const bool lengthens = lastKeyKnown_ && !runs_.empty() &&
                           runs_.back().start + runs_.back().count == writer_->NextRecord() &&
                           Compare(first, lastKey_.data(), w) >= 0;
    if (!lengthens) {
      // A second run: WSORT.$$$ is merged into SORT.WRK, never renamed.
      if (!runs_.empty()) work_.StopForcing();
      while (runs_.size() >= static_cast<std::size_t>(options_.runTableSize)) {
        if (!MergeSmallestRuns()) return false;
      }
    }
    const long start = writer_->NextRecord();
    const std::size_t m = n - split;
    std::size_t i = 0;
    std::size_t j = 0;
    MergeStretches(base, i, split, second, j, m);
    writer_->AppendRecords(second + j * l, m - j);

    if (lengthens) {
      runs_.back().count += static_cast<long>(n);
    } else {
      runs_.push_back({start, static_cast<long>(n)});
      ++result_.runsFormed;
    }
    lastKey_.assign(last, w);
    lastKeyKnown_ = true;
    return true;
  }

  // Frees entries of the full run table by merging a group of the smallest
  // runs into one run appended to WSORT.$$$. The group is the j smallest
  // runs, j chosen so that
  //   - their total is at least kGrowth times the largest of them, so that
  //     every record merged lands in a run kGrowth times larger: no record
  //     is merged more than log16(n) times;
  //   - at least half of the table is freed, so that runs are merged many
  //     at a time and the final merge can take hundreds of them;
  //   - among those, the fewest records are rewritten per entry freed.
  // Where no group meets the first two, the cheapest group meeting the first
  // is taken, then one whose total is twice its largest, at worst the two
  // smallest runs.
  bool MergeSmallestRuns() {
    if (!writer_->Flush()) return false;
    lastKeyKnown_ = false;  // the run written last is now the merged one
    std::vector<std::size_t> order(runs_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return runs_[x].count < runs_[y].count; });
    struct Rule {
      long growth;
      std::size_t least;
    };
    const Rule rules[] = {
        {kGrowth, std::max<std::size_t>(2, order.size() / 2)}, {kGrowth, 2}, {2, 2}};
    std::size_t take = 0;
    for (const Rule& rule : rules) {
      long total = 0;
      double cheapest = 0;
      for (std::size_t j = 0; j < order.size(); ++j) {
        total += runs_[order[j]].count;
        const std::size_t size = j + 1;
        if (size < rule.least || total < rule.growth * runs_[order[j]].count) continue;
        const double perEntry = static_cast<double>(total) / static_cast<double>(size - 1);
        if (take == 0 || perEntry < cheapest) {
          take = size;
          cheapest = perEntry;
        }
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
    MultiMerge merge(work_, merging, options_.bufferBytes / 2, error_);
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
    result_.tableMergedRecords += total;
    return true;
  }

  bool OutputPhase() {
    if (!writer_->Flush()) return false;
    result_.finalRuns = static_cast<long>(runs_.size());
    source_.Close();
    if (runs_.size() == 1 && runs_[0].start == 1 && runs_[0].count == work_.Count()) {
      // WSORT.$$$ holds the whole file in order.
      errno = 0;
      if (!error_.Check(work_.Sync())) return false;
      writer_.reset();
      work_.Close();
      errno = 0;
      return error_.Check(platform::RenameFile(dir_, kRunFileName, fileName_));
    }
    errno = 0;
    if (!error_.Check(
            merged_.Create(dir_, kMergeFileName, static_cast<int>(length_), options_.faults))) {
      return false;
    }
    merged_.ForceWhileWriting();
    {
      Writer out(merged_, options_.bufferBytes / 4, error_);
      if (options_.progress) {
        const long total = work_.Count();
        options_.progress(Phase::kOutput, 0, total);
        out.OnWritten(
            [this, total](long written) { options_.progress(Phase::kOutput, written, total); });
      }
      MultiMerge merge(work_, runs_, options_.bufferBytes / 2, error_);
      if (!merge.Into(out) || !out.Flush()) return false;
    }
    errno = 0;
    if (!error_.Check(merged_.Sync())) return false;
    merged_.Close();
    errno = 0;
    if (!error_.Check(platform::RenameFile(dir_, kMergeFileName, fileName_))) return false;
    writer_.reset();
    work_.Close();
    static_cast<void>(platform::DeleteFile(dir_, kRunFileName));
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
  // The last key of the run written last, while that run is runs_.back().
  std::string lastKey_;
  bool lastKeyKnown_ = false;
  SortResult result_;
  FirstError error_;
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
