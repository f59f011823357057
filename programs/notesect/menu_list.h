// The list of a report's page-sections on the menu KVS04009: page and
// section ("01-1") at column 3 and the first line at column 9 of rows 5 to
// 19. Past 15 page-sections the list scrolls, so it always shows the last
// 15.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "kernel/kernel.h"

namespace notesect {

inline constexpr int kListRows = 15;
inline constexpr int kFirstListRow = 5;

// The first line of page-section number, or nothing when it is not on file.
using FirstLineOf = std::function<std::optional<std::string>(int number)>;

// Shows "COMMENTS ALREADY EXIST FOR:" and the first count page-sections of
// the numbering (011, 012, 013, 021, ...), each looked up with firstLine. A
// page-section that is not on file shows "COMMENT NOT ON FILE" on the message
// line and leaves its row empty. Nothing is shown for a count of 0.
void ShowPageSectionList(kernel::Kernel& k, int count, const FirstLineOf& firstLine);

}  // namespace notesect
