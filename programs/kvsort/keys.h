// The sort of a memory load: the keys packed into numbers whose order is
// their byte order and sorted with their record numbers, and the galloping
// search for the records ahead of a key. Part of the sort (sort.h).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "programs/kvsort/bytes.h"
#include "programs/kvsort/threads.h"

namespace kvsort::detail {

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

// A whole record of length bytes (8 < length <= 8 x Words) as Words numbers
// whose order is the bytes' order, zero bytes behind it; and back.
template <std::size_t Words>
[[gnu::always_inline]] inline PackedKey<Words> PackRecord(const char* r, std::size_t length) {
  PackedKey<Words> k;
  for (std::size_t i = 0; i + 1 < Words; ++i) k.w[i] = Load8(r + 8 * i);
  const std::size_t rest = length - 8 * (Words - 1);  // 1 to 8 bytes in the last number
  k.w[Words - 1] = Load8(r + length - 8) << (8 * (8 - rest));
  return k;
}

template <std::size_t Words>
[[gnu::always_inline]] inline void UnpackRecord(const PackedKey<Words>& k, char* r,
                                                std::size_t length) {
  for (std::size_t i = 0; i + 1 < Words; ++i) Store8(r + 8 * i, k.w[i]);
  // The last 8 bytes of the record: the end of the number before and the
  // rest bytes of the last one.
  const std::size_t rest = length - 8 * (Words - 1);
  const std::uint64_t last =
      rest == 8 ? k.w[Words - 1]
                : (k.w[Words - 2] << (8 * rest)) | (k.w[Words - 1] >> (8 * (8 - rest)));
  Store8(r + length - 8, last);
}

// How a record is held while its load is sorted: Key is the number (or
// numbers) it is packed into. Whole records of 9 to 16 bytes (the index
// records of 15 and 16) go into one 128-bit number, of 17 to 24 bytes (the
// index records of 19) into three 64-bit ones: the 2 bytes behind the key
// go along, the same blanks in every record, so they never decide, and the
// record comes back whole. Other lengths carry only the key.
template <class Key>
struct Packing {
  static Key Pack(const char* r, std::size_t length, std::size_t width) {
    if constexpr (std::is_same_v<Key, Key128>) {
      const PackedKey<2> k = PackRecord<2>(r, length);
      return (static_cast<Key128>(k.w[0]) << 64) | k.w[1];
    } else if constexpr (std::is_same_v<Key, PackedKey<3>>) {
      return length <= 24 ? PackRecord<3>(r, length) : PackAs<Key>(r, width);
    } else {
      return PackAs<Key>(r, width);
    }
  }
  static void Unpack(const Key& key, char* r, std::size_t length, std::size_t width) {
    if constexpr (std::is_same_v<Key, Key128>) {
      const PackedKey<2> k = {
          {static_cast<std::uint64_t>(key >> 64), static_cast<std::uint64_t>(key)}};
      UnpackRecord<2>(k, r, length);
    } else if constexpr (std::is_same_v<Key, PackedKey<3>>) {
      if (length <= 24) return UnpackRecord<3>(key, r, length);
      UnpackFrom(key, r, width);
    } else {
      UnpackFrom(key, r, width);
    }
  }
};

// The buckets of a load: its records by their first bytes, in order. Each
// of the first key bytes that are used (up to kBucketBytes) counts by the
// rank of its value among the values found at that place, so keys of a few
// letters or digits spread over as many buckets as keys of any bytes:
// digits and blanks in the first four bytes give 11 x 11 x 11 x 11 of them.
class Buckets {
 public:
  static constexpr std::size_t kBucketBytes = 6;
  static constexpr std::size_t kMostBuckets = 65536;

  // Which values each of the first bytes of the records takes.
  struct Seen {
    std::array<std::array<bool, 256>, kBucketBytes> at{};
    void Add(const char* r, std::size_t bytes) {
      for (std::size_t p = 0; p < bytes; ++p) at[p][static_cast<unsigned char>(r[p])] = true;
    }
    void Add(const Seen& other) {
      for (std::size_t p = 0; p < kBucketBytes; ++p) {
        for (std::size_t v = 0; v < 256; ++v) at[p][v] = at[p][v] || other.at[p][v];
      }
    }
  };

  // The buckets for records whose first bytes take the values seen, at
  // most most of them: the first bytes in turn, for as long as the
  // product of their numbers of values stays within most.
  Buckets(const Seen& seen, std::size_t bytes, std::size_t most) {
    for (std::size_t p = 0; p < bytes; ++p) {
      std::uint32_t values = 0;
      for (std::size_t v = 0; v < 256; ++v) values += seen.at[p][v] ? 1 : 0;
      if (count_ * values > most) break;
      rank_[p].fill(0);
      std::uint32_t r = 0;
      for (std::size_t v = 0; v < 256; ++v) {
        if (seen.at[p][v]) rank_[p][v] = r++;
      }
      stride_[p] = values;
      count_ *= values;
      bytes_ = p + 1;
    }
    // The rank of each place times the buckets the places after it make.
    std::uint32_t weight = 1;
    for (std::size_t p = bytes_; p-- > 0;) {
      for (std::uint32_t& r : rank_[p]) r *= weight;
      weight *= stride_[p];
    }
  }

  std::size_t Count() const { return count_; }
  [[gnu::always_inline]] std::uint32_t Of(const char* r) const {
    std::uint32_t b = 0;
    for (std::size_t p = 0; p < bytes_; ++p) b += rank_[p][static_cast<unsigned char>(r[p])];
    return b;
  }

 private:
  std::size_t bytes_ = 0;
  std::size_t count_ = 1;
  std::array<std::array<std::uint32_t, 256>, kBucketBytes> rank_{};
  std::array<std::uint32_t, kBucketBytes> stride_{};
};

// Sorts n records of length bytes at base by their first width bytes, in
// place, with memory at keys for n keys. A distribution on the first bytes
// (Buckets) puts each record, packed into a Key, straight into its bucket;
// every bucket is sorted on its own, small enough to stay in the cache, and
// its records are written back to their places at base at once. Only the
// compared bytes are carried, so records of equal keys are equal and no
// order among them need be kept. A load of kSortThreadsFrom records or more
// is shared out among threads: each finds the first bytes of a part of the
// records, counts its part into the buckets and moves its part's records
// into them (behind those of the parts before); then the buckets are
// shared out, in runs of whole buckets of about as many records.
// REQUIRES: the bytes behind the keys are the same in every record.
template <class Key>
void SortPacked(char* base, std::size_t n, std::size_t length, std::size_t width, Key* keys,
                std::size_t threads) {
  using Pack = Packing<Key>;
  const std::size_t parts = std::max<std::size_t>(1, std::min(ThreadsFor(n), threads));
  auto slice = [&](std::size_t part) {
    const platform::PartRange range = platform::PartOf(n, parts, part);
    return std::pair<std::size_t, std::size_t>{range.from, range.to};
  };
  const std::size_t bytes = std::min(width, Buckets::kBucketBytes);
  std::vector<Buckets::Seen> seen(parts);
  platform::RunInParts(parts, [&](std::size_t part) {
    const auto [from, to] = slice(part);
    for (std::size_t i = from; i < to; ++i) seen[part].Add(base + i * length, bytes);
  });
  for (std::size_t part = 1; part < parts; ++part) seen[0].Add(seen[part]);
  const Buckets buckets(seen[0], bytes, std::min(Buckets::kMostBuckets, std::bit_ceil(n)));
  const std::size_t count = buckets.Count();

  // next[part][b]: where part's next record of bucket b goes.
  std::vector<std::vector<std::uint32_t>> next(parts, std::vector<std::uint32_t>(count, 0));
  platform::RunInParts(parts, [&](std::size_t part) {
    const auto [from, to] = slice(part);
    std::vector<std::uint32_t>& mine = next[part];
    for (std::size_t i = from; i < to; ++i) ++mine[buckets.Of(base + i * length)];
  });
  std::vector<std::uint32_t> start(count + 1, 0);
  for (std::uint32_t b = 0, at = 0; b < count; ++b) {
    start[b] = at;
    for (std::size_t part = 0; part < parts; ++part) {
      const std::uint32_t c = next[part][b];
      next[part][b] = at;
      at += c;
    }
  }
  start[count] = static_cast<std::uint32_t>(n);
  platform::RunInParts(parts, [&](std::size_t part) {
    const auto [from, to] = slice(part);
    std::vector<std::uint32_t>& mine = next[part];
    for (std::size_t i = from; i < to; ++i) {
      const char* r = base + i * length;
      keys[mine[buckets.Of(r)]++] = Pack::Pack(r, length, width);
    }
  });

  // The runs of whole buckets, one per part, of about n / parts records.
  std::vector<std::size_t> first(parts + 1, count);
  first[0] = 0;
  for (std::size_t part = 1, b = 0; part < parts; ++part) {
    while (b < count && start[b] < n * part / parts) ++b;
    first[part] = b;
  }
  platform::RunInParts(parts, [&](std::size_t part) {
    for (std::size_t b = first[part]; b < first[part + 1]; ++b) {
      Key* const from = keys + start[b];
      Key* const to = keys + start[b + 1];
      if (to - from > 1) std::sort(from, to);
      for (std::size_t i = start[b]; i < start[b + 1]; ++i) {
        Pack::Unpack(keys[i], base + i * length, length, width);
      }
    }
  });
}

// The same for keys longer than the packed forms take: records sorted
// through pointers to them.
inline void SortWide(char* base, std::size_t n, std::size_t length, std::size_t width) {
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

// The memory for the keys of the loads of one sort, kept from one load to
// the next: its pages are faulted in once.
class KeyMemory {
 public:
  template <class Key>
  Key* For(std::size_t n) {
    const std::size_t bytes = n * sizeof(Key);
    if (bytes > size_) {
      memory_.emplace(bytes);
      size_ = bytes;
    }
    return reinterpret_cast<Key*>(
        memory_->get());  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
  }
  void Release() {
    memory_.reset();
    size_ = 0;
  }

 private:
  std::optional<LoadMemory<char>> memory_;
  std::size_t size_ = 0;
};

// Sorts n records of length bytes at base by their first width bytes (the
// bytes behind them the same in every record), in place, on up to threads
// threads.
inline void SortRecords(char* base, std::size_t n, std::size_t length, std::size_t width,
                        KeyMemory& keys, std::size_t threads = kSortThreads) {
  if (n < 2) return;
  if (n > std::numeric_limits<std::uint32_t>::max()) return SortWide(base, n, length, width);
  if (length <= 8) return SortPacked(base, n, length, width, keys.For<PackedKey<1>>(n), threads);
  if (length <= 16) return SortPacked(base, n, length, width, keys.For<Key128>(n), threads);
  if (width <= 24) return SortPacked(base, n, length, width, keys.For<PackedKey<3>>(n), threads);
  SortWide(base, n, length, width);
}

// The records of base[from, to) that are ahead of key: the first position
// in [from, to) whose record is greater than key, found by galloping from
// from (cheap when it is close, as in a long run with few records to let in).
inline std::size_t FirstAfter(const char* base, std::size_t from, std::size_t to, const char* key,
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

}  // namespace kvsort::detail
