// Screen assertions that name what was expected and what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "platform/virtual_console.h"

namespace testsupport {

// The text at (row, col) of the virtual screen equals text.
::testing::AssertionResult TextAt(const platform::VirtualConsole& vc, int row, int col,
                                  std::string_view text);
// Row row (trailing blanks removed) equals text.
::testing::AssertionResult RowIs(const platform::VirtualConsole& vc, int row,
                                 std::string_view text);

}  // namespace testsupport
