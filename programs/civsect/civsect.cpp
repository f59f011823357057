#include "programs/civsect/civsect.h"

#include <string>

#include "kernel/form.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "platform/codec.h"
#include "programs/casualty/casualty_program.h"
#include "programs/civsect/fields.h"
#include "programs/civsect/rules.h"
#include "records/code_field.h"

namespace civsect {

namespace {

using kernel::FieldKind;
using kernel::KeyAction;
using R = records::CivilianCasualty;

constexpr int kAgeRow = 4;
constexpr int kAgeCol = 29;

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
bool Skippable(int no) {
  return no == kFamiliarity || no == kLocationAtIgnition || no == kCauseOfInjury;
}
// The coded fields whose message box goes at the next entry of the digit.
bool ClearsBox(int no) {
  return no == kConditionBefore || no == kConditionPreventing || no == kActivity ||
         no >= kNatureOfInjury;
}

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
                      Fields(),
                      kAdding,
                      kChanging,
                      kCodeLayout}) {}

  void ListLine(casualty::Casualty& c, int row, std::string_view image) override {
    const R r = records::UnpackCivilianCasualty(image);
    kernel::PrintAt(c.k, row, 31, platform::codec::PadText(r.lastName, 10));
    kernel::PrintAt(c.k, row, 43, platform::codec::PadText(r.firstName, 9));
    kernel::PrintAt(c.k, row, 54, platform::codec::PadText(r.middleInitial, 1));
  }

 private:
  int Field(casualty::Casualty& c, kernel::Form<R>& form, records::CodeFields& codes,
            int no) override {
    if (no == kBirthYear) return BirthYear(c, form);
    if (no >= kFamiliarity && no <= kDisposition) return CodedField(c, form, codes, no);
    return kernel::kStandardField;
  }

  // The date of birth, ended by its year: no date (all three 0) leaves the
  // age to be typed; an impossible date goes back to the month; a possible
  // one gives the age, which is then passed over.
  int BirthYear(casualty::Casualty& c, kernel::Form<R>& form) {
    const kernel::FormField<R>& f = form.Field(kBirthYear);
    const int exit = form.Take(f);
    if (exit == kernel::kExitBack) return f.back;
    const int next = form.Next(f, exit);
    if (next == kernel::kLeaveForm) return next;
    if (form.rec().birthMonth == 0 && form.rec().birthDay == 0 && form.rec().birthYear == 0)
      return next;
    if (!kernel::IsValidDate(form.rec().birthMonth, form.rec().birthDay, form.rec().birthYear)) {
      c.k.con.Bell();  // an impossible date of birth: entered again from the month
      return kBirthMonth;
    }
    const Date incident{static_cast<int>(platform::codec::DigitsValue(c.incident.incidentMonth)),
                        static_cast<int>(platform::codec::DigitsValue(c.incident.incidentDay)),
                        static_cast<int>(platform::codec::DigitsValue(c.incident.incidentYear))};
    const std::optional<int> age = AgeFromBirthDate(
        {form.rec().birthMonth, form.rec().birthDay, form.rec().birthYear}, incident);
    if (!age) return next;  // typed
    form.rec().age = *age;
    kernel::PrintAt(c.k, kAgeRow, kAgeCol, kernel::FormatUsing(form.rec().age, "##"));
    return next == kAge ? kInjuryTime : next;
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
