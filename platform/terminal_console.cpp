#include "platform/terminal_console.h"

#include <curses.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/key_decoder.h"

namespace platform {

namespace {

// How long ncurses waits after an Escape for the rest of an escape sequence.
constexpr int kEscapeDelayMs = 25;

// The old console's colour numbers 0..7 in ncurses' numbering (the two
// disagree on blue/red and cyan/yellow).
constexpr std::array<short, 8> kCursesColour = {
    COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};

// The terminal's string capability name, or null when it has none.
const char* Capability(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr says "not a string capability" with the pointer value -1.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const char* const notAString = reinterpret_cast<const char*>(-1);
  return value == notAString || (value != nullptr && *value == 0) ? nullptr : value;
}

// The notice shown on a terminal that is too small for the screens.
std::array<std::string, 4> TooSmallNotice(const TerminalSettings& settings) {
  return {
      "EMBERLINK II needs a screen of at least",
      "80 columns by " + std::to_string(settings.MinRows()) + " rows.",
      "Please make the window larger.",
      settings.noticeF1 ? "Press F1 (or Ctrl+A) to end EMBERLINK II." : "",
  };
}

bool SettingOn(const char* value) {
  if (value == nullptr) return true;
  std::string v(value);
  for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return !(v == "0" || v == "no" || v == "off" || v == "false");
}

// One key from ncurses, or KEY_RESIZE when the window changed its size.
//
// ncurses learns of a new size through SIGWINCH, but looks at it only when a
// read of the terminal is interrupted by the signal, when it finds no key in
// a read that does not wait, or when the screen is refreshed. A blocking read
// would miss a resize that comes after the last refresh and before the read
// begins (while the screen is still being written, say): the program would go
// on showing the old screen until the next key. So ncurses only ever reads
// what is there, and the wait for input happens here in ppoll, which lets
// SIGWINCH through only while it waits: a resize before the wait is found by
// the next read, one during the wait ends it.
//
// A read that fails because the terminal is gone (hung up, closed) ends the
// program; waiting on would spin forever.
int NextCode() {
  sigset_t winch;
  sigemptyset(&winch);
  sigaddset(&winch, SIGWINCH);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &winch, &before);
  struct RestoreMask {
    const sigset_t& mask;
    ~RestoreMask() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restore{before};
  sigset_t whileWaiting = before;
  sigdelset(&whileWaiting, SIGWINCH);

  bool hungUp = false;
  for (;;) {
    errno = 0;
    const int code = getch();
    if (code != ERR) return code;
    if (hungUp || (errno != 0 && errno != EINTR && errno != EAGAIN)) {
      throw std::runtime_error("the terminal cannot be read any more");
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::ppoll(&input, 1, nullptr, &whileWaiting) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("the terminal cannot be read any more");
    }
    hungUp = (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }
}

}  // namespace

TerminalSettings ReadTerminalSettings(const char* (*get)(const char*)) {
  TerminalSettings settings;
  settings.rows24 = SettingOn(get("EMBERLINK_24ROWS"));
  settings.noticeF1 = SettingOn(get("EMBERLINK_NOTICE_F1"));
  settings.keyLine = SettingOn(get("EMBERLINK_KEYLINE"));
  settings.bell = SettingOn(get("EMBERLINK_BELL"));
  return settings;
}

TerminalSettings TerminalSettingsFromEnvironment() {
  return ReadTerminalSettings([](const char* name) -> const char* { return std::getenv(name); });
}

std::unique_ptr<TerminalConsole> TerminalConsole::Open(std::string& error,
                                                       TerminalSettings settings) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  const char* name = std::getenv("TERM");
  const std::string type =
      name ? "\"" + std::string(name) + "\"" : std::string("(TERM is not set)");
  // The size comes from the terminal itself, also where LINES and COLUMNS
  // were exported before the window changed.
  use_tioctl(TRUE);
  SCREEN* term = newterm(nullptr, stdout, stdin);
  if (term == nullptr) {
    error = "terminal type " + type + " is not known";
    return nullptr;
  }
  std::unique_ptr<TerminalConsole> console(new TerminalConsole);
  console->settings_ = settings;
  console->term_ = term;
  set_term(term);
  if (Capability("cup") == nullptr) {
    console->Close();
    error = "terminal type " + type + " cannot place the cursor";
    return nullptr;
  }
  set_escdelay(kEscapeDelayMs);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // Reads of keys never block inside ncurses: NextCode waits for them.
  nodelay(stdscr, TRUE);
  // Paint every screen completely even while keys are waiting: users type
  // ahead, and a half-painted screen would show them the wrong fields.
  typeahead(-1);
  for (const KeySequence& s : ExtraKeySequences()) {
    const std::string bytes(s.bytes);
    if (key_defined(bytes.c_str()) == 0) define_key(bytes.c_str(), s.code);
  }
  if (has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS >= 2) {
    console->colour_ = true;
  }
  console->blink_ = (termattrs() & A_BLINK) != 0;
  return console;
}

TerminalConsole::~TerminalConsole() { Close(); }

unsigned long TerminalConsole::CellAttributes(const Cell& cell) {
  const int fg = cell.fg & 7;
  const int bg = cell.bg & 7;
  const bool bright = (cell.fg & 8) != 0;
  const bool blinking = (cell.fg & kBlink) != 0;
  unsigned long attrs = A_NORMAL;
  if (bright) attrs |= A_BOLD;
  if (blinking && blink_) attrs |= A_BLINK;
  if (colour_) {
    short& pair = pairs_[static_cast<std::size_t>(fg) * 8 + static_cast<std::size_t>(bg)];
    if (pair == 0 && nextPair_ < COLOR_PAIRS) {
      if (init_pair(nextPair_, kCursesColour[fg], kCursesColour[bg]) == OK) pair = nextPair_++;
    }
    attrs |= COLOR_PAIR(pair);
  } else if (bg != 0 || (blinking && !blink_)) {
    // Without colours a light background is shown in reverse video, and so
    // is blinking text where the terminal cannot blink: prompts and alarms
    // stay distinguishable from normal text.
    attrs |= A_REVERSE;
  }
  return attrs;
}

void TerminalConsole::Paint() {
  if (fullRepaint_) {
    erase();
    clearok(stdscr, TRUE);
    fullRepaint_ = false;
  }
  std::array<chtype, kCols> line{};
  // Row 25 holds the progress line of a long step, or else the key line,
  // where the terminal has it; the screens never draw there. On a terminal
  // of 24 rows it is not shown.
  const bool keyLine = settings_.keyLine && !keyLine_.empty();
  const int rows = std::min(kRows, LINES);
  for (int r = 1; r <= rows; ++r) {
    if (r == kRows && (!status_.empty() || keyLine)) {
      const std::string& text = status_.empty() ? keyLine_ : status_;
      const chtype dim = status_.empty() ? A_DIM : A_NORMAL;
      line.fill(static_cast<chtype>(' ') | dim | CellAttributes(Cell{}));
      for (std::size_t c = 0; c < text.size() && c < line.size(); ++c) {
        line[c] =
            static_cast<chtype>(static_cast<unsigned char>(text[c])) | dim | CellAttributes(Cell{});
      }
      mvaddchnstr(r - 1, 0, line.data(), kCols);
      continue;
    }
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = screen_.At(r, c);
      // Text in its own background colour (the hidden echo of access codes)
      // is sent as blanks: it cannot be seen on the old screen, and here it
      // does not reach the terminal at all.
      const bool invisible = (cell.fg & 15) == (cell.bg & 7);
      const char ch = invisible ? ' ' : Displayable(cell.ch);
      line[static_cast<std::size_t>(c - 1)] =
          static_cast<chtype>(static_cast<unsigned char>(ch)) | CellAttributes(cell);
    }
    // Writes the row without moving the cursor, so the last cell of the
    // screen does not scroll it.
    mvaddchnstr(r - 1, 0, line.data(), kCols);
  }
  move(std::min(screen_.CursorRow(), rows) - 1, screen_.CursorCol() - 1);
  curs_set(screen_.CursorVisible() ? 1 : 0);
  refresh();
}

bool TerminalConsole::LargeEnough() const { return LINES >= settings_.MinRows() && COLS >= kCols; }

void TerminalConsole::WaitUntilLargeEnough() {
  const auto notice = TooSmallNotice(settings_);
  while (!LargeEnough()) {
    erase();
    curs_set(0);
    for (int i = 0; i < static_cast<int>(notice.size()) && i < LINES; ++i) {
      const std::string& text = notice[static_cast<std::size_t>(i)];
      mvaddnstr(i, 0, text.data(), std::min(static_cast<int>(text.size()), COLS));
    }
    refresh();
    const int code = NextCode();
    if (code == KEY_RESIZE) {
      fullRepaint_ = true;
      continue;
    }
    if (settings_.noticeF1) {
      const auto key = DecodeKey(code);
      if (key && *key == Key{1, 0}) throw EndedOnSizeNotice();
    }
  }
}

void TerminalConsole::Refresh() {
  if (term_ == nullptr || handedOver_) return;
  WaitUntilLargeEnough();
  Paint();
}

void TerminalConsole::Show() {
  if (term_ == nullptr || handedOver_ || !LargeEnough()) return;
  Paint();
}

Key TerminalConsole::ReadKey() {
  for (;;) {
    Refresh();
    const int code = NextCode();
    if (code == KEY_RESIZE) {
      fullRepaint_ = true;
      continue;
    }
    if (const auto key = DecodeKey(code)) return *key;
  }
}

void TerminalConsole::Pause(std::chrono::milliseconds length) {
  Refresh();
  std::this_thread::sleep_for(length);
}

void TerminalConsole::Bell() {
  BufferedConsole::Bell();
  if (term_ == nullptr || handedOver_ || !settings_.bell) return;
  beep();
}

void TerminalConsole::HandOver() {
  if (term_ == nullptr || handedOver_) return;
  Refresh();
  // The next program's ncurses takes the cursor to be visible, and a
  // terminal that saves the cursor state when the next program enters the
  // program screen would hand the hidden cursor back to the shell at the end.
  curs_set(1);
  std::fflush(stdout);
  reset_shell_mode();
  std::fflush(stdout);
  handedOver_ = true;
}

void TerminalConsole::TakeBack() {
  if (term_ == nullptr || !handedOver_) return;
  reset_prog_mode();
  handedOver_ = false;
  fullRepaint_ = true;
}

void TerminalConsole::Close() {
  if (term_ == nullptr) return;
  if (handedOver_) reset_prog_mode();
  // A terminal without a screen of its own for programs keeps the last
  // screen under the shell's prompt unless it is cleared.
  const bool ownScreen = Capability("rmcup") != nullptr;
  curs_set(1);
  endwin();
  if (const char* clear = Capability("clear"); !ownScreen && clear != nullptr) putp(clear);
  std::fflush(stdout);
  delscreen(term_);
  term_ = nullptr;
  handedOver_ = false;
}

}  // namespace platform
