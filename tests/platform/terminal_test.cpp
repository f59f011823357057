// The terminal backend and the launcher on a real pseudo-terminal: this test
// binary, copied under the names INCIDENT and APPMENU, runs the two small
// programs of main.cpp through platform::Launch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/terminal_console.h"
#include "tests/e2e/pty_screen.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::PtyScreen;
using namespace std::chrono_literals;
using testsupport::TempDir;

class TerminalTest : public ::testing::Test {
 protected:
  // The programs run in a data directory: one with the security master and
  // the control record.
  TerminalTest() {
    data_.Write("MST0400.DAT", "");
    data_.Write("EOD04.DAT", "");
  }

  // Puts this binary into the program directory under name.
  void Install(const std::string& name) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path target = bin_.path() / name;
    std::error_code ec;
    fs::create_hard_link(self, target, ec);
    if (ec) fs::copy_file(self, target);
  }

  std::unique_ptr<PtyScreen> Start(e2e::PtyOptions options = {}) {
    auto pty = std::make_unique<PtyScreen>(bin_.path() / "INCIDENT", data_.path(), options);
    EXPECT_TRUE(pty->Started());
    return pty;
  }

  // Starts the exerciser and waits for its screen.
  std::unique_ptr<PtyScreen> StartShown() {
    auto pty = Start();
    EXPECT_TRUE(pty->WaitFor(25, 71, "LAST CELL!"));
    return pty;
  }

  TempDir bin_;
  TempDir data_;
};

TEST_F(TerminalTest, ShowsTheScreenCellsWithTheirColours) {
  Install("INCIDENT");
  auto pty = StartShown();
  EXPECT_EQ(pty->Row(1).substr(0, 14), "TERMINAL TEST ") << "the last cell must not scroll";

  // Normal text: white on black.
  const e2e::CellView normal = pty->Cell(1, 1);
  EXPECT_EQ(normal.fg, 7);
  EXPECT_EQ(normal.bg, 0);
  EXPECT_FALSE(normal.blink);

  // Prompts and alarms: blinking black on white.
  EXPECT_EQ(pty->Text(2, 29, 23), "   INVALID SECURITY    ");
  for (int col : {29, 32, 51}) {
    const e2e::CellView alarm = pty->Cell(2, col);
    EXPECT_TRUE(alarm.blink) << "column " << col;
    EXPECT_EQ(alarm.fg, 0) << "column " << col;
    EXPECT_EQ(alarm.bg, 7) << "column " << col;
  }
  EXPECT_FALSE(pty->Cell(2, 52).blink);

  // Black on black is not merely invisible: the text never reaches the
  // terminal.
  EXPECT_EQ(pty->Text(3, 1, 6), "      ");
  EXPECT_EQ(pty->Output().find("SECRET"), std::string::npos);

  // Control characters from the data are shown as placeholders and do not
  // act on the terminal (the screen was not cleared by "ESC [2J").
  EXPECT_EQ(pty->Text(4, 1, 9), "A?[2J?B?C");
  EXPECT_EQ(pty->Output().find('\x07'), std::string::npos);
  EXPECT_EQ(pty->Output().find('\x9b'), std::string::npos);

  // The data directory is the current directory.
  EXPECT_EQ(pty->Row(7).substr(0, fs::canonical(data_.path()).string().size()),
            fs::canonical(data_.path()).string());

  EXPECT_TRUE(pty->AltScreen());
  EXPECT_TRUE(pty->CursorVisible());
  EXPECT_EQ(pty->CursorRow(), 10);
  EXPECT_EQ(pty->CursorCol(), 40);
  pty->Send("h");
  ASSERT_TRUE(pty->WaitFor(6, 1, "#1 104 0"));
  pty->Settle(100ms);
  EXPECT_FALSE(pty->CursorVisible());
}

struct TypedKey {
  const char* name;
  const char* bytes;  // what the terminal sends
  int code;
  int scan;
};

// Keys as xterm, vt220, rxvt and the Linux console send them.
const TypedKey kTypedKeys[] = {
    {"F1 xterm", "\x1bOP", 1, 0},
    {"F1 vt220", "\x1b[11~", 1, 0},
    {"F1 linux", "\x1b[[A", 1, 0},
    {"F2 xterm", "\x1bOQ", 2, 0},
    {"F2 vt220", "\x1b[12~", 2, 0},
    {"F3 xterm", "\x1bOR", 3, 0},
    {"F3 vt220", "\x1b[13~", 3, 0},
    {"F4 xterm", "\x1bOS", 4, 0},
    {"F4 vt220", "\x1b[14~", 4, 0},
    {"F4 linux", "\x1b[[D", 4, 0},
    {"F5", "\x1b[15~", 6, 0},
    {"F5 linux", "\x1b[[E", 6, 0},
    {"F6", "\x1b[17~", 14, 0},
    {"F7", "\x1b[18~", 15, 0},
    {"F8", "\x1b[19~", 17, 0},
    {"F9", "\x1b[20~", 20, 0},
    {"F10", "\x1b[21~", 21, 0},
    {"Backspace 127", "\x7f", 8, 0},
    {"Backspace 8", "\x08", 8, 0},
    {"Enter", "\r", 13, 0},
    {"Ctrl+J", "\n", 13, 0},
    {"keypad Enter", "\x1bOM", 13, 0},
    {"Up application", "\x1bOA", 0, 72},
    {"Up normal", "\x1b[A", 0, 72},
    {"Left", "\x1bOD", 0, 75},
    {"Left normal", "\x1b[D", 0, 75},
    {"Right", "\x1bOC", 0, 77},
    {"Right normal", "\x1b[C", 0, 77},
    {"Down", "\x1bOB", 0, 80},
    {"Down normal", "\x1b[B", 0, 80},
    {"Ins", "\x1b[2~", 0, 82},
    {"Del", "\x1b[3~", 0, 83},
    {"Page Up", "\x1b[5~", 0, 73},
    {"Page Down", "\x1b[6~", 0, 81},
    {"Ctrl+A is F1", "\x01", 1, 0},
    {"Ctrl+C is a key", "\x03", 3, 0},
    {"Ctrl+Q is a key", "\x11", 17, 0},
    {"Ctrl+S is a key", "\x13", 19, 0},
    {"Ctrl+Z is a key", "\x1a", 26, 0},
    {"Ctrl+\\ is a key", "\x1c", 28, 0},
    {"Ctrl+W", "\x17", 23, 0},
    {"Tab", "\t", 9, 0},
    {"Escape alone", "\x1b", 27, 0},
    {"blank", " ", 32, 0},
    {"digit", "7", 55, 0},
    {"tilde", "~", 126, 0},
};

TEST_F(TerminalTest, DeliversKeysAsTheOldKeyboardDid) {
  Install("INCIDENT");
  auto pty = StartShown();
  int n = 0;
  for (const TypedKey& key : kTypedKeys) {
    pty->Send(key.bytes);
    ++n;
    const std::string shown = "#" + std::to_string(n) + " " + std::to_string(key.code) + " " +
                              std::to_string(key.scan) + " ";
    ASSERT_TRUE(pty->WaitFor(6, 1, shown)) << key.name;
  }
  // Keys the system has no use for deliver nothing: Home, End, F11, a
  // character outside ASCII. The next key is the next one counted.
  pty->Send(
      "\x1bOH\x1bOF\x1b[23~\xc3\xa9"
      "a");
  ++n;
  EXPECT_TRUE(pty->WaitFor(6, 1, "#" + std::to_string(n) + " 97 0 "));
}

// The comment editor's keys (Ins, Del, the four arrows and Tab) as each
// common terminal type sends them, with TERM set to that type: its terminfo
// entry names some of the sequences, the console teaches ncurses the rest.
// Where the terminfo entry switches the cursor keys to application mode
// (xterm, vt100, screen, tmux) they arrive as ESC O A and so on, but users
// meet the other form too (a terminal that ignores the switch, one left in
// the other mode); rxvt stays in normal mode, and there ESC O A is a
// modified arrow key, which the system has no use for.
TEST_F(TerminalTest, EditorKeysArriveFromEveryCommonTerminalType) {
  Install("INCIDENT");
  struct EditorKey {
    TypedKey key;
    bool application;  // the cursor keys' application form
  };
  const EditorKey editorKeys[] = {
      {{"Ins", "\x1b[2~", 0, 82}, false},  {{"Del", "\x1b[3~", 0, 83}, false},
      {{"Up", "\x1b[A", 0, 72}, false},    {{"Up application", "\x1bOA", 0, 72}, true},
      {{"Down", "\x1b[B", 0, 80}, false},  {{"Down application", "\x1bOB", 0, 80}, true},
      {{"Left", "\x1b[D", 0, 75}, false},  {{"Left application", "\x1bOD", 0, 75}, true},
      {{"Right", "\x1b[C", 0, 77}, false}, {{"Right application", "\x1bOC", 0, 77}, true},
      {{"Tab", "\t", 9, 0}, false},        {{"Backspace", "\x7f", 8, 0}, false},
  };
  struct Terminal {
    const char* term;
    bool application;
  };
  for (const Terminal& t :
       {Terminal{"xterm", true}, Terminal{"xterm-256color", true}, Terminal{"linux", true},
        Terminal{"vt220", true}, Terminal{"vt100", true}, Terminal{"screen", true},
        Terminal{"tmux-256color", true}, Terminal{"rxvt", false}}) {
    SCOPED_TRACE(t.term);
    e2e::PtyOptions options;
    options.term = t.term;
    auto pty = Start(options);
    ASSERT_TRUE(pty->WaitFor(25, 71, "LAST CELL!"));
    int n = 0;
    for (const EditorKey& k : editorKeys) {
      if (k.application && !t.application) continue;
      pty->Send(k.key.bytes);
      ++n;
      const std::string shown = "#" + std::to_string(n) + " " + std::to_string(k.key.code) + " " +
                                std::to_string(k.key.scan) + " ";
      ASSERT_TRUE(pty->WaitFor(6, 1, shown)) << k.key.name;
    }
    pty->Send("q");
    ASSERT_TRUE(pty->WaitForExit());
    EXPECT_EQ(pty->ExitStatus(), 0);
  }
}

TEST_F(TerminalTest, SignOffGivesTheTerminalBackAsItWas) {
  Install("INCIDENT");
  auto pty = StartShown();
  pty->Send("q");
  ASSERT_TRUE(pty->WaitForExit());
  EXPECT_EQ(pty->ExitStatus(), 0);
  EXPECT_TRUE(pty->TerminalRestored());
  EXPECT_EQ(pty->AltScreenExits(), 1);
}

TEST_F(TerminalTest, NextProgramContinuesOnTheSameScreen) {
  Install("INCIDENT");
  Install("APPMENU");
  auto pty = StartShown();
  // The first program hands over with its cursor hidden, as the title does.
  pty->Send("h");
  ASSERT_TRUE(pty->WaitFor(6, 1, "#1 104 0"));
  pty->Send("n");
  ASSERT_TRUE(pty->WaitFor(1, 1, "SECOND PROGRAM"));
  // Only the terminal and the lock of the data directory pass to the next
  // program: no data file, no other descriptor of the first program.
  EXPECT_TRUE(pty->WaitFor(2, 1, "FDS: LOCK. "));
  // The shell's screen never showed in between, and the first program's
  // screen is gone.
  EXPECT_EQ(pty->AltScreenExits(), 0);
  EXPECT_TRUE(pty->AltScreen());
  EXPECT_EQ(pty->Text(25, 71, 10), "          ");
  pty->Send("q");
  ASSERT_TRUE(pty->WaitForExit());
  EXPECT_EQ(pty->ExitStatus(), 0);
  EXPECT_TRUE(pty->TerminalRestored());
  EXPECT_EQ(pty->AltScreenExits(), 1);
}

// A program that cannot be started is said on the screen and the user is
// back on the main menu (here the second program, installed as APPMENU);
// only when the main menu itself cannot be started does the system end,
// with the terminal restored and the message printed.
TEST_F(TerminalTest, AProgramThatCannotStartLeadsBackToTheMainMenu) {
  Install("INCIDENT");
  Install("APPMENU");
  auto pty = StartShown();
  pty->Send("x");
  ASSERT_TRUE(
      pty->WaitFor(24, 1, "PROGRAM NOTAPROG IS NOT A PROGRAM OF THIS SYSTEM - PRESS ENTER"));
  EXPECT_EQ(pty->Text(1, 1, 13), "             ");  // nothing else on the screen
  pty->Send("a");                                   // only Enter goes on
  pty->Send("\r");
  ASSERT_TRUE(pty->WaitFor(1, 1, "SECOND PROGRAM"));
  EXPECT_TRUE(pty->WaitFor(2, 1, "FDS: LOCK. "));
  EXPECT_EQ(pty->AltScreenExits(), 0);
  pty->Send("q");
  ASSERT_TRUE(pty->WaitForExit());
  EXPECT_EQ(pty->ExitStatus(), 0);
}

TEST_F(TerminalTest, EndsWithAMessageWhenTheMainMenuCannotStart) {
  struct Failure {
    const char* name;
    const char* key;
    const char* screen;  // shown before the main menu is tried, or null
    const char* message;
  };
  const Failure cases[] = {
      {"the main menu missing", "n", nullptr, "INCIDENT: PROGRAM APPMENU IS NOT INSTALLED"},
      {"a name outside the system, then the main menu missing", "x",
       "PROGRAM NOTAPROG IS NOT A PROGRAM OF THIS SYSTEM - PRESS ENTER",
       "INCIDENT: PROGRAM APPMENU IS NOT INSTALLED"},
      {"the program stopped with an error", "e", nullptr, "INCIDENT: stopped: boom"},
  };
  Install("INCIDENT");
  for (const Failure& f : cases) {
    SCOPED_TRACE(f.name);
    auto pty = StartShown();
    pty->Send(f.key);
    if (f.screen != nullptr) {
      ASSERT_TRUE(pty->WaitFor(24, 1, f.screen));
      pty->Send("\r");
    }
    ASSERT_TRUE(pty->WaitForExit());
    EXPECT_EQ(pty->ExitStatus(), 1);
    EXPECT_TRUE(pty->TerminalRestored());
    EXPECT_TRUE(pty->WaitForText(f.message));
    EXPECT_EQ(pty->Output().find(bin_.path().string()), std::string::npos)
        << "no build folder in the message";
  }
}

// A directory that holds no data is left exactly as it is (no lock file, no
// data file); the screen says so on rows of their own, and how to make one.
TEST_F(TerminalTest, ADirectoryWithoutDataIsSaidAndLeftAsItIs) {
  Install("INCIDENT");
  for (const char* present : {"EOD04.DAT", "MST0400.DAT"}) {
    SCOPED_TRACE(present);
    const std::string missing = std::string(present) == "EOD04.DAT" ? "MST0400.DAT" : "EOD04.DAT";
    TempDir dir;
    dir.Write(present, "");
    auto pty = std::make_unique<PtyScreen>(bin_.path() / "INCIDENT", dir.path());
    ASSERT_TRUE(pty->WaitFor(8, 2, "THIS DIRECTORY HOLDS NO EMBERLINK II DATA:"));
    EXPECT_TRUE(
        pty->WaitFor(12, 2, "(" + missing + " IS NOT THERE). NOTHING HAS BEEN CHANGED IN IT."));
    EXPECT_TRUE(pty->WaitFor(14, 2, "TO MAKE A DATA DIRECTORY, RUN   kvsetup DIR"));
    EXPECT_TRUE(pty->WaitFor(24, 1, "PRESS ENTER"));
    pty->Send("\r");
    ASSERT_TRUE(pty->WaitForExit());
    EXPECT_EQ(pty->ExitStatus(), 1);
    EXPECT_TRUE(pty->TerminalRestored());
    EXPECT_TRUE(pty->WaitForText("holds no data (no " + missing + ")"));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{present});
  }
}

// Signing off clears the screen on every terminal, also where the program
// has no screen of its own to leave (vt100, the Linux console).
TEST_F(TerminalTest, SignOffClearsTheScreenWithoutAnAlternateScreen) {
  Install("INCIDENT");
  for (const char* term : {"vt100", "linux", "xterm"}) {
    SCOPED_TRACE(term);
    e2e::PtyOptions options;
    options.term = term;
    auto pty = Start(options);
    ASSERT_TRUE(pty->WaitFor(25, 71, "LAST CELL!"));
    pty->Send("q");
    ASSERT_TRUE(pty->WaitForExit());
    EXPECT_EQ(pty->ExitStatus(), 0);
    pty->Settle();
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(pty->Row(row).find_first_not_of(' '), std::string::npos) << row << pty->Dump();
    }
  }
}

TEST_F(TerminalTest, RefusesWhatIsNoUsableTerminal) {
  Install("INCIDENT");
  struct Case {
    const char* term;
    const char* message;
  };
  for (const Case& c :
       {Case{"no-such-terminal", "is not known"}, Case{"dumb", "cannot place the cursor"}}) {
    SCOPED_TRACE(c.term);
    e2e::PtyOptions options;
    options.term = c.term;
    auto pty = Start(options);
    ASSERT_TRUE(pty->WaitForExit());
    EXPECT_EQ(pty->ExitStatus(), 1);
    EXPECT_TRUE(
        pty->WaitForText(std::string("INCIDENT: cannot use the terminal: terminal type \"") +
                         c.term + "\" " + c.message));
    EXPECT_TRUE(pty->TerminalRestored());
  }
  // Started without a terminal at all (standard input not a terminal).
  EXPECT_EQ(e2e::RunProgram(bin_.path() / "INCIDENT", {}, data_.path()), 1);
}

// Where the terminal has no colours, a light background is shown in reverse
// video, and where it cannot blink, reverse video alone marks the alarm.
TEST_F(TerminalTest, AlarmsStayVisibleWithoutColoursOrBlinking) {
  Install("INCIDENT");
  struct Case {
    const char* term;
    bool colours;
    bool blink;
  };
  for (const Case& c :
       {Case{"xterm", true, true}, Case{"vt100", false, true}, Case{"xterm-mono", false, false}}) {
    SCOPED_TRACE(c.term);
    e2e::PtyOptions options;
    options.term = c.term;
    auto pty = Start(options);
    ASSERT_TRUE(pty->WaitFor(2, 29, "   INVALID SECURITY    "));
    ASSERT_TRUE(pty->WaitFor(25, 71, "LAST CELL!"));
    const e2e::CellView alarm = pty->Cell(2, 35);
    const e2e::CellView normal = pty->Cell(1, 1);
    EXPECT_EQ(alarm.blink, c.blink);
    EXPECT_FALSE(normal.blink);
    EXPECT_FALSE(normal.reverse);
    if (c.colours) {
      EXPECT_FALSE(alarm.reverse);
      EXPECT_EQ(alarm.fg, 0);
      EXPECT_EQ(alarm.bg, 7);
    } else {
      EXPECT_TRUE(alarm.reverse);
      EXPECT_EQ(alarm.bg, -1) << "no colour sent to a terminal without colours";
    }
    EXPECT_EQ(pty->Text(3, 1, 6), "      ");
    EXPECT_EQ(pty->Output().find("SECRET"), std::string::npos);
    pty->Send("q");
    ASSERT_TRUE(pty->WaitForExit());
    EXPECT_EQ(pty->ExitStatus(), 0);
  }
}

// Users type ahead: what they type while one program hands over to the next
// reaches the next one.
TEST_F(TerminalTest, KeysTypedAheadReachTheNextProgram) {
  Install("INCIDENT");
  Install("APPMENU");
  auto pty = StartShown();
  pty->Send("nq");
  ASSERT_TRUE(pty->WaitForExit());
  EXPECT_EQ(pty->ExitStatus(), 0);
  EXPECT_NE(pty->Output().find("SECOND PROGRAM"), std::string::npos);
}

// The size is the terminal's own, also where LINES and COLUMNS were exported
// for another size.
TEST_F(TerminalTest, TakesTheSizeFromTheTerminal) {
  Install("INCIDENT");
  e2e::PtyOptions options;
  options.env = {"LINES=20", "COLUMNS=60"};
  auto pty = Start(options);
  EXPECT_TRUE(pty->WaitFor(25, 71, "LAST CELL!"));
}

TEST_F(TerminalTest, WaitsForATerminalOf80By24) {
  Install("INCIDENT");
  e2e::PtyOptions options;
  options.rows = 20;
  options.cols = 60;
  auto pty = Start(options);
  ASSERT_TRUE(pty->WaitForText("80 columns by 24 rows"));
  // A key typed while the screen cannot be seen is dropped.
  pty->Send("a");
  pty->Settle();
  EXPECT_EQ(pty->Output().find("TERMINAL TEST"), std::string::npos);

  pty->Resize(25, 80);
  ASSERT_TRUE(pty->WaitFor(25, 71, "LAST CELL!"));
  EXPECT_EQ(pty->Text(1, 1, 13), "TERMINAL TEST");
  EXPECT_EQ(pty->Text(6, 1, 6), "      ");
  pty->Send("b");
  EXPECT_TRUE(pty->WaitFor(6, 1, "#1 98 0 "));

  // Made too small again while waiting for a key, and large again.
  pty->Resize(23, 80);
  EXPECT_TRUE(pty->WaitForText("80 columns by 24 rows"));
  pty->Resize(30, 100);
  EXPECT_TRUE(pty->WaitFor(25, 71, "LAST CELL!"));
  EXPECT_TRUE(pty->WaitFor(6, 1, "#1 98 0 "));
  EXPECT_EQ(pty->Text(1, 81, 20), std::string(20, ' '));
}

// A resize that comes while the program is still writing to the terminal is
// not lost: the notice, or the screen, follows without waiting for a key. The
// terminal's output is held so that the program's write blocks, and the size
// changes meanwhile.
TEST_F(TerminalTest, ResizeWhileTheScreenIsBeingWrittenIsNotLost) {
  Install("INCIDENT");
  auto pty = StartShown();
  // With the cursor hidden already, showing the notice does not hide it
  // first: the notice is the first thing written.
  pty->Send("h");
  ASSERT_TRUE(pty->WaitFor(6, 1, "#1 104 0"));
  pty->Settle(100ms);

  // Made too small, and large again while the notice is being written.
  pty->HoldOutput();
  pty->Resize(23, 80);
  ASSERT_TRUE(pty->WaitForHeldWrite());
  pty->Resize(25, 80);  // the emulator's rows 24 and 25 come back empty
  pty->ReleaseOutput();
  ASSERT_TRUE(pty->WaitFor(25, 71, "LAST CELL!"));
  EXPECT_EQ(pty->Text(1, 1, 13), "TERMINAL TEST");

  // Made too small while the answer to a key is being written.
  pty->HoldOutput();
  pty->Send("b");
  ASSERT_TRUE(pty->WaitForHeldWrite());
  pty->Resize(23, 80);
  pty->ReleaseOutput();
  EXPECT_TRUE(pty->WaitForText("80 columns by 24 rows"));
}

// The screens use rows 1 to 24: an 80x24 terminal shows them without the
// notice; EMBERLINK_24ROWS=0 asks for 80x25 as the old screen had.
TEST_F(TerminalTest, RunsOnATerminalOf80By24) {
  Install("INCIDENT");
  e2e::PtyOptions options;
  options.rows = 24;
  auto pty = Start(options);
  ASSERT_TRUE(pty->WaitFor(1, 1, "TERMINAL TEST"));
  EXPECT_EQ(pty->Output().find("make the window larger"), std::string::npos);
  pty->Send("b");
  EXPECT_TRUE(pty->WaitFor(6, 1, "#1 98 0 "));
  EXPECT_TRUE(pty->WaitForCursor(10, 40));
  pty.reset();  // one terminal at a time on the data directory

  options.env = {"EMBERLINK_24ROWS=0"};
  auto strict = Start(options);
  ASSERT_TRUE(strict->WaitForText("80 columns by 25 rows"));
  strict->Resize(25, 80);
  EXPECT_TRUE(strict->WaitFor(25, 71, "LAST CELL!"));
}

// F1, or Ctrl+A, on the size notice ends the system with the terminal as it
// was; with EMBERLINK_NOTICE_F1=0 the notice waits for a larger window only.
TEST_F(TerminalTest, F1EndsTheSystemOnTheSizeNotice) {
  Install("INCIDENT");
  for (const char* key : {"\x1bOP", "\x01"}) {
    SCOPED_TRACE(key[0] == 1 ? "Ctrl+A" : "F1");
    e2e::PtyOptions options;
    options.rows = 23;
    auto pty = Start(options);
    ASSERT_TRUE(pty->WaitForText("Press F1 (or Ctrl+A) to end EMBERLINK II."));
    pty->Send("x");  // any other key is dropped
    pty->Send(key);
    ASSERT_TRUE(pty->WaitForExit());
    EXPECT_EQ(pty->ExitStatus(), 0);
    EXPECT_TRUE(pty->TerminalRestored());
    EXPECT_EQ(pty->Output().find("TERMINAL TEST"), std::string::npos);
  }

  e2e::PtyOptions options;
  options.rows = 23;
  options.env = {"EMBERLINK_NOTICE_F1=off"};
  auto pty = Start(options);
  ASSERT_TRUE(pty->WaitForText("80 columns by 24 rows"));
  EXPECT_EQ(pty->Output().find("Press F1"), std::string::npos);
  pty->Send("\x1bOP");
  pty->Settle();
  EXPECT_FALSE(pty->ExitStatus().has_value());
  pty->Resize(25, 80);
  EXPECT_TRUE(pty->WaitFor(25, 71, "LAST CELL!"));
  EXPECT_FALSE(pty->ExitStatus().has_value());
}

// The key line stands on row 25, dimmed, where the terminal has one; the
// screen's own row 25 shows when there is no key line, on a terminal of 24
// rows nothing does. EMBERLINK_KEYLINE=0 turns it off.
TEST_F(TerminalTest, ShowsTheKeyLineOnRow25) {
  Install("INCIDENT");
  auto pty = StartShown();
  pty->Send("k");
  ASSERT_TRUE(pty->WaitFor(25, 1, "F1 LEAVE  F2 CONFIRM" + std::string(60, ' ')));
  EXPECT_FALSE(pty->Cell(25, 1).bold);
  EXPECT_EQ(pty->Text(1, 1, 13), "TERMINAL TEST");
  pty->Send("K");
  EXPECT_TRUE(pty->WaitFor(25, 71, "LAST CELL!"));
  pty.reset();

  e2e::PtyOptions off;
  off.env = {"EMBERLINK_KEYLINE=0"};
  auto plain = Start(off);
  ASSERT_TRUE(plain->WaitFor(25, 71, "LAST CELL!"));
  plain->Send("k");
  ASSERT_TRUE(plain->WaitFor(6, 1, "#1 107 0"));
  plain->Settle();
  EXPECT_EQ(plain->Text(25, 1, 8), std::string(8, ' '));
  EXPECT_EQ(plain->Text(25, 71, 10), "LAST CELL!");
}

// The environment a settings test gives ReadTerminalSettings.
std::map<std::string, std::string> settingsEnv;
const char* SettingsEnv(const char* name) {
  const auto it = settingsEnv.find(name);
  return it == settingsEnv.end() ? nullptr : it->second.c_str();
}

TEST(TerminalSettings, EachIsOnUnlessTurnedOff) {
  struct Case {
    std::map<std::string, std::string> env;
    bool rows24, noticeF1, keyLine, bell;
  };
  for (const Case& c : {
           Case{{}, true, true, true, true},
           Case{{{"EMBERLINK_24ROWS", "0"}}, false, true, true, true},
           Case{{{"EMBERLINK_NOTICE_F1", "No"}}, true, false, true, true},
           Case{{{"EMBERLINK_KEYLINE", "OFF"}}, true, true, false, true},
           Case{{{"EMBERLINK_BELL", "false"}}, true, true, true, false},
           Case{{{"EMBERLINK_BELL", "1"}, {"EMBERLINK_KEYLINE", ""}}, true, true, true, true},
       }) {
    settingsEnv = c.env;
    const platform::TerminalSettings s = platform::ReadTerminalSettings(SettingsEnv);
    EXPECT_EQ(s.rows24, c.rows24);
    EXPECT_EQ(s.noticeF1, c.noticeF1);
    EXPECT_EQ(s.keyLine, c.keyLine);
    EXPECT_EQ(s.bell, c.bell);
    EXPECT_EQ(s.MinRows(), c.rows24 ? 24 : 25);
  }
  settingsEnv.clear();
}

// The bell rings once per refused entry; EMBERLINK_BELL=0 keeps it quiet.
TEST_F(TerminalTest, RingsTheBell) {
  Install("INCIDENT");
  const auto bells = [](const std::string& output) {
    return std::count(output.begin(), output.end(), '\x07');
  };
  auto pty = StartShown();
  const auto before = bells(pty->Output());
  pty->Send("g");
  ASSERT_TRUE(pty->WaitFor(6, 1, "#1 103 0"));
  pty->Settle(100ms);
  EXPECT_EQ(bells(pty->Output()), before + 1);
  pty.reset();

  e2e::PtyOptions quiet;
  quiet.env = {"EMBERLINK_BELL=0"};
  auto silent = Start(quiet);
  ASSERT_TRUE(silent->WaitFor(25, 71, "LAST CELL!"));
  const auto quietBefore = bells(silent->Output());
  silent->Send("g");
  ASSERT_TRUE(silent->WaitFor(6, 1, "#1 103 0"));
  silent->Settle(100ms);
  EXPECT_EQ(bells(silent->Output()), quietBefore);
}

// A program whose terminal is gone ends, also where the hang-up signal is
// ignored, instead of waiting for keys that can never come.
TEST_F(TerminalTest, EndsWhenTheTerminalIsGone) {
  Install("INCIDENT");
  e2e::PtyOptions options;
  options.ignoreHangup = true;
  auto pty = Start(options);
  ASSERT_TRUE(pty->WaitFor(25, 71, "LAST CELL!"));
  pty->HangUp();
  ASSERT_TRUE(pty->WaitForExit());
  EXPECT_EQ(pty->ExitStatus(), 1);
}

}  // namespace

namespace {

// What the data directory holds: every file's name and bytes.
std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    out[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

}  // namespace

// One terminal at a time: while a session runs on a data directory, through
// every program change, a second start there says so and touches nothing;
// once the session is gone, however it ended, a start works again.
TEST_F(TerminalTest, ASecondTerminalOnTheSameDataDirectoryIsTurnedAway) {
  Install("INCIDENT");
  Install("APPMENU");
  data_.Write("KVR04001.DAT", "REPORT");
  auto first = StartShown();
  const auto before = Contents(data_.path());

  const auto turnedAway = [&](const char* when) {
    auto second = Start();
    EXPECT_TRUE(second->WaitForText("is in use at another terminal")) << when;
    EXPECT_TRUE(second->WaitForText("only one terminal at a time can work on it")) << when;
    ASSERT_TRUE(second->WaitForExit()) << when;
    EXPECT_EQ(second->ExitStatus(), 1) << when;
    EXPECT_FALSE(second->AltScreen()) << when;  // the system's screen was never opened
    EXPECT_EQ(Contents(data_.path()), before) << when;
  };
  turnedAway("while the first program runs");
  // Handed on to the program the first one starts.
  first->Send("n");
  ASSERT_TRUE(first->WaitFor(1, 1, "SECOND PROGRAM"));
  turnedAway("after the program change");

  // The session's terminal is closed: its lock goes with it.
  first->HangUp();
  ASSERT_TRUE(first->WaitForExit());
  auto again = StartShown();
  again->Send("q");
  ASSERT_TRUE(again->WaitForExit());
  EXPECT_EQ(again->ExitStatus(), 0);
  // Signed off: free again.
  auto last = StartShown();
  last->Send("q");
  ASSERT_TRUE(last->WaitForExit());
  EXPECT_EQ(last->ExitStatus(), 0);
}
