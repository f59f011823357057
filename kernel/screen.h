// Screens from the program's screen table, the message line and the framed
// two-line message box.
#pragma once

#include <string_view>

#include "kernel/kernel.h"

namespace kernel {

// Assigns F1..F10 the characters 1, 2, 3, 4, 6, 14, 15, 17, 20, 21, which the
// field routines recognise. Every program calls it first.
void SetFunctionKeys(Kernel& k);

// Places the cursor as the program's kernel variant does (A hidden, B
// visible).
void Position(Kernel& k, int row, int col);

// Clears the screen and paints screen screenNo (1 = first) of the program's
// table; afterwards k.ntext and k.nfields describe it. The key line is taken
// away: each field of the new screen says its own (ShowKeyLine).
void LoadScreen(Kernel& k, int screenNo);

// Paints the texts of screen screenNo of the program's table over what the
// screen shows, nothing cleared and k.ntext, k.nfields untouched: a screen
// that a program paints in parts, each part a screen of its table. A number
// outside the table paints nothing.
void ShowScreenTexts(Kernel& k, int screenNo);

// The key line of the field or choice in hand: the keys that work there, in
// the system's words, shown below the screen where the terminal has room
// (platform::Console::ShowKeyLine). "" for none. A line too long for the 80
// columns is shown as FitKeyLine gives it.
void ShowKeyLine(Kernel& k, std::string_view keys);
// keys as they fit the 80 columns of the key line: as they stand when they
// fit; otherwise each part that names a function key or Backspace keeps the
// key and the first word of what it does ("BACKSPACE PREVIOUS FIELD" gives
// "BACKSPACE PREVIOUS", "F5 NEXT PAGE" "F5 NEXT"), so that every key stays
// named.
std::string FitKeyLine(std::string_view keys);

// Prints text at (row, col), the cursor placed as the kernel variant does.
void PrintAt(Kernel& k, int row, int col, std::string_view text);

// Prints msg at row 24, column 1; nothing is cleared first.
void ShowMessage(Kernel& k, std::string_view msg);

// Draws the framed box on rows 16 to 21 with line1 and line2 (each at most 60
// characters) centred in it.
void ShowMessageBox(Kernel& k, std::string_view line1, std::string_view line2);

// Blanks rows 16 to 21.
void ClearMessageBox(Kernel& k);

}  // namespace kernel
