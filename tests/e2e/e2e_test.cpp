// The programs of build/bin on a real pseudo-terminal: the title, the main
// menu and its access check, the reports application and the utility
// stand-in, the keys as a
// terminal sends them, the chaining by exec and sign-off.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/e2e/entry_keys.h"
#include "tests/e2e/pty_screen.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace e2e::keys;

namespace fs = std::filesystem;
using e2e::PtyScreen;
using namespace std::chrono_literals;
using testsupport::TempDir;

// Keys as xterm sends them.

constexpr const char* kInvalidSecurity = "   INVALID SECURITY    ";

// One record of the security master: 16 slots of a 4-character code and a
// 30-character name, then 100 unused bytes.
std::string SecurityRecord(std::initializer_list<std::pair<const char*, const char*>> slots) {
  std::string image;
  for (const auto& [code, name] : slots) {
    std::string c(code), n(name);
    c.resize(4, ' ');
    n.resize(30, ' ');
    image += c + n;
  }
  while (image.size() < 16 * 34) image += "NONE" + std::string(30, ' ');
  image += std::string(100, ' ');
  return image;
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
    ASSERT_EQ(e2e::RunProgram(e2e::BinDir() / "kvsetup", {data_.path().string()}, data_.path()), 0)
        << "kvsetup could not make the data directory";
    ASSERT_TRUE(data_.Exists("MST0400.DAT"));
  }

  std::unique_ptr<PtyScreen> Start(const std::string& program) {
    const fs::path path = e2e::BinDir() / program;
    EXPECT_TRUE(fs::exists(path)) << path;
    auto pty = std::make_unique<PtyScreen>(path, data_.path());
    EXPECT_TRUE(pty->Started());
    return pty;
  }

  // Starts the system as a user does and waits for the main menu.
  std::unique_ptr<PtyScreen> StartAtMenu() {
    auto pty = Start("INCIDENT");
    EXPECT_TRUE(WaitForMenu(*pty));
    return pty;
  }

  static ::testing::AssertionResult WaitForMenu(PtyScreen& pty) {
    auto r = pty.WaitFor(1, 1, "KVS040");
    if (r) r = pty.WaitFor(3, 30, "ENTER APPLICATION NO _");
    if (r) r = WaitForCursor(pty, 3, 51);
    return r;
  }

  // The fields place the cursor where the next key lands: visible in the
  // application number, hidden in the access code.
  static ::testing::AssertionResult WaitForCursor(PtyScreen& pty, int row, int col,
                                                  bool visible = true) {
    return pty.WaitForCursor(row, col, visible);
  }

  static void SignOff(PtyScreen& pty) {
    pty.Send(kF1);
    ASSERT_TRUE(pty.WaitForExit());
    EXPECT_EQ(pty.ExitStatus(), 0);
    EXPECT_TRUE(pty.TerminalRestored());
    // The shell's screen showed once, at the end, not between programs.
    EXPECT_EQ(pty.AltScreenExits(), 1);
  }

  TempDir data_;
};

TEST_F(EndToEndTest, TitleThenMainMenu) {
  data_.Write("KVSORTK.DAT", std::string(50, ' '));  // a sort ticket left behind
  auto pty = Start("INCIDENT");
  ASSERT_TRUE(pty->WaitFor(13, 31, "E M B E R L I N K  II"));
  // Drawn with the title, but it may reach the terminal a moment after row
  // 13; the title stands for 1.5 seconds.
  EXPECT_TRUE(pty->WaitFor(17, 26, "FIRE INCIDENT REPORTING SYSTEM", 500ms));
  EXPECT_FALSE(pty->CursorVisible());

  ASSERT_TRUE(WaitForMenu(*pty));
  EXPECT_EQ(pty->Text(1, 26, 30), "FIRE INCIDENT REPORTING SYSTEM");
  EXPECT_EQ(pty->Text(1, 69, 11), "F1=SIGN OFF");
  EXPECT_EQ(pty->Text(5, 2, 9), "1. ENTRY:");
  EXPECT_EQ(pty->Text(24, 54, 21), "print history reports");
  EXPECT_EQ(pty->Text(13, 31, 21), "ncident list by dates") << "the title is gone";
  const e2e::CellView cell = pty->Cell(3, 30);
  EXPECT_EQ(cell.fg, 7);
  EXPECT_EQ(cell.bg, 0);
  EXPECT_FALSE(cell.blink);
  EXPECT_EQ(pty->AltScreenExits(), 0) << "the shell's screen showed between INCIDENT and APPMENU";
  EXPECT_FALSE(data_.Exists("KVSORTK.DAT"));
  SignOff(*pty);
}

// The screens use rows 1 to 24: in an 80x24 window the system starts
// without the size notice and shows the main menu and entry whole.
TEST_F(EndToEndTest, RunsInAWindowOf80By24) {
  e2e::PtyOptions options;
  options.rows = 24;
  auto pty = std::make_unique<PtyScreen>(e2e::BinDir() / "INCIDENT", data_.path(), options);
  ASSERT_TRUE(pty->Started());
  ASSERT_TRUE(WaitForMenu(*pty));
  EXPECT_EQ(pty->Text(24, 54, 21), "print history reports");
  EXPECT_EQ(pty->Output().find("make the window larger"), std::string::npos);
  pty->Send("1");
  ASSERT_TRUE(pty->WaitFor(1, 2, "KVS04007"));
  ASSERT_TRUE(WaitForCursor(*pty, 15, 30));
  pty->Send(kF1);
  ASSERT_TRUE(WaitForMenu(*pty));
  SignOff(*pty);
}

// In an 80x25 window row 25 says which keys work on the field in hand; a
// refused access code rings the bell.
TEST_F(EndToEndTest, TheKeyLineAndTheBellOfTheMainMenu) {
  data_.Write("MST0400.DAT",
              SecurityRecord({{"1234", "CHIEF"}}) + SecurityRecord({}) + SecurityRecord({}));
  const auto bells = [](const std::string& output) {
    return std::count(output.begin(), output.end(), '\x07');
  };
  auto pty = StartAtMenu();
  EXPECT_TRUE(pty->WaitFor(25, 1, "1 ENTRY  2 REPORTS  3 UTILITIES  F1 SIGN OFF"));
  const auto before = bells(pty->Output());
  pty->Send("1");
  ASSERT_TRUE(pty->WaitFor(25, 1, "TYPE THE ACCESS CODE (IT IS NOT SHOWN)"));
  EXPECT_EQ(bells(pty->Output()), before);
  pty->Send("9999");
  ASSERT_TRUE(pty->WaitFor(5, 29, kInvalidSecurity));
  ASSERT_TRUE(WaitForMenu(*pty));
  EXPECT_EQ(bells(pty->Output()), before + 1);
  SignOff(*pty);
}

TEST_F(EndToEndTest, ReportsAndUtilitiesReturnToTheMenu) {
  auto pty = StartAtMenu();
  pty->Send("2");
  ASSERT_TRUE(pty->WaitFor(1, 2, "KVS04020"));
  ASSERT_TRUE(WaitForCursor(*pty, 15, 30));
  pty->Send(kF1);
  ASSERT_TRUE(WaitForMenu(*pty));
  pty->Send("3");
  ASSERT_TRUE(pty->WaitFor(1, 2, "KVS06001"));
  pty->Send(kF1);
  ASSERT_TRUE(WaitForMenu(*pty));
  SignOff(*pty);
}

TEST_F(EndToEndTest, WrongAccessCodeIsRefused) {
  data_.Write("MST0400.DAT", SecurityRecord({{"1234", "CHIEF"}}) +
                                 SecurityRecord({{"NONE", ""}, {"4321", "CLERK"}}) +
                                 SecurityRecord({}));
  auto pty = StartAtMenu();
  struct Attempt {
    const char* name;
    const char* keys;  // what is typed in the code field
  };
  const Attempt attempts[] = {
      {"another code", "9999"},
      {"nothing typed", kEnter},
      {"the word for an unassigned slot", "NONE"},
      {"a code of another application", "4321"},
      {"part of the code", "123\r"},
  };
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.name);
    pty->Send("1");
    ASSERT_TRUE(WaitForCursor(*pty, 3, 56, false));
    pty->Send(a.keys);
    ASSERT_TRUE(pty->WaitFor(5, 29, kInvalidSecurity));
    for (int col = 29; col < 29 + 23; ++col) {
      const e2e::CellView cell = pty->Cell(5, col);
      EXPECT_TRUE(cell.blink) << "column " << col;
      EXPECT_EQ(cell.fg, 0) << "column " << col;
      EXPECT_EQ(cell.bg, 7) << "column " << col;
    }
    ASSERT_TRUE(WaitForMenu(*pty));
  }
  // The code typed never reached the screen.
  EXPECT_EQ(pty->Output().find("9999"), std::string::npos);
  EXPECT_EQ(pty->Output().find("4321"), std::string::npos);
  EXPECT_EQ(pty->Text(3, 56, 4), "    ");

  // The right code of application 2 starts its program; the alarm is gone
  // as soon as a number is typed.
  pty->Send("2");
  ASSERT_TRUE(WaitForCursor(*pty, 3, 56, false));
  EXPECT_EQ(pty->Text(5, 29, 23), std::string(23, ' '));
  pty->Send("4321");
  ASSERT_TRUE(pty->WaitFor(1, 2, "KVS04020"));
  ASSERT_TRUE(WaitForCursor(*pty, 15, 30));
  pty->Send(kF1);
  ASSERT_TRUE(WaitForMenu(*pty));
  SignOff(*pty);
}

TEST_F(EndToEndTest, CodeFieldKeysBackspaceAndSignOff) {
  data_.Write("MST0400.DAT",
              SecurityRecord({{"1234", "CHIEF"}}) + SecurityRecord({}) + SecurityRecord({}));
  auto pty = StartAtMenu();
  pty->Send("1");
  ASSERT_TRUE(WaitForCursor(*pty, 3, 56, false));
  // Backspace as a terminal sends it (127) at the first position goes back
  // to the application number.
  pty->Send(kBackspace);
  ASSERT_TRUE(WaitForCursor(*pty, 3, 51));
  pty->Send("1");
  ASSERT_TRUE(WaitForCursor(*pty, 3, 56, false));
  // F1 in the code field signs off.
  SignOff(*pty);
}

TEST_F(EndToEndTest, SecurityMasterMaintenanceStartsOnItsOwn) {
  auto pty = Start("ACCMNT04");
  ASSERT_TRUE(pty->WaitFor(1, 1, "KVS049"));
  EXPECT_TRUE(pty->WaitFor(3, 29, "_  APPLICATION NUMBER"));
  SignOff(*pty);
}

}  // namespace

namespace {

// Every file of a directory with its bytes.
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

// While one terminal works on the data directory, from the title through
// entry and back to the main menu, a start at a second terminal (INCIDENT,
// ACCMNT04 or any program of the chain) says that the data directory is in
// use and changes nothing; after sign-off the directory is free.
TEST_F(EndToEndTest, OneTerminalAtATime) {
  auto first = StartAtMenu();
  const auto turnedAway = [&](const char* when) {
    const auto before = Contents(data_.path());
    for (const char* program : {"INCIDENT", "ACCMNT04", "ENTRYCHK"}) {
      auto second = Start(program);
      EXPECT_TRUE(second->WaitForText("is in use at another terminal")) << when << " " << program;
      ASSERT_TRUE(second->WaitForExit()) << when << " " << program;
      EXPECT_EQ(second->ExitStatus(), 1) << when << " " << program;
      EXPECT_EQ(Contents(data_.path()), before) << when << " " << program;
    }
  };
  turnedAway("at the main menu");
  first->Send("1");
  ASSERT_TRUE(first->WaitFor(1, 2, "KVS04007"));
  turnedAway("in entry, three program changes later");

  first->Send(kF1);
  ASSERT_TRUE(first->WaitFor(1, 1, "KVS040"));
  first->Send(kF1);
  ASSERT_TRUE(first->WaitForExit());
  EXPECT_EQ(first->ExitStatus(), 0);

  auto next = StartAtMenu();
  next->Send(kF1);
  ASSERT_TRUE(next->WaitForExit());
  EXPECT_EQ(next->ExitStatus(), 0);
}
