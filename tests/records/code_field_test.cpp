// The code-field procedure on its own: derived keys, validation by the last
// characters, the tables read and not read again, the panels, the prompt and
// the keys of a first, second and third digit.
#include "records/code_field.h"

#include <gtest/gtest.h>

#include "kernel/kernel.h"
#include "kernel/screen.h"
#include "platform/files.h"
#include "platform/virtual_console.h"
#include "tests/support/master_fixture.h"
#include "tests/support/screen_match.h"
#include "tests/support/temp_dir.h"

namespace {

using records::CodeDigitEnd;
using records::CodeField;
using testsupport::TextAt;

const kernel::ScreenTable kNoScreens = {{0, {}}};

constexpr CodeField kSituation{"1052100", 2};
constexpr CodeField kAction{"1061100", 1};
constexpr CodeField kPropertyUse{"1091000", 3};

constexpr records::CodeScreenLayout kIncidentLayout{29, 30, true};
constexpr records::CodeScreenLayout kNoSkipLayout{30, 24, false};

// A kernel on a virtual console over a data directory holding a master file.
struct Bench {
  testsupport::TempDir dir;
  platform::VirtualConsole vc;
  platform::Session session{vc, dir.path()};
  std::unique_ptr<kernel::Kernel> k;
  std::unique_ptr<records::CodeFields> codes;

  explicit Bench(const std::vector<testsupport::FixtureTable>& tables,
                 records::CodeScreenLayout layout = kIncidentLayout) {
    testsupport::WriteMasterFile(dir, tables);
    k = std::make_unique<kernel::Kernel>(session, kNoScreens, kernel::Variant::A);
    kernel::SetFunctionKeys(*k);
    EXPECT_TRUE(k->OpenFile(platform::kMasterFile, platform::kMasterPair.data,
                            platform::kMasterPair.dataLength));
    EXPECT_TRUE(k->OpenFile(platform::kMasterIndex, platform::kMasterPair.index,
                            platform::kMasterPair.indexLength));
    k->RecordCount[platform::kMasterFile] = static_cast<std::int32_t>(tables.size());
    k->RecordCount[platform::kMasterIndex] = static_cast<std::int32_t>(tables.size());
    codes = std::make_unique<records::CodeFields>(*k, layout);
  }

  // Takes one digit at (4, 11) with the keys given.
  CodeDigitEnd Take(std::string_view keys, const CodeField& code, int digit, int& value, int d1 = 0,
                    int d2 = 0, bool skipAllowed = true) {
    vc.AddKeys(keys);
    k->FieldNo = 5;
    return codes->TakeDigit(code, digit, 4, 11, value, d1, d2, skipAllowed);
  }
};

TEST(CodeField, DerivesTheKeysOfTheSecondAndThirdDigits) {
  struct Case {
    CodeField code;
    int digit, d1, d2;
    std::string_view key;
  };
  for (const Case& c : {
           Case{kAction, 1, 0, 0, "1061100"},
           Case{kSituation, 1, 0, 0, "1052100"},
           Case{kSituation, 2, 1, 0, "1052110"},
           Case{kSituation, 2, 9, 0, "1052190"},
           Case{kSituation, 2, 0, 0, "10521X0"},
           Case{kPropertyUse, 2, 4, 0, "1091400"},
           Case{kPropertyUse, 3, 4, 2, "1091420"},
           Case{kPropertyUse, 2, 0, 0, "1091X00"},
           Case{kPropertyUse, 3, 0, 3, "1091X30"},
           Case{kPropertyUse, 3, 4, 0, "10914X0"},
           Case{kPropertyUse, 3, 0, 0, "1091XX0"},
       }) {
    EXPECT_EQ(records::DigitKey(c.code, c.digit, c.d1, c.d2), c.key)
        << c.code.baseKey << " digit " << c.digit << " after " << c.d1 << c.d2;
  }
}

// A digit is valid when the code string equals the last characters of a code
// of its table: "1" matches "  1" and " 11", the second digit is checked
// against the table of the first.
TEST(CodeField, ValidatesByTheLastCharactersOfTheCodes) {
  Bench b({{"1052100", {{"1", "FIRE"}, {"2", "OVERPRESSURE"}}},
           {"1052110", {{"11", "STRUCTURE"}, {"12", "OUTSIDE"}}},
           {"1052120", {{"21", "STEAM"}}}});
  int d1 = 0;
  // 0 and 5 are in no code of the first table: asked again until 1.
  EXPECT_EQ(b.Take("<ENTER>51", kSituation, 1, d1), CodeDigitEnd::kAccepted);
  EXPECT_EQ(d1, 1);
  EXPECT_EQ(b.vc.KeysLeft(), 0u);
  int d2 = 0;
  // 3 ends a code of neither table; 1 ends "11" of table 1052110.
  EXPECT_EQ(b.Take("31", kSituation, 2, d2, d1), CodeDigitEnd::kAccepted);
  EXPECT_EQ(d2, 1);
  EXPECT_EQ(b.k->ExitCode, 0);
  EXPECT_EQ(b.codes->Table().key, "1052110");
  // After 2, the second digit needs 1052120: 2 is refused there, 1 is not.
  d1 = 2;
  d2 = 0;
  EXPECT_EQ(b.Take("21", kSituation, 2, d2, d1), CodeDigitEnd::kAccepted);
  EXPECT_EQ(d2, 1);
  EXPECT_EQ(b.codes->Table().key, "1052120");
}

// A first digit 0 leads to the X00 table, whose codes are checked by their
// last two and then three characters.
TEST(CodeField, AZeroFirstDigitUsesTheXKeys) {
  Bench b(testsupport::IncidentTables());
  int d1 = 0, d2 = 0, d3 = 0;
  ASSERT_EQ(b.Take("0", kPropertyUse, 1, d1), CodeDigitEnd::kAccepted);
  ASSERT_EQ(b.Take("1", kPropertyUse, 2, d2, d1), CodeDigitEnd::kAccepted);
  EXPECT_EQ(b.codes->Table().key, "1091X00");
  // 2 is no "01x" code; 1 is "011" of 1091X10.
  ASSERT_EQ(b.Take("21", kPropertyUse, 3, d3, d1, d2), CodeDigitEnd::kAccepted);
  EXPECT_EQ(d3, 1);
  EXPECT_EQ(b.codes->Table().key, "1091X10");
  EXPECT_EQ(b.vc.KeysLeft(), 0u);
}

TEST(CodeField, F3ShowsTheFirstDigitTableOnTheLeftAndValidatesWithoutAnotherRead) {
  Bench b(testsupport::IncidentTables());
  int d1 = 0;
  b.vc.AddKeys("<F3>");
  b.k->FieldNo = 5;
  EXPECT_THROW(b.codes->TakeDigit(kSituation, 1, 4, 11, d1, 0, 0, false),
               platform::ScriptExhausted);
  EXPECT_TRUE(TextAt(b.vc, 14, 1, "  1 FIRE, EXPLOSION"));
  EXPECT_TRUE(TextAt(b.vc, 15, 1, "  2 OVERPRESSURE RUPTURE"));
  EXPECT_TRUE(TextAt(b.vc, 16, 1, "  3 RESCUE CALL"));
  EXPECT_TRUE(TextAt(b.vc, 17, 1, std::string(39, ' ')));
  EXPECT_TRUE(TextAt(b.vc, 14, 42, std::string(39, ' ')));
  // The cursor is back on the digit, the prompt blinks black on white.
  EXPECT_EQ(b.vc.Screen().CursorRow(), 4);
  EXPECT_EQ(b.vc.Screen().CursorCol(), 11);
  EXPECT_TRUE(TextAt(b.vc, 2, 29, "PRESS F3 FOR ASSISTANCE"));
  EXPECT_EQ(b.vc.At(2, 29).fg, platform::kBlink);
  EXPECT_EQ(b.vc.At(2, 29).bg, 7);
  EXPECT_EQ(b.codes->Reads(), 1);

  Bench again(testsupport::IncidentTables());
  EXPECT_EQ(again.Take("<F3>1", kSituation, 1, d1), CodeDigitEnd::kAccepted);
  EXPECT_EQ(again.codes->Reads(), 1);
  // A first digit of a longer code leaves its panel for the second digit.
  EXPECT_TRUE(TextAt(again.vc, 14, 1, "  1 FIRE, EXPLOSION"));
  // F3 always reads again.
  EXPECT_EQ(again.Take("<F3><F3>2", kSituation, 1, d1), CodeDigitEnd::kAccepted);
  EXPECT_EQ(again.codes->Reads(), 3);
}

TEST(CodeField, ACompleteCodeClearsItsPanelsAndThePrompt) {
  Bench b(testsupport::IncidentTables());
  int d1 = 0, d2 = 0;
  ASSERT_EQ(b.Take("<F3>1", kSituation, 1, d1), CodeDigitEnd::kAccepted);
  ASSERT_EQ(b.Take("<F3>1", kSituation, 2, d2, d1), CodeDigitEnd::kAccepted);
  for (int row = 14; row <= 23; ++row) EXPECT_TRUE(testsupport::RowIs(b.vc, row, "")) << row;
  EXPECT_TRUE(TextAt(b.vc, 2, 29, std::string(24, ' ')));

  int action = 0;
  ASSERT_EQ(b.Take("<F3>4", kAction, 1, action), CodeDigitEnd::kAccepted);
  for (int row = 14; row <= 23; ++row) EXPECT_TRUE(testsupport::RowIs(b.vc, row, "")) << row;
  EXPECT_TRUE(TextAt(b.vc, 2, 29, std::string(24, ' ')));
}

TEST(CodeField, F3OnASecondDigitShowsItsTableOnTheRight) {
  Bench b(testsupport::IncidentTables());
  int d1 = 1, d2 = 0;
  b.vc.AddKeys("<F3>");
  EXPECT_THROW(b.codes->TakeDigit(kSituation, 2, 4, 13, d2, d1, 0, true),
               platform::ScriptExhausted);
  EXPECT_TRUE(TextAt(b.vc, 14, 42, " 11 STRUCTURE FIRE"));
  EXPECT_TRUE(TextAt(b.vc, 16, 42, " 13 VEHICLE FIRE"));
  EXPECT_TRUE(TextAt(b.vc, 14, 1, std::string(39, ' ')));
}

TEST(CodeField, F3OnAThirdDigitShowsTheSecondDigitTableLeftAndTheThirdRight) {
  Bench b(testsupport::IncidentTables());
  int d1 = 0, d2 = 0, d3 = 0;
  ASSERT_EQ(b.Take("4", kPropertyUse, 1, d1), CodeDigitEnd::kAccepted);
  ASSERT_EQ(b.Take("1", kPropertyUse, 2, d2, d1), CodeDigitEnd::kAccepted);
  // A wrong third digit reads the third digit's table into memory; a second
  // F3 still shows the second digit's table on the left.
  b.vc.AddKeys("<F3>5<F3>");
  EXPECT_THROW(b.codes->TakeDigit(kPropertyUse, 3, 4, 57, d3, d1, d2, true),
               platform::ScriptExhausted);
  EXPECT_TRUE(TextAt(b.vc, 14, 1, " 41 ONE AND TWO FAMILY DWELLINGS"));
  EXPECT_TRUE(TextAt(b.vc, 15, 1, " 42 APARTMENTS"));
  EXPECT_TRUE(TextAt(b.vc, 14, 42, "411 ONE FAMILY DWELLING"));
  EXPECT_TRUE(TextAt(b.vc, 15, 42, "419 DWELLING, OTHER"));
  EXPECT_TRUE(TextAt(b.vc, 16, 42, std::string(39, ' ')));
}

// The table left in memory by F3 on a second digit is not used for the first
// digit after Backspace: its own table is read again.
TEST(CodeField, BackspaceFromASecondDigitValidatesTheFirstAgainstItsOwnTable) {
  Bench b({{"1052100", {{"1", "FIRE"}}}, {"1052110", {{"11", "STRUCTURE"}, {"12", "OUTSIDE"}}}});
  int d1 = 1, d2 = 0;
  EXPECT_EQ(b.Take("<F3><BS>", kSituation, 2, d2, d1), CodeDigitEnd::kBack);
  EXPECT_EQ(b.k->ExitCode, 8);
  EXPECT_EQ(b.k->FieldNo, 3);
  EXPECT_TRUE(TextAt(b.vc, 14, 42, std::string(39, ' ')));
  EXPECT_EQ(b.codes->Table().key, "1052110");
  // 2 ends " 12" of the table in memory but no code of 1052100.
  EXPECT_EQ(b.Take("21", kSituation, 1, d1), CodeDigitEnd::kAccepted);
  EXPECT_EQ(d1, 1);
  EXPECT_EQ(b.vc.KeysLeft(), 0u);
  EXPECT_EQ(b.codes->Table().key, "1052100");
}

TEST(CodeField, BackspaceAndF2ClearThePanelsOfTheirDigit) {
  struct Case {
    int digit;
    std::string_view keys;
    CodeDigitEnd end;
    bool leftCleared, rightCleared;
  };
  for (const Case& c : {Case{1, "<BS>", CodeDigitEnd::kBack, true, false},
                        Case{1, "<F2>", CodeDigitEnd::kF2, true, false},
                        Case{2, "<BS>", CodeDigitEnd::kBack, false, true},
                        Case{2, "<F2>", CodeDigitEnd::kF2, false, true},
                        Case{3, "<BS>", CodeDigitEnd::kBack, true, true},
                        Case{3, "<F2>", CodeDigitEnd::kF2, true, true}}) {
    Bench b(testsupport::IncidentTables());
    int d1 = 4, d2 = 1, value = 0;
    // Both panels hold something.
    b.codes->ReadTable("1091000");
    b.codes->ShowPanel(records::Panel::kLeft);
    b.codes->ShowPanel(records::Panel::kRight);
    int& digit = c.digit == 1 ? d1 : c.digit == 2 ? d2 : value;
    digit = 0;  // not valid in any table: these keys need no validation
    EXPECT_EQ(b.Take(c.keys, kPropertyUse, c.digit, digit, d1, d2), c.end) << c.digit << c.keys;
    EXPECT_EQ(b.vc.Text(14, 1, 3) == "   ", c.leftCleared) << c.digit << c.keys;
    EXPECT_EQ(b.vc.Text(14, 42, 3) == "   ", c.rightCleared) << c.digit << c.keys;
    EXPECT_TRUE(TextAt(b.vc, 2, 29, std::string(24, ' '))) << c.digit << c.keys;
  }
}

TEST(CodeField, F4SkipsOnlyAFirstDigitAndOnlyWhereAllowed) {
  {
    Bench b(testsupport::IncidentTables());
    int d1 = 0;
    EXPECT_EQ(b.Take("<F4>", kSituation, 1, d1, 0, 0, true), CodeDigitEnd::kSkip);
    EXPECT_TRUE(TextAt(b.vc, 2, 29, std::string(30, ' ')));
    EXPECT_EQ(b.codes->Reads(), 0);
  }
  {
    // Adding a new report: F4 asks again.
    Bench b(testsupport::IncidentTables());
    int d1 = 0;
    EXPECT_EQ(b.Take("<F4>2", kSituation, 1, d1, 0, 0, false), CodeDigitEnd::kAccepted);
    EXPECT_EQ(d1, 2);
    int d2 = 0;
    EXPECT_EQ(b.Take("<F4>1", kSituation, 2, d2, 2, 0, true), CodeDigitEnd::kAccepted);
    EXPECT_EQ(b.vc.KeysLeft(), 0u);
  }
  {
    // A screen without the skip: F4 ends a valid first digit like any
    // function key and is refused on an invalid one.
    Bench b(testsupport::IncidentTables(), kNoSkipLayout);
    int d1 = 0;
    EXPECT_EQ(b.Take("<F4>4", kAction, 1, d1, 0, 0, true), CodeDigitEnd::kAccepted);
    EXPECT_EQ(d1, 4);
    EXPECT_EQ(b.k->ExitCode, 0);
    EXPECT_EQ(b.Take("<F4>", kAction, 1, d1, 0, 0, true), CodeDigitEnd::kAccepted);
    EXPECT_EQ(b.k->ExitCode, 14);
    EXPECT_EQ(b.vc.KeysLeft(), 0u);
  }
}

// A function key leaves the digit's value in place, and that value must be
// valid: F1 on an empty digit whose 0 is in no code asks again.
TEST(CodeField, FunctionKeysEndADigitOnlyWhenItsValueIsValid) {
  Bench b(testsupport::IncidentTables());
  int d1 = 0;
  EXPECT_EQ(b.Take("<F1><F5>2", kAction, 1, d1), CodeDigitEnd::kAccepted);
  EXPECT_EQ(d1, 2);
  EXPECT_EQ(b.k->ExitCode, 0);
  EXPECT_EQ(b.Take("<F1>", kAction, 1, d1), CodeDigitEnd::kAccepted);
  EXPECT_EQ(b.k->ExitCode, 11);
  EXPECT_EQ(d1, 2);
  // The minus key asks again with the value kept.
  EXPECT_EQ(b.Take("-<F5>", kAction, 1, d1), CodeDigitEnd::kAccepted);
  EXPECT_EQ(b.k->ExitCode, 15);
  EXPECT_EQ(d1, 2);
  EXPECT_EQ(b.vc.Text(4, 11, 1), "2");
}

// A table missing from the master file shows "MASTER NOT ON FILE", keeps the
// table in memory and refuses the digit; Backspace still leaves the field.
TEST(CodeField, AMissingTableRefusesTheDigit) {
  Bench b(
      {{"1052100", {{"1", "FIRE"}, {"7", "NO SECOND TABLE"}}}, {"1052110", {{"11", "STRUCTURE"}}}});
  int d1 = 7, d2 = 0;
  b.codes->ReadTable("1052100");
  EXPECT_EQ(b.Take("11<F3><BS>", kSituation, 2, d2, d1), CodeDigitEnd::kBack);
  EXPECT_TRUE(TextAt(b.vc, 24, 1, "MASTER NOT ON FILE"));
  EXPECT_EQ(b.codes->Table().key, "1052100");
  // Every attempt read again: two validations and F3.
  EXPECT_EQ(b.codes->Reads(), 4);
  // The next read that succeeds clears the message.
  EXPECT_EQ(b.Take("<F3>1", kSituation, 1, d1), CodeDigitEnd::kAccepted);
  EXPECT_TRUE(TextAt(b.vc, 24, 1, std::string(20, ' ')));
}

// The screen's own steps: one after every entry, one before the table
// validation that may refuse the digit.
TEST(CodeField, TheScreensOwnStepsRunAroundTheDigit) {
  Bench b(testsupport::IncidentTables());
  int entries = 0;
  std::vector<int> checked;
  records::CodeDigitRules rules;
  rules.afterInput = [&] { ++entries; };
  rules.beforeValidation = [&](int digit) {
    checked.push_back(digit);
    return digit != 3;
  };
  int d1 = 0;
  b.vc.AddKeys("<F3>53");
  b.k->FieldNo = 5;
  // 5 passes the screen's check but not the table: asked again; 3 is refused
  // by the screen.
  EXPECT_EQ(b.codes->TakeDigit(kAction, 1, 4, 23, d1, 0, 0, true, rules), CodeDigitEnd::kRefused);
  EXPECT_EQ(entries, 3);
  EXPECT_EQ(checked, (std::vector<int>{5, 3}));
  // Backspace and F2 leave before the check.
  b.vc.AddKeys("<BS>");
  EXPECT_EQ(b.codes->TakeDigit(kAction, 1, 4, 23, d1, 0, 0, true, rules), CodeDigitEnd::kBack);
  EXPECT_EQ(checked.size(), 2u);
  EXPECT_EQ(entries, 4);
}

}  // namespace

namespace {

// An index that leads to the record of another table (the master file
// replaced beside an old index): the digit is checked against no table and
// none is shown, and the message says the tables are damaged.
TEST(CodeFields, AnIndexLeadingToAnotherTableIsADamagedTableNeverShown) {
  Bench b(testsupport::IncidentTables());
  // The entries keep their keys but name the records in reverse order.
  std::string index = b.dir.Read("KVR06001.IDX");
  const std::size_t entries = index.size() / 15;
  std::string reversed;
  for (std::size_t i = 0; i < entries; ++i) {
    const std::string number = index.substr((entries - 1 - i) * 15 + 7, 6);
    reversed += index.substr(i * 15, 7) + number + "  ";
  }
  b.dir.Write("KVR06001.IDX", reversed);
  ASSERT_TRUE(b.k->OpenFile(platform::kMasterIndex, platform::kMasterPair.index,
                            platform::kMasterPair.indexLength));
  EXPECT_FALSE(b.codes->ReadTable("1052100"));
  EXPECT_TRUE(TextAt(b.vc, 24, 1, std::string(records::kMasterDamaged)));
  EXPECT_EQ(b.codes->Table().key, "");
  EXPECT_FALSE(b.codes->Validate("1052100", "1"));
  records::CodeTable table;
  EXPECT_EQ(records::LookUpCodeTable(*b.k, "1052100", table), records::TableLookup::kDamaged);
  EXPECT_EQ(records::LookUpCodeTable(*b.k, "9999999", table), records::TableLookup::kNotOnFile);
}

}  // namespace
