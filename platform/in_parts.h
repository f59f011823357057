// Work split into parts done at once on threads of their own: KVSORT's
// distribution and merge, the reports' reading of a large incident file and
// the making of a month's rows and NERIS submissions. Each part writes only
// what belongs to it; the caller joins the parts in their order, so the
// result is the one a single pass would give.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// At most this many parts at once.
inline constexpr std::size_t kMostParts = 8;

// How many parts `items` are split into: one for every `leastPerPart` items
// (at least one), at most `most` (no more than kMostParts) and the
// processors of the machine.
std::size_t PartsFor(std::size_t items, std::size_t leastPerPart, std::size_t most = kMostParts);

// The first and one past the last of `items` in part `part` of `parts`: the
// parts follow each other in order and differ in size by at most one.
struct PartRange {
  std::size_t from = 0;
  std::size_t to = 0;
};
PartRange PartOf(std::size_t items, std::size_t parts, std::size_t part);

// Runs work(0) to work(parts - 1) and returns when all have ended. Part 0
// runs on the caller's thread, every other on a thread of its own; a part
// whose thread cannot be started runs on the caller's thread after part 0.
// An exception of a part is thrown again here, after every part has ended.
void RunInParts(std::size_t parts, const std::function<void(std::size_t part)>& work);

}  // namespace platform
