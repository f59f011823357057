// Screen assertions that name what was expected and what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/virtual_console.h"

namespace testsupport {

// The text at (row, col) of the virtual screen equals text.
::testing::AssertionResult TextAt(const platform::VirtualConsole& vc, int row, int col,
                                  std::string_view text);
// Row row (trailing blanks removed) equals text.
::testing::AssertionResult RowIs(const platform::VirtualConsole& vc, int row,
                                 std::string_view text);

// The whole 80x25 screen as its rows written out, row 1 first, trailing
// blanks left off; rows after the last one given must be blank. Checks a
// screen's layout:
//   EXPECT_TRUE(ScreenIs(vc, {
//       " KVS04007                      INCIDENT REPORTING                    F1 = MENU",
//       "",
//       ...}));
::testing::AssertionResult ScreenIs(const platform::VirtualConsole& vc,
                                    std::initializer_list<std::string_view> rows);

// Bytes first to last of a record image, numbered from 1 as the record
// layouts number them (Bytes(image, 364, 372) is the estimated loss).
std::string Bytes(std::string_view image, int first, int last);

}  // namespace testsupport
