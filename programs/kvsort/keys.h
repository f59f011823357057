// The sort of a memory load: the keys packed into numbers whose order is
// their byte order and sorted with their record numbers, and the galloping
// search for the records ahead of a key. Part of the sort (sort.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <type_traits>
#include <vector>

#include "programs/kvsort/bytes.h"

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

inline void SortRecords(char* base, std::size_t n, std::size_t length, std::size_t width) {
  if (n < 2) return;
  if (width <= 8) return SortPacked<PackedKey<1>>(base, n, length, width);
  if (width <= 16) return SortPacked<Key128>(base, n, length, width);
  if (width <= 24) return SortPacked<PackedKey<3>>(base, n, length, width);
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
