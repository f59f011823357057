// A PDF print job read back as text with pdftotext (Debian's poppler-utils),
// to check that each page shows the lines of the job where the text file has
// them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The lines of each page of the PDF of a print job, as `pdftotext -layout`
// lays them out in fixed columns of the job's character width, with the
// columns of the left margin taken off. Empty when pdftotext cannot read it.
std::vector<std::vector<std::string>> PdfPages(const std::filesystem::path& pdf);

// The bars drawn on page `page` (from 1) of a PDF, top to bottom: the
// length in points of each horizontal band of dark pixels at least 20 points
// long (text has no strokes that long), from the page drawn at 72 dots an
// inch by pdftoppm. Empty when the page cannot be drawn.
std::vector<int> PdfBars(const std::filesystem::path& pdf, int page);

// A word pdftotext finds on a page, with its box in points from the top
// left corner of the page.
struct PdfWord {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words of page n (from 1), in the order pdftotext reads them; empty
// when it cannot read the page.
std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf, int n);

// The number of pages pdfinfo finds in the PDF, -1 when it cannot read it.
int PdfPageCount(const std::filesystem::path& pdf);

// The page size pdfinfo gives for the PDF's pages ("612 x 792 pts
// (letter)"), empty when it cannot read it.
std::string PdfPageSize(const std::filesystem::path& pdf);

// The names of the fonts pdffonts finds in the PDF, one a line.
std::string PdfFontNames(const std::filesystem::path& pdf);

// The text pdftotext reads from page n (from 1) alone.
std::string PdfPageText(const std::filesystem::path& pdf, int n);

// The lines without trailing blanks and without the blank lines before the
// first and after the last line of text: pdftotext cannot see those, so
// both sides of a comparison are trimmed.
std::vector<std::string> Trimmed(std::vector<std::string> lines);

}  // namespace testsupport
