/*
 * Sizes a split, cuts the item range at rounded-down bounds, and runs the parts on threads whose
 * exceptions are held back until every thread is joined.
 */
#include "platform/in_parts.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

std::size_t PartsFor(std::size_t items, std::size_t leastPerPart, std::size_t most) {
  // hardware_concurrency may return 0 when the count is unknown.
  const std::size_t hardware = std::max(1U, std::thread::hardware_concurrency());
  const std::size_t wanted = leastPerPart == 0 ? items : items / leastPerPart;
  return std::max<std::size_t>(1, std::min({wanted, most, kMostParts, hardware}));
}

PartRange PartOf(std::size_t items, std::size_t parts, std::size_t part) {
  // Ten items in 3 parts give 0-3, 3-6 and 6-10; parts must not be 0.
  return {items * part / parts, items * (part + 1) / parts};
}

void RunInParts(std::size_t parts, const std::function<void(std::size_t part)>& work) {
  // One slot for each part, so threads store exceptions without a lock; if several fail, the
  // lowest-numbered part's is rethrown.
  std::vector<std::exception_ptr> failed(parts);
  const auto run = [&](std::size_t part) {
    try {
      work(part);
    } catch (...) {
      failed[part] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(parts);
  std::size_t started = 1;
  for (; started < parts; ++started) {
    try {
      threads.emplace_back(run, started);
    } catch (const std::system_error&) {
      break;  // no thread to be had: the parts left run here
    }
  }
  if (parts > 0) run(0);
  for (std::size_t part = started; part < parts; ++part) run(part);
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& e : failed) {
    if (e) std::rethrow_exception(e);
  }
}

}  // namespace platform
