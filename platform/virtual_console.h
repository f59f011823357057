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

#include "platform/buffered_console.h"
#include "platform/console.h"
#include "platform/screen_buffer.h"

namespace platform {

// Thrown by ReadKey when the script has no key left, so that a test whose
// program waits for more input ends with a clear failure instead of hanging.
class ScriptExhausted : public std::runtime_error {
 public:
  explicit ScriptExhausted(const std::string& screen)
      : std::runtime_error("the key script ran out; the screen was:\n" + screen) {}
};

// Thrown when a program draws on row 25: the screens use rows 1 to 24, so that
// the system runs on 80x24 terminals and row 25 is free for the key line.
// Every program test is thereby a test that no screen writes row 25.
class Row25Written : public std::logic_error {
 public:
  explicit Row25Written(const std::string& screen)
      : std::logic_error("a program drew on row 25; the screen was:\n" + screen) {}
};

// Parses the notation above; throws std::invalid_argument on an unknown name.
std::vector<Key> ParseKeyScript(std::string_view script);

class VirtualConsole : public BufferedConsole {
 public:
  explicit VirtualConsole(std::string_view script = "");

  void AddKeys(std::string_view script);
  std::size_t KeysLeft() const { return keys_.size(); }

  Key ReadKey() override;
  // Throw Row25Written when the text reaches row 25, unless AllowRow25.
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  // For tests of the console itself, which draw on every row.
  void AllowRow25() { allowRow25_ = true; }
  void Pause(std::chrono::milliseconds length) override { paused_ += length; }

  std::string Row(int row) const { return screen_.Row(row); }
  std::string Text(int row, int col, int length) const { return screen_.Text(row, col, length); }
  const Cell& At(int row, int col) const { return screen_.At(row, col); }
  // The whole screen, one line per row, with trailing blanks removed.
  std::string Dump() const;
  std::chrono::milliseconds Paused() const { return paused_; }
  // Every text shown on the progress line (ShowStatus), in order.
  void ShowStatus(std::string_view text) override {
    statusShown_.emplace_back(text);
    BufferedConsole::ShowStatus(text);
  }
  const std::vector<std::string>& StatusShown() const { return statusShown_; }

 private:
  std::deque<Key> keys_;
  std::chrono::milliseconds paused_{0};
  bool allowRow25_ = false;
  std::vector<std::string> statusShown_;
};

}  // namespace platform
