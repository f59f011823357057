/*
 * Runs a child program on a pseudo-terminal and mirrors what it writes in a libvterm screen that
 * the waits and cell readers inspect. Output takes one path: Pump reads the master side, keeps the
 * raw bytes in output_ and feeds them to the emulator, whose callbacks update the cursor and
 * alternate screen flags. Nothing runs in the background, so the screen and the exit status move
 * on only inside a method that pumps or reaps. The RunProgram functions at the end use a plain
 * fork and wait, with no terminal.
 */
#include "tests/e2e/pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// The environment of a child: ours, with TERM replaced and without LINES and
// COLUMNS, which would override the terminal's real size, and without the
// terminal settings of the system, so that a test sees them as shipped
// unless its options set them.
std::vector<std::string> ChildEnvironment(const PtyOptions& options) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    // The "=" belongs to each prefix, so a longer name such as TERMINFO is still passed on.
    if (entry.starts_with("TERM=") || entry.starts_with("LINES=") ||
        entry.starts_with("COLUMNS=") || entry.starts_with("EMBERLINK_24ROWS=") ||
        entry.starts_with("EMBERLINK_NOTICE_F1=") || entry.starts_with("EMBERLINK_KEYLINE=") ||
        entry.starts_with("EMBERLINK_BELL=")) {
      continue;
    }
    env.emplace_back(entry);
  }
  if (!options.term.empty()) env.push_back("TERM=" + options.term);
  for (const std::string& e : options.env) env.push_back(e);
  return env;
}

// Builds the null-terminated array that exec takes. The pointers borrow the buffers of strings, so
// that vector must outlive the result and must not grow or change afterwards.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Follows the shell's convention: exit(3) gives 3, a death by SIGKILL (9) gives 128 + 9 = 137.
int StatusOf(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return -1;
}

}  // namespace

// libvterm calls plain C functions, so these are static and get the PtyScreen back through the
// user pointer given at registration.
struct PtyCallbacks {
  static int TermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtyScreen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) {
      const bool on = value->boolean != 0;
      // Only a change from on to off counts: the sequence on, off, off adds one.
      if (self->altScreen_ && !on) ++self->altScreenExits_;
      self->altScreen_ = on;
    }
    return 1;
  }
  // Answers of the terminal to the program's queries go back to its input.
  static void Output(const char* bytes, std::size_t len, void* user) {
    auto* self = static_cast<PtyScreen*>(user);
    // master_ is -1 before the terminal is opened and after HangUp; an answer is then dropped.
    if (self->master_ >= 0) {
      ssize_t ignored = ::write(self->master_, bytes, len);
      (void)ignored;
    }
  }
};

namespace {

// The entries go by position, and the fourth is the one for terminal properties. libvterm keeps
// the pointer, not a copy, so the table needs static lifetime.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, &PtyCallbacks::TermProp, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

std::filesystem::path BinDir() {
  const char* dir = std::getenv("EMBERLINK_BIN");
  return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

// The emulator is set up before the terminal is opened, so after a failed openpty or fork the
// screen can still be read as blank, while pid_ stays -1 and Started() is false.
PtyScreen::PtyScreen(const std::filesystem::path& program, const std::filesystem::path& dir,
                     PtyOptions options)
    : rows_(options.rows), cols_(options.cols) {
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &PtyCallbacks::Output, this);
  screen_ = vterm_obtain_screen(vt_);
  // Without its second buffer libvterm turns down the switch to the alternate screen, and
  // altScreen_ would never become true.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_reset(screen_, 1);

  // The size is given as the terminal is opened, so the program finds it on its very first query.
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  ::tcgetattr(slave_, &initialModes_);

  // Everything the child needs is prepared before fork.
  std::vector<std::string> argStrings{program.filename().string()};
  for (const std::string& a : options.args) argStrings.push_back(a);
  // Pointers are taken only after the last push_back, since a growing vector moves its strings.
  // argv[0] is the bare file name; execve gets the whole path.
  std::vector<char*> argv = Pointers(argStrings);
  std::vector<std::string> envStrings = ChildEnvironment(options);
  std::vector<char*> envp = Pointers(envStrings);
  // The child changes directory before execve, so a relative program path is looked up from dir.
  const std::string path = program.string();
  const std::string cwd = dir.string();

  const pid_t pid = ::fork();
  if (pid < 0) return;
  // From here the child leaves only through execve or _exit, which skips the exit handlers and
  // stream buffers inherited from the test. Status 126 means the terminal or directory could not
  // be set up, 127 that execve failed; Started() is true in both cases.
  if (pid == 0) {
    ::close(master_);
    // login_tty makes the terminal the child's controlling terminal and its
    // standard input, output and error.
    if (::login_tty(slave_) != 0) ::_exit(126);
    // A failure leaves the default: the child ends on a hang-up, which the test sees.
    if (options.ignoreHangup) static_cast<void>(::signal(SIGHUP, SIG_IGN));
    // Only the terminal reaches the program: a descriptor it finds open
    // beyond 0, 1, 2 was opened by the system itself.
    ::close_range(3, ~0U, 0);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execve(path.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  pid_ = pid;
}

PtyScreen::~PtyScreen() {
  // Once status_ is set the child has been reaped and its number may belong to another process, so
  // it must not be signalled. The wait after the kill keeps a zombie from staying behind.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    int wstatus = 0;
    ::waitpid(pid_, &wstatus, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  // Cleared before the emulator is freed, so that the Output callback can find no closed
  // descriptor to write to.
  master_ = -1;
  if (vt_ != nullptr) vterm_free(vt_);
}

// A write may take only part of the bytes: if 5 of 12 go through, the next turn sends the other 7.
// On an error, as after HangUp, the rest is dropped without a report.
void PtyScreen::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(master_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Only the first poll waits; after that the loop drains what is already there. False means that no
// byte was read.
bool PtyScreen::Pump(std::chrono::milliseconds wait) {
  if (master_ < 0) {
    // Hung up: nothing more can come, but the waits still pace themselves.
    std::this_thread::sleep_for(wait);
    return false;
  }
  pollfd p{master_, POLLIN, 0};
  const int ready = ::poll(&p, 1, static_cast<int>(wait.count()));
  if (ready <= 0 || (p.revents & POLLIN) == 0) return false;
  bool any = false;
  char buf[4096];
  for (;;) {
    const ssize_t got = ::read(master_, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    any = true;
    output_.append(buf, static_cast<std::size_t>(got));
    // The emulator keeps its parser state between calls, so an escape sequence cut in two by the
    // buffer's end is still understood.
    vterm_input_write(vt_, buf, static_cast<std::size_t>(got));
    // The master is a blocking descriptor: without this poll the next read would hang as soon as
    // the output is drained.
    pollfd more{master_, POLLIN, 0};
    if (::poll(&more, 1, 0) <= 0 || (more.revents & POLLIN) == 0) break;
  }
  vterm_screen_flush_damage(screen_);
  return any;
}

// This object holds slave_ open, so the child's end does not show as a hang-up on the master and
// has to be asked for. WNOHANG returns 0 while the child runs, which leaves status_ empty.
void PtyScreen::ReapChild() {
  if (pid_ <= 0 || status_) return;
  int wstatus = 0;
  if (::waitpid(pid_, &wstatus, WNOHANG) == pid_) status_ = StatusOf(wstatus);
}

// Ends at the first interval of length quiet without output. With 300 ms, a program writing every
// 200 ms would keep it going, hence the limit of 5 s.
void PtyScreen::Settle(std::chrono::milliseconds quiet) {
  const auto deadline = Clock::now() + 5s;
  while (Pump(quiet) && Clock::now() < deadline) {
  }
}

::testing::AssertionResult PtyScreen::Timeout(std::string_view what) {
  // Dump reads nothing new, so the message shows the screen as it stood after the last Pump.
  return ::testing::AssertionFailure()
         << "timed out waiting for " << what << "; the screen shows:\n"
         << Dump();
}

::testing::AssertionResult PtyScreen::WaitFor(int row, int col, std::string_view text,
                                              std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Output that has already arrived is taken in before the check, and the check comes before the
    // deadline, so even a timeout of zero looks once.
    Pump(0ms);
    // One byte of text is compared with one cell, so text must be ASCII. It does not wrap here:
    // cells past the margin read as blanks.
    if (Text(row, col, static_cast<int>(text.size())) == text) {
      return ::testing::AssertionSuccess();
    }
    if (Clock::now() >= deadline) {
      return Timeout("\"" + std::string(text) + "\" at row " + std::to_string(row) + ", column " +
                     std::to_string(col));
    }
    Pump(20ms);
  }
}

::testing::AssertionResult PtyScreen::WaitForText(std::string_view text,
                                                  std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    Pump(0ms);
    // The rows joined, so that a line wrapped at the right margin is found.
    std::string all;
    // Rows keep their trailing blanks, so offsets stay regular: with 80 columns, text from column
    // 78 of row 1 fills offsets 77 to 79 and goes on at 80, column 1 of row 2.
    for (int r = 1; r <= rows_; ++r) all += Row(r);
    if (all.find(text) != std::string::npos) return ::testing::AssertionSuccess();
    if (Clock::now() >= deadline) return Timeout("\"" + std::string(text) + "\"");
    Pump(20ms);
  }
}

::testing::AssertionResult PtyScreen::WaitForCursor(int row, int col, std::optional<bool> visible,
                                                    std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // While a screen is drawn the cursor passes through many places, so it is judged only after 20
    // ms of silence. Settle also paces this loop, and under steady output it can carry the wait
    // past its timeout.
    Settle(20ms);
    if (CursorRow() == row && CursorCol() == col && (!visible || *visible == cursorVisible_)) {
      return ::testing::AssertionSuccess();
    }
    if (Clock::now() >= deadline) {
      return Timeout("the cursor at row " + std::to_string(row) + ", column " +
                     std::to_string(col) +
                     (visible ? (*visible ? " (visible)" : " (hidden)") : std::string()) +
                     "; it stands at row " + std::to_string(CursorRow()) + ", column " +
                     std::to_string(CursorCol()) + (cursorVisible_ ? " (visible)" : " (hidden)"));
    }
  }
}

::testing::AssertionResult PtyScreen::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Reading must go on during the wait: a program whose output fills the terminal's buffer would
    // block in its write and never end.
    Pump(0ms);
    ReapChild();
    if (status_) {
      // What the program wrote last (the terminal restored, a message).
      Settle(100ms);
      return ::testing::AssertionSuccess();
    }
    if (Clock::now() >= deadline) return Timeout("the program to end");
    Pump(20ms);
  }
}

// Returns exactly length characters for a positive length: Text(1, 79, 4) on 80 columns gives two
// cells and two blanks.
std::string PtyScreen::Text(int row, int col, int length) {
  std::string out;
  for (int c = col; c < col + length; ++c) out += Cell(row, c).ch;
  return out;
}

std::string PtyScreen::Row(int row) { return Text(row, 1, cols_); }

CellView PtyScreen::Cell(int row, int col) {
  CellView view;
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return view;
  VTermScreenCell cell{};
  // libvterm counts from 0, so row 1, column 1 is its cell 0, 0.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  const std::uint32_t ch = cell.chars[0];
  // An empty cell holds 0 and reads as a blank. A character beyond ASCII, such as 0x2500, becomes
  // \x7f, so each cell stays one char and cannot pass for printable text.
  view.ch = ch == 0 ? ' ' : (ch < 128 ? static_cast<char>(ch) : '\x7f');
  view.bold = cell.attrs.bold != 0;
  view.blink = cell.attrs.blink != 0;
  view.reverse = cell.attrs.reverse != 0;
  // The default is tested first because libvterm keeps it as a flag beside an indexed or direct
  // value, which would otherwise be reported as if the program had set it.
  auto colour = [](const VTermColor& c, bool isDefault) {
    if (isDefault) return -1;
    if (VTERM_COLOR_IS_INDEXED(&c)) return static_cast<int>(c.indexed.idx);
    return -2;  // a direct colour, which the system never sets
  };
  view.fg = colour(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
  view.bg = colour(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
  return view;
}

std::string PtyScreen::Dump() {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    std::string line = Row(r);
    // On a blank row find_last_not_of returns npos, and npos + 1 is 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += std::to_string(r / 10) + std::to_string(r % 10) + "|" + line + "\n";
  }
  return out;
}

int PtyScreen::CursorRow() {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int PtyScreen::CursorCol() {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

// Asks through slave_, which the child's end does not close. If the terminal was never opened, the
// result is all zero.
termios PtyScreen::Modes() const {
  termios t{};
  if (slave_ >= 0) ::tcgetattr(slave_, &t);
  return t;
}

::testing::AssertionResult PtyScreen::TerminalRestored() {
  // The program's last bytes may hold the sequences that restore the screen, so they are read
  // before the flags are judged.
  Pump(0ms);
  const termios now = Modes();
  const termios& then = initialModes_;
  auto failure = ::testing::AssertionFailure();
  // The checks do not stop at the first difference, so one failure lists them together.
  bool ok = true;
  if (altScreen_) {
    ok = false;
    failure << "the terminal still shows the program screen (alternate screen); ";
  }
  if (!cursorVisible_) {
    ok = false;
    failure << "the cursor is still hidden; ";
  }
  // Of the control characters only VMIN and VTIME are compared, the two that govern how a raw read
  // returns.
  if (now.c_lflag != then.c_lflag || now.c_iflag != then.c_iflag || now.c_oflag != then.c_oflag ||
      now.c_cflag != then.c_cflag || now.c_cc[VMIN] != then.c_cc[VMIN] ||
      now.c_cc[VTIME] != then.c_cc[VTIME]) {
    ok = false;
    failure << "the line modes differ from the ones before (lflag " << std::hex << then.c_lflag
            << " -> " << now.c_lflag << ", iflag " << then.c_iflag << " -> " << now.c_iflag
            << ", oflag " << then.c_oflag << " -> " << now.c_oflag << std::dec << "); ";
  }
  if (ok) return ::testing::AssertionSuccess();
  return failure << "the screen shows:\n" << Dump();
}

void PtyScreen::Resize(int rows, int cols) {
  // Three sizes must stay equal: rows_ and cols_, which bound Cell and Row, the emulator's, and
  // the kernel's, which the program queries.
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

// The stop applies to the terminal itself, not to this descriptor, so it also holds the child's
// writes.
void PtyScreen::HoldOutput() { ::tcflow(slave_, TCOOFF); }

void PtyScreen::ReleaseOutput() { ::tcflow(slave_, TCOON); }

::testing::AssertionResult PtyScreen::WaitForHeldWrite(std::chrono::milliseconds timeout) {
  // The system call the program is in: its number comes first.
  const std::string path = "/proc/" + std::to_string(pid_) + "/syscall";
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    std::ifstream in(path);
    long number = -1;
    // For a process that is on the CPU the file says "running" instead of a number; the extraction
    // then fails and the loop tries again.
    if (in >> number && number == SYS_write) return ::testing::AssertionSuccess();
    if (Clock::now() >= deadline) return Timeout("the program to write to the held output");
    std::this_thread::sleep_for(5ms);
  }
}

void PtyScreen::HangUp() {
  // The child closed its copy of the master, so this close hangs the terminal up. The -1 then
  // turns later calls of Pump into plain sleeps.
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

// -1 stands for a failed fork or wait only. A program that cannot be executed gives 127, a failed
// redirection or directory change 126.
int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& dir) {
  std::vector<std::string> argStrings{program.filename().string()};
  for (const std::string& a : args) argStrings.push_back(a);
  std::vector<char*> argv = Pointers(argStrings);
  const std::string path = program.string();
  const std::string cwd = dir.string();
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // A program that reads its input gets end of file at once instead of waiting for the test's
    // own input.
    const int null = ::open("/dev/null", O_RDONLY);
    if (null < 0 || ::dup2(null, STDIN_FILENO) < 0) ::_exit(126);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return StatusOf(wstatus);
}

int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& dir, std::string& output) {
  // Cleared first, so an early return leaves no text of a former run.
  output.clear();
  std::vector<std::string> argStrings{program.filename().string()};
  for (const std::string& a : args) argStrings.push_back(a);
  std::vector<char*> argv = Pointers(argStrings);
  const std::string path = program.string();
  const std::string cwd = dir.string();
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return -1;
  }
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    if (null < 0 || ::dup2(null, STDIN_FILENO) < 0) ::_exit(126);
    if (::dup2(pipeFds[1], STDOUT_FILENO) < 0 || ::dup2(pipeFds[1], STDERR_FILENO) < 0) {
      ::_exit(126);
    }
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  char buffer[4096];
  // The pipe is emptied before the wait, since a program that writes more than it holds would
  // block and never end. End of file comes only when no write end is open, which is why the parent
  // has closed its own.
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    // errno counts only after a negative result; an interrupted read is repeated, while end of
    // file or another error ends the loop.
    if (n > 0) {
      output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(pipeFds[0]);
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return StatusOf(wstatus);
}

}  // namespace e2e
