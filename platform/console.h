// The 80x25 text console and its keyboard, as the programs of the system see
// them. Two backends implement it: the terminal (terminal_console.h, ncurses)
// and VirtualConsole (virtual_console.h, in memory, for tests).
#pragma once

#include <array>
#include <chrono>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// Colours of the old console: foreground 0..15, plus 16 for blinking;
// background 0..7.
inline constexpr int kNormalFg = 7;
inline constexpr int kNormalBg = 0;
inline constexpr int kBlink = 16;

// One key as the old keyboard gave it: a character (code 1..255), or an
// extended key (code 0) with the old scan code.
struct Key {
  int code = 0;
  int scan = 0;
  bool Extended() const { return code == 0; }
  friend bool operator==(const Key&, const Key&) = default;
};

// Scan codes of the extended keys the system uses.
inline constexpr int kScanUp = 72;
inline constexpr int kScanLeft = 75;
inline constexpr int kScanRight = 77;
inline constexpr int kScanDown = 80;
inline constexpr int kScanIns = 82;
inline constexpr int kScanDel = 83;
inline constexpr int kScanPgUp = 73;
inline constexpr int kScanPgDn = 81;

// Character codes the keyboard layer delivers for keys with a meaning of
// their own.
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;

// The character shown in place of a byte that must not reach the terminal
// (control characters and bytes above 126 found in data files).
inline constexpr char kPlaceholder = '?';

// Maps a byte to what the screen shows for it.
inline char Displayable(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u < 32 || u > 126) ? kPlaceholder : c;
}

// One character cell of the screen.
struct Cell {
  char ch = ' ';
  int fg = kNormalFg;
  int bg = kNormalBg;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Console {
 public:
  virtual ~Console() = default;

  // Blanks the whole screen in the current colours; the cursor goes to (1,1).
  virtual void Clear() = 0;
  // Places the cursor at row 1..25, column 1..80 and shows or hides it.
  virtual void Locate(int row, int col, bool cursorVisible) = 0;
  virtual void SetCursorVisible(bool visible) = 0;
  // Prints text at the cursor in the current colours without a line end; the
  // cursor moves behind it (to the next row after column 80). Bytes that are
  // not printable ASCII are shown as kPlaceholder.
  virtual void Print(std::string_view text) = 0;
  // Prints text and a line end: the cursor goes to column 1 of the next row,
  // and the screen scrolls up one row when it stood on row 25.
  virtual void PrintLine(std::string_view text) = 0;
  virtual void SetColor(int fg, int bg) = 0;
  // Waits for one key.
  virtual Key ReadKey() = 0;
  // The fixed pauses of the title and notice screens; nothing is read.
  virtual void Pause(std::chrono::milliseconds length) = 0;

  // The key line: one line that says which keys work on the screen in hand,
  // shown dimmed on row 25 of a terminal that has a 25th row. It is not part
  // of the 80x25 screen the programs draw, which never use row 25 (the
  // system also runs on 80x24 terminals). "" shows no key line.
  virtual void ShowKeyLine(std::string_view text) = 0;
  // Rings the terminal's bell once: an entry was refused and is asked again.
  virtual void Bell() = 0;
  // Shows what has been drawn on the terminal now, without waiting for a
  // key: before a step that takes a while, so that what was printed before
  // it is seen while it works.
  virtual void Show() {}
  // How far a long step has got (platform/progress.h): one line shown on
  // row 25 in place of the key line, in normal brightness, at once (Show).
  // Like the key line it is not part of the 80x25 screen the programs draw,
  // and a terminal of 24 rows does not show it. "" takes it away again.
  virtual void ShowStatus(std::string_view text) = 0;
};

}  // namespace platform
