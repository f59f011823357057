// Index entries, the binary search of the sorted part of an index, the scan of
// the data records added since the last sort, and appending a record with
// its index entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/kernel.h"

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

struct SearchResult {
  std::int16_t NotFound = -1;  // 0 found, -1 not found
  float Position = 1;          // found: the data record number; not found: where the key belongs
};

// Binary search over the first k.RecordCount[indexFile] entries of the open
// index indexFile; key has the index's key length.
SearchResult SearchIndex(Kernel& k, int indexFile, std::string_view key);

// Compares the key of every data record from k.RecordCount[dataFile] (1 when
// it is 0) to the end of the file with key. Returns the first record number
// that matches, or 0.
long ScanTail(Kernel& k, int dataFile, std::string_view key);

// SearchIndex, then ScanTail when the sorted part does not hold the key.
// Returns the data record number, or 0 when the key is on neither.
long FindRecord(Kernel& k, int dataFile, int indexFile, std::string_view key);

// Writes record at data record number (records so far) + 1 and its index
// entry at the same position of the index. Returns the new record number, or
// 0 when either write failed or the data file is full (FileFull).
long AppendRecord(Kernel& k, int dataFile, int indexFile, std::string_view record);

}  // namespace kernel
