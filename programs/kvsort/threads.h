// The threads of KVSORT: how many a task of n records takes, and the
// running of its parts on them. Part of the sort (sort.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace kvsort::detail {

// A memory load of kSortThreadsFrom records or more is sorted on up to
// kSortThreads threads.
inline constexpr std::size_t kSortThreads = 8;
inline constexpr std::size_t kSortThreadsFrom = 1 << 16;

// The threads for n records: 1 below kSortThreadsFrom.
inline std::size_t ThreadsFor(std::size_t n) {
  if (n < kSortThreadsFrom) return 1;
  return std::min<std::size_t>(kSortThreads, std::max(1U, std::thread::hardware_concurrency()));
}

// Runs work(part) for every part in [0, parts), each on a thread of its own
// (the caller's the last), and returns when all are done. Parts for which no
// thread can be started run on the caller's thread.
template <class Work>
void OnThreads(std::size_t parts, const Work& work) {
  std::vector<std::thread> threads;
  std::size_t part = 0;
  for (; part + 1 < parts; ++part) {
    try {
      threads.emplace_back(work, part);
    } catch (const std::system_error&) {
      break;
    }
  }
  for (; part < parts; ++part) work(part);
  for (std::thread& t : threads) t.join();
}

}  // namespace kvsort::detail
