#include "programs/kvsort/sort.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <numeric>
#include <optional>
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
#include "programs/kvsort/split_merge.h"

namespace kvsort {

namespace {

using namespace detail;

// A merge of runs made for room in the run table takes a group of runs
// whose total is at least this many times its largest member.
constexpr long kGrowth = 16;

// The writer of WSORT.$$$ keeps a copy of every kSampleEvery-th record, for
// the cutting of the final merge into parts.
constexpr long kSampleEvery = 256;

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
  Sorter(const Sorter&) = delete;
  Sorter& operator=(const Sorter&) = delete;
  ~Sorter() {
    if (writing_.joinable()) writing_.join();
  }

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
    writer_->KeepSamples(kSampleEvery);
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
  // writes it as a run (SortLoad, WriteRun); a file in order up to a short
  // tail is written as one run while it is read (StreamFile).
  InputOutcome InputPhase(long count) {
    const long load = std::max(1L, options_.memoryLoad);
    LoadMemory<char> records(static_cast<std::size_t>(std::min(load, count)) * length_);
    if (options_.progress) options_.progress(Phase::kInput, 0, count);
    const auto piece = static_cast<long>(PieceRecords());
    if (std::min(load, count) >= 2 * piece) {
      const InputOutcome streamed = StreamFile(count, std::min(load, count), records.get());
      if (streamed != InputOutcome::kNotInOrder) return streamed;
    }
    // While the run of a large load is written, on a thread of its own, the
    // next load is read into the other memory and sorted.
    std::unique_ptr<LoadMemory<char>> other;
    char* memory[2] = {records.get(), nullptr};
    int at = 0;
    for (long next = 1; next <= count;) {
      const long n = std::min(load, count - next + 1);
      char* const base = memory[at];
      errno = 0;
      if (source_.ReadRecords(next, n, base) != n) {
        // The run under way first: a failure of its write came first.
        const int error = errno;
        if (!EndWrite()) return InputOutcome::kWriteFailed;
        errno = error;
        error_.Note();
        return InputOutcome::kReadFailed;
      }
      const std::size_t split = SortLoad(base, static_cast<std::size_t>(n),
                                         writing_.joinable() ? kSortThreads - 1 : kSortThreads);
      if (!EndWrite()) return InputOutcome::kWriteFailed;
      next += n;
      if (next <= count && static_cast<std::size_t>(n) >= kSortThreadsFrom) {
        if (memory[1] == nullptr) {
          other = std::make_unique<LoadMemory<char>>(static_cast<std::size_t>(load) * length_);
          memory[1] = other->get();
        }
        StartWrite(base, split, static_cast<std::size_t>(n));
        at = 1 - at;
      } else if (!WriteRun(base, split, static_cast<std::size_t>(n))) {
        return InputOutcome::kWriteFailed;
      }
      if (options_.progress) options_.progress(Phase::kInput, next - 1, count);
    }
    return EndWrite() ? InputOutcome::kDone : InputOutcome::kWriteFailed;
  }

  // Writes a sorted load as a run (WriteRun) on a thread of its own; on the
  // caller's thread when none can be started. EndWrite waits for it.
  void StartWrite(const char* base, std::size_t split, std::size_t n) {
    written_ = true;
    thrown_ = nullptr;
    try {
      writing_ = std::thread([this, base, split, n] {
        try {
          written_ = WriteRun(base, split, n);
        } catch (...) {
          thrown_ = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      written_ = WriteRun(base, split, n);
    }
  }

  // Whether the run under way (if any) was written; what it threw is
  // thrown here.
  bool EndWrite() {
    if (writing_.joinable()) writing_.join();
    if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
    return std::exchange(written_, true);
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
    SortRecords(last + split * l, m, l, w, keys_);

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

  // Sorts the n records of one memory load where they stand, on up to
  // threads threads, for WriteRun: the records [0, split) and [split, n)
  // each sorted; returns split. What is already in order costs no sort: a
  // load in order as a whole is left as it is (split n); one in descending
  // order is turned round; one whose first part is in order (an index with
  // entries appended behind its sorted part) has only the rest sorted, and
  // the two parts are merged as they are written. Anything else is sorted as
  // a whole.
  std::size_t SortLoad(char* base, std::size_t n, std::size_t threads) {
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
        SortRecords(base, n, l, w, keys_, threads);
      }
      inOrder = n;
    } else if (inOrder < n) {
      SortRecords(at(inOrder), n - inOrder, l, w, keys_, threads);
    }
    return inOrder;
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

  // Merges all runs into out: on threads, a part of the key range each,
  // when there are records enough for threads and the keys cut them into
  // parts; otherwise in one pass.
  bool MergeRuns(Writer& out) {
    const long total = work_.Count();
    if (total >= static_cast<long>(kSortThreadsFrom) && ThreadsFor(kSortThreadsFrom) > 1) {
      // The parts waiting to be written and those being merged share the
      // buffers' room.
      const std::size_t slots = SplitMerge::kAhead + ThreadsFor(kSortThreadsFrom);
      SplitMerge split(work_, runs_, writer_->Samples(), writer_->SampleEvery(),
                       options_.bufferBytes / length_ / slots);
      if (split.Plan(error_)) return split.Into(out, error_) && out.Flush();
      if (error_.Error() != 0) return false;
    }
    MultiMerge merge(work_, runs_, options_.bufferBytes / 2, error_);
    return merge.Into(out) && out.Flush();
  }

  bool OutputPhase() {
    if (!writer_->Flush()) return false;
    keys_.Release();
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
      if (!MergeRuns(out)) return false;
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
  KeyMemory keys_;       // the keys of a memory load while it is sorted
  std::thread writing_;  // the thread writing a run while the next load is sorted
  bool written_ = true;  // whether it wrote its run
  std::exception_ptr thrown_;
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
