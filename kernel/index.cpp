#include "kernel/index.h"

#include <algorithm>
#include <string>

#include "kernel/text.h"

namespace kernel {

namespace {

constexpr int kRecordNoDigits = 6;

bool ValidFileNo(int n) { return n >= 1 && n <= kMaxFileNo; }

// The key length of an open index: its record length less the record number
// and the two unused bytes.
int KeyLengthOf(Kernel& k, int indexFile) {
  return std::max(0, k.File(indexFile).RecordLength() - (kRecordNoDigits + 2));
}

std::string_view KeyOf(std::string_view entry, std::size_t keyLength) {
  return entry.substr(0, std::min(entry.size(), keyLength));
}

}  // namespace

bool FileFull(Kernel& k, int dataFile) {
  return ValidFileNo(dataFile) && k.File(dataFile).IsOpen() &&
         k.File(dataFile).Count() >= kLargestRecordNo;
}

std::string FileFullText(std::string_view dataFileName) {
  return std::string(dataFileName) + " IS FULL (" + std::to_string(kLargestRecordNo) +
         " RECORDS) - NOTHING MORE CAN BE ADDED";
}

std::string IndexEntry(std::string_view key, long recordNo) {
  std::string digits = std::to_string(recordNo < 0 ? 0 : recordNo % (kLargestRecordNo + 1));
  return std::string(key) + std::string(kRecordNoDigits - digits.size(), '0') + digits;
}

long EntryRecordNo(std::string_view entry, int keyLength) {
  if (keyLength < 0 || static_cast<std::size_t>(keyLength) >= entry.size()) return 0;
  const std::string_view digits = entry.substr(static_cast<std::size_t>(keyLength), kRecordNoDigits);
  long n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

SearchResult SearchIndex(Kernel& k, int indexFile, std::string_view key) {
  SearchResult result;  // not found, position 1
  if (!ValidFileNo(indexFile) || !k.File(indexFile).IsOpen()) return result;
  platform::RandomFile& index = k.File(indexFile);
  const int keyLength = KeyLengthOf(k, indexFile);
  const auto kl = static_cast<std::size_t>(keyLength);
  key = key.substr(0, std::min(key.size(), kl));

  // The sorted part holds RecordCount entries; an index shorter than its
  // count (a damaged file, repaired at the next start of entry) is searched
  // over the entries it has.
  const long n = std::min<long>(std::max<long>(k.RecordCount[static_cast<std::size_t>(indexFile)], 0),
                                index.Count());
  if (n == 0) return result;

  std::string entry;
  const auto found = [&](SearchResult& r) {
    r.NotFound = 0;
    r.Position = static_cast<float>(EntryRecordNo(entry, keyLength));
    return r;
  };

  if (index.Read(1, entry) != 0) return result;
  int cmp = key.compare(KeyOf(entry, kl));
  if (cmp < 0) return result;
  if (cmp == 0) return found(result);

  if (index.Read(n, entry) != 0) return result;
  cmp = key.compare(KeyOf(entry, kl));
  if (cmp > 0) {
    result.Position = static_cast<float>(n + 1);
    return result;
  }
  if (cmp == 0) return found(result);

  long lo = 0;
  long hi = n;
  // In a sorted index the interval shrinks on every step; the guard on it
  // ends the search on an index whose order has been damaged.
  while (hi - lo >= 1) {
    const long m = (lo + hi) / 2;
    if (m < 1 || index.Read(m, entry) != 0) break;
    cmp = KeyOf(entry, kl).compare(key);
    if (cmp == 0) return found(result);
    if (cmp > 0) {
      hi = m;
    } else {
      lo = m;
    }
    if (m + 1 == hi) {
      result.Position = static_cast<float>(m + 1);
      return result;
    }
  }
  result.Position = static_cast<float>(std::max<long>(hi, 1));
  return result;
}

long ScanTail(Kernel& k, int dataFile, std::string_view key) {
  if (!ValidFileNo(dataFile) || !k.File(dataFile).IsOpen()) return 0;
  platform::RandomFile& data = k.File(dataFile);
  const long count = data.Count();
  const long first = std::max<long>(k.RecordCount[static_cast<std::size_t>(dataFile)], 1);
  std::string record;
  for (long r = first; r <= count; ++r) {
    if (data.Read(r, record) != 0) break;
    if (record.compare(0, key.size(), key) == 0) return r;
  }
  return 0;
}

long FindRecord(Kernel& k, int dataFile, int indexFile, std::string_view key) {
  const SearchResult s = SearchIndex(k, indexFile, key);
  if (s.NotFound == 0 && ValidFileNo(dataFile)) {
    const long r = static_cast<long>(s.Position);
    // An entry whose number names no data record is not trusted.
    if (r >= 1 && r <= k.File(dataFile).Count()) return r;
  }
  return ScanTail(k, dataFile, key);
}

long AppendRecord(Kernel& k, int dataFile, int indexFile, std::string_view record) {
  if (!ValidFileNo(dataFile) || !ValidFileNo(indexFile)) return 0;
  platform::RandomFile& data = k.File(dataFile);
  platform::RandomFile& index = k.File(indexFile);
  if (!data.IsOpen() || !index.IsOpen()) return 0;
  const long r = data.Count() + 1;
  // Six digits are all an index entry has for the record number.
  if (r > kLargestRecordNo) return 0;
  if (!data.Write(r, record)) return 0;
  const std::string key = PadRight(record, KeyLengthOf(k, indexFile));
  if (!index.Write(r, IndexEntry(key, r))) return 0;
  return r;
}

}  // namespace kernel
