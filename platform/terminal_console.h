// The console on the real terminal, through ncurses. Everything the programs
// draw goes into an 80x25 ScreenBuffer first; the buffer is shown on the
// terminal whenever the program waits (for a key or a pause), so a terminal
// only ever receives the cells of the 80x25 screen, never a control character
// from a data file.
//
// The terminal runs in raw mode: Ctrl+C, Ctrl+Q and Ctrl+S are keys, not
// signals or flow control. The screens use rows 1 to 24, so a terminal of
// 80x24 shows them whole; on a terminal with a 25th row the key line stands
// there, dimmed. A smaller terminal shows a notice instead of the screen
// until it is made large enough, or F1 ends the system.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/buffered_console.h"
#include "platform/console.h"
#include "platform/screen_buffer.h"

struct screen;  // ncurses' SCREEN

namespace platform {

// The settings of the terminal, from the environment. Each is on unless its
// variable is "0", "no", "off" or "false".
//   EMBERLINK_24ROWS     run on 80x24 terminals (off: at least 80x25)
//   EMBERLINK_NOTICE_F1  F1 on the size notice ends the system
//   EMBERLINK_KEYLINE    the key line on row 25
//   EMBERLINK_BELL       the bell on a refused entry
struct TerminalSettings {
  bool rows24 = true;
  bool noticeF1 = true;
  bool keyLine = true;
  bool bell = true;

  // The smallest terminal the screens are shown on.
  int MinRows() const { return rows24 ? kRows - 1 : kRows; }
};

// The settings, with get looking up one environment variable (nullptr when
// it is not set).
TerminalSettings ReadTerminalSettings(const char* (*get)(const char*));
TerminalSettings TerminalSettingsFromEnvironment();

// Thrown by ReadKey and Pause when the user ends the system with F1 on the
// size notice; the launcher gives the terminal back and ends.
class EndedOnSizeNotice : public std::runtime_error {
 public:
  EndedOnSizeNotice() : std::runtime_error("ended on the size notice: the terminal is too small") {}
};

class TerminalConsole : public BufferedConsole {
 public:
  // Takes over the terminal on standard input and output. Returns nullptr
  // and sets error when there is no usable terminal.
  static std::unique_ptr<TerminalConsole> Open(std::string& error, TerminalSettings settings = {});

  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;
  // Gives the terminal back to the shell if Close or HandOver did not.
  ~TerminalConsole() override;

  Key ReadKey() override;
  void Pause(std::chrono::milliseconds length) override;
  void Bell() override;

  // Shows the screen buffer on the terminal now.
  void Refresh();
  // The same, but never waits: on a terminal smaller than 80x25 nothing is
  // shown until the program next waits for a key.
  void Show() override;
  // Prepares the terminal for the next program of the system, which
  // continues on the same screen: the screen is shown, the terminal modes of
  // the shell are restored, but the screen stays as it is (no return to the
  // shell's screen in between).
  void HandOver();
  // Takes the terminal back after HandOver, when the next program could not
  // be started: the screen is this program's again.
  void TakeBack();
  // Ends the use of the terminal: the shell's screen and modes come back,
  // and the screen is cleared first on a terminal that has no screen of its
  // own for programs (vt100, the Linux console), where the last screen would
  // otherwise stay under the shell's prompt. Also after HandOver.
  void Close();

 private:
  TerminalConsole() = default;

  // Blocks while the terminal is smaller than the screens need, showing a
  // notice; keys typed meanwhile are dropped, since the screen they answer
  // is not visible, except F1, which ends the system (EndedOnSizeNotice).
  void WaitUntilLargeEnough();
  bool LargeEnough() const;
  void Paint();
  unsigned long CellAttributes(const Cell& cell);

  TerminalSettings settings_;
  struct screen* term_ = nullptr;
  bool handedOver_ = false;
  bool colour_ = false;
  bool blink_ = false;
  bool fullRepaint_ = true;
  // ncurses colour pair of each foreground/background pair, 0 while unused.
  std::array<short, 64> pairs_{};
  short nextPair_ = 1;
};

}  // namespace platform
