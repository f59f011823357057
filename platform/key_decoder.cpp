#include "platform/key_decoder.h"

#include <curses.h>

#include <array>

namespace platform {

namespace {

struct Translation {
  int code;  // what ncurses reports
  Key key;   // what the programs receive
};

// Keys that ncurses reports as KEY_* codes, or as bytes that differ between
// terminals. Every other control character (Tab, Escape, Ctrl+W, the
// function-key characters typed directly) passes through unchanged.
constexpr std::array kTranslations = {
    Translation{KEY_F(1), {1, 0}},
    Translation{KEY_F(2), {2, 0}},
    Translation{KEY_F(3), {3, 0}},
    Translation{KEY_F(4), {4, 0}},
    Translation{KEY_F(5), {6, 0}},
    Translation{KEY_F(6), {14, 0}},
    Translation{KEY_F(7), {15, 0}},
    Translation{KEY_F(8), {17, 0}},
    Translation{KEY_F(9), {20, 0}},
    Translation{KEY_F(10), {21, 0}},
    Translation{KEY_BACKSPACE, {kBackspace, 0}},
    Translation{127, {kBackspace, 0}},
    Translation{KEY_ENTER, {kEnter, 0}},
    Translation{'\n', {kEnter, 0}},
    Translation{KEY_UP, {0, kScanUp}},
    Translation{KEY_LEFT, {0, kScanLeft}},
    Translation{KEY_RIGHT, {0, kScanRight}},
    Translation{KEY_DOWN, {0, kScanDown}},
    Translation{KEY_IC, {0, kScanIns}},
    Translation{KEY_DC, {0, kScanDel}},
    Translation{KEY_PPAGE, {0, kScanPgUp}},
    Translation{KEY_NPAGE, {0, kScanPgDn}},
};

constexpr std::array kExtraSequences = {
    // vt220 and rxvt
    KeySequence{"\033[11~", KEY_F(1)},
    KeySequence{"\033[12~", KEY_F(2)},
    KeySequence{"\033[13~", KEY_F(3)},
    KeySequence{"\033[14~", KEY_F(4)},
    // vt100 and xterm
    KeySequence{"\033OP", KEY_F(1)},
    KeySequence{"\033OQ", KEY_F(2)},
    KeySequence{"\033OR", KEY_F(3)},
    KeySequence{"\033OS", KEY_F(4)},
    // Linux console
    KeySequence{"\033[[A", KEY_F(1)},
    KeySequence{"\033[[B", KEY_F(2)},
    KeySequence{"\033[[C", KEY_F(3)},
    KeySequence{"\033[[D", KEY_F(4)},
    KeySequence{"\033[[E", KEY_F(5)},
    // F5 to F10 of xterm, vt220 and the Linux console
    KeySequence{"\033[15~", KEY_F(5)},
    KeySequence{"\033[17~", KEY_F(6)},
    KeySequence{"\033[18~", KEY_F(7)},
    KeySequence{"\033[19~", KEY_F(8)},
    KeySequence{"\033[20~", KEY_F(9)},
    KeySequence{"\033[21~", KEY_F(10)},
    // Cursor keys in normal and in application cursor mode
    KeySequence{"\033[A", KEY_UP},
    KeySequence{"\033[B", KEY_DOWN},
    KeySequence{"\033[C", KEY_RIGHT},
    KeySequence{"\033[D", KEY_LEFT},
    KeySequence{"\033OA", KEY_UP},
    KeySequence{"\033OB", KEY_DOWN},
    KeySequence{"\033OC", KEY_RIGHT},
    KeySequence{"\033OD", KEY_LEFT},
    KeySequence{"\033[2~", KEY_IC},
    KeySequence{"\033[3~", KEY_DC},
    KeySequence{"\033[5~", KEY_PPAGE},
    KeySequence{"\033[6~", KEY_NPAGE},
};

}  // namespace

std::optional<Key> DecodeKey(int code) {
  for (const Translation& t : kTranslations) {
    if (t.code == code) return t.key;
  }
  // Printable ASCII and the control characters 1..31 stand for themselves.
  if (code >= 1 && code <= 126) return Key{code, 0};
  // 0, bytes above 127 (parts of characters outside ASCII) and keys such as
  // Home and End.
  return std::nullopt;
}

std::span<const KeySequence> ExtraKeySequences() { return kExtraSequences; }

}  // namespace platform
