// The comment page editor: edits one line of a page-section at a time, but
// works on the whole page of 20 lines of 70 characters. Typing past the end of
// a line wraps its last word onto the next line and pushes the following
// lines' text down; Del pulls words up from the following lines; Up deletes
// and Down inserts a whole line.
//
// NOTESECT calls EditLine once per line field of its field loop and takes all
// 20 lines back from the page after every call. The editor ends like the field
// routines: k.ExitCode 0 when the line was left forward, 8 when it was left
// backward with Backspace or Left at the first position (k.FieldNo then
// stepped back as the field routines do), 11 to 20 for F1 to F10.
//
// Keys on a line:
//   printable   typed at the cursor, in overwrite or insert mode
//   Ins         insert mode on ("INSERT ON" blinks at row 2, column 1)
//   Backspace, Left   one position left without deleting, insert mode off;
//               at the first position: back to the previous line
//   Right       one position right, insert mode off; at position 71 (just
//               past the last character): accept the line as Tab does
//   Tab         accept the line as it stands
//   Enter       keep the text before the cursor, blank the rest; at the first
//               position: leave the line as it was last stored
//   Del         delete the character at the cursor and pull words up
//   Up, Down    delete the line, insert a blank line
//   F2          store the line as it stands and leave
//   F1, F3 to F10   leave with the line as it was last stored
//   Ctrl+W and every other key: ignored
//
// The page holds what each line last stored. What is typed on a line is
// stored by Tab, Enter away from the first position, Right at position 71, a
// line completed by typing past its end, Del, a word wrap in insert mode and
// F2;
// leaving the line any other way, and Up and Down, drop what was typed since.
// The editor reads no file and knows nothing of the records.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "kernel/kernel.h"

namespace notesect {

inline constexpr int kPageLines = 20;
inline constexpr int kLineWidth = 70;

// Lines 1 to 20 at [0] to [19], each exactly 70 characters, blank-filled.
using Page = std::array<std::string, kPageLines>;

// A page of 20 blank lines.
Page BlankPage();

struct PageEditor {
  Page page = BlankPage();
  // How many characters of wrapped text the last wrap put at the start of
  // the next line: the next call starts just after them, in insert mode.
  int carryColumn = 0;
};

// Edits line lineNo (1 to 20) of editor.page, shown at (row, col) on the
// screen; the other lines of the page stand on the rows above and below it.
// Returns the line's stored text. Before every key the key line names the
// editing keys that would change something as the line stands (Ins while
// insert mode is off; Del where it would delete or pull up a character or
// end insert mode; Up/Down where this line or one below holds text), Tab,
// and then otherKeys, the caller's meaning of the function keys.
// REQUIRES: every line of editor.page is 70 characters long.
std::string EditLine(kernel::Kernel& k, PageEditor& editor, int row, int col, int lineNo,
                     std::string_view otherKeys = {});

}  // namespace notesect
