// The sort of KVSORT: sorts one file of fixed-length records of the data
// directory in ascending order of the first (length - 2) bytes of each
// record, compared as unsigned bytes. Only those bytes are carried; the last
// 2 bytes of every output record are blanks.
//
// Input phase: the records are read in record order, a memory load
// (memoryLoad records) at a time; each load is sorted in memory and written
// to WSORT.$$$ as one run. What is already in order is not sorted again: a
// load in order is written as it stands, a load in descending order is
// turned round, and a load whose first part is in order (an index with its
// appended entries behind the sorted part) has only the rest sorted and
// merged into the first part as the run is written. A load that begins
// where the run written last ends, and whose records all come after that
// run's, lengthens that run: a file in order stays one run, however large.
// A file larger than two read pieces (and the memory for them) is first
// looked at from its last piece: when that piece is mostly in order up to a
// short tail (an index after entry), the tail is sorted in memory and the
// file is read from its start a piece at a time, checked to be in order and
// merged with the tail into WSORT.$$$ as it is read: one run, the file read
// and written once, the disk taking the first pieces while the rest is read.
// A file that turns out not to be in order up to such a tail is sorted load
// by load as above, from the start.
//
// The run table holds 500 runs. When it is full and another run is to be
// written, runs already written are merged first, smallest first: a group of
// the smallest runs, at least half the table, whose total is at least 16
// times its largest member, becomes one run appended behind the others.
// Every record taking part in such a merge lands in a run at least 16 times
// larger than before, so no record is merged more than log16(n) times and
// the whole sort stays O(n log n): any file the disk can hold is sorted.
// Runs of random input (a few dozen records each) are thus merged once in
// groups of hundreds, and the final merge takes the few hundred results.
//
// Output phase: one run that is the whole of WSORT.$$$ is renamed onto the
// file; otherwise all runs are merged once into SORT.WRK, which is renamed
// onto the file, and WSORT.$$$ is deleted. The result is written and forced
// to the disk before the rename replaces the file (forced behind its writes,
// a piece at a time while the next piece is made, so that little is left to
// wait for at the end), so at every moment the
// file is either the old one or the sorted one, never missing or half
// written. When a work file cannot be created, written, forced to disk or
// renamed, the work files are removed and the file is left as it was.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/files.h"
#include "platform/random_file.h"

namespace kvsort {

inline constexpr int kRunTableSize = 500;
inline constexpr std::string_view kRunFileName = platform::kSortRunFileName;
inline constexpr std::string_view kMergeFileName = platform::kSortMergeFileName;

// The most records the input phase takes into memory before it writes a
// run: INT(F / (6 x recordLength + 42)) - 10 for F bytes of free memory,
// and at least 1.
long MemoryLoad(std::size_t freeBytes, int recordLength);

enum class Phase { kInput, kOutput };

struct SortOptions {
  long memoryLoad = 1;
  // Room for the buffers of reading and writing (merge buffers included).
  std::size_t bufferBytes = 1 << 20;
  int runTableSize = kRunTableSize;
  // A file in order up to a short tail is read a piece of this many bytes
  // at a time and written while it is read; its tail is at most a piece.
  std::size_t readPieceBytes = platform::RandomFile::kForcePieceBytes;
  // Told how far the sort has got: in the input phase the records read,
  // in the output phase the records merged into SORT.WRK, out of total.
  std::function<void(Phase phase, long done, long total)> progress;
  // The writes the session's file system refuses (platform/write_faults.h):
  // none for the real program.
  const platform::WriteFaults* faults = nullptr;
};

enum class SortStatus {
  kSorted,           // the file holds its records in order (or was empty)
  kCannotRead,       // the file to sort cannot be opened or read; untouched
  kWorkFilesFailed,  // a work file cannot be written, forced to the disk or
                     // renamed onto the file; the file untouched
};

struct SortResult {
  SortStatus status = SortStatus::kSorted;
  // When the sort failed: the result of the call that failed (a full disk or
  // another failure) and its errno.
  platform::WriteResult written = platform::WriteResult::Written();
  int error = 0;
  long records = 0;             // records in the sorted file
  long runsFormed = 0;          // runs the input phase wrote
  long tableMerges = 0;         // merges made because the run table was full
  long tableMergedRecords = 0;  // records those merges rewrote, in all
  long finalRuns = 0;           // runs left for the output phase
};

// Sorts fileName (a plain file name in dir) of record length recordLength.
// phase is told when the input phase begins (only for a file that is not
// empty) and when the output phase begins.
// REQUIRES: recordLength >= 3; options.runTableSize >= 2.
SortResult SortFile(const std::filesystem::path& dir, std::string_view fileName, int recordLength,
                    const SortOptions& options, const std::function<void(Phase)>& phase);

}  // namespace kvsort
