// Index entries, the binary search of the sorted part of an index, the scan of
// the data records added since the last sort, and appending a record with
// its index entry.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/kernel.h"
#include "platform/random_file.h"

namespace kernel {

// The largest data record number: the six digits of an index entry hold no
// more. A data file holding that many records takes no further record.
inline constexpr long kLargestRecordNo = 999999;

// True when data file dataFile is open and holds kLargestRecordNo records or
// more, so that no record can be added to it.
bool FileFull(Kernel& k, int dataFile);

// The plain words that refuse a record for a full file, for example
// "KVR04001.DAT IS FULL (999999 RECORDS) - NOTHING MORE CAN BE ADDED".
std::string FileFullText(std::string_view dataFileName);

// The key followed by the data record number as 6 digits with leading zeros.
std::string IndexEntry(std::string_view key, long recordNo);

// The data record number in an index entry of key length keyLength (the
// value of its digits; other characters end the number).
long EntryRecordNo(std::string_view entry, int keyLength);
// The same when all six digits are digits, otherwise 0 (no record): what the
// checks of an index count as a record number.
long CheckedEntryRecordNo(std::string_view entry, int keyLength);

struct SearchResult {
  std::int16_t NotFound = -1;  // 0 found, -1 not found
  float Position = 1;          // found: the data record number; not found: where the key belongs
};

// Binary search over the first k.RecordCount[indexFile] entries of the open
// index indexFile; key has the index's key length.
SearchResult SearchIndex(Kernel& k, int indexFile, std::string_view key);

// Compares the key of every data record from k.RecordCount[dataFile] (1 when
// it is 0) to the end of the file with key, reading the records in blocks.
// Returns the first record number that matches, or 0.
long ScanTail(Kernel& k, int dataFile, std::string_view key);

// SearchIndex, then ScanTail when the sorted part does not hold the key.
// Returns the data record number, or 0 when the key is on neither.
long FindRecord(Kernel& k, int dataFile, int indexFile, std::string_view key);

// Adds a record at recordNo of data and its index entry (key + recordNo as 6
// digits) at recordNo of index: the entry first, forced to the disk, then the
// record, forced to the disk. When the record does not land after its entry
// did, the entry lies past the end of the data file, where no search trusts
// it; the next record added takes the same number and overwrites it, and the
// entry check rebuilds an index longer than its data file at the next start
// of entry. (The other order would leave a record that searches find but no
// entry or count knows of, and the next record's entry behind a gap in the
// index.) Returns the first write that failed, or written.
[[nodiscard]] platform::WriteResult WriteEntryThenRecord(platform::RandomFile& data,
                                                         platform::RandomFile& index, long recordNo,
                                                         std::string_view key,
                                                         std::string_view record);

// Adds record at data record number (records so far) + 1 with its index
// entry (WriteEntryThenRecord; the key is the record's first key-length
// characters). Returns the new record number, or 0 when a write failed or the
// data file is full (FileFull).
[[nodiscard]] long AppendRecord(Kernel& k, int dataFile, int indexFile, std::string_view record);

// --- rebuilding an index from its data file ------------------------------------

// The index of the open data file as it is rebuilt: for each record r in
// record order, its first keyLength bytes, r as six digits and two blanks.
// Returns false (entries empty) when the data file cannot be read.
bool EntriesOf(const platform::RandomFile& data, int keyLength, std::string& entries);

// Rebuilds the open index from the open data file as EntriesOf makes it:
// the data file is read and the index written over in blocks of about 4 MB
// (never the whole file in memory), then cut behind the last entry.
// progress, when given, is told the records done after each block, out of
// the data file's records. False when the data file cannot be read or the
// index cannot be written. The index is not forced to the disk: a rebuilt
// index goes to the sort, which forces the sorted index to the disk before
// it takes the file's place, and an index lost or cut short by a power cut
// before that fails the next start's check and is rebuilt again from the
// data file.
bool RebuildIndex(const platform::RandomFile& data, platform::RandomFile& index, int keyLength,
                  const std::function<void(long done, long total)>& progress = {});

// Sorts entries, one after another of length bytes each, in ascending order
// of their first length - 2 bytes, as the sort utility orders an index;
// entries that compare equal keep their order.
void SortEntries(std::string& entries, int length);

// --- checking an index against its data file ----------------------------------

// Entries of a sorted index that share one key.
struct DuplicateKey {
  std::string key;
  std::vector<long> recordNos;  // the record numbers of its entries, in index order
};

// What one sequential pass over an index finds.
struct IndexCheck {
  long entries = 0;           // whole entries in the index
  long outOfOrder = 0;        // entries whose first K + 6 bytes sort before the entry ahead
  long badNumbers = 0;        // entries whose record number is not 6 digits naming a record
  long firstBad = 0;          // position of the first entry out of order or badly numbered
  bool readFailed = false;    // the index could not be read to its end
  long duplicateEntries = 0;  // entries with the key of the entry ahead of them
  std::vector<DuplicateKey> duplicates;  // the first kMaxDuplicateKeys keys of those

  // True when the index holds exactly dataRecords entries, all in order, each
  // naming a record of the data file.
  bool InOrder(long dataRecords) const {
    return !readFailed && entries == dataRecords && outOfOrder == 0 && badNumbers == 0;
  }
};

inline constexpr std::size_t kMaxDuplicateKeys = 200;
// Record numbers kept per duplicate key.
inline constexpr std::size_t kMaxDuplicateRecordNos = 20;

// Reads the open index from its first entry to its last in one pass, in
// blocks, and checks that the entries are in ascending order of their first
// K + 6 bytes (K = record length - 8, the order the sort gives them), that
// every record number is six digits naming a record 1 to dataRecords, and
// which keys stand in more than one entry. Reads nothing else.
IndexCheck CheckIndex(const platform::RandomFile& index, long dataRecords);

}  // namespace kernel
