// The final merge of KVSORT's runs on threads: the key range cut into
// parts, each part of every run merged on a thread of its own while the
// parts merged before it are written in order. Part of the sort (sort.h).
#pragma once

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/random_file.h"
#include "programs/kvsort/bytes.h"
#include "programs/kvsort/first_error.h"
#include "programs/kvsort/keys.h"
#include "programs/kvsort/merge.h"
#include "programs/kvsort/run_writer.h"

namespace kvsort::detail {

// Records put one after the other into memory, as a Writer takes them.
class MemoryOut {
 public:
  MemoryOut(char* at, std::size_t length) : at_(at), length_(length) {}
  void AppendRecord(const char* record) {
    CopyBytes(at_, record, length_);
    at_ += length_;
  }
  void AppendRecords(const char* records, std::size_t count) {
    std::memcpy(at_, records, count * length_);
    at_ += count * length_;
  }

 private:
  char* at_;
  std::size_t length_;
};

// Merges the runs of the work file in into out as MultiMerge does, on
// threads. The records the writer of the work file kept as samples (every
// kept record of each run) give the keys that cut the key range into parts
// of about partRecords records; each run is cut at the same keys (a
// record equal to a cutting key goes to the part before it), so the parts
// come out one after the other in order, and a part is the merge of its
// pieces of the runs alone. Workers each take the next part, read its
// pieces and merge them into memory; the caller's thread writes the parts
// in order as they are done. At most kAhead parts wait to be written.
// Where the records are so alike that a part would be much larger than
// partRecords (many equal keys), Plan says no: the runs are then merged in
// one pass as before.
class SplitMerge {
 public:
  static constexpr std::size_t kAhead = 16;

  SplitMerge(const platform::RandomFile& in, const std::vector<Run>& runs,
             const std::string& samples, long every, std::size_t partRecords)
      : in_(in),
        runs_(runs),
        samples_(samples),
        every_(every),
        length_(static_cast<std::size_t>(in.RecordLength())),
        width_(length_ - 2),
        partRecords_(std::max<std::size_t>(1, partRecords)) {}

  // Finds the cutting keys and where each run is cut; false when the merge
  // is better made in one pass, or a read failed (error says which).
  bool Plan(FirstError& error) {
    std::vector<const char*> keys;
    long total = 0;
    for (const Run& run : runs_) {
      total += run.count;
      const auto [from, to] = SamplesOf(run);
      for (long i = from; i < to; ++i) keys.push_back(Sample(i));
    }
    // Cutting a run at a key reads up to every records of it: at most a
    // quarter of the file is read for the cutting.
    const auto most =
        static_cast<std::size_t>(total / (4 * every_ * static_cast<long>(runs_.size())));
    const std::size_t parts =
        std::min({keys.size() + 1, static_cast<std::size_t>(total) / partRecords_ + 1, most});
    if (parts < 2) return false;
    std::sort(keys.begin(), keys.end(),
              [this](const char* a, const char* b) { return Compare(a, b, width_) < 0; });
    std::vector<const char*> cuts;
    for (std::size_t j = 1; j < parts; ++j) {
      const char* key = keys[j * keys.size() / parts];
      if (cuts.empty() || Compare(cuts.back(), key, width_) < 0) cuts.push_back(key);
    }
    // at_[j][r]: the first record of run r in part j; part j is
    // [at_[j][r], at_[j + 1][r]) of every run r.
    const std::size_t k = runs_.size();
    at_.assign(cuts.size() + 2, std::vector<long>(k, 0));
    for (std::size_t r = 0; r < k; ++r) {
      at_.front()[r] = runs_[r].start;
      at_.back()[r] = runs_[r].start + runs_[r].count;
    }
    const std::size_t threads = ThreadsFor(kSortThreadsFrom);
    std::vector<int> failed(threads, 0);
    platform::RunInParts(threads, [&](std::size_t part) {
      try {
        std::string block;
        for (std::size_t c = part; c < cuts.size() && failed[part] == 0; c += threads) {
          for (std::size_t r = 0; r < k && failed[part] == 0; ++r) {
            errno = 0;
            const long at = Cut(r, cuts[c], block);
            if (at < 0) {
              failed[part] = errno != 0 ? errno : EIO;
            } else {
              at_[c + 1][r] = at;
            }
          }
        }
      } catch (const std::bad_alloc&) {
        failed[part] = ENOMEM;
      }
    });
    for (const int e : failed) {
      if (e != 0) {
        errno = e;
        error.Note();
        return false;
      }
    }
    largest_ = 0;
    for (std::size_t j = 0; j + 1 < at_.size(); ++j) largest_ = std::max(largest_, PartRecords(j));
    return largest_ <= 4 * partRecords_;
  }

  // The merge, written to out; false when a read or a write failed (error
  // says which, for a write the writer's own).
  bool Into(Writer& out, FirstError& error) {
    const std::size_t parts = at_.size() - 1;
    const std::size_t bytes = std::max<std::size_t>(1, largest_ * length_);
    std::vector<std::string> slots(std::min(kAhead, parts), std::string(bytes, ' '));
    done_.assign(parts, 0);
    std::vector<std::thread> workers;
    const std::size_t wanted = std::max<std::size_t>(2, ThreadsFor(kSortThreadsFrom)) - 1;
    for (std::size_t t = 0; t < wanted; ++t) {
      try {
        workers.emplace_back([this, &slots, bytes] { Work(slots, bytes); });
      } catch (const std::system_error&) {
        break;
      }
    }
    // The workers end with the merge, also when a write throws.
    struct Stop {
      SplitMerge& merge;
      std::vector<std::thread>& workers;
      ~Stop() {
        {
          const std::lock_guard<std::mutex> hold(merge.mutex_);
          merge.stop_ = true;
          merge.changed_.notify_all();
        }
        for (std::thread& t : workers) t.join();
      }
    } stop{*this, workers};
    std::string input;  // when no worker could be started
    bool ok = true;
    for (std::size_t j = 0; j < parts && ok; ++j) {
      int result = 0;
      if (workers.empty()) {
        result = MergePart(j, input, slots[j % slots.size()]);
      } else {
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait(hold, [&] { return done_[j] != 0; });
        result = done_[j];
      }
      if (result != kMerged) {
        errno = result;
        error.Note();
        ok = false;
        break;
      }
      out.WriteThrough(slots[j % slots.size()].data(), PartRecords(j));
      ok = out.Flush();
      const std::lock_guard<std::mutex> hold(mutex_);
      written_ = j + 1;
      changed_.notify_all();
    }
    return ok;
  }

 private:
  static constexpr int kMerged = -1;

  // The samples that lie in run: [from, to) of the kept records.
  std::pair<long, long> SamplesOf(const Run& run) const {
    const long kept = static_cast<long>(samples_.size() / length_);
    const long from = std::min(kept, (run.start - 1 + every_ - 1) / every_);
    const long to = std::min(kept, (run.start - 1 + run.count + every_ - 1) / every_);
    return {from, to};
  }
  const char* Sample(long i) const {
    return samples_.data() + static_cast<std::size_t>(i) * length_;
  }
  long SampleRecord(long i) const { return 1 + i * every_; }

  // The first record of run r after key (its end when there is none), or
  // -1 when a read failed. The samples of the run narrow it down to the
  // records between two of them, which are read into block.
  long Cut(std::size_t r, const char* key, std::string& block) const {
    const Run& run = runs_[r];
    auto [from, to] = SamplesOf(run);
    // The first sample after key.
    long lo = from;
    long hi = to;
    while (lo < hi) {
      const long mid = lo + (hi - lo) / 2;
      if (Compare(Sample(mid), key, width_) > 0) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    const long first = lo > from ? SampleRecord(lo - 1) + 1 : run.start;
    const long last = lo < to ? SampleRecord(lo) : run.start + run.count;  // after key, or the end
    if (last <= first) return last;
    const long got = in_.ReadRecords(first, last - first, block);
    if (got != last - first) return -1;
    const std::size_t n = static_cast<std::size_t>(got);
    const std::size_t after = FirstAfter(block.data(), 0, n, key, length_, width_);
    return first + static_cast<long>(after);
  }

  std::size_t PartRecords(std::size_t j) const {
    long n = 0;
    for (std::size_t r = 0; r < runs_.size(); ++r) n += at_[j + 1][r] - at_[j][r];
    return static_cast<std::size_t>(n);
  }

  // Reads the pieces of part j into input and merges them into output:
  // kMerged, or the errno of the read that failed (EIO when it left none).
  int MergePart(std::size_t j, std::string& input, std::string& output) const {
    input.resize(std::max<std::size_t>(input.size(), PartRecords(j) * length_));
    std::vector<std::pair<const char*, std::size_t>> pieces;
    std::size_t offset = 0;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
      const long n = at_[j + 1][r] - at_[j][r];
      errno = 0;
      if (n > 0 && in_.ReadRecords(at_[j][r], n, input.data() + offset) != n) {
        return errno != 0 ? errno : EIO;
      }
      pieces.emplace_back(input.data() + offset, static_cast<std::size_t>(n));
      offset += static_cast<std::size_t>(n) * length_;
    }
    FirstError unused;
    MultiMerge merge(pieces, length_, unused);
    MemoryOut out(output.data(), length_);
    static_cast<void>(merge.Into(out));
    return kMerged;
  }

  // A worker: takes the next part while fewer than kAhead wait to be
  // written, merges it into its slot and says so.
  void Work(std::vector<std::string>& slots, std::size_t bytes) {
    std::string input;
    for (;;) {
      std::size_t j = 0;
      {
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait(hold, [&] {
          return stop_ || (next_ < done_.size() && next_ < written_ + slots.size());
        });
        if (stop_) return;
        j = next_++;
      }
      int result = ENOMEM;
      try {
        input.reserve(bytes);
        result = MergePart(j, input, slots[j % slots.size()]);
      } catch (const std::bad_alloc&) {
        // The part fails: the sort says the work file cannot be written.
      }
      const std::lock_guard<std::mutex> hold(mutex_);
      done_[j] = result;
      changed_.notify_all();
    }
  }

  const platform::RandomFile& in_;
  const std::vector<Run>& runs_;
  const std::string& samples_;
  long every_;
  std::size_t length_;
  std::size_t width_;
  std::size_t partRecords_;
  std::vector<std::vector<long>> at_;
  std::size_t largest_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> done_;    // per part: 0 while under way, kMerged, or an errno
  std::size_t next_ = 0;     // the next part no worker has taken
  std::size_t written_ = 0;  // the parts written
  bool stop_ = false;
};

}  // namespace kvsort::detail
