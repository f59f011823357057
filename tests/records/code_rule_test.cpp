// The cross-field rules of coded fields on their own: which rule refuses a
// digit, and the one refusal step that puts the digit in place, asks the
// rules and shows the failing rule's two lines in the message box.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "kernel/form.h"
#include "kernel/kernel.h"
#include "platform/session.h"
#include "platform/virtual_console.h"
#include "records/code_field.h"
#include "tests/support/temp_dir.h"

namespace {

struct Codes {
  int first = 0;
  int second = 0;
};

// Rules on field 2 that read the record and one fact of the screen (a
// limit), and one rule on field 1.
using Rule = records::CodeRule<const Codes&, int>;
constexpr Rule kRules[] = {
    {2, "SECOND IS 1 AND", "THE LIMIT IS SET",
     [](const Codes& c, int limit) { return c.second == 1 && limit > 0; }},
    {2, "SECOND IS AT LEAST", "THE LIMIT",
     [](const Codes& c, int limit) { return c.second >= limit; }},
    {1, "FIRST IS 9", "GO BACK", [](const Codes& c, int) { return c.first == 9; }},
};

TEST(CodeRule, TheFirstFailingRuleOfTheFieldInTableOrder) {
  const struct {
    const char* what;
    int field;
    Codes codes;
    int limit;
    const char* line1;  // nullptr: the codes agree
  } cases[] = {
      {"both rules of field 2 fail: the first one", 2, {0, 1}, 1, "SECOND IS 1 AND"},
      {"only the second rule fails", 2, {0, 3}, 2, "SECOND IS AT LEAST"},
      {"no rule of field 2 fails", 2, {9, 2}, 5, nullptr},
      {"field 1 has its own rule", 1, {9, 0}, 0, "FIRST IS 9"},
      {"field 2's failing rules are not field 1's", 1, {0, 1}, 1, nullptr},
      {"a field without rules", 3, {9, 1}, 1, nullptr},
  };
  for (const auto& c : cases) {
    const Rule* failed =
        records::FirstFailingRule(std::span<const Rule>(kRules), c.field, c.codes, c.limit);
    if (c.line1 == nullptr) {
      EXPECT_EQ(failed, nullptr) << c.what;
    } else {
      ASSERT_NE(failed, nullptr) << c.what;
      EXPECT_EQ(failed->line1, c.line1) << c.what;
    }
  }
}

struct Screen {
  testsupport::TempDir dir;
  platform::VirtualConsole vc;
  platform::Session session{vc, dir.path()};
  kernel::ScreenTable screens = {{2, {}}};
  kernel::Kernel k{session, screens, kernel::Variant::A};
  Codes codes;
  static constexpr kernel::FormField<Codes> kFields[] = {
      kernel::NumberField<Codes>(1, 3, 10, 1, 0, 9, kernel::Shown::kNumber, &Codes::first, 1),
      kernel::NumberField<Codes>(2, 3, 12, 1, 0, 9, kernel::Shown::kNumber, &Codes::second, 1),
  };
  kernel::Form<Codes> form{
      k, kFields, codes,
      kernel::Keys(kernel::KeyAction::kLeave, kernel::KeyAction::kAgain, kernel::KeyAction::kAgain,
                   kernel::KeyAction::kAgain, kernel::KeyAction::kAgain)};

  const Rule* Refuse(int digit, int limit) {
    return records::RefuseWithMessageBox(form, form.Field(2), digit, [&] {
      return records::FirstFailingRule(std::span<const Rule>(kRules), 2, codes, limit);
    });
  }
};

TEST(RefuseWithMessageBox, TheRulesSeeTheDigitInItsPlaceAndTheFailingOneIsShown) {
  Screen s;
  // The record holds 0; the rule refuses the 1 being typed.
  const Rule* failed = s.Refuse(1, 1);
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->line1, "SECOND IS 1 AND");
  EXPECT_EQ(s.codes.second, 1);
  EXPECT_NE(s.vc.Row(18).find("SECOND IS 1 AND"), std::string::npos) << s.vc.Row(18);
  EXPECT_NE(s.vc.Row(19).find("THE LIMIT IS SET"), std::string::npos) << s.vc.Row(19);
}

TEST(RefuseWithMessageBox, CodesThatAgreeShowNoBox) {
  Screen s;
  EXPECT_EQ(s.Refuse(0, 5), nullptr);
  EXPECT_EQ(s.codes.second, 0);
  for (int row = 16; row <= 21; ++row) {
    EXPECT_EQ(s.vc.Row(row), std::string(80, ' ')) << row;
  }
}

}  // namespace
