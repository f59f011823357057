// The field form: one table shows the stored values and drives the field
// loop; the screen keys as a policy; DATA CORRECT; the F5/ENTER warning.
#include "kernel/form.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/virtual_console.h"
#include "tests/kernel/kernel_fixture.h"
#include "tests/support/screen_match.h"

namespace {

using kerneltest::KernelFixture;
using kernel::KeyAction;
using kernel::Shown;
using testsupport::RowIs;
using testsupport::TextAt;

struct Rec {
  std::string month;  // a number kept as its digits ("07"), blank until entered
  int count = 0;
  long tract = 0;  // entered in two parts: value / 100 and value % 100
  std::string name;
  int day = 0;
};

using F = kernel::FormField<Rec>;

constexpr std::array<std::string_view, 2> kNames = {"ONE", "TWO"};

constexpr F Day() {
  F f = kernel::NumberField(6, 3, 1, 1, 1, 2, Shown::kNumber, &Rec::day, 5);
  f.names = kNames;
  f.nameCol = 3;
  return f;
}
constexpr F Part(int col, int width, long max, long divisor, long modulus, int back) {
  F f = kernel::NumberField(3, 2, col, width, 0, max, Shown::kZeroPadded, &Rec::tract, back);
  f.divisor = divisor;
  f.modulus = modulus;
  return f;
}

constexpr F kFields[] = {
    kernel::NumberField(1, 1, 10, 2, 1, 12, Shown::kZeroPadded, &Rec::month, 1),
    kernel::NumberField(2, 1, 20, 3, 0, 999, Shown::kZeroPadded, &Rec::count, 1, Shown::kNumber),
    Part(30, 4, 9999, 100, 0, 2),
    Part(35, 2, 99, 1, 100, 3),
    kernel::TextField(4, 1, 40, 5, &Rec::name, 3),
    kernel::NumberField(5, 2, 50, 1, 0, 9, Shown::kNumber, &Rec::count, 4),
    Day(),
    kernel::ConfirmField<Rec>(7, 24, 50),
};

constexpr kernel::KeyRules kAdding = kernel::Keys(
    KeyAction::kLeave, KeyAction::kAgain, KeyAction::kAgain, KeyAction::kNext, KeyAction::kAgain);
constexpr kernel::KeyRules kChanging = kernel::Keys(
    KeyAction::kLeave, KeyAction::kConfirm, KeyAction::kAgain, KeyAction::kNext, KeyAction::kAgain);

// Runs the loop from field 1 with every field standard; records the order
// in which fields were asked.
int RunAll(kernel::Form<Rec>& form, std::string& asked, int first = 1) {
  return form.Run(first, [&](int no) {
    asked += std::to_string(no) + " ";
    return kernel::kStandardField;
  });
}

TEST(Form, ShowAllShowsEveryStoredValueAsItsFieldSays) {
  KernelFixture f;
  Rec rec{"", 7, 123456, "AB", 2};
  kernel::Form<Rec> form(f.k, kFields, rec, kChanging);
  form.ShowAll();
  // The month was never entered: its place stays as it was.
  //                          col 10    20        30        40        50
  EXPECT_TRUE(RowIs(f.vc, 1, "                     7                 AB"));
  EXPECT_TRUE(RowIs(f.vc, 2, "                             1234 56             7"));
  EXPECT_TRUE(RowIs(f.vc, 3, "2 TWO"));
  rec.month = "03";
  form.ShowAll();
  EXPECT_TRUE(TextAt(f.vc, 1, 10, "03"));
}

TEST(Form, FieldsFillTheirMembersAndYSaves) {
  KernelFixture f;
  Rec rec;
  kernel::Form<Rec> form(f.k, kFields, rec, kAdding);
  f.Keys(
      "7<ENTER>"
      "42<ENTER>"
      "0012"
      "50"
      "JONES"
      "5"
      "1"
      "Y<ENTER>");
  std::string asked;
  EXPECT_EQ(RunAll(form, asked), kernel::kSaveForm);
  EXPECT_EQ(asked, "1 2 3 4 5 6 7 ");
  EXPECT_EQ(rec.month, "07");  // a number kept as text: its zero-padded digits
  EXPECT_EQ(rec.count, 5);
  EXPECT_EQ(rec.tract, 1250);  // tract 12, suffix 50
  EXPECT_EQ(rec.name, "JONES");
  EXPECT_EQ(rec.day, 1);
  EXPECT_TRUE(TextAt(f.vc, 1, 10, "07"));
  EXPECT_TRUE(TextAt(f.vc, 1, 20, "042"));  // zero-padded after its entry
  EXPECT_TRUE(TextAt(f.vc, 2, 30, "0012 50"));
  EXPECT_TRUE(TextAt(f.vc, 3, 1, "1 ONE"));  // the name beside the value
}

// However a field is left (Enter, Backspace at its start, a key that moves
// on), it shows its value as its entry says: with its leading zeros, and
// without digits typed and then dropped.
TEST(Form, AFieldLeftAnyWayIsShownAsAfterItsEntry) {
  struct Case {
    const char* name;
    const char* keys;
    int row, col;
    const char* shown;
  };
  const Case cases[] = {
      {"Enter", "3<ENTER><BS>", 1, 10, "03"},
      {"Backspace from the next field", "3<ENTER>7<BS><BS><BS>", 1, 20, "005"},
      {"Backspace at the start", "<ENTER><BS>", 1, 20, "005"},
      {"a part left with Backspace", "<ENTER><ENTER>12<BS><BS><BS>", 2, 30, "0012 50"},
      {"digits typed, then a key that moves on", "<ENTER>9<F2>", 1, 20, "005"},
      {"text typed, then a key that moves on",
       "<ENTER><ENTER>0012"
       "50"
       "XY<F2>",
       1, 40, "AB   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KernelFixture f;
    Rec rec{"04", 5, 1250, "AB", 2};
    kernel::Form<Rec> form(f.k, kFields, rec, kChanging);
    form.ShowAll();
    f.Keys(c.keys);
    std::string asked;
    EXPECT_THROW(RunAll(form, asked), platform::ScriptExhausted);
    EXPECT_TRUE(TextAt(f.vc, c.row, c.col, c.shown)) << f.vc.Dump();
  }
}

// A number never entered and left with Backspace shows the screen's own
// text there again, not a 0.
TEST(Form, ANumberNeverEnteredLeftWithBackspaceShowsTheScreenAgain) {
  static constexpr F kNever[] = {
      kernel::NumberField(1, 1, 10, 3, 0, 999, Shown::kZeroPadded, &Rec::count, 1),
      kernel::NumberField(2, 1, 20, 2, 0, 99, Shown::kZeroPadded, &Rec::month, 1),
      kernel::ConfirmField<Rec>(3, 24, 50),
  };
  KernelFixture f(kernel::Variant::B, {{2, {{1, 1, "COUNT"}, {1, 10, "___"}, {1, 20, "__"}}}});
  kernel::LoadScreen(f.k, 1);
  Rec rec;
  kernel::Form<Rec> form(f.k, kNever, rec, kAdding);
  f.Keys("7<ENTER><BS>");
  std::string asked;
  EXPECT_THROW(RunAll(form, asked), platform::ScriptExhausted);
  EXPECT_EQ(asked, "1 2 1 ");
  EXPECT_TRUE(RowIs(f.vc, 1, "COUNT    007       __")) << f.vc.Dump();
  EXPECT_EQ(rec.month, "");
}

// The same keys on field 2 under the two policies.
TEST(Form, ScreenKeysActAsThePolicySays) {
  struct Case {
    const char* name;
    kernel::KeyRules keys;
    std::string keysOnField2;
    std::string asked;  // fields asked until DATA CORRECT says Y
    int result;
  };
  for (const Case& c : {
           Case{"F1 leaves", kAdding, "<F1>", "1 2 ", kernel::kLeaveForm},
           Case{"F2 when adding stays on the field", kAdding, "<F2>5<ENTER>", "1 2 3 ",
                kernel::kSaveForm},
           Case{"F2 when changing goes to DATA CORRECT", kChanging, "<F2>", "1 2 7 ",
                kernel::kSaveForm},
           Case{"F4 ends the field with its value", kAdding, "<F4>", "1 2 3 ", kernel::kSaveForm},
           Case{"F5 stays on the field", kAdding, "<F5>5<ENTER>", "1 2 3 ", kernel::kSaveForm},
           Case{"minus on a field that is never negative asks again", kAdding, "-5<ENTER>",
                "1 2 3 ", kernel::kSaveForm},
           Case{"Backspace at its start goes back", kAdding, "<BS>1<ENTER><ENTER>", "1 2 1 2 3 ",
                kernel::kSaveForm},
       }) {
    KernelFixture f;
    Rec rec{"01", 0, 0, "", 1};
    kernel::Form<Rec> form(f.k, kFields, rec, c.keys);
    std::string asked;
    f.Keys("<ENTER>" + c.keysOnField2 + "Y<ENTER>");
    // The run ends when it reaches field 3.
    int result = 0;
    try {
      result = form.Run(1, [&](int no) {
        asked += std::to_string(no) + " ";
        if (no == 3) return kernel::kSaveForm;
        return kernel::kStandardField;
      });
    } catch (const platform::ScriptExhausted&) {
      ADD_FAILURE() << c.name << ": script ran out";
    }
    EXPECT_EQ(asked, c.asked) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    if (c.keysOnField2.find('5') != std::string::npos) {
      EXPECT_EQ(rec.count, 5) << c.name;
    }
  }
}

TEST(Form, DataCorrectTakesOnlyYOrNAndFOneLeavesOnlyAfterAFailedSave) {
  KernelFixture f;
  Rec rec;
  kernel::Form<Rec> form(f.k, kFields, rec, kAdding);
  form.SetFirstOnNo(4);
  f.Keys("y<ENTER><F1>X<ENTER>N<ENTER>");
  EXPECT_EQ(form.DataCorrect(), 4);
  EXPECT_EQ(form.NotSaved(platform::WriteResult{platform::WriteStatus::kDiskFull}), 7);
  EXPECT_TRUE(TextAt(f.vc, 24, 1, "NOT SAVED - THE DISK IS FULL "));
  f.Keys("<F1>");
  EXPECT_EQ(form.DataCorrect(), kernel::kLeaveForm);
  f.Keys("Y<ENTER>");
  EXPECT_EQ(form.DataCorrect(), kernel::kSaveForm);
  // The answer takes the message away.
  EXPECT_TRUE(TextAt(f.vc, 24, 1, std::string(kernel::kNotSavedWidth, ' ')));
}

// The printing program's DATA CORRECT starts with the answer given last:
// the first time Enter or F1 alone asks again, afterwards they give it.
TEST(Form, DataCorrectOffersTheLastAnswerOnceThereIsOne) {
  KernelFixture f;
  Rec rec;
  kernel::Form<Rec> form(f.k, kFields, rec, kAdding);
  std::string last;
  form.OfferLastAnswer(last);
  f.Keys("<ENTER><F1>Y");
  EXPECT_EQ(form.DataCorrect(), kernel::kSaveForm);
  EXPECT_EQ(last, "Y");
  EXPECT_EQ(f.vc.KeysLeft(), 0u);
  f.Keys("<ENTER>");
  EXPECT_EQ(form.DataCorrect(), kernel::kSaveForm);
  f.Keys("N");
  EXPECT_EQ(form.DataCorrect(), 1);
  EXPECT_EQ(last, "N");
  f.Keys("<F1>");
  EXPECT_EQ(form.DataCorrect(), 1);
  f.Keys("XY");  // another answer asks again
  EXPECT_EQ(form.DataCorrect(), kernel::kSaveForm);
  EXPECT_EQ(last, "Y");
}

// The key line of a field follows the screen keys of the mode: F2 only where
// it goes to DATA CORRECT, Backspace only where it leads to another field,
// the field's own keys first.
TEST(Form, TheKeyLineSaysWhatTheKeysDoOnTheField) {
  constexpr F kAid = kernel::WithKeys(kernel::TextField(4, 1, 40, 1, &Rec::name, 3),
                                      "R RECEIVED  G GIVEN  SPACE NONE");
  struct Case {
    const char* name;
    kernel::KeyRules keys;
    F field;
    const char* line;
  };
  for (const Case& c : {
           Case{"first field, adding", kAdding, kFields[0], "F1 LEAVE"},
           Case{"a later field, adding", kAdding, kFields[1], "F1 LEAVE  BACKSPACE PREVIOUS FIELD"},
           Case{"a later field, changing", kChanging, kFields[1],
                "F1 LEAVE  F2 CONFIRM  BACKSPACE PREVIOUS FIELD"},
           Case{"F1 that does nothing",
                kernel::Keys(KeyAction::kAgain, KeyAction::kAgain, KeyAction::kAgain,
                             KeyAction::kAgain, KeyAction::kAgain),
                kFields[1], "BACKSPACE PREVIOUS FIELD"},
           Case{"a field with keys of its own", kChanging, kAid,
                "R RECEIVED  G GIVEN  SPACE NONE  F1 LEAVE  F2 CONFIRM  BACKSPACE PREVIOUS FIELD"},
       }) {
    SCOPED_TRACE(c.name);
    KernelFixture f;
    Rec rec;
    kernel::Form<Rec> form(f.k, kFields, rec, c.keys);
    f.Keys(c.field.no == 1 ? "05" : "<ENTER>");
    form.Take(c.field);
    EXPECT_EQ(f.vc.KeyLine(), c.line);
  }

  KernelFixture f;
  Rec rec;
  kernel::Form<Rec> form(f.k, kFields, rec, kChanging);
  f.Keys("Y");
  EXPECT_EQ(form.DataCorrect(), kernel::kSaveForm);
  EXPECT_EQ(f.vc.KeyLine(), "Y SAVES  N GOES BACK TO THE FIRST FIELD");
  form.NotSaved(platform::WriteResult{platform::WriteStatus::kFailed});
  f.Keys("<F1>");
  EXPECT_EQ(form.DataCorrect(), kernel::kLeaveForm);
  EXPECT_EQ(f.vc.KeyLine(), "Y SAVES  N GOES BACK TO THE FIRST FIELD  F1 LEAVES WITHOUT SAVING");
  // A new screen starts without a key line.
  kernel::LoadScreen(f.k, 1);
  EXPECT_EQ(f.vc.KeyLine(), "");
}

// A small letter where a capital is asked is refused with the bell, and the
// key line says why until the field's next answer; another refused letter
// rings alone.
TEST(Form, ASmallLetterWhereACapitalIsAskedSaysWhyOnTheKeyLine) {
  constexpr F kSex =
      kernel::WithLetters(kernel::TextField(4, 1, 40, 1, &Rec::name, 3), "MF", "M MALE  F FEMALE");
  struct Case {
    const char* keys;
    bool confirm;  // DATA CORRECT, else the letter field
    const char* line;
    int bells;
  };
  constexpr const char* kCaps = "CAPITAL LETTERS ONLY - IS CAPS LOCK OFF?";
  for (const Case& c : {
           Case{"y", true, kCaps, 1},
           Case{"n", true, kCaps, 1},
           Case{"x", true, "Y SAVES  N GOES BACK TO THE FIRST FIELD", 1},
           Case{"y<F3>", true, kCaps, 1},
           Case{"m", false, kCaps, 1},
           Case{"mX", false, "M MALE  F FEMALE  F1 LEAVE  BACKSPACE PREVIOUS FIELD", 2},
       }) {
    SCOPED_TRACE(c.keys);
    KernelFixture f;
    Rec rec;
    kernel::Form<Rec> form(f.k, kFields, rec, kAdding);
    f.Keys(c.keys);
    EXPECT_THROW(c.confirm ? form.DataCorrect() : form.TakeLetter(kSex), platform::ScriptExhausted);
    EXPECT_EQ(f.vc.KeyLine(), c.line);
    EXPECT_EQ(f.vc.Bells(), c.bells);
  }
  // The capital is taken.
  KernelFixture f;
  Rec rec;
  kernel::Form<Rec> form(f.k, kFields, rec, kAdding);
  f.Keys("mM");
  EXPECT_EQ(form.TakeLetter(kSex), kernel::kExitEnter);
  EXPECT_EQ(rec.name, "M");
}

// Backspace is named only where the value kept lets the field go back (a
// number inside its range); Enter's value where the field repeats one the
// screen does not show.
TEST(Form, TheKeyLineFollowsTheValueKept) {
  constexpr F kRepeats = kernel::Repeating(
      kernel::NumberField(2, 1, 20, 3, 1, 999, Shown::kZeroPadded, &Rec::count, 1));
  struct Case {
    int count;
    F field;
    const char* line;
  };
  for (const Case& c : {
           Case{0, kRepeats, "F1 LEAVE"},  // 0 is outside 1..999: neither Enter nor Backspace
           Case{7, kRepeats, "ENTER = 007 AGAIN  F1 LEAVE  BACKSPACE PREVIOUS FIELD"},
           Case{0, kFields[1], "F1 LEAVE  BACKSPACE PREVIOUS FIELD"},  // 0..999, not repeating
       }) {
    KernelFixture f;
    Rec rec;
    rec.count = c.count;
    kernel::Form<Rec> form(f.k, kFields, rec, kAdding);
    EXPECT_EQ(form.KeyLineOf(c.field), c.line) << c.count;
  }
}

// A value out of range and an answer that is not Y or N are asked again
// with the bell, once per refusal; what is accepted, and a function key,
// rings nothing.
TEST(Form, ARefusedEntryRingsTheBell) {
  struct Case {
    const char* keys;
    int field;  // 0: DATA CORRECT
    int bells;
  };
  for (const Case& c : {Case{"07", 1, 0},
                        Case{"13"
                             "00"
                             "7<ENTER>",
                             1, 2},
                        Case{"<ENTER>"
                             "07",
                             1, 1},
                        Case{"<F3>5<ENTER>", 2, 0}, Case{"Y", 0, 0},
                        Case{"X"
                             "<ENTER>"
                             "N",
                             0, 2},
                        Case{"<F3>Y", 0, 0}}) {
    SCOPED_TRACE(c.keys);
    KernelFixture f;
    Rec rec;
    kernel::Form<Rec> form(f.k, kFields, rec, kAdding);
    f.Keys(c.keys);
    if (c.field == 0) {
      form.DataCorrect();
    } else {
      form.Standard(c.field);
    }
    EXPECT_EQ(f.vc.KeysLeft(), 0u);
    EXPECT_EQ(f.vc.Bells(), c.bells);
  }
}

TEST(Warn, DrawsSixRowsAndEnterContinuesWhileF5ReEnters) {
  const kernel::Warning w{"W A R N I N G - first line", "second line",
                          "Press 'F5' if you wish to re-enter it"};
  for (const auto& [keys, expected] : {std::pair{"x<ENTER><ENTER>", true}, {"<F5>", false}}) {
    KernelFixture f;
    f.Keys(keys);
    kernel::ShowWarning(f.k, 16, w);
    EXPECT_TRUE(RowIs(f.vc, 16, "          W A R N I N G - first line"));
    EXPECT_TRUE(RowIs(f.vc, 17, "          second line"));
    EXPECT_TRUE(RowIs(f.vc, 18, ""));
    EXPECT_TRUE(RowIs(f.vc, 19, "               Press 'F5' if you wish to re-enter it"));
    EXPECT_TRUE(RowIs(f.vc, 20, ""));
    EXPECT_TRUE(RowIs(f.vc, 21, "               Press 'ENTER' if you wish to continue"));
    EXPECT_EQ(kernel::AnswerF5OrEnter(f.k), expected) << keys;
    EXPECT_EQ(f.vc.KeyLine(), "ENTER CONTINUES  F5 GOES BACK");
    kernel::ClearWarning(f.k, 16);
    for (int row = 16; row <= 21; ++row) EXPECT_TRUE(RowIs(f.vc, row, "")) << row;
  }
}

TEST(CannotWriteText, NamesTheFileAndAFullDisk) {
  EXPECT_EQ(kernel::CannotWriteText("INCSTAT.DAT", {platform::WriteStatus::kDiskFull}),
            "INCSTAT.DAT CANNOT BE WRITTEN - THE DISK IS FULL");
  EXPECT_EQ(kernel::CannotWriteText("KVSORTK.DAT", platform::WriteResult::Failed()),
            "KVSORTK.DAT CANNOT BE WRITTEN");
}

}  // namespace
