#include "kernel/index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>

#include "kernel/text.h"
#include "platform/codec.h"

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
  return std::string(key) + platform::codec::ZeroFill(recordNo, kRecordNoDigits);
}

long EntryRecordNo(std::string_view entry, int keyLength) {
  if (keyLength < 0 || static_cast<std::size_t>(keyLength) >= entry.size()) return 0;
  const std::string_view digits =
      entry.substr(static_cast<std::size_t>(keyLength), kRecordNoDigits);
  // The digits start at the first byte: a blank there is no number.
  return digits.front() == ' ' ? 0 : platform::codec::DigitsValue(digits);
}

long CheckedEntryRecordNo(std::string_view entry, int keyLength) {
  if (keyLength < 0 || static_cast<std::size_t>(keyLength) + kRecordNoDigits > entry.size()) {
    return 0;
  }
  const std::string_view digits =
      entry.substr(static_cast<std::size_t>(keyLength), kRecordNoDigits);
  for (char c : digits) {
    if (!platform::codec::IsDigit(c)) return 0;
  }
  return platform::codec::DigitsValue(digits);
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
  const long n = std::min<long>(
      std::max<long>(k.RecordCount[static_cast<std::size_t>(indexFile)], 0), index.Count());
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
  const auto length = static_cast<std::size_t>(data.RecordLength());
  if (key.size() > length) return 0;  // no record holds a key that long
  // The records added since the last sort, read in blocks of about 64 KB.
  const long block = std::max<long>(1, static_cast<long>((std::size_t{64} * 1024) / length));
  std::string records;
  for (long r = first; r <= count; r += block) {
    const long got = data.ReadRecords(r, std::min(block, count - r + 1), records);
    if (got <= 0) break;
    for (long i = 0; i < got; ++i) {
      if (std::memcmp(records.data() + static_cast<std::size_t>(i) * length, key.data(),
                      key.size()) == 0) {
        return r + i;
      }
    }
  }
  return 0;
}

namespace {

// Eight bytes as a number whose order is their byte order.
[[gnu::always_inline]] inline std::uint64_t Load8(const char* p) {
  std::uint64_t v = 0;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// The order of the first N bytes of a and b, as unsigned bytes: compared
// eight at a time, the last eight overlapping where N is not a multiple of 8.
template <std::size_t N>
[[gnu::always_inline]] inline int CompareBytes(const char* a, const char* b) {
  if constexpr (N < 8) return std::memcmp(a, b, N);
  for (std::size_t at = 0;; at += 8) {
    if (at + 8 > N) at = N - 8;
    const std::uint64_t x = Load8(a + at);
    const std::uint64_t y = Load8(b + at);
    if (x != y) return x < y ? -1 : 1;
    if (at + 8 >= N) return 0;
  }
}

// The record number of an entry: the six bytes at p (the two unused bytes
// behind them are read but not looked at) as a number in their byte order,
// and whether they are all digits.
[[gnu::always_inline]] inline std::uint64_t SixBytes(const char* p, bool& digits) {
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull;
  constexpr std::uint64_t kThrees = 0x3030303030303030ull;
  constexpr std::uint64_t kSixes = 0x0606060606060606ull;
  // The two unused bytes read as "00".
  const std::uint64_t v = (Load8(p) & ~std::uint64_t{0xFFFF}) | 0x3030;
  // Each byte 0x30 to 0x39: its high half is 3, and stays 3 when 6 is added.
  digits = (v & kHigh) == kThrees && ((v + kSixes) & kHigh) == kThrees;
  return v;
}

// Checks got entries from entry on (position first on), ahead being the
// entry before them or null; open is the duplicate key the entry ahead
// belongs to. Most entries take the fast path: their record number is digits
// in range and their first eight bytes sort after those of the entry ahead
// (so they are in order and their key differs), decided on two 8-byte loads.
// The rest are looked at closely.
template <std::size_t Length>
void CheckEntries(const char* entry, long got, long first, const char* ahead, std::uint64_t lowest,
                  std::uint64_t highest, IndexCheck& check, DuplicateKey*& open) {
  constexpr std::size_t kKey = Length - (kRecordNoDigits + 2);
  constexpr std::size_t kOrdered = kKey + kRecordNoDigits;
  long outOfOrder = 0;
  long badNumbers = 0;
  long firstBad = check.firstBad;
  long duplicateEntries = 0;
  DuplicateKey* group = open;
  for (long i = 0; i < got; ++i, ahead = entry, entry += Length) {
    bool digits = false;
    const std::uint64_t number = SixBytes(entry + kKey, digits);
    const bool numberBad = !digits | (number < lowest) | (number > highest);
    bool close = numberBad;
    if (ahead == nullptr) [[unlikely]] {
      close = true;
    } else {
      const std::uint64_t x = Load8(ahead);
      const std::uint64_t y = Load8(entry);
      close = close | (x >= y);
      if constexpr (kKey < 8) {
        // The first eight bytes hold a digit of the number too: the keys may
        // still be equal.
        constexpr unsigned kShift = 8 * (8 - kKey);
        close = close | ((x >> kShift) == (y >> kShift));
      }
    }
    if (!close) [[likely]] {
      group = nullptr;
      continue;
    }

    bool bad = numberBad;
    if (numberBad) ++badNumbers;
    if (ahead != nullptr) {
      if (CompareBytes<kOrdered>(ahead, entry) > 0) {
        ++outOfOrder;
        bad = true;
      }
      if (std::memcmp(ahead, entry, kKey) == 0) {
        ++duplicateEntries;
        if (group == nullptr && check.duplicates.size() < kMaxDuplicateKeys) {
          check.duplicates.push_back(
              {std::string(entry, kKey),
               {EntryRecordNo(std::string_view(ahead, Length), static_cast<int>(kKey))}});
          group = &check.duplicates.back();
        }
        if (group != nullptr && group->recordNos.size() < kMaxDuplicateRecordNos) {
          group->recordNos.push_back(
              digits ? EntryRecordNo(std::string_view(entry, Length), static_cast<int>(kKey)) : 0);
        }
      } else {
        group = nullptr;
      }
    }
    if (bad && firstBad == 0) firstBad = first + i;
  }
  check.outOfOrder += outOfOrder;
  check.badNumbers += badNumbers;
  check.firstBad = firstBad;
  check.duplicateEntries += duplicateEntries;
  open = group;
}

}  // namespace

namespace {

// Writes the index entries of count data records of length bytes at records,
// the first of them record number first, to out: each record's first
// KeyLength bytes (keyLength when KeyLength is 0), its number as six digits
// and two blanks. The number is counted up as digits, not converted anew.
template <std::size_t KeyLength>
void MakeEntries(const char* records, long count, std::size_t length, std::size_t keyLength,
                 long first, char* out) {
  const std::size_t kl = KeyLength != 0 ? KeyLength : keyLength;
  char digits[kRecordNoDigits];
  long n = first % (kLargestRecordNo + 1);
  for (int d = kRecordNoDigits - 1; d >= 0; --d) {
    digits[d] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  for (long i = 0; i < count; ++i) {
    std::memcpy(out, records + static_cast<std::size_t>(i) * length, kl);
    std::memcpy(out + kl, digits, kRecordNoDigits);
    out[kl + kRecordNoDigits] = ' ';
    out[kl + kRecordNoDigits + 1] = ' ';
    out += kl + kRecordNoDigits + 2;
    int d = kRecordNoDigits - 1;
    while (d >= 0 && digits[d] == '9') digits[d--] = '0';
    if (d >= 0) ++digits[d];  // past 999999 the six digits start again at 000000
  }
}

void MakeEntries(const char* records, long count, std::size_t length, std::size_t keyLength,
                 long first, char* out) {
  switch (keyLength) {
    case 8: return MakeEntries<8>(records, count, length, keyLength, first, out);    // incidents
    case 11: return MakeEntries<11>(records, count, length, keyLength, first, out);  // the others
    default: return MakeEntries<0>(records, count, length, keyLength, first, out);
  }
}

// The data records read at a time to make index entries: about 4 MB.
long EntryBlock(std::size_t length) {
  return std::max<long>(1, static_cast<long>((std::size_t{4} << 20) / length));
}

}  // namespace

bool EntriesOf(const platform::RandomFile& data, int keyLength, std::string& entries) {
  entries.clear();
  const long records = data.Count();
  const auto length = static_cast<std::size_t>(data.RecordLength());
  const auto kl = static_cast<std::size_t>(std::max(0, keyLength));
  if (records == 0) return true;
  if (!data.IsOpen() || kl > length) return false;
  const std::size_t entryLength = kl + kRecordNoDigits + 2;
  entries.resize(static_cast<std::size_t>(records) * entryLength);
  const long block = EntryBlock(length);
  std::unique_ptr<char[]> buf(
      new char[static_cast<std::size_t>(std::min(block, records)) * length]);
  for (long first = 1; first <= records; first += block) {
    const long got = data.ReadRecords(first, std::min(block, records - first + 1), buf.get());
    if (got <= 0) {
      entries.clear();
      return false;
    }
    MakeEntries(buf.get(), got, length, kl, first,
                entries.data() + static_cast<std::size_t>(first - 1) * entryLength);
  }
  return true;
}

bool RebuildIndex(const platform::RandomFile& data, platform::RandomFile& index, int keyLength,
                  const std::function<void(long done, long total)>& progress) {
  const long records = data.Count();
  const auto length = static_cast<std::size_t>(data.RecordLength());
  const auto kl = static_cast<std::size_t>(std::max(0, keyLength));
  if (records > 0 && (!data.IsOpen() || kl > length)) return false;
  const std::size_t entryLength = kl + kRecordNoDigits + 2;
  const long block = EntryBlock(length);
  const auto most = static_cast<std::size_t>(std::min(block, std::max(records, 1L)));
  std::unique_ptr<char[]> buf(new char[most * length]);
  std::unique_ptr<char[]> out(new char[most * entryLength]);
  for (long first = 1; first <= records; first += block) {
    const long got = data.ReadRecords(first, std::min(block, records - first + 1), buf.get());
    if (got <= 0) return false;
    MakeEntries(buf.get(), got, length, kl, first, out.get());
    if (!index.WriteRecords(
            first, std::string_view(out.get(), static_cast<std::size_t>(got) * entryLength))) {
      // Old and new entries mixed must never pass for an index: cut it to
      // nothing, which the next start's check rebuilds for certain.
      static_cast<void>(index.Truncate());
      return false;
    }
    if (progress) progress(first + got - 1, records);
  }
  // Entries written over the old ones where they stand: only what lies
  // behind the new last entry is cut away.
  return static_cast<bool>(index.CutTo(records));
}

void SortEntries(std::string& entries, int length) {
  if (length < 3) return;
  const auto l = static_cast<std::size_t>(length);
  const std::size_t n = entries.size() / l;
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  const char* base = entries.data();
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return std::memcmp(base + a * l, base + b * l, l - 2) < 0;
  });
  std::string sorted;
  sorted.reserve(entries.size());
  for (std::uint32_t i : order) sorted.append(base + i * l, l);
  sorted.append(entries, n * l, std::string::npos);  // a partial entry stays last
  entries = std::move(sorted);
}

IndexCheck CheckIndex(const platform::RandomFile& index, long dataRecords) {
  IndexCheck check;
  const int length = index.RecordLength();
  const long count = index.Count();
  check.entries = count;
  if (!index.IsOpen() || count == 0) return check;
  using Entries = void (*)(const char*, long, long, const char*, std::uint64_t, std::uint64_t,
                           IndexCheck&, DuplicateKey*&);
  Entries entries = nullptr;
  switch (length) {
    case 15: entries = CheckEntries<15>; break;  // KVR06001.IDX
    case 16: entries = CheckEntries<16>; break;  // KVR04001.IDX
    case 19: entries = CheckEntries<19>; break;  // the casualty and comment indexes
    default: entries = nullptr;
  }
  if (entries == nullptr) {
    // An index length of no file of the system: nothing can be trusted.
    check.badNumbers = count;
    check.firstBad = 1;
    return check;
  }
  // Record numbers 000001 to the number of data records, compared as their
  // six digits.
  bool digits = false;
  const std::uint64_t lowest = SixBytes("000001  ", digits);
  const std::string highestDigits =
      IndexEntry("", std::clamp<long>(dataRecords, 0, kLargestRecordNo)) + "  ";
  const std::uint64_t highest = SixBytes(highestDigits.data(), digits);

  constexpr long kBlockBytes = 1 << 20;
  const long block = std::max<long>(1, kBlockBytes / length);
  std::string buf;
  std::string previous;          // the last entry of the block before
  DuplicateKey* open = nullptr;  // the duplicate key the entry ahead belongs to
  for (long first = 1; first <= count; first += block) {
    const long got = index.ReadRecords(first, std::min(block, count - first + 1), buf);
    if (got <= 0) {
      check.readFailed = true;
      return check;
    }
    const char* ahead = previous.empty() ? nullptr : previous.data();
    entries(buf.data(), got, first, ahead, lowest, highest, check, open);
    previous.assign(buf.data() + (got - 1) * length, static_cast<std::size_t>(length));
  }
  return check;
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
  const std::string key = platform::codec::PadText(record, KeyLengthOf(k, indexFile));
  if (!WriteEntryThenRecord(data, index, r, key, record)) return 0;
  return r;
}

platform::WriteResult WriteEntryThenRecord(platform::RandomFile& data, platform::RandomFile& index,
                                           long recordNo, std::string_view key,
                                           std::string_view record) {
  platform::WriteResult r = index.Write(recordNo, IndexEntry(key, recordNo));
  if (r) r = index.Sync();
  if (r) r = data.Write(recordNo, record);
  if (r) r = data.Sync();
  return r;
}

}  // namespace kernel
