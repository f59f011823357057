// An in-memory console for tests: the 80x25 cells with their colours and the
// cursor, and a script of keys to deliver.
//
// Key script notation: printable characters stand for themselves; named keys
// are written in angle brackets: <ENTER> <BS> <TAB> <ESC> <F1>..<F10>
// <UP> <DOWN> <LEFT> <RIGHT> <INS> <DEL> <PGUP> <PGDN>, <^A>..<^Z> for control characters,
// <LT> for a literal "<", and <#n> for the character with code n (1 to 255).
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/buffered_console.h"
#include "platform/screen_buffer.h"

namespace platform {

// Thrown by ReadKey when the script has no key left, so that a test whose
// program waits for more input ends with a clear failure instead of hanging.
class ScriptExhausted : public std::runtime_error {
 public:
  explicit ScriptExhausted(const std::string& screen)
      : std::runtime_error("the key script ran out; the screen was:\n" + screen) {}
};

// Parses the notation above; throws std::invalid_argument on an unknown name.
std::vector<Key> ParseKeyScript(std::string_view script);

class VirtualConsole : public BufferedConsole {
 public:
  explicit VirtualConsole(std::string_view script = "");

  void AddKeys(std::string_view script);
  std::size_t KeysLeft() const { return keys_.size(); }

  Key ReadKey() override;
  void Pause(std::chrono::milliseconds length) override { paused_ += length; }

  std::string Row(int row) const { return screen_.Row(row); }
  std::string Text(int row, int col, int length) const { return screen_.Text(row, col, length); }
  const Cell& At(int row, int col) const { return screen_.At(row, col); }
  // The whole screen, one line per row, with trailing blanks removed.
  std::string Dump() const;
  std::chrono::milliseconds Paused() const { return paused_; }

 private:
  std::deque<Key> keys_;
  std::chrono::milliseconds paused_{0};
};

}  // namespace platform
