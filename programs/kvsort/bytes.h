// The bytes of KVSORT's records: keys compared and records copied without a
// call for the lengths of the index records, the size of a block read or
// written, and the memory of a memory load. Part of the sort (sort.h).
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace kvsort::detail {

// The largest block read or written in one go.
inline constexpr std::size_t kMaxBlockBytes = std::size_t{256} * 1024;

// Eight bytes as a number whose order is their byte order.
[[gnu::always_inline]] inline std::uint64_t Load8(const char* p) {
  std::uint64_t v = 0;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// A number as eight bytes in its byte order: Load8 turned round.
[[gnu::always_inline]] inline void Store8(char* p, std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  std::memcpy(p, &v, sizeof v);
}

// Copies n bytes between buffers that do not overlap; the lengths of index
// records and keys without a call.
[[gnu::always_inline]] inline void CopyBytes(char* dst, const char* src, std::size_t n) {
  if (n >= 8 && n <= 16) {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::memcpy(&head, src, 8);
    std::memcpy(&tail, src + n - 8, 8);
    std::memcpy(dst, &head, 8);
    std::memcpy(dst + n - 8, &tail, 8);
    return;
  }
  if (n > 16 && n <= 32) {
    std::uint64_t w[4];
    std::memcpy(&w[0], src, 16);
    std::memcpy(&w[2], src + n - 16, 16);
    std::memcpy(dst, &w[0], 16);
    std::memcpy(dst + n - 16, &w[2], 16);
    return;
  }
  std::memcpy(dst, src, n);
}

// The order of two keys of width bytes, compared as unsigned bytes (the sign
// of memcmp). Keys of 8 to 16 bytes, the index keys, are compared as two
// 8-byte numbers, the second one overlapping the first where the key is
// shorter than 16.
[[gnu::always_inline]] inline int Compare(const char* a, const char* b, std::size_t width) {
  if (width >= 8 && width <= 16) {
    std::uint64_t x = Load8(a);
    std::uint64_t y = Load8(b);
    if (x == y) {
      x = Load8(a + width - 8);
      y = Load8(b + width - 8);
    }
    return (x > y) - (x < y);
  }
  return std::memcmp(a, b, width);
}

inline std::size_t BlockRecords(std::size_t bytes, std::size_t recordLength) {
  return std::max<std::size_t>(1, std::min(bytes, kMaxBlockBytes) / recordLength);
}

// Memory for a memory load and its keys, uncleared: in huge pages where the
// system gives them on request, which spares the thousands of page faults
// that the first touch of tens of megabytes in small pages costs.
template <class T>
class LoadMemory {
 public:
  explicit LoadMemory(std::size_t n) {
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    const std::size_t bytes = std::max<std::size_t>(1, n * sizeof(T));
    if (bytes >= kHuge) {
      const std::size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
      data_.reset(static_cast<T*>(std::aligned_alloc(kHuge, rounded)));
      if (data_) static_cast<void>(::madvise(data_.get(), rounded, MADV_HUGEPAGE));
    }
    if (!data_) data_.reset(static_cast<T*>(std::malloc(bytes)));
    if (!data_) throw std::bad_alloc();
  }
  T* get() const { return data_.get(); }
  T& operator[](std::size_t i) const { return data_.get()[i]; }

 private:
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T, Free> data_;
};

}  // namespace kvsort::detail
