// The threads of KVSORT: how many a task of n records takes. Part of the
// sort (sort.h).
#pragma once

#include <cstddef>

#include "platform/in_parts.h"

namespace kvsort::detail {

// A memory load of kSortThreadsFrom records or more is sorted on up to
// kSortThreads threads.
inline constexpr std::size_t kSortThreads = 8;
inline constexpr std::size_t kSortThreadsFrom = 1 << 16;

// The threads for n records: 1 below kSortThreadsFrom. The parts run through
// platform::RunInParts.
inline std::size_t ThreadsFor(std::size_t n) {
  if (n < kSortThreadsFrom) return 1;
  return platform::PartsFor(n, 1, kSortThreads);
}

}  // namespace kvsort::detail
