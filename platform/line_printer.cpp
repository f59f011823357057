#include "platform/line_printer.h"

#include <algorithm>
#include <utility>

#include "platform/console.h"

namespace platform {

// --- the print head -----------------------------------------------------------

void LinePrinter::Print(std::string_view text) {
  for (char c : text) {
    if (column_ == kPrinterColumns) EndLine();
    bytes_ += Displayable(c);
    ++column_;
  }
}

void LinePrinter::Tab(int col) {
  col = std::clamp(col, 1, kPrinterColumns);
  if (col <= column_) EndLine();
  bytes_.append(static_cast<std::size_t>(col - 1 - column_), ' ');
  column_ = col - 1;
}

void LinePrinter::EndLine() {
  bytes_ += kLineEnd;
  column_ = 0;
}

void LinePrinter::FormFeed() {
  if (column_ > 0) EndLine();
  bytes_ += kFormFeed;
}

std::string LinePrinter::Take() { return std::exchange(bytes_, std::string()); }

}  // namespace platform
