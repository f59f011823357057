/*
 * Checks how the kernel paints screens, the message row, the message box and the key line, by
 * reading a virtual console back row by row. Most tests build a KernelFixture, call a painting
 * routine on its kernel and compare the console's rows; those of LoadScreen also check the counts
 * and texts it leaves in the kernel. Those tests hand the fixture the small table below, where
 * screens are numbered from 1. Dirt is often painted first, so that a routine which clears too
 * little or too much shows up. FitKeyLine needs no kernel and is tested as a plain string
 * function.
 */
#include "kernel/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/kernel/kernel_fixture.h"
#include "tests/support/screen_match.h"

namespace {

using kerneltest::KernelFixture;
using testsupport::RowIs;
using testsupport::TextAt;

// Three screens of different sizes; screen 2 has no fields, like a title
// screen.
kernel::ScreenTable ThreeScreens() {
  // Each entry gives the field count first, then the texts as row, column and characters. The
  // three pieces of the last text, 33 + 33 + 14 characters, join into one rule that fills all 80
  // columns of row 13.
  return {
      {3, {{1, 1, "ONE"}, {2, 10, "FIRST SCREEN"}, {24, 31, "DATA CORRECT (Y/N) _"}}},
      {0, {{12, 30, "NOTICE"}}},
      {7,
       {{1, 2, "KVS04001   NO"},
        {5, 70, "LAST"},
        {13, 1,
         std::string_view("================================="
                          "================================="
                          "==============")}}},
  };
}

// The test makes no call of its own because the fixture's constructor has already run
// SetFunctionKeys.
TEST(SetFunctionKeys, AssignsTheCharactersOfF1ToF10) {
  KernelFixture f;
  const std::array<int, 10> expected = {1, 2, 3, 4, 6, 14, 15, 17, 20, 21};
  EXPECT_EQ(f.k.functionKeys, expected);
}

TEST(LoadScreen, PaintsExactlyTheWantedScreen) {
  // The counts stand here as texts, then fields, the reverse of the table. The rows must be in
  // ascending order, since the check walks down the screen with a single index into them.
  struct Case {
    int screenNo;
    int ntext;
    int nfields;
    std::vector<std::pair<int, std::string>> rows;  // every non-blank row
  };
  const std::string rule(80, '=');
  const Case cases[] = {
      {1,
       3,
       3,
       {{1, "ONE"},
        {2, "         FIRST SCREEN"},
        {24, std::string(30, ' ') + "DATA CORRECT (Y/N) _"}}},
      {2, 1, 0, {{12, std::string(29, ' ') + "NOTICE"}}},
      {3, 3, 7, {{1, " KVS04001   NO"}, {5, std::string(69, ' ') + "LAST"}, {13, rule}}},
  };
  for (const Case& c : cases) {
    KernelFixture f(kernel::Variant::B, ThreeScreens());
    // Without this text on the fresh console, a LoadScreen that never cleared the screen would
    // pass.
    f.vc.Print("left over");
    kernel::LoadScreen(f.k, c.screenNo);
    EXPECT_EQ(f.k.ntext, c.ntext) << c.screenNo;
    EXPECT_EQ(f.k.nfields, c.nfields) << c.screenNo;
    EXPECT_EQ(f.k.shownTexts.size(), static_cast<std::size_t>(c.ntext));
    std::size_t next = 0;
    for (int row = 1; row <= 25; ++row) {
      if (next < c.rows.size() && c.rows[next].first == row) {
        EXPECT_TRUE(RowIs(f.vc, row, c.rows[next].second)) << "screen " << c.screenNo;
        ++next;
      } else {
        EXPECT_TRUE(RowIs(f.vc, row, "")) << "screen " << c.screenNo;
      }
    }
  }
}

// The order 3, 2, 1 goes from three texts to one and back to three, so both stale texts in
// shownTexts and stale rows on the console would be noticed.
TEST(LoadScreen, ASecondCallReplacesTheFirstScreen) {
  KernelFixture f(kernel::Variant::B, ThreeScreens());
  kernel::LoadScreen(f.k, 3);
  kernel::LoadScreen(f.k, 2);
  EXPECT_EQ(f.k.ntext, 1);
  EXPECT_EQ(f.k.nfields, 0);
  // An assertion that stops the test, because the next line reads element 0.
  ASSERT_EQ(f.k.shownTexts.size(), 1u);
  EXPECT_EQ(f.k.shownTexts[0].text, "NOTICE");
  EXPECT_TRUE(RowIs(f.vc, 1, ""));
  EXPECT_TRUE(RowIs(f.vc, 13, ""));
  kernel::LoadScreen(f.k, 1);
  EXPECT_EQ(f.k.ntext, 3);
  EXPECT_EQ(f.k.nfields, 3);
  EXPECT_TRUE(RowIs(f.vc, 12, ""));
  EXPECT_TRUE(TextAt(f.vc, 2, 10, "FIRST SCREEN"));
}

TEST(LoadScreen, VariantAHidesTheCursorAndVariantBShowsIt) {
  for (const auto variant : {kernel::Variant::A, kernel::Variant::B}) {
    KernelFixture f(variant, ThreeScreens());
    kernel::LoadScreen(f.k, 1);
    EXPECT_EQ(f.vc.Screen().CursorVisible(), variant == kernel::Variant::B);
    // The cursor stands behind the last text painted.
    EXPECT_EQ(f.CursorRow(), 24);
    // The last text starts at column 31 and is 20 characters long, so the cursor ends at 31 + 20 =
    // 51.
    EXPECT_EQ(f.CursorCol(), 51);
    kernel::ShowMessage(f.k, "X");
    EXPECT_EQ(f.vc.Screen().CursorVisible(), variant == kernel::Variant::B);
  }
}

TEST(LoadScreen, AScreenNumberOutsideTheTableGivesAnEmptyScreen) {
  for (int screenNo : {0, 4, -1}) {
    KernelFixture f(kernel::Variant::B, ThreeScreens());
    // Screen 1 goes first so that the zero counts and the blank row can only come from the second
    // call.
    kernel::LoadScreen(f.k, 1);
    kernel::LoadScreen(f.k, screenNo);
    EXPECT_EQ(f.k.ntext, 0);
    EXPECT_EQ(f.k.nfields, 0);
    EXPECT_TRUE(RowIs(f.vc, 1, ""));
  }
}

TEST(ShowScreenTexts, PaintsAPartOverTheScreenAndLeavesTheLoadedScreenAsItWas) {
  KernelFixture f(kernel::Variant::B, ThreeScreens());
  kernel::LoadScreen(f.k, 1);
  kernel::ShowScreenTexts(f.k, 2);
  // Screen 1 stays painted and counted; screen 2 stands on it.
  EXPECT_TRUE(TextAt(f.vc, 2, 10, "FIRST SCREEN"));
  EXPECT_TRUE(RowIs(f.vc, 12, std::string(29, ' ') + "NOTICE"));
  EXPECT_EQ(f.k.ntext, 3);
  EXPECT_EQ(f.k.nfields, 3);
  EXPECT_EQ(f.k.shownTexts.size(), 3u);
  // A number outside the table paints nothing.
  for (int screenNo : {0, 4, -1}) kernel::ShowScreenTexts(f.k, screenNo);
  EXPECT_TRUE(TextAt(f.vc, 2, 10, "FIRST SCREEN"));
  // Row 13 would show the rule of screen 3 if number 4 were taken as the last screen.
  EXPECT_TRUE(RowIs(f.vc, 13, ""));
}

// ShowMessage overwrites just as many columns as its text has: DONE replaces the first 4 of 18
// characters. To wipe a message a caller must print blanks at least as long, as the 22 here are.
TEST(ShowMessage, PrintsOnRow24AndLeavesTheTailOfALongerMessage) {
  KernelFixture f;
  kernel::ShowMessage(f.k, "REPORT NOT ON FILE");
  EXPECT_TRUE(RowIs(f.vc, 24, "REPORT NOT ON FILE"));
  kernel::ShowMessage(f.k, "DONE");
  EXPECT_TRUE(RowIs(f.vc, 24, "DONERT NOT ON FILE"));
  kernel::ShowMessage(f.k, std::string(22, ' '));
  EXPECT_TRUE(RowIs(f.vc, 24, ""));
}

TEST(ShowMessageBox, DrawsTheFramedBoxOnRows16To21) {
  const std::string edge(8, ' ');
  const std::string frame = edge + std::string(64, '*') + edge;
  // The argument must be exactly 60 characters: 8 + 2 + 60 + 2 + 8 makes the 80 columns of a row.
  const auto line = [&](std::string_view centred) {
    return edge + "* " + std::string(centred) + " *" + edge;
  };
  struct Case {
    std::string line1;
    std::string line2;
    std::string row18;
    std::string row19;
  };
  const std::string sixty(60, 'X');
  // Left padding is half the free columns, rounded down, and the odd blank goes right: ABC leaves
  // 57, so 28 left and 29 right.
  const Case cases[] = {
      // 41 characters: 9 blanks on the left, 10 on the right.
      {"When Exposure Number is greater than zero", "Ignition Factor cannot be 34, 35, or 84",
       line(std::string(9, ' ') + "When Exposure Number is greater than zero" +
            std::string(10, ' ')),
       line(std::string(10, ' ') + "Ignition Factor cannot be 34, 35, or 84" +
            std::string(11, ' '))},
      {sixty, "", line(sixty), line(std::string(60, ' '))},
      {"AB", "ABC", line(std::string(29, ' ') + "AB" + std::string(29, ' ')),
       line(std::string(28, ' ') + "ABC" + std::string(29, ' '))},
      // A line longer than the box is cut to its 60 columns.
      {sixty + "YZ", "", line(sixty), line(std::string(60, ' '))},
  };
  for (const Case& c : cases) {
    KernelFixture f;
    // Rows 15 and 22 are filled as well, to prove that the box stops short of them, and the filled
    // margins prove that it blanks rows 16 to 21 across their full width.
    for (int row = 15; row <= 22; ++row) {
      f.vc.Locate(row, 1, true);
      f.vc.Print(std::string(80, '#'));
    }
    kernel::ShowMessageBox(f.k, c.line1, c.line2);
    EXPECT_EQ(f.vc.Row(15), std::string(80, '#'));
    EXPECT_EQ(f.vc.Row(16), std::string(80, ' '));
    EXPECT_EQ(f.vc.Row(17), frame);
    EXPECT_EQ(f.vc.Row(18), c.row18) << c.line1;
    EXPECT_EQ(f.vc.Row(19), c.row19) << c.line2;
    EXPECT_EQ(f.vc.Row(20), frame);
    EXPECT_EQ(f.vc.Row(21), std::string(80, ' '));
    EXPECT_EQ(f.vc.Row(22), std::string(80, '#'));
    // Guards the table itself against a miscounted expected row.
    EXPECT_EQ(c.row18.size(), 80u);
  }
}

TEST(ClearMessageBox, BlanksRows16To21Only) {
  KernelFixture f;
  f.vc.AllowRow25();
  for (int row = 1; row <= 25; ++row) {
    f.vc.Locate(row, 1, true);
    f.vc.Print(std::string(80, '#'));
  }
  kernel::ShowMessageBox(f.k, "ONE", "TWO");
  kernel::ClearMessageBox(f.k);
  for (int row = 1; row <= 25; ++row) {
    // Clearing leaves blanks, not the # marks that stood under the box, so a caller must repaint
    // whatever the box covered.
    EXPECT_EQ(f.vc.Row(row), std::string(80, row >= 16 && row <= 21 ? ' ' : '#')) << row;
  }
}

}  // namespace

// A key line too long for its 80 columns keeps every key, each with the first
// word of what it does; texts that name no key stay whole.
TEST(FitKeyLine, ALineTooLongNamesEveryKeyWithOneWord) {
  const std::string paged =
      "F3 CODE LIST  F5 NEXT PAGE  F6 PRIOR PAGE  F1 LEAVE  F2 CONFIRM  F4 SKIP  BACKSPACE "
      "PREVIOUS FIELD";
  // Parts are separated by two blanks. The paged line shrinks from 98 columns to 77. In the last
  // case the opening text names no key and stays whole, as does the ENTER = part, so the result is
  // still 88 columns: shortening does not guarantee a fit.
  for (const auto& [keys, shown] : {
           std::pair<std::string, std::string>{"", ""},
           {"F1 LEAVE  BACKSPACE PREVIOUS FIELD", "F1 LEAVE  BACKSPACE PREVIOUS FIELD"},
           {paged, "F3 CODE  F5 NEXT  F6 PRIOR  F1 LEAVE  F2 CONFIRM  F4 SKIP  BACKSPACE PREVIOUS"},
           {"TYPE THE NAME OF THE CHIEF OFFICER IN CHARGE OF THE INCIDENT  F1 LEAVE THE SCREEN "
            "NOW  ENTER = 12 AGAIN",
            "TYPE THE NAME OF THE CHIEF OFFICER IN CHARGE OF THE INCIDENT  F1 LEAVE  ENTER = 12 "
            "AGAIN"},
       }) {
    EXPECT_EQ(kernel::FitKeyLine(keys), shown) << keys;
  }
  // Exactly 80 columns fit as they stand.
  const std::string eighty = "F1 LEAVE  " + std::string(70, 'X');
  EXPECT_EQ(kernel::FitKeyLine(eighty), eighty);
}
