// The pages of a job's bytes as the PDF shows them, and where each line
// stands on the paper.
#include "platform/pdf_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pdf_text.h"
#include "tests/support/temp_dir.h"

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

// --- the paper --------------------------------------------------------------------

// Every line stands at its own place on the Letter page, whatever comes
// before it on the page: column c at 39.6 + 6.6 (c - 1) points from the
// left edge, line n with its baseline 41 + 11 (n - 1) points from the top
// (80 columns of Courier 11 and 66 lines of 11 points, centred). Blank lines
// first, runs of blank lines, a character in column 80 and the 66th line.
TEST(PdfDocumentTest, EachLineStandsAtItsColumnAndLineOnTheLetterPage) {
  struct Placed {
    std::string word;
    int column;
    int line;
  };
  std::string first = "\n A\n\n\n\nB\n" + std::string(79, ' ') + "Z\n";
  first += std::string(58, '\n') + "END\n\f";
  const std::string second = "FIRST\n   TAB  X\n\f";
  const std::vector<std::vector<Placed>> expected = {
      {{"A", 2, 2}, {"B", 1, 6}, {"Z", 80, 7}, {"END", 1, 66}},
      {{"FIRST", 1, 1}, {"TAB", 4, 2}, {"X", 9, 2}},
  };
  testsupport::TempDir dir;
  platform::PdfDocument pdf;
  pdf.Feed(first);
  pdf.Feed(second);
  std::string out;
  ASSERT_TRUE(pdf.Save([&](std::string_view chunk) {
    out += chunk;
    return true;
  }));
  dir.Write("placed.pdf", out);
  ASSERT_EQ(testsupport::PdfPageCount(dir.path() / "placed.pdf"), 2);
  // How far below its baseline pdftotext puts the bottom of a word's box:
  // the same for every word.
  std::optional<double> descent;
  for (std::size_t p = 0; p < expected.size(); ++p) {
    const auto words = testsupport::PdfWords(dir.path() / "placed.pdf", static_cast<int>(p + 1));
    ASSERT_EQ(words.size(), expected[p].size()) << "page " << p + 1;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const Placed& e = expected[p][i];
      EXPECT_EQ(words[i].text, e.word) << "page " << p + 1;
      EXPECT_NEAR(words[i].xMin, 39.6 + 6.6 * (e.column - 1), 0.01) << e.word;
      const double baseline = 41 + 11.0 * (e.line - 1);
      if (!descent) descent = words[i].yMax - baseline;
      EXPECT_NEAR(words[i].yMax - baseline, *descent, 0.01) << e.word;
    }
  }
  ASSERT_TRUE(descent);
  EXPECT_GT(*descent, 0);
  EXPECT_LT(*descent, 3);
}

// What the output throws (a power cut of the session's write faults) comes
// out of Save, the PDF library having been left first; a job whose output
// refuses a write is not saved.
TEST(PdfDocumentTest, AnOutputThatThrowsOrRefusesEndsTheSave) {
  std::string bytes;
  for (int i = 1; i <= 3000; ++i) bytes += "PAGE " + std::to_string(i) + "\n\f";
  for (const bool throws : {true, false}) {
    platform::PdfDocument pdf;
    pdf.Feed(bytes);
    long calls = 0;
    const auto write = [&](std::string_view) {
      if (++calls < 3) return true;
      if (throws) throw std::runtime_error("the power went off");
      return false;
    };
    if (throws) {
      EXPECT_THROW(pdf.Save(write), std::runtime_error);
    } else {
      EXPECT_FALSE(pdf.Save(write));
    }
    EXPECT_EQ(calls, 3) << throws;  // nothing more written after it
  }
}

}  // namespace
