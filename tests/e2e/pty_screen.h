// Runs a real program in a pseudo-terminal and reads its screen through a
// terminal emulator (libvterm), the way a user's terminal would show it.
//
// Keys are sent as a terminal sends them ("\r" for Enter, "\x7f" for
// Backspace, "\x1bOP" for F1, ...). Every wait polls the terminal's output
// until the expected state shows or a timeout passes; a failed wait reports
// the screen as it was.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

using namespace std::chrono_literals;

// How long a wait lasts before it fails. Generous, because a machine busy with
// builds and parallel tests, with the sanitizers on, can take seconds to start
// a program; a wait that succeeds returns as soon as the state shows.
inline constexpr std::chrono::milliseconds kWait = 30s;

// The directory of the programs under test: $EMBERLINK_BIN (build/bin).
// Empty when the variable is not set.
std::filesystem::path BinDir();

// What a screen cell shows. Colours are palette numbers 0..255 as the
// program set them, or -1 for the terminal's default colour.
struct CellView {
  char ch = ' ';
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  int fg = -1;
  int bg = -1;
};

struct PtyOptions {
  std::vector<std::string> args;  // arguments after the program name
  std::string term = "xterm";     // TERM of the child; "" leaves it unset
  std::vector<std::string> env;   // more NAME=value entries for the child
  int rows = 25;
  int cols = 80;
  bool ignoreHangup = false;  // the child starts with SIGHUP ignored (nohup)
};

class PtyScreen {
 public:
  // Starts program with dir as its working directory. Check Started().
  PtyScreen(const std::filesystem::path& program, const std::filesystem::path& dir,
            PtyOptions options = {});
  ~PtyScreen();
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  bool Started() const { return pid_ > 0; }

  // Writes bytes to the terminal's input, as typed.
  void Send(std::string_view bytes);

  // Waits until text stands at row, col (both from 1).
  ::testing::AssertionResult WaitFor(int row, int col, std::string_view text,
                                     std::chrono::milliseconds timeout = kWait);
  // Waits until text stands anywhere on the screen (also wrapped from one
  // row to the next).
  ::testing::AssertionResult WaitForText(std::string_view text,
                                         std::chrono::milliseconds timeout = kWait);
  // Waits until the cursor stands at row, col (and is visible or hidden, if
  // given) with no output coming for a moment: the program waits for a key
  // there.
  ::testing::AssertionResult WaitForCursor(int row, int col,
                                           std::optional<bool> visible = std::nullopt,
                                           std::chrono::milliseconds timeout = kWait);
  // Waits until the program has ended; its exit status is in ExitStatus().
  ::testing::AssertionResult WaitForExit(std::chrono::milliseconds timeout = kWait);
  // Reads output until none comes for quiet (at most a few seconds): for
  // checks that something does not happen.
  void Settle(std::chrono::milliseconds quiet = 300ms);

  // The screen as it is now (after reading the output that has arrived).
  std::string Row(int row);
  std::string Text(int row, int col, int length);
  CellView Cell(int row, int col);
  std::string Dump();
  int CursorRow();
  int CursorCol();
  bool CursorVisible() const { return cursorVisible_; }
  bool AltScreen() const { return altScreen_; }
  // How often the terminal switched from the program screen back to the
  // normal screen: once at the end of a session, never in between.
  int AltScreenExits() const { return altScreenExits_; }
  // Every byte the program wrote to the terminal.
  const std::string& Output() const { return output_; }

  // The exit status: the code passed to exit, or 128 + the signal number.
  std::optional<int> ExitStatus() const { return status_; }
  // The terminal line modes now and when the terminal was opened.
  termios Modes() const;
  const termios& InitialModes() const { return initialModes_; }
  // The program gave the terminal back as it found it: normal screen, cursor
  // visible, line modes as before.
  ::testing::AssertionResult TerminalRestored();

  // Changes the terminal's size; the program receives SIGWINCH.
  void Resize(int rows, int cols);

  // Stops the terminal's output (as XOFF does): a write of the program blocks
  // until ReleaseOutput. For what happens while a screen is being written.
  void HoldOutput();
  void ReleaseOutput();
  // Waits until the program is blocked writing to the held output.
  ::testing::AssertionResult WaitForHeldWrite(std::chrono::milliseconds timeout = kWait);

  // Closes the terminal, as when the user's terminal window is closed.
  void HangUp();

 private:
  // Reads available output for at most wait; returns true if any arrived.
  bool Pump(std::chrono::milliseconds wait);
  void ReapChild();
  ::testing::AssertionResult Timeout(std::string_view what);

  friend struct PtyCallbacks;

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;  // kept open so the line modes can be read after the end
  int rows_ = 25;
  int cols_ = 80;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  int altScreenExits_ = 0;
  std::string output_;
  std::optional<int> status_;
  termios initialModes_{};
};

// Runs program in dir to its end, without a terminal (standard input is
// /dev/null), and returns its exit status, or -1 when it could not be run.
int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& dir);

// The same, with what the program wrote to its standard output and standard
// error (both into one text, in the order written) in output.
int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& dir, std::string& output);

}  // namespace e2e
