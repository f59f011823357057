// The multi-way merge of runs of KVSORT's work file. Part of the sort
// (sort.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/random_file.h"
#include "programs/kvsort/bytes.h"
#include "programs/kvsort/first_error.h"
#include "programs/kvsort/keys.h"
#include "programs/kvsort/run_writer.h"

namespace kvsort::detail {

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
inline std::uint64_t Head(const char* key, std::size_t width) {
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
      : MultiMerge(error, &in, static_cast<std::size_t>(in.RecordLength()), runs.size()) {
    block_ = static_cast<long>(BlockRecords(bufferBytes / std::max<std::size_t>(1, k_), length_));
    budgetRecords_ = bufferBytes / length_;
    for (std::size_t i = 0; i < k_; ++i) {
      src_[i].next = runs[i].start;
      src_[i].left = runs[i].count;
    }
  }

  // Runs held in memory: each a pointer to its records and their number.
  MultiMerge(const std::vector<std::pair<const char*, std::size_t>>& runs, std::size_t length,
             FirstError& error)
      : MultiMerge(error, nullptr, length, runs.size()) {
    for (std::size_t i = 0; i < k_; ++i) {
      src_[i].data = runs[i].first;
      src_[i].have = runs[i].second;
      if (src_[i].have != 0) Point(i);
    }
  }

  // out: a Writer, or anything else that takes records as it does.
  template <class Out>
  bool Into(Out& out) {
    if (k_ == 0) return true;
    if (in_ != nullptr && !Preload()) {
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
  MultiMerge(FirstError& error, const platform::RandomFile* in, std::size_t length, std::size_t k)
      : error_(error),
        in_(in),
        length_(length),
        width_(length - 2),
        k_(k),
        src_(k),
        key_(k, nullptr),
        head_(k, kNoHead),
        loser_(k, Entry{kNoHead, 0}) {}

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
      if (in_->ReadRecords(src_[order[g]].next, count, piece) != count) {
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
    const long got = in_->ReadRecords(s.next, std::min(block_, s.left), s.buf);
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
  template <class Out>
  void EmitWhileAhead(std::size_t w, std::size_t r, Out& out) {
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
  const platform::RandomFile* in_ = nullptr;  // null for runs held in memory
  std::size_t length_;
  std::size_t width_;
  std::size_t k_;
  long block_ = 1;
  std::size_t budgetRecords_ = 0;  // records the buffers hold in all
  std::string preload_;
  std::vector<Source> src_;
  std::vector<const char*> key_;     // current record of each run; null when used up
  std::vector<std::uint64_t> head_;  // its first 8 bytes
  std::vector<Entry> loser_;
  std::size_t winner_ = 0;
  bool failed_ = false;
};

}  // namespace kvsort::detail
