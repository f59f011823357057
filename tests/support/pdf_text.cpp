/*
 * Runs the poppler command-line tools on a PDF through the shell and turns what they print into
 * pages, words, bars, sizes and counts that a test can compare. Every reader gets its data from
 * CommandOutput, which drops the exit status; the commands send error messages to /dev/null, so a
 * failed tool shows up only as missing output. Each reader then gives its own empty value, or -1
 * for the page count. No state is kept between calls: each call runs its tool again.
 */
#include "tests/support/pdf_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace testsupport {

namespace {

// The print job's page geometry (platform/pdf_document.cpp): 6.6 points a
// character, the text six columns from the left edge.
constexpr const char* kCharacterWidth = "6.6";
constexpr std::size_t kMarginColumns = 6;

// Returns the whole standard output, or an empty string when the pipe cannot be opened. The bytes
// are appended by count and not as a C string, because the image PdfBars reads can hold zero
// bytes.
std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

}  // namespace

std::vector<std::vector<std::string>> PdfPages(const std::filesystem::path& pdf) {
  const std::string text = CommandOutput(std::string("pdftotext -layout -fixed ") +
                                         kCharacterWidth + " '" + pdf.string() + "' - 2>/dev/null");
  std::vector<std::vector<std::string>> pages;
  std::vector<std::string> page;
  std::string line;
  // pdftotext ends each page with a form feed, so a page is stored only when its form feed
  // arrives, and empty output gives no pages at all.
  for (char c : text) {
    if (c == '\f') {
      pages.push_back(page);
      page.clear();
    } else if (c == '\n') {
      // A line shorter than the margin would make substr throw, so it becomes an empty line and
      // still keeps its place in the page.
      page.push_back(line.size() >= kMarginColumns ? line.substr(kMarginColumns) : std::string());
      line.clear();
    } else {
      line += c;
    }
  }
  return pages;
}

std::vector<int> PdfBars(const std::filesystem::path& pdf, int page) {
  const std::string n = std::to_string(page);
  const std::string image = CommandOutput("pdftoppm -gray -r 72 -f " + n + " -l " + n + " '" +
                                          pdf.string() + "' 2>/dev/null");
  // A binary PGM: "P5", width, height, the largest value, then the pixels.
  int width = 0, height = 0, maxval = 0, used = 0;
  // A header that does not parse fails the count of 3, and the sizes are
  // checked against the bytes that follow: nothing else to report.
  // NOLINTNEXTLINE(cert-err34-c)
  const int fields = std::sscanf(image.c_str(), "P5 %d %d %d%n", &width, &height, &maxval, &used);
  // Negative sizes are refused before the casts to size_t, where they would turn into huge values.
  // A largest value of 255 means one byte a pixel, which the size check and the indexing below
  // rely on.
  if (fields != 3 || maxval != 255 || width < 0 || height < 0 ||
      image.size() < static_cast<std::size_t>(used) + 1 +
                         static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return {};
  }
  // Exactly one whitespace byte separates the header from the pixels, hence the 1 after used.
  const unsigned char* pixels = reinterpret_cast<const unsigned char*>(image.data()) + used + 1;
  std::vector<int> bars;
  // Joins neighbouring rows into one bar: rows whose longest runs are 0, 30, 32, 0, 25 give the
  // bars 32 and 25.
  bool inBar = false;
  for (int y = 0; y < height; ++y) {
    int longest = 0, run = 0;
    for (int x = 0; x < width; ++x) {
      // At 72 dots an inch a pixel is one point, so the run length is already in points. Any
      // lighter pixel starts the count again.
      run = pixels[y * width + x] < 160 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest >= 20) {
      if (!inBar) bars.push_back(0);
      bars.back() = std::max(bars.back(), longest);
    }
    inBar = longest >= 20;
  }
  return bars;
}

std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf, int n) {
  const std::string page = std::to_string(n);
  const std::string html = CommandOutput("pdftotext -bbox -f " + page + " -l " + page + " '" +
                                         pdf.string() + "' - 2>/dev/null");
  // One element a word: <word xMin="46.2" yMin="45.1" xMax="99" yMax="53.7">TEXT</word>
  std::vector<PdfWord> words;
  const std::string open = "<word ";
  for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
    PdfWord w;
    // sscanf does not count %n in its result, so used staying 0 is the only sign that the closing
    // quote and bracket after the fourth number did not match.
    int used = 0;
    // NOLINTNEXTLINE(cert-err34-c): a box that does not parse ends the words
    if (std::sscanf(html.c_str() + at,
                    "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%n", &w.xMin,
                    &w.yMin, &w.xMax, &w.yMax, &used) != 4 ||
        used == 0) {
      break;
    }
    const std::size_t from = at + static_cast<std::size_t>(used);
    const std::size_t to = html.find("</word>", from);
    if (to == std::string::npos) break;
    // The text is taken as it stands in the markup; character entities are not decoded.
    w.text = html.substr(from, to - from);
    words.push_back(w);
  }
  return words;
}

std::string PdfPageSize(const std::filesystem::path& pdf) {
  const std::string info = CommandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  // The leading newline ties the match to the start of a line; with it the label is 11 characters
  // long, which is the offset skipped below.
  const std::size_t at = info.find("\nPage size:");
  if (at == std::string::npos) return "";
  const std::size_t from = info.find_first_not_of(' ', at + 11);
  return info.substr(from, info.find('\n', from) - from);
}

std::string PdfFontNames(const std::filesystem::path& pdf) {
  // The rows under pdffonts' two heading lines, each starting with the name.
  return CommandOutput("pdffonts '" + pdf.string() + "' 2>/dev/null | tail -n +3 | cut -d' ' -f1");
}

int PdfPageCount(const std::filesystem::path& pdf) {
  const std::string info = CommandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const std::size_t at = info.find("\nPages:");
  if (at == std::string::npos) return -1;
  // The label with its newline is 7 characters; strtol skips the blanks after it and stops at the
  // end of the number.
  return static_cast<int>(std::strtol(info.c_str() + at + 7, nullptr, 10));
}

// Unlike PdfPages, this keeps the left margin and the form feed in the text.
std::string PdfPageText(const std::filesystem::path& pdf, int n) {
  const std::string page = std::to_string(n);
  return CommandOutput("pdftotext -f " + page + " -l " + page + " -layout '" + pdf.string() +
                       "' - 2>/dev/null");
}

std::vector<std::string> Trimmed(std::vector<std::string> lines) {
  // For a line of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the whole line
  // is erased. This must come before the loops below, which look for empty lines; blank lines
  // between text lines stay.
  for (std::string& l : lines) l.erase(l.find_last_not_of(' ') + 1);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  return lines;
}

}  // namespace testsupport
