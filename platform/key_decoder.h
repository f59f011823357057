// The keys of the old keyboard from what ncurses reports on a real terminal.
//
// The programs expect the keys as the old keyboard gave them: F1 to F10 as the
// control characters 1, 2, 3, 4, 6, 14, 15, 17, 20 and 21 (so that typing
// Ctrl+A is the same as F1, which makes every terminal usable), Backspace as
// 8, Enter as 13, and the cursor keys, Ins and Del as a zero with the old scan
// code. ncurses reports the same keys as its own KEY_* codes, or as 127 or 10
// depending on the terminal, so the translation lives here, as data.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/console.h"

namespace platform {

// The key for one code returned by ncurses' getch (a byte 0..255 or a KEY_*
// code), or nothing for a key the system has no use for.
std::optional<Key> DecodeKey(int code);

// An escape sequence and the ncurses key code it stands for.
struct KeySequence {
  std::string_view bytes;
  int code;
};

// Sequences that terminals send for F1 to F5, the cursor keys, Ins and Del
// besides the ones their terminfo entry names (the vt220 and rxvt forms of
// F1-F4, the Linux console's F1-F5, the cursor keys in both cursor modes).
// The terminal console teaches ncurses each one that its terminfo entry leaves
// undefined.
std::span<const KeySequence> ExtraKeySequences();

}  // namespace platform
