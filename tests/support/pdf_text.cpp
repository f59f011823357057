#include "tests/support/pdf_text.h"

#include <cstdio>

namespace testsupport {

namespace {

// The print job's page geometry (platform/printer.cpp): 6.6 points a
// character, the text six columns from the left edge.
constexpr const char* kCharacterWidth = "6.6";
constexpr std::size_t kMarginColumns = 6;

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
  for (char c : text) {
    if (c == '\f') {
      pages.push_back(page);
      page.clear();
    } else if (c == '\n') {
      page.push_back(line.size() >= kMarginColumns ? line.substr(kMarginColumns) : std::string());
      line.clear();
    } else {
      line += c;
    }
  }
  return pages;
}

std::vector<std::string> Trimmed(std::vector<std::string> lines) {
  for (std::string& l : lines) l.erase(l.find_last_not_of(' ') + 1);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  return lines;
}

}  // namespace testsupport
