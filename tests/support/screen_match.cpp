/*
 * Compares the virtual screen with expected text and, on a mismatch, returns a failure that
 * carries both texts and a dump of the screen.
 */
#include "tests/support/screen_match.h"

#include <string>

namespace testsupport {

::testing::AssertionResult TextAt(const platform::VirtualConsole& vc, int row, int col,
                                  std::string_view text) {
  // As many cells are read as text has characters, so whatever follows on the row is ignored.
  const std::string shown = vc.Text(row, col, static_cast<int>(text.size()));
  if (shown == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "at row " << row << ", column " << col << " expected \"" << text
         << "\" but the screen shows \"" << shown << "\"\nscreen:\n"
         << vc.Dump();
}

::testing::AssertionResult RowIs(const platform::VirtualConsole& vc, int row,
                                 std::string_view text) {
  std::string shown = vc.Row(row);
  // On a blank row the search gives npos, and npos + 1 is 0, so the whole string is erased.
  // Expected text that ends in a blank can therefore never match.
  shown.erase(shown.find_last_not_of(' ') + 1);
  if (shown == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "row " << row << " expected \"" << text << "\" but is \"" << shown << "\"\nscreen:\n"
         << vc.Dump();
}

::testing::AssertionResult ScreenIs(const platform::VirtualConsole& vc,
                                    std::initializer_list<std::string_view> rows) {
  std::string differences;
  int row = 1;
  // Differences are collected instead of returned at the first one, so a single failure lists
  // every wrong row.
  auto compare = [&](std::string_view expected) {
    std::string shown = vc.Row(row);
    shown.erase(shown.find_last_not_of(' ') + 1);
    if (shown != expected) {
      differences += "row " + std::to_string(row) + " expected \"" + std::string(expected) +
                     "\"\n       but is \"" + shown + "\"\n";
    }
    ++row;
  };
  // Both loops move the same row counter: after three given rows it stands at 4, and rows 4 to 25
  // are then compared with "".
  for (std::string_view expected : rows) compare(expected);
  while (row <= 25) compare("");
  if (rows.size() > 25) differences += "more than 25 rows expected\n";
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << "screen:\n" << vc.Dump();
}

std::string Bytes(std::string_view image, int first, int last) {
  // Bytes 364 to 372 become offset 363 and length 9. A last beyond the image is cut at its end by
  // substr.
  if (first < 1 || last < first || static_cast<std::size_t>(first) > image.size()) return {};
  return std::string(image.substr(static_cast<std::size_t>(first - 1),
                                  static_cast<std::size_t>(last - first + 1)));
}

}  // namespace testsupport
