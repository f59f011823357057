// The 80x25 cells, the cursor and the current colours: what both console
// backends draw into. The terminal backend renders it; VirtualConsole lets
// tests read it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace platform {

class ScreenBuffer {
 public:
  ScreenBuffer();

  void Clear();
  void Locate(int row, int col);
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  void Print(std::string_view text);
  void NewLine();
  void SetColor(int fg, int bg);

  // Row 1..25 as 80 characters.
  std::string Row(int row) const;
  // Columns col..col+length-1 of a row.
  std::string Text(int row, int col, int length) const;
  const Cell& At(int row, int col) const;
  int CursorRow() const { return row_; }
  int CursorCol() const { return col_; }
  bool CursorVisible() const { return cursorVisible_; }
  int Fg() const { return fg_; }
  int Bg() const { return bg_; }
  // How many cells of row 25 were written since the start (a line end on
  // row 25, which scrolls the screen, counts as one): the programs draw on
  // rows 1 to 24 only.
  int Row25Writes() const { return row25Writes_; }

 private:
  void ScrollUp();

  std::array<std::array<Cell, kCols>, kRows> cells_{};
  int row_ = 1;
  int col_ = 1;
  bool cursorVisible_ = true;
  int fg_ = kNormalFg;
  int bg_ = kNormalBg;
  int row25Writes_ = 0;
};

}  // namespace platform
