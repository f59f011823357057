// The pages of a job's bytes as the PDF shows them.
#include "platform/pdf_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// --- pages ------------------------------------------------------------------------

std::string Lines(int n, const std::string& prefix) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += prefix + std::to_string(i) + "\n";
  return out;
}

TEST(PagesTest, OnePagePerFormFeedAndANewPageAfterSixtySixLines) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::size_t> lineCounts;  // lines per page
  };
  const std::vector<Case> cases = {
      {"nothing", "", {}},
      {"two reports, each ended by a form feed", "A\nB\n\fC\n\f", {2, 1}},
      {"text after the last form feed is a page", "A\n\fB\n", {1, 1}},
      {"an unfinished last line still prints", "A\n\fB", {1, 1}},
      {"two form feeds eject a blank page", "A\n\f\f", {1, 0}},
      {"a form feed first ejects a blank page", "\fA\n\f", {0, 1}},
      {"66 lines fill a page, the form feed after them makes none", Lines(66, "L") + "\f", {66}},
      {"the 67th line begins a new page", Lines(67, "L") + "\f", {66, 1}},
      {"a full page and a blank line then a form feed", Lines(66, "L") + "\n\f", {66, 1}},
  };
  for (const Case& c : cases) {
    const auto pages = platform::Pages(c.bytes);
    std::vector<std::size_t> counts;
    for (const auto& page : pages) counts.push_back(page.size());
    EXPECT_EQ(counts, c.lineCounts) << c.name;
  }
  const auto pages = platform::Pages("A\n\nB  \n\fC\n");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0], (std::vector<std::string>{"A", "", "B  "}));
  EXPECT_EQ(pages[1], (std::vector<std::string>{"C"}));
}

}  // namespace
