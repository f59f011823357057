// The line printer, rebuilt for machines that have no line printer attached:
// a program composes what it prints with a LinePrinter, text lines of up to
// 80 columns, tabulation to a column and form feeds, as the old printer took
// them. The bytes go into a print job (platform/print_job.h).
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr int kPrinterColumns = 80;
inline constexpr int kPageLines = 66;
inline constexpr char kFormFeed = 12;
inline constexpr char kLineEnd = 10;

// The print head of one job: the bytes the printer receives, composed
// line by line.
class LinePrinter {
 public:
  // Prints text from the print position on. A byte that must not reach the
  // printer (control characters, bytes above 126) prints as the placeholder
  // of the console; a character that would stand beyond column 80 begins a
  // new line, as the printer wraps a line that is too long.
  void Print(std::string_view text);
  // Moves the print head to column col (1 to 80; other values are held at
  // the nearest bound). A column right of the last column printed is reached
  // with blanks; a column at or left of it is reached on the next line.
  void Tab(int col);
  // Ends the line.
  void EndLine();
  // Ejects the page: an unfinished line is ended first, then character 12.
  void FormFeed();

  // The column of the last character printed on the line, 0 at its start.
  int Column() const { return column_; }
  const std::string& Bytes() const { return bytes_; }
  // The bytes composed since the last Take, which then starts afresh (the
  // print position is kept).
  std::string Take();

 private:
  std::string bytes_;
  int column_ = 0;
};

}  // namespace platform
