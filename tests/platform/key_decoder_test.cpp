/*
 * Checks how codes reported by ncurses become the keys the programs read. A table pairs a code
 * with the same key in script notation; the code goes through DecodeKey, the script through
 * ParseKeyScript, and the two results must be equal, so terminal and virtual console cannot drift
 * apart. A second test examines the additional escape sequences as a set, for their form and for
 * clashes among themselves.
 */
#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/virtual_console.h"

namespace {

using platform::DecodeKey;
using platform::Key;

struct Case {
  const char* name;
  int code;            // what ncurses reports
  // A "<" opens a key name in a script, so the less-than key itself is written "<LT>".
  const char* script;  // the key in the virtual console's notation; "" = no key
};

// The terminal delivers exactly the keys the virtual console's scripts
// stand for, so what the tests type is what a user types.
const Case kCases[] = {
    {"F1", KEY_F(1), "<F1>"},
    {"F2", KEY_F(2), "<F2>"},
    {"F3", KEY_F(3), "<F3>"},
    {"F4", KEY_F(4), "<F4>"},
    {"F5", KEY_F(5), "<F5>"},
    {"F6", KEY_F(6), "<F6>"},
    {"F7", KEY_F(7), "<F7>"},
    {"F8", KEY_F(8), "<F8>"},
    {"F9", KEY_F(9), "<F9>"},
    {"F10", KEY_F(10), "<F10>"},
    {"Backspace key", KEY_BACKSPACE, "<BS>"},
    {"Backspace as 127", 127, "<BS>"},
    {"Backspace as 8", 8, "<BS>"},
    {"Enter key", KEY_ENTER, "<ENTER>"},
    {"Enter as 13", 13, "<ENTER>"},
    {"Enter as 10", 10, "<ENTER>"},
    {"Up", KEY_UP, "<UP>"},
    {"Down", KEY_DOWN, "<DOWN>"},
    {"Left", KEY_LEFT, "<LEFT>"},
    {"Right", KEY_RIGHT, "<RIGHT>"},
    {"Ins", KEY_IC, "<INS>"},
    {"Del", KEY_DC, "<DEL>"},
    {"Tab", 9, "<TAB>"},
    {"Escape", 27, "<ESC>"},
    {"Ctrl+A is F1", 1, "<F1>"},
    {"Ctrl+F is F5", 6, "<F5>"},
    {"Ctrl+U is F10", 21, "<F10>"},
    {"Ctrl+C", 3, "<^C>"},
    {"Ctrl+Q", 17, "<^Q>"},
    {"Ctrl+S", 19, "<^S>"},
    {"Ctrl+W", 23, "<^W>"},
    {"Ctrl+Z", 26, "<^Z>"},
    {"Ctrl+\\", 28, "<#28>"},
    {"blank", ' ', " "},
    {"digit", '0', "0"},
    {"letter", 'a', "a"},
    {"less-than", '<', "<LT>"},
    {"tilde", '~', "~"},
    {"NUL", 0, ""},
    {"byte 128", 128, ""},
    {"byte 255", 255, ""},
    {"Home", KEY_HOME, ""},
    {"End", KEY_END, ""},
    {"Page Up", KEY_PPAGE, "<PGUP>"},
    {"Page Down", KEY_NPAGE, "<PGDN>"},
    {"F11", KEY_F(11), ""},
    {"F12", KEY_F(12), ""},
    {"shifted F1", KEY_F(13), ""},
    {"back tab", KEY_BTAB, ""},
    {"resize", KEY_RESIZE, ""},
    {"mouse", KEY_MOUSE, ""},
};

TEST(KeyDecoderTest, TranslatesTerminalKeysToTheOldKeyboard) {
  for (const Case& c : kCases) {
    const std::vector<Key> expected = platform::ParseKeyScript(c.script);
    const std::optional<Key> got = DecodeKey(c.code);
    if (expected.empty()) {
      // The message reads got only when the check fails, and then it does hold a key.
      EXPECT_FALSE(got.has_value())
          << c.name << " gave code " << got->code << " scan " << got->scan;
    } else {
      // Ends the test on failure, because the next check dereferences got.
      ASSERT_TRUE(got.has_value()) << c.name;
      EXPECT_EQ(*got, expected.front())
          << c.name << ": got code " << got->code << " scan " << got->scan;
    }
  }
}

TEST(KeyDecoderTest, ExtraSequencesAreUsableByTheTerminal) {
  const auto sequences = platform::ExtraKeySequences();
  for (const auto& s : sequences) {
    // Leaves out the escape character so that the trace stays readable.
    SCOPED_TRACE(std::string(s.bytes.substr(1)));
    // Escape and one more character could also be the Esc key followed by a typed one.
    EXPECT_GE(s.bytes.size(), 3u);
    EXPECT_EQ(s.bytes.front(), '\x1b');
    EXPECT_TRUE(DecodeKey(s.code).has_value()) << "sequence for a key the system ignores";
    // ncurses cannot tell a sequence from a longer one it begins.
    for (const auto& other : sequences) {
      // Compares addresses, not contents, so a sequence listed twice is caught too: equal
      // sequences begin with each other.
      if (&other != &s) {
        EXPECT_FALSE(other.bytes.starts_with(s.bytes));
      }
    }
  }
}

}  // namespace
