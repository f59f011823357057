// ScreenBuffer through VirtualConsole: what the programs draw and what the
// tests read back.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "platform/progress.h"
#include "platform/virtual_console.h"

namespace {

using platform::Cell;
using platform::Key;
using platform::ParseKeyScript;
using platform::VirtualConsole;

// n must not be negative: the cast would turn it into a huge length and the string would throw.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A cell takes the colours in force when it is printed, and a later SetColor leaves it alone.
// ENTER and its blank fill columns 30 to 35, NO columns 36 and 37, and the rest ends in 39, so the
// cursor waits in 40.
TEST(ScreenTest, PrintsAtTheCursorInTheCurrentColours) {
  VirtualConsole vc;
  vc.Locate(3, 30, true);
  vc.Print("ENTER ");
  vc.SetColor(16, 7);
  vc.Print("NO");
  vc.SetColor(7, 0);
  vc.Print(" _");
  EXPECT_EQ(vc.Row(3), Blanks(29) + "ENTER NO _" + Blanks(41));
  EXPECT_EQ(vc.At(3, 35), (Cell{' ', 7, 0}));
  EXPECT_EQ(vc.At(3, 36), (Cell{'N', 16, 7}));
  EXPECT_EQ(vc.At(3, 37), (Cell{'O', 16, 7}));
  EXPECT_EQ(vc.At(3, 38), (Cell{' ', 7, 0}));
  EXPECT_EQ(vc.Screen().CursorRow(), 3);
  EXPECT_EQ(vc.Screen().CursorCol(), 40);
  EXPECT_TRUE(vc.Screen().CursorVisible());
}

TEST(ScreenTest, WrapsAtColumn80AndNeverScrollsOnPrint) {
  VirtualConsole vc;
  // Without this the console throws when something is drawn on row 25, which this test does on
  // purpose.
  vc.AllowRow25();
  vc.Locate(1, 1, false);
  vc.Print("TOP");
  vc.Locate(10, 79, false);
  // A and B take columns 79 and 80, C goes on in column 1 of row 11.
  vc.Print("ABC");
  EXPECT_EQ(vc.Text(10, 79, 2), "AB");
  EXPECT_EQ(vc.Text(11, 1, 2), "C ");
  EXPECT_EQ(vc.Screen().CursorRow(), 11);
  EXPECT_EQ(vc.Screen().CursorCol(), 2);

  // The last cell of the screen can be written without moving the screen.
  vc.Locate(25, 71, false);
  // Ten characters fill columns 71 to 80. The rest is dropped, because wrapping on from the last
  // cell would have to scroll, and TOP in row 1 shows that it did not.
  vc.Print("LAST CELL!MORE");
  EXPECT_EQ(vc.Text(25, 71, 10), "LAST CELL!");
  EXPECT_EQ(vc.Text(1, 1, 3), "TOP");
  EXPECT_EQ(vc.Row(24), Blanks(80));
}

TEST(ScreenTest, PrintLineOnTheLastRowScrollsUp) {
  VirtualConsole vc;
  vc.AllowRow25();
  vc.Locate(1, 1, false);
  vc.PrintLine("FIRST");
  vc.PrintLine("SECOND");
  vc.Locate(25, 1, false);
  // The line end on row 25 moves everything up by one: FIRST leaves the screen, SECOND comes to
  // row 1, BOTTOM to row 24, and the cursor stays on the new blank row.
  vc.PrintLine("BOTTOM");
  EXPECT_EQ(vc.Text(1, 1, 6), "SECOND");
  EXPECT_EQ(vc.Text(24, 1, 6), "BOTTOM");
  EXPECT_EQ(vc.Row(25), Blanks(80));
  EXPECT_EQ(vc.Screen().CursorRow(), 25);
  EXPECT_EQ(vc.Screen().CursorCol(), 1);
}

TEST(ScreenTest, ShowsBytesThatAreNotPrintableAsPlaceholders) {
  VirtualConsole vc;
  vc.Locate(5, 1, false);
  // The length of 10 is given because the bytes include a zero, at which a plain C string would
  // end.
  const std::string bytes = std::string("A\x1b[2J\x07\x00\x7f\x80\xff", 10) + "z";
  vc.Print(bytes);
  EXPECT_EQ(vc.Text(5, 1, 11), "A?[2J?????z");
  // The whole row is checked, so no raw byte can hide beyond the text compared above.
  for (int col = 1; col <= 80; ++col) {
    const char c = vc.At(5, col).ch;
    EXPECT_TRUE(c >= 32 && c <= 126) << "column " << col;
  }
}

TEST(ScreenTest, ClearBlanksInTheCurrentColoursAndHomesTheCursor) {
  VirtualConsole vc;
  vc.Locate(12, 40, true);
  vc.Print("OLD");
  vc.SetColor(0, 7);
  // Clear reaches row 25 as well, without AllowRow25: blanking the screen does not count as
  // drawing there.
  vc.Clear();
  EXPECT_EQ(vc.At(12, 40), (Cell{' ', 0, 7}));
  EXPECT_EQ(vc.At(25, 80), (Cell{' ', 0, 7}));
  EXPECT_EQ(vc.Screen().CursorRow(), 1);
  EXPECT_EQ(vc.Screen().CursorCol(), 1);
}

TEST(ScreenTest, LocateOutsideTheScreenStaysOnIt) {
  VirtualConsole vc;
  vc.AllowRow25();
  // Row and column are held to the screen separately: row 0 becomes 1 and column 99 becomes 80.
  vc.Locate(0, 99, true);
  vc.Print("X");
  EXPECT_EQ(vc.At(1, 80).ch, 'X');
  // The other two bounds: row 30 becomes 25 and column -4 becomes 1.
  vc.Locate(30, -4, true);
  vc.Print("Y");
  EXPECT_EQ(vc.At(25, 1).ch, 'Y');
}

struct ScriptCase {
  const char* script;
  // The first number of a key is its character; keys without one have 0 there and a code in the
  // second, such as 72 for UP.
  std::vector<Key> keys;
};

// The progress line of a long step is kept beside the screen, as the key
// line is: the screen, its cursor and its colours stay as the program left
// them.
TEST(ScreenTest, KeepsTheProgressLineBesideTheScreen) {
  VirtualConsole vc;
  vc.SetColor(14, 1);
  vc.Locate(8, 3, true);
  // Ten characters more than the row holds; the surplus is cut and does not wrap.
  vc.ShowStatus(std::string(90, '#'));
  EXPECT_EQ(vc.Status(), std::string(80, '#'));
  EXPECT_EQ(vc.Row(25), Blanks(80));
  EXPECT_EQ(vc.Screen().CursorRow(), 8);
  EXPECT_EQ(vc.Screen().CursorCol(), 3);
  vc.Print("A");
  EXPECT_EQ(vc.At(8, 3).fg, 14);
  // The progress line replaces unprintable bytes just as Print does.
  vc.ShowStatus("\x1b[2J");
  EXPECT_EQ(vc.Status(), "?[2J");
  vc.ShowStatus("");
  EXPECT_EQ(vc.Status(), "");
}

// The bar has 50 cells and the count is set to the right in the other 30: 500 of 1000 gives 25
// filled cells, then 19 blanks and the 11 characters of the count.
TEST(ProgressText, ABarOfFiftyCellsAndTheCount) {
  // The count ends in column 80.
  EXPECT_EQ(platform::ProgressText(0, 1000), std::string(50, '.') + Blanks(21) + "0 OF 1000");
  EXPECT_EQ(platform::ProgressText(500, 1000),
            std::string(25, '#') + std::string(25, '.') + Blanks(19) + "500 OF 1000");
  EXPECT_EQ(platform::ProgressText(1000, 1000), std::string(50, '#') + Blanks(18) + "1000 OF 1000");
  EXPECT_EQ(platform::ProgressText(10000000, 10000000).size(), 80u);
  // A total of 0 must not lead to a division by it; the bar is simply full.
  EXPECT_EQ(platform::ProgressText(7, 0).substr(0, 50),
            std::string(50, '#'));  // never past the end
}

TEST(ProgressRow, ShowsAtOnceBringsItUpToDateAndClearsTheRow) {
  VirtualConsole vc;
  {
    // The row shows itself when it is made and clears itself when it is destroyed, hence the inner
    // block.
    platform::ProgressRow row(vc, 200000);
    ASSERT_TRUE(row.Shown());
    EXPECT_EQ(vc.Status(), platform::ProgressText(0, 200000));
    row.Update(100);     // within a tenth of a second of the last: not shown
    row.Update(200000);  // the end always is
    EXPECT_EQ(vc.Status(), platform::ProgressText(200000, 200000));
  }
  EXPECT_EQ(vc.Status(), "");
  // The record of everything shown has no entry for 100, so the early update was really held back
  // and not just written over.
  EXPECT_EQ(vc.StatusShown(),
            (std::vector<std::string>{platform::ProgressText(0, 200000),
                                      platform::ProgressText(200000, 200000), ""}));
}

// One below the least total. Not even the empty line that clears the row may appear, since nothing
// was shown to clear.
TEST(ProgressRow, AShortStepShowsNothing) {
  VirtualConsole vc;
  {
    platform::ProgressRow row(vc, platform::kProgressLeast - 1);
    EXPECT_FALSE(row.Shown());
    row.Update(platform::kProgressLeast - 1);
  }
  EXPECT_TRUE(vc.StatusShown().empty());
}

// The programs draw on rows 1 to 24: the virtual console of every program
// test fails the test when anything reaches row 25, by Print (also wrapped
// from the end of row 24) or by a line end there.
TEST(ScreenTest, DrawingOnRow25FailsTheTest) {
  // Each call has a console of its own, so a throw in one case does not touch the next.
  const auto draw = [](const std::function<void(VirtualConsole&)>& what) {
    VirtualConsole vc;
    what(vc);
  };
  EXPECT_NO_THROW(draw([](VirtualConsole& vc) {
    vc.Locate(24, 1, false);
    vc.Print(std::string(80, 'A'));  // the cursor goes on to row 25, nothing is drawn there
    vc.Locate(25, 1, false);
    // An empty Print draws no cell and is allowed on row 25, unlike the empty PrintLine further
    // down, whose line end would scroll the screen.
    vc.Print("");
    vc.Clear();
  }));
  EXPECT_THROW(draw([](VirtualConsole& vc) {
                 vc.Locate(25, 1, false);
                 vc.Print("X");
               }),
               platform::Row25Written);
  EXPECT_THROW(draw([](VirtualConsole& vc) {
                 vc.Locate(24, 80, false);
                 // X takes the last cell of row 24 and Y is the one that wraps onto row 25.
                 vc.Print("XY");
               }),
               platform::Row25Written);
  EXPECT_THROW(draw([](VirtualConsole& vc) {
                 vc.Locate(25, 1, false);
                 vc.PrintLine("");
               }),
               platform::Row25Written);
}

// The key line and the bell are kept beside the screen, never on it.
TEST(ScreenTest, KeepsTheKeyLineAndCountsTheBell) {
  VirtualConsole vc;
  // The escape byte becomes one placeholder, so 14 characters stand before the X's and 66 of those
  // fit within 80 columns.
  vc.ShowKeyLine("F1 LEAVE\x1b[2J  " + std::string(80, 'X'));
  EXPECT_EQ(vc.KeyLine(), "F1 LEAVE?[2J  " + std::string(66, 'X'));
  EXPECT_EQ(vc.Row(25), std::string(80, ' '));
  vc.ShowKeyLine("");
  EXPECT_EQ(vc.KeyLine(), "");
  EXPECT_EQ(vc.Bells(), 0);
  vc.Bell();
  vc.Bell();
  EXPECT_EQ(vc.Bells(), 2);
}

TEST(KeyScriptTest, ParsesTheNotation) {
  // A name in angle brackets is one key and anything else stands for itself, so a "<" has to be
  // written as LT while ">" needs nothing. A control letter gives its place in the alphabet, W
  // being 23; F1 and control-A are the same key, {1, 0}.
  const ScriptCase cases[] = {
      {"42<ENTER><F1>", {{'4', 0}, {'2', 0}, {13, 0}, {1, 0}}},
      {"<BS><TAB><ESC><LT>", {{8, 0}, {9, 0}, {27, 0}, {'<', 0}}},
      {"<F5><F6><F7><F8><F9><F10>", {{6, 0}, {14, 0}, {15, 0}, {17, 0}, {20, 0}, {21, 0}}},
      {"<UP><DOWN><LEFT><RIGHT><INS><DEL>", {{0, 72}, {0, 80}, {0, 75}, {0, 77}, {0, 82}, {0, 83}}},
      {"<^W><^A><^Z>", {{23, 0}, {1, 0}, {26, 0}}},
      {"<#200>a>", {{200, 0}, {'a', 0}, {'>', 0}}},
      {" Y", {{' ', 0}, {'Y', 0}}},
      {"", {}},
  };
  for (const ScriptCase& c : cases) {
    EXPECT_EQ(ParseKeyScript(c.script), c.keys) << c.script;
  }
}

TEST(KeyScriptTest, RejectsWhatItDoesNotKnow) {
  // Names must match exactly, in capitals, and be closed. A number must be digits alone and in
  // range: 0 and 256 are refused, and the long one must be caught without overflowing.
  for (const char* script : {"<F11>", "<ENTR>", "<enter>", "<^a>", "<>", "<#>", "ab<F1", "<#0>",
                             "<#256>", "<#99999999999>", "<#-5>", "<#1x>"}) {
    EXPECT_THROW(ParseKeyScript(script), std::invalid_argument) << script;
    // The constructor reads the whole script, so a misspelt key stops a test before the program
    // under test has run.
    EXPECT_THROW(VirtualConsole{script}, std::invalid_argument) << script;
  }
}

TEST(KeyScriptTest, RunningOutOfKeysIsAFailureThatShowsTheScreen) {
  VirtualConsole vc("1<ENTER>");
  vc.Locate(3, 30, false);
  vc.Print("ENTER APPLICATION NO _");
  vc.Pause(std::chrono::milliseconds(1500));
  EXPECT_EQ(vc.KeysLeft(), 2u) << "a pause reads no key";
  EXPECT_EQ(vc.Paused(), std::chrono::milliseconds(1500));
  EXPECT_EQ(vc.ReadKey(), (Key{'1', 0}));
  // New keys go behind those not yet read: ENTER still comes before F1.
  vc.AddKeys("<F1>");
  EXPECT_EQ(vc.ReadKey(), (Key{13, 0}));
  EXPECT_EQ(vc.ReadKey(), (Key{1, 0}));
  // Caught by hand because the message is examined: it must contain the screen, which tells where
  // the program was waiting.
  try {
    vc.ReadKey();
    FAIL() << "ReadKey returned with an empty script";
  } catch (const platform::ScriptExhausted& e) {
    EXPECT_NE(std::string(e.what()).find("ENTER APPLICATION NO _"), std::string::npos) << e.what();
  }
  // The failure repeats on a further read, so a program that asks again cannot go on without keys.
  EXPECT_THROW(vc.ReadKey(), platform::ScriptExhausted);
}

TEST(KeyScriptTest, DumpShowsEveryRowWithoutTrailingBlanks) {
  VirtualConsole vc;
  vc.Locate(1, 1, false);
  vc.Print("KVS040");
  vc.Locate(3, 30, false);
  vc.Print("ENTER APPLICATION NO _");
  const std::string dump = vc.Dump();
  // Every one of the 25 rows ends in a line end: three rows down to the prompt, then 22 empty
  // ones. Blanks before a text are kept, so columns can be read off the dump.
  EXPECT_EQ(dump, "KVS040\n\n" + Blanks(29) + "ENTER APPLICATION NO _\n" + std::string(22, '\n'));
}

}  // namespace
