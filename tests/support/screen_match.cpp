#include "tests/support/screen_match.h"

#include <string>

namespace testsupport {

::testing::AssertionResult TextAt(const platform::VirtualConsole& vc, int row, int col,
                                  std::string_view text) {
  const std::string shown = vc.Text(row, col, static_cast<int>(text.size()));
  if (shown == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at row " << row << ", column " << col << " expected \""
                                       << text << "\" but the screen shows \"" << shown
                                       << "\"\nscreen:\n"
                                       << vc.Dump();
}

::testing::AssertionResult RowIs(const platform::VirtualConsole& vc, int row,
                                 std::string_view text) {
  std::string shown = vc.Row(row);
  shown.erase(shown.find_last_not_of(' ') + 1);
  if (shown == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << row << " expected \"" << text
                                       << "\" but is \"" << shown << "\"\nscreen:\n"
                                       << vc.Dump();
}

}  // namespace testsupport
