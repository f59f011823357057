#include "platform/line_printer.h"

#include <algorithm>
#include <utility>

#include "platform/console.h"

namespace platform {

// --- the print head -----------------------------------------------------------

void LinePrinter::Print(std::string_view text) {
  while (!text.empty()) {
    if (column_ == kPrinterColumns) EndLine();
    // What fits on the line goes in at once, then each byte that must not
    // reach the printer is replaced.
    const std::size_t n =
        std::min(text.size(), static_cast<std::size_t>(kPrinterColumns - column_));
    const std::string_view piece = text.substr(0, n);
    if (std::all_of(piece.begin(), piece.end(), [](char c) { return Displayable(c) == c; })) {
      bytes_.append(piece);
    } else {
      for (const char c : piece) bytes_ += Displayable(c);
    }
    column_ += static_cast<int>(n);
    text.remove_prefix(n);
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

std::string LinePrinter::Take() {
  // The next bytes start in room as large as these took, so that they are
  // not copied again and again as they grow.
  std::string taken;
  taken.reserve(bytes_.capacity());
  taken.swap(bytes_);
  return taken;
}

}  // namespace platform
