/*
 * Feeds scripted keystrokes to the field-entry routines InputNumber, InputDouble, InputText and
 * InputHidden and checks the value, the exit code and the screen they leave. A case builds a fresh
 * KernelFixture, usually draws the field, queues its keys, makes the call and then inspects k and
 * vc. ExitCode tells how an entry ended: 0 for Enter or a full field, -1 for minus, 8 for
 * Backspace at the first position, 11 to 21 for function keys. A script without an ending key
 * makes the call throw ScriptExhausted, which freezes the entry halfway so that its echo can be
 * checked.
 */
#include "kernel/input.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/kernel/kernel_fixture.h"
#include "tests/support/screen_match.h"

namespace {

using kerneltest::KernelFixture;
using testsupport::TextAt;

constexpr int kRow = 5;
// Needs a free column to its left, because the tests with decimals read the screen from kCol - 1.
constexpr int kCol = 20;

// Draws a field's underscores, as the screen tables do.
void DrawField(KernelFixture& f, int width, int row = kRow, int col = kCol) {
  f.vc.Locate(row, col, true);
  // Leaves the cursor just behind the last underscore; the InputText table relies on this to place
  // its "#" marker.
  f.vc.Print(std::string(static_cast<std::size_t>(width), '_'));
}

// ---------------------------------------------------------------- numbers

struct NumberCase {
  const char* name;
  const char* keys;
  int width;
  // The range applies to the number before a minus negates it: "42-" with 0 to 999 is accepted and
  // returns -42.
  float min;
  float max;
  // Returned when the entry ends before a digit is typed, but still subject to the range check.
  float valueIn;
  float value;  // what the routine returns
  int exitCode;
  const char* shown;  // the field (and one column behind it) afterwards
};

TEST(InputNumber, EndsAndRedisplaysAsTheKeysSay) {
  // A rejected number starts the entry over within the same call. With width 2 and maximum 50,
  // "9912" fills the field with 99, which is refused, and then with 12, which is returned. On a
  // value of 0 the minus shows only in ExitCode, since -0 compares equal to 0 and is displayed
  // without a sign.
  const NumberCase cases[] = {
      {"full width ends without Enter", "123", 3, 0, 999, 0, 123, 0, "123_"},
      {"Enter ends a short entry", "42<ENTER>", 3, 0, 999, 0, 42, 0, " 42_"},
      {"minus ends and negates", "42-", 3, 0, 999, 0, -42, -1, "-42_"},
      {"minus alone negates the value", "-", 2, 0, 99, 7, -7, -1, "-7_"},
      {"minus on a value of 0", "-", 2, 0, 99, 0, 0, -1, " 0_"},
      {"Enter keeps the value", "<ENTER>", 3, 0, 999, 7, 7, 0, "  7_"},
      {"Enter keeps a value at the edge of the range", "<ENTER>", 2, 1, 12, 12, 12, 0, "12_"},
      {"value out of range restarts", "<ENTER>5<ENTER>", 2, 1, 12, 0, 5, 0, " 5_"},
      {"typed number out of range restarts", "9912", 2, 0, 50, 0, 12, 0, "12_"},
      {"below the minimum restarts", "0<ENTER>3<ENTER>", 2, 1, 12, 4, 3, 0, " 3_"},
      {"Backspace removes the last digit", "12<BS>3<ENTER>", 3, 0, 999, 0, 13, 0, " 13_"},
      {"Backspace back to the first digit", "12<BS><BS>7<ENTER>", 3, 0, 99, 0, 7, 0, "  7_"},
      {"a letter is overwritten", "a5<ENTER>", 3, 0, 999, 0, 5, 0, "  5_"},
      {"extended keys are ignored", "<LEFT>4<DEL>2<INS><UP><ENTER>", 3, 0, 999, 0, 42, 0, " 42_"},
      {"control characters that are no function key", "<#5>1<TAB>2<ESC><ENTER>", 3, 0, 999, 0, 12,
       0, " 12_"},
      {"a printable key above the letters", "~3<ENTER>", 2, 0, 99, 0, 3, 0, " 3_"},
      {"width 1", "7", 1, 0, 9, 0, 7, 0, "7_"},
      {"leading zeros", "007", 3, 0, 999, 0, 7, 0, "  7_"},
      {"twelve digits", "123456789012", 12, 0, 1e12f, 0, 123456789012.0f, 0, "123456790528_"},
  };
  for (const NumberCase& c : cases) {
    KernelFixture f;
    // The extra underscore must survive, which proves that the redisplay stays within the field's
    // width.
    DrawField(f, c.width + 1);
    // An arbitrary starting number; it must come back unchanged because only Backspace at the
    // first position moves FieldNo.
    f.k.FieldNo = 4;
    f.Keys(c.keys);
    const float v = kernel::InputNumber(f.k, kRow, kCol, c.width, c.min, c.max, c.valueIn);
    // Exact comparison works because the expected value is a float as well. Floats near
    // 123456789012 lie 8192 apart, so both sides round to 123456790528, the number the display
    // shows.
    EXPECT_EQ(v, c.value) << c.name;
    EXPECT_EQ(f.k.ExitCode, c.exitCode) << c.name;
    EXPECT_EQ(f.k.FieldNo, 4) << c.name;
    // An empty queue shows that the entry did not end early, for example on the number that should
    // have been rejected.
    EXPECT_EQ(f.vc.KeysLeft(), 0u) << c.name;
    EXPECT_TRUE(TextAt(f.vc, kRow, kCol, c.shown)) << c.name;
  }
}

// The "-" or Backspace that ended a rejected entry does not carry over into
// the entry that follows it: typing 5 and Enter gives 5, not -5.
TEST(InputNumber, ARestartedEntryStartsWithExitCode0) {
  struct Case {
    const char* keys;
    float valueIn;
  };
  // In the first case 99 exceeds the maximum of 50. In the other two the kept value 60 does, so
  // Backspace and minus are refused as endings, and FieldNo stays at 3 although Backspace was
  // pressed at the first position.
  for (const Case& c : {Case{"99-5<ENTER>", 0}, Case{"<BS>5<ENTER>", 60}, Case{"-5<ENTER>", 60}}) {
    KernelFixture f;
    f.k.FieldNo = 3;
    f.Keys(c.keys);
    const float v = kernel::InputNumber(f.k, kRow, kCol, 3, 0, 50, c.valueIn);
    EXPECT_EQ(v, 5) << c.keys;
    EXPECT_EQ(f.k.ExitCode, 0) << c.keys;
    EXPECT_EQ(f.k.FieldNo, 3) << c.keys;
  }
}

// FieldNo drops by two but not below 0: 5 becomes 3, while 1 and 2 both become 0. In "4<BS><BS>"
// the first Backspace removes the digit and the second leaves the field, returning the old 7.
TEST(InputNumber, BackspaceAtTheFirstPositionStepsFieldNoBack) {
  struct Case {
    const char* keys;
    int fieldNo;
    int expectedFieldNo;
  };
  for (const Case& c :
       {Case{"<BS>", 1, 0}, Case{"<BS>", 5, 3}, Case{"<BS>", 2, 0}, Case{"4<BS><BS>", 5, 3}}) {
    KernelFixture f;
    DrawField(f, 2);
    f.k.FieldNo = static_cast<std::int16_t>(c.fieldNo);
    f.Keys(c.keys);
    const float v = kernel::InputNumber(f.k, kRow, kCol, 2, 0, 99, 7);
    EXPECT_EQ(v, 7) << c.keys;
    EXPECT_EQ(f.k.ExitCode, 8) << c.keys;
    EXPECT_EQ(f.k.FieldNo, c.expectedFieldNo) << c.keys << " from " << c.fieldNo;
    // The kept value is shown again.
    EXPECT_TRUE(TextAt(f.vc, kRow, kCol, " 7")) << c.keys;
  }
}

TEST(InputNumber, FunctionKeysEndTheEntryWithTheValueUnchanged) {
  // F1 to F10 give 10 plus the key's number, and Ctrl-W gives 21.
  const std::pair<const char*, int> keys[] = {{"<F1>", 11},
                                              {"<F2>", 12},
                                              {"<F3>", 13},
                                              {"<F4>", 14},
                                              {"<F5>", 15},
                                              {"<F6>", 16},
                                              {"<F7>", 17},
                                              {"<F8>", 18},
                                              {"<F9>", 19},
                                              {"<F10>", 20},
                                              {"<^W>", 21},
                                              // Typing the control characters directly is the same.
                                              {"<^A>", 11},
                                              {"<^F>", 15},
                                              {"<^U>", 20}};
  for (const auto& [key, exit] : keys) {
    KernelFixture f;
    DrawField(f, 3);
    f.k.FieldNo = 4;
    // Two digits leave a field of width 3 unfilled, so it is the function key that ends the entry.
    f.Keys(std::string("12") + key);
    const float v = kernel::InputNumber(f.k, kRow, kCol, 3, 0, 999, 7);
    EXPECT_EQ(v, 7) << key;
    EXPECT_EQ(f.k.ExitCode, exit) << key;
    EXPECT_EQ(f.k.FieldNo, 4) << key;
    // No redisplay: the digits typed so far stay on the screen.
    EXPECT_TRUE(TextAt(f.vc, kRow, kCol, "12_")) << key;
  }
}

// The function-key characters are those SetFunctionKeys assigned.
TEST(InputNumber, FunctionKeysFollowTheMap) {
  KernelFixture f;
  f.k.functionKeys = {};
  // The slot decides the exit code: character 5 in slot 0 now reports 11, as F1 did under the
  // default map.
  f.k.functionKeys[0] = 5;
  f.Keys("<F1><#5>");
  kernel::InputNumber(f.k, kRow, kCol, 3, 0, 999, 7);
  EXPECT_EQ(f.k.ExitCode, 11);
  // Both keys must be used up. Had F1 still ended the entry, character 5 would be left in the
  // queue with the same exit code.
  EXPECT_EQ(f.vc.KeysLeft(), 0u);
}

// What the screen shows while the entry is still going on.
TEST(InputNumber, EchoesEveryPrintableKeyWhereTheCursorStands) {
  struct Case {
    const char* name;
    const char* keys;
    const char* shown;
    int cursorCol;
  };
  const Case cases[] = {
      {"digits move the cursor", "12", "12__", kCol + 2},
      {"a letter is shown and the cursor stays on it", "5a", "5a__", kCol + 1},
      {"the next digit replaces the letter", "5a6", "56__", kCol + 2},
      {"Backspace puts the cursor on the removed digit", "12<BS>", "12__", kCol + 1},
      {"the next digit overwrites it", "12<BS>3", "13__", kCol + 2},
      // A rejected number stays visible; the cursor goes back to the start.
      {"a range error restarts without clearing", "9999", "9999", kCol},
      {"an extended key is not echoed", "1<LEFT>", "1___", kCol + 1},
  };
  for (const Case& c : cases) {
    KernelFixture f;
    DrawField(f, 4);
    f.Keys(c.keys);
    // The maximum of 8000 lets a full field of 9999 fail the range check; the other scripts simply
    // run out before the field is full.
    EXPECT_THROW(kernel::InputNumber(f.k, kRow, kCol, 4, 0, 8000, 0), platform::ScriptExhausted)
        << c.name;
    EXPECT_TRUE(TextAt(f.vc, kRow, kCol, c.shown)) << c.name;
    EXPECT_EQ(f.CursorRow(), kRow) << c.name;
    EXPECT_EQ(f.CursorCol(), c.cursorCol) << c.name;
    EXPECT_TRUE(f.vc.Screen().CursorVisible()) << c.name;
  }
}

TEST(InputNumber, ImpliedDecimalsDivideAndShowOneColumnToTheLeft) {
  KernelFixture f;
  DrawField(f, 5);
  f.Keys("12345");
  // With two implied decimals the typed 12345 is divided by 100. The point makes the display six
  // characters wide, so it starts one column early and still ends at the field's right edge.
  const float v = kernel::InputNumber(f.k, kRow, kCol, 5, 0, 99999, 0, 2);
  EXPECT_FLOAT_EQ(v, 123.45f);
  EXPECT_TRUE(TextAt(f.vc, kRow, kCol - 1, "123.45"));
}

TEST(InputNumber, AKeptValueWithDecimalsIsNotDividedAgain) {
  KernelFixture f;
  f.Keys("<ENTER>");
  // Only typed digits are scaled; dividing the kept 1.5 as well would return 0.015.
  const float v = kernel::InputNumber(f.k, kRow, kCol, 5, 0, 99999, 1.5f, 2);
  EXPECT_FLOAT_EQ(v, 1.5f);
  EXPECT_TRUE(TextAt(f.vc, kRow, kCol - 1, "  1.50"));
}

TEST(InputDouble, HoldsNineDigitsExactly) {
  struct Case {
    const char* keys;
    double valueIn;
    double value;
    int exitCode;
    const char* shown;
  };
  // Nine digits exceed what a float can hold: 123456789 would become 123456792. The negated value
  // needs ten characters in nine columns, so it is shown in full behind a percent sign and runs
  // past the field.
  const Case cases[] = {
      {"123456789", 0, 123456789.0, 0, "123456789"},
      {"<ENTER>", 987654321.0, 987654321.0, 0, "987654321"},
      {"55<ENTER>", 987654321.0, 55.0, 0, "       55"},
      {"-", 987654321.0, -987654321.0, -1, "%-987654321"},
      {"1<F1>", 987654321.0, 987654321.0, 11, "1________"},
  };
  for (const Case& c : cases) {
    KernelFixture f;
    DrawField(f, 9);
    f.Keys(c.keys);
    const double v = kernel::InputDouble(f.k, kRow, kCol, 9, 0, 999999999, c.valueIn);
    EXPECT_EQ(v, c.value) << c.keys;
    EXPECT_EQ(f.k.ExitCode, c.exitCode) << c.keys;
    EXPECT_TRUE(TextAt(f.vc, kRow, kCol, c.shown)) << c.keys;
  }
}

TEST(InputDouble, DecimalsOnlyChooseTheDisplay) {
  KernelFixture f;
  f.Keys("125<ENTER>");
  // Unlike InputNumber, the typed 125 is returned undivided, and the one decimal merely adds ".0"
  // to the display.
  const double v = kernel::InputDouble(f.k, kRow, kCol, 5, 0, 99999, 0, 1);
  EXPECT_EQ(v, 125.0);
  EXPECT_TRUE(TextAt(f.vc, kRow, kCol - 1, " 125.0"));
}

// ------------------------------------------------------------------- text

struct TextCase {
  const char* name;
  const char* keys;
  int width;
  const char* valueIn;
  const char* value;
  // The routine takes the width by reference and sets it to the length of a newly typed text; a
  // kept value leaves it alone.
  int widthAfter;
  int exitCode;
  const char* shown;  // the field and one column behind it
};

TEST(InputText, EndsAndRedisplaysAsTheKeysSay) {
  const TextCase cases[] = {
      {"short entry blanks the rest of the field", "abc<ENTER>", 10, "", "abc", 3, 0,
       "abc       #"},
      {"full entry ends without Enter", "abcd", 4, "", "abcd", 4, 0, "abcd#"},
      {"Enter keeps the value and the field", "<ENTER>", 4, "AB", "AB", 4, 0, "AB__#"},
      {"blank and z are accepted", " z<ENTER>", 4, "", " z", 2, 0, " z  #"},
      {"braces and tilde are refused", "a{b~<ENTER>", 4, "", "ab", 2, 0, "ab  #"},
      {"Backspace removes the last character", "ab<BS>c<ENTER>", 4, "", "ac", 2, 0, "ac  #"},
      {"extended keys are ignored", "<LEFT>a<DEL>b<ENTER>", 4, "", "ab", 2, 0, "ab  #"},
      {"digits and capitals", "A1-Z", 4, "", "A1-Z", 4, 0, "A1-Z#"},
      {"a longer value replaced by a short entry", "X<ENTER>", 3, "ABC", "X", 1, 0, "X  #"},
  };
  for (const TextCase& c : cases) {
    KernelFixture f;
    DrawField(f, c.width);
    // Marks the column behind the field, so blanking one column too many would erase it.
    f.vc.Print("#");
    f.k.FieldNo = 4;
    f.Keys(c.keys);
    // A fresh copy for each case, because the call may overwrite it.
    int width = c.width;
    const std::string v = kernel::InputText(f.k, kRow, kCol, width, c.valueIn);
    EXPECT_EQ(v, c.value) << c.name;
    EXPECT_EQ(width, c.widthAfter) << c.name;
    EXPECT_EQ(f.k.ExitCode, c.exitCode) << c.name;
    EXPECT_EQ(f.k.FieldNo, 4) << c.name;
    EXPECT_EQ(f.vc.KeysLeft(), 0u) << c.name;
    EXPECT_TRUE(TextAt(f.vc, kRow, kCol, c.shown)) << c.name;
  }
}

TEST(InputText, BackspaceAtTheFirstPositionKeepsTheValue) {
  // As with numbers, FieldNo goes back by two and stops at 0. The typed "x" is discarded, so the
  // old text and the full width come back.
  for (const auto& [keys, fieldNo, expected] :
       {std::tuple{"<BS>", 1, 0}, std::tuple{"<BS>", 7, 5}, std::tuple{"x<BS><BS>", 7, 5}}) {
    KernelFixture f;
    DrawField(f, 5);
    f.k.FieldNo = static_cast<std::int16_t>(fieldNo);
    f.Keys(keys);
    int width = 5;
    const std::string v = kernel::InputText(f.k, kRow, kCol, width, "OLD");
    EXPECT_EQ(v, "OLD");
    EXPECT_EQ(width, 5);
    EXPECT_EQ(f.k.ExitCode, 8);
    EXPECT_EQ(f.k.FieldNo, expected);
    EXPECT_TRUE(TextAt(f.vc, kRow, kCol, "OLD__"));
  }
}

TEST(InputText, FunctionKeysReturnTheValueWithoutRedisplay) {
  for (const auto& [key, exit] : {std::pair{"<F1>", 11}, std::pair{"<F3>", 13},
                                  std::pair{"<F10>", 20}, std::pair{"<^W>", 21}}) {
    KernelFixture f;
    DrawField(f, 5);
    // Two characters in a field of five show that typed text is dropped from the result but left
    // on the screen.
    f.Keys(std::string("ab") + key);
    int width = 5;
    const std::string v = kernel::InputText(f.k, kRow, kCol, width, "OLD");
    EXPECT_EQ(v, "OLD") << key;
    EXPECT_EQ(width, 5) << key;
    EXPECT_EQ(f.k.ExitCode, exit) << key;
    EXPECT_TRUE(TextAt(f.vc, kRow, kCol, "ab___")) << key;
  }
}

TEST(InputText, ARefusedKeyIsOverwrittenByTheNext) {
  KernelFixture f;
  DrawField(f, 4);
  f.Keys("a{");
  int width = 4;
  EXPECT_THROW(kernel::InputText(f.k, kRow, kCol, width, ""), platform::ScriptExhausted);
  EXPECT_TRUE(TextAt(f.vc, kRow, kCol, "a{__"));
  // The refused brace is echoed without advancing the cursor, so it stands where the next key will
  // go.
  EXPECT_EQ(f.CursorCol(), kCol + 1);
  f.Keys("b<ENTER>");
  // A new call starts a new entry; the old echo is overwritten.
  width = 4;
  // Starting one column further right puts "b" over the brace, and the blanks then cover the
  // remaining three columns of this field.
  EXPECT_EQ(kernel::InputText(f.k, kRow, kCol + 1, width, ""), "b");
  EXPECT_TRUE(TextAt(f.vc, kRow, kCol, "ab   "));
}

// ----------------------------------------------------------------- hidden

bool Invisible(const platform::Cell& cell) { return cell.fg == 0 && cell.bg == 0; }

TEST(InputHidden, NothingTypedCanBeSeen) {
  struct Case {
    const char* keys;
    const char* value;
    int widthAfter;
  };
  // The old value "NONE" differs from each expected result, so a match can only come from the
  // typed keys.
  for (const Case& c : {Case{"ab1<ENTER>", "ab1", 3}, Case{"1234", "1234", 4},
                        Case{"a<BS>xy<ENTER>", "xy", 2}, Case{"a{b<ENTER>", "ab", 2}}) {
    KernelFixture f;
    DrawField(f, 4);
    f.Keys(c.keys);
    int width = 4;
    const std::string v = kernel::InputHidden(f.k, kRow, kCol, width, "NONE");
    EXPECT_EQ(v, c.value) << c.keys;
    EXPECT_EQ(width, c.widthAfter) << c.keys;
    EXPECT_EQ(f.k.ExitCode, 0) << c.keys;
    const int typed = static_cast<int>(std::string_view(c.value).size());
    for (int col = kCol; col < kCol + typed; ++col) {
      const platform::Cell& cell = f.vc.At(kRow, col);
      // The real character is written, not a substitute such as an asterisk.
      EXPECT_EQ(cell.ch, c.value[col - kCol]) << c.keys;
      EXPECT_TRUE(Invisible(cell)) << c.keys << " column " << col;
    }
    // The rest of the field is blanked in normal colours.
    for (int col = kCol + typed; col < kCol + 4; ++col) {
      EXPECT_EQ(f.vc.At(kRow, col), (platform::Cell{' ', 7, 0})) << c.keys << " column " << col;
    }
    EXPECT_FALSE(f.vc.Screen().CursorVisible()) << c.keys;
    // The black used for the echo must not leak into whatever is printed next.
    EXPECT_EQ(f.vc.Screen().Fg(), 7);
    EXPECT_EQ(f.vc.Screen().Bg(), 0);
  }
}

TEST(InputHidden, TheCursorStaysHiddenWhileTyping) {
  KernelFixture f;
  DrawField(f, 4);
  f.Keys("ab<BS>{");
  int width = 4;
  EXPECT_THROW(kernel::InputHidden(f.k, kRow, kCol, width, ""), platform::ScriptExhausted);
  EXPECT_FALSE(f.vc.Screen().CursorVisible());
  // Backspace moves back onto "b" and the refused brace replaces it without advancing, so both
  // used cells must be invisible.
  EXPECT_EQ(f.CursorCol(), kCol + 1);
  EXPECT_TRUE(Invisible(f.vc.At(kRow, kCol)));
  EXPECT_TRUE(Invisible(f.vc.At(kRow, kCol + 1)));
  // Holds even though the entry was cut off by an exception.
  EXPECT_EQ(f.vc.Screen().Fg(), 7);
}

TEST(InputHidden, EnterOnAnEmptyEntryRedisplaysTheValueInvisibly) {
  KernelFixture f;
  DrawField(f, 4);
  f.Keys("<ENTER>");
  int width = 4;
  EXPECT_EQ(kernel::InputHidden(f.k, kRow, kCol, width, "NONE"), "NONE");
  // All four cells are checked because "NONE" fills the field; a visible redisplay would reveal
  // the kept value.
  for (int col = kCol; col < kCol + 4; ++col) EXPECT_TRUE(Invisible(f.vc.At(kRow, col)));
}

TEST(InputHidden, AsAnInvisiblePromptOfWidth1) {
  for (const auto& [keys, exit] :
       {std::pair{"<ENTER>", 0}, std::pair{"<F1>", 11}, std::pair{"<F5>", 15}}) {
    KernelFixture f;
    f.Keys(keys);
    int width = 1;
    // No field is drawn here, so a visible character in the row could only come from the routine.
    // The exit code alone tells the caller which key was pressed.
    EXPECT_EQ(kernel::InputHidden(f.k, 24, 80, width, ""), "") << keys;
    EXPECT_EQ(f.k.ExitCode, exit) << keys;
    EXPECT_TRUE(testsupport::RowIs(f.vc, 24, "")) << keys;
  }
}

}  // namespace
