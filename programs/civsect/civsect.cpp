#include "programs/civsect/civsect.h"

#include <array>
#include <string>

#include "kernel/form.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "programs/casualty/casualty_program.h"
#include "programs/civsect/rules.h"
#include "records/code_field.h"
#include "records/code_keys.h"
#include "records/codec.h"

namespace civsect {

namespace {

namespace keys = records::code_keys;

using kernel::FieldKind;
using kernel::KeyAction;
using kernel::Shown;
using R = records::CivilianCasualty;

constexpr int kConfirm = 27;
constexpr int kAgeRow = 4;
constexpr int kAgeCol = 29;

constexpr kernel::FormField<R> Text(int no, int row, int col, int width, std::string R::*m) {
  return kernel::TextField<R>(no, row, col, width, m, no > 1 ? no - 1 : 1);
}

constexpr kernel::FormField<R> Number(int no, int row, int col, int width, long min, long max,
                                      Shown shown, int R::*m) {
  return kernel::NumberField<R>(no, row, col, width, min, max, shown, m, no - 1);
}

// A one-digit code (always in the left panel); F4, where it skips the code,
// leads to the next field.
constexpr kernel::FormField<R> Code(int no, int row, int col, std::string_view key, int R::*m) {
  return kernel::CodeDigitField<R>(no, row, col, key, 1, 1, m, no - 1, no + 1);
}

// The fields of KVS04005 in the order they are entered.
constexpr std::array<kernel::FormField<R>, 27> kFields = {{
    Text(1, 3, 28, 10, &R::lastName),
    Text(2, 3, 52, 9, &R::firstName),
    Text(3, 3, 68, 1, &R::middleInitial),
    Number(4, 4, 15, 2, 0, 12, Shown::kZeroPadded, &R::birthMonth),
    Number(5, 4, 18, 2, 0, 31, Shown::kZeroPadded, &R::birthDay),
    Number(6, 4, 21, 2, 0, 99, Shown::kZeroPadded, &R::birthYear),
    Number(7, 4, 29, 2, 1, 99, Shown::kNumber, &R::age),
    Number(8, 4, 48, 4, 1, 2400, Shown::kNumber, &R::injuryTime),
    Text(9, 5, 9, 25, &R::address),
    Number(10, 5, 51, 3, 0, 999, Shown::kZeroPadded, &R::phoneArea),
    Number(11, 5, 55, 3, 0, 999, Shown::kZeroPadded, &R::phoneExchange),
    Number(12, 5, 59, 4, 0, 9999, Shown::kZeroPadded, &R::phoneNumber),
    kernel::WithKeys(Text(13, 6, 6, 1, &R::sex), "M MALE  F FEMALE"),
    Number(14, 6, 18, 1, 1, 3, Shown::kNumber, &R::casualtyType),
    Number(15, 6, 39, 1, 1, 2, Shown::kNumber, &R::severity),
    Number(16, 6, 65, 1, 2, 3, Shown::kNumber, &R::affiliation),
    Code(17, 10, 25, keys::kFamiliarity, &R::familiarity),
    Code(18, 10, 44, keys::kLocationAtIgnition, &R::locationAtIgnition),
    Code(19, 10, 63, keys::kConditionBeforeInjury, &R::conditionBefore),
    Code(20, 11, 24, keys::kConditionPreventingEscape, &R::conditionPreventing),
    Code(21, 11, 44, keys::kCivilianActivity, &R::activity),
    Code(22, 11, 60, keys::kCivilianCause, &R::causeOfInjury),
    Code(23, 11, 77, keys::kNatureOfInjury, &R::natureOfInjury),
    Code(24, 12, 22, keys::kPartOfBodyInjured, &R::partOfBody),
    Code(25, 12, 37, keys::kDisposition, &R::disposition),
    kernel::WithKeys(Text(26, 12, 68, 1, &R::seeAdditional), "Y YES  N NO"),
    kernel::ConfirmField<R>(kConfirm, 24, 50),
}};

// Adding: F2 and F5 to F10 ask the field again. Changing: F2 goes to DATA
// CORRECT, F5 to F10 act as Enter on the field as it stands. F3 asks a
// field again (a coded field shows its table first), F4 leaves a field as it
// is (a coded field only where the code may be skipped).
constexpr kernel::KeyRules kAdding = kernel::Keys(
    KeyAction::kLeave, KeyAction::kAgain, KeyAction::kAgain, KeyAction::kNext, KeyAction::kAgain);
constexpr kernel::KeyRules kChanging = kernel::Keys(
    KeyAction::kLeave, KeyAction::kConfirm, KeyAction::kAgain, KeyAction::kNext, KeyAction::kNext);

constexpr records::CodeScreenLayout kCodeLayout{30, 24, true};

// The coded fields whose code F4 skips when a casualty is changed.
bool Skippable(int no) { return no == 17 || no == 18 || no == 22; }
// The coded fields whose message box goes at the next entry of the digit.
bool ClearsBox(int no) { return no == 19 || no == 20 || no == 21 || no >= 23; }

// A new casualty: empty texts keep their underscores until something is
// typed.
R NewCasualty(std::string_view key) {
  R rec = records::NewCivilianCasualty(key);
  for (std::string R::*text :
       {&R::lastName, &R::firstName, &R::middleInitial, &R::address, &R::sex, &R::seeAdditional}) {
    (rec.*text).clear();
  }
  return rec;
}

class EntryScreen final : public casualty::CasualtyForm<R> {
 public:
  EntryScreen()
      : CasualtyForm({{NewCasualty, records::UnpackCivilianCasualty, records::PackCivilianCasualty},
                      kFields,
                      kAdding,
                      kChanging,
                      kCodeLayout}) {}

  void ListLine(casualty::Casualty& c, int row, std::string_view image) override {
    const R r = records::UnpackCivilianCasualty(image);
    kernel::PrintAt(c.k, row, 31, kernel::PadRight(r.lastName, 10));
    kernel::PrintAt(c.k, row, 43, kernel::PadRight(r.firstName, 9));
    kernel::PrintAt(c.k, row, 54, kernel::PadRight(r.middleInitial, 1));
  }

 private:
  int Field(casualty::Casualty& c, kernel::Form<R>& form, records::CodeFields& codes,
            int no) override {
    if (no == 6) return BirthYear(c, form);
    if (no == 13) return Letter(form, no, "MF");
    if (no == 26) return Letter(form, no, "YN");
    if (no >= 17 && no <= 25) return CodedField(c, form, codes, no);
    return kernel::kStandardField;
  }

  // A one-letter field asked again until it holds one of letters; a key
  // takes effect only then (Backspace always).
  static int Letter(kernel::Form<R>& form, int no, std::string_view letters) {
    const kernel::FormField<R>& f = form.Field(no);
    for (;;) {
      const int exit = form.Take(f);
      if (exit == kernel::kExitBack) return f.back;
      const std::string& value = form.Text(f);
      if (value.size() == 1 && letters.find(value[0]) != std::string_view::npos) {
        return form.Next(f, exit);
      }
      // An answer that is not one of the letters rings; a function key
      // alone does not.
      if (exit == kernel::kExitEnter) form.k().con.Bell();
    }
  }

  // The date of birth, ended by its year: no date (all three 0) leaves the
  // age to be typed; an impossible date goes back to the month; a possible
  // one gives the age, which is then passed over.
  int BirthYear(casualty::Casualty& c, kernel::Form<R>& form) {
    const kernel::FormField<R>& f = form.Field(6);
    const int exit = form.Take(f);
    if (exit == kernel::kExitBack) return f.back;
    const int next = form.Next(f, exit);
    if (next == kernel::kLeaveForm) return next;
    if (form.rec().birthMonth == 0 && form.rec().birthDay == 0 && form.rec().birthYear == 0)
      return next;
    if (!kernel::IsValidDate(form.rec().birthMonth, form.rec().birthDay, form.rec().birthYear)) {
      c.k.con.Bell();  // an impossible date of birth: entered again from the month
      return 4;
    }
    const Date incident{static_cast<int>(records::codec::DigitsValue(c.incident.incidentMonth)),
                        static_cast<int>(records::codec::DigitsValue(c.incident.incidentDay)),
                        static_cast<int>(records::codec::DigitsValue(c.incident.incidentYear))};
    const std::optional<int> age = AgeFromBirthDate(
        {form.rec().birthMonth, form.rec().birthDay, form.rec().birthYear}, incident);
    if (!age) return next;  // typed
    form.rec().age = *age;
    kernel::PrintAt(c.k, kAgeRow, kAgeCol, kernel::FormatUsing(form.rec().age, "##"));
    return next == 7 ? 8 : next;
  }

  int CodedField(casualty::Casualty& c, kernel::Form<R>& form, records::CodeFields& codes, int no) {
    const kernel::FormField<R>& f = form.Field(no);
    records::CodeDigitRules rules;
    if (ClearsBox(no)) rules.afterInput = [&c] { kernel::ClearMessageBox(c.k); };
    rules.beforeValidation = [&, no](int digit) {
      return records::RefuseWithMessageBox(form, f, digit, [&] {
               return FailedCheck(no, form.rec(), c.IgnitionFactor());
             }) == nullptr;
    };
    return records::TakeCodeDigit(form, codes, f, !c.adding && Skippable(no), rules, no);
  }
};

const casualty::CasualtyKind kCivilian{
    platform::kCivilianPair, &records::IncidentRecord::civilianCasualties,
    "THIS REPORT HOLDS 9 CIVILIAN CASUALTIES - NO MORE CAN BE ADDED"};

}  // namespace

std::string Run(platform::Session& session) {
  EntryScreen screen;
  return casualty::RunCasualtyProgram(session, Screens(), kCivilian, screen);
}

}  // namespace civsect
