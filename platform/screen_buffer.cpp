/*
 * Keeps a 1-based cursor over 0-based cells, so each access subtracts one. Printing, clearing and
 * scrolling all fill cells with the current colours. Text running past column 80 goes on in the
 * next row, but only NewLine scrolls the screen.
 */
#include "platform/screen_buffer.h"

#include <algorithm>

namespace platform {

ScreenBuffer::ScreenBuffer() { Clear(); }

void ScreenBuffer::Clear() {
  for (auto& line : cells_) line.fill(Cell{' ', fg_, bg_});
  row_ = 1;
  col_ = 1;
}

void ScreenBuffer::Locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
}

void ScreenBuffer::Print(std::string_view text) {
  for (char c : text) {
    if (row_ > kRows) return;  // past the last cell: nothing is drawn off-screen
    cells_[row_ - 1][col_ - 1] = Cell{Displayable(c), fg_, bg_};
    if (row_ == kRows) ++row25Writes_;
    if (++col_ > kCols) {
      if (row_ == kRows) {
        col_ = kCols;  // the cursor stays on the last cell; the screen does not scroll
        return;
      }
      col_ = 1;
      ++row_;
    }
  }
}

void ScreenBuffer::NewLine() {
  col_ = 1;
  if (row_ == kRows) {
    ++row25Writes_;
    ScrollUp();
  } else {
    ++row_;
  }
}

void ScreenBuffer::ScrollUp() {
  // Moves from the top down, so each row is taken before it is overwritten; row 1 is lost.
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_[kRows - 1].fill(Cell{' ', fg_, bg_});
}

void ScreenBuffer::SetColor(int fg, int bg) {
  fg_ = fg;
  bg_ = bg;
}

std::string ScreenBuffer::Row(int row) const { return Text(row, 1, kCols); }

std::string ScreenBuffer::Text(int row, int col, int length) const {
  std::string out;
  if (row < 1 || row > kRows) return out;
  // Columns outside 1 to 80 are skipped, so column 78 with length 5 gives three characters.
  for (int c = col; c < col + length && c <= kCols; ++c) {
    if (c >= 1) out += cells_[row - 1][c - 1].ch;
  }
  return out;
}

const Cell& ScreenBuffer::At(int row, int col) const {
  // A position off the screen gives the nearest edge cell.
  return cells_[std::clamp(row, 1, kRows) - 1][std::clamp(col, 1, kCols) - 1];
}

}  // namespace platform
