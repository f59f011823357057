#include "programs/civsect/civsect.h"

#include <array>
#include <string>

#include "kernel/form.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "programs/civsect/rules.h"
#include "records/casualty_program.h"
#include "records/code_field.h"
#include "records/codec.h"

namespace civsect {

namespace {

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
    kernel::WithLetters(Text(13, 6, 6, 1, &R::sex), "MF", "M MALE  F FEMALE"),
    Number(14, 6, 18, 1, 1, 3, Shown::kNumber, &R::casualtyType),
    Number(15, 6, 39, 1, 1, 2, Shown::kNumber, &R::severity),
    Number(16, 6, 65, 1, 2, 3, Shown::kNumber, &R::affiliation),
    Code(17, 10, 25, "2041100", &R::familiarity),
    Code(18, 10, 44, "2042100", &R::locationAtIgnition),
    Code(19, 10, 63, "2043100", &R::conditionBefore),
    Code(20, 11, 24, "2051100", &R::conditionPreventing),
    Code(21, 11, 44, "2052100", &R::activity),
    Code(22, 11, 60, "2053100", &R::causeOfInjury),
    Code(23, 11, 77, "2061100", &R::natureOfInjury),
    Code(24, 12, 22, "2062100", &R::partOfBody),
    Code(25, 12, 37, "2063100", &R::disposition),
    kernel::WithLetters(Text(26, 12, 68, 1, &R::seeAdditional), "YN", "Y YES  N NO"),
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

class EntryScreen final : public records::CasualtyScreen {
 public:
  void NewRecord(std::string_view key) override {
    rec_ = records::NewCivilianCasualty(key);
    // Empty texts keep their underscores until something is typed.
    for (std::string R::*text : {&R::lastName, &R::firstName, &R::middleInitial, &R::address,
                                 &R::sex, &R::seeAdditional}) {
      (rec_.*text).clear();
    }
  }

  void TakeRecord(std::string_view image) override {
    rec_ = records::UnpackCivilianCasualty(image);
  }

  std::string RecordImage(std::string_view transactionType) override {
    rec_.transactionType = std::string(transactionType);
    return records::PackCivilianCasualty(rec_);
  }

  void ListLine(records::Casualty& c, int row, std::string_view image) override {
    const R r = records::UnpackCivilianCasualty(image);
    At(c.k, row, 31, kernel::PadRight(r.lastName, 10));
    At(c.k, row, 43, kernel::PadRight(r.firstName, 9));
    At(c.k, row, 54, kernel::PadRight(r.middleInitial, 1));
  }

  bool Enter(records::Casualty& c, const std::function<platform::WriteResult()>& save) override {
    kernel::Form<R> form(c.k, kFields, rec_, c.adding ? kAdding : kChanging);
    records::CodeFields codes(c.k, kCodeLayout);
    if (!c.adding) form.ShowAll();
    int first = 1;
    for (;;) {
      const int end = form.Run(first, [&](int no) { return Field(c, form, codes, no); });
      if (end == kernel::kLeaveForm) return false;
      const platform::WriteResult saved = save();
      if (saved) return true;
      first = form.NotSaved(saved);
    }
  }

 private:
  static void At(kernel::Kernel& k, int row, int col, std::string_view text) {
    kernel::Position(k, row, col);
    k.con.Print(text);
  }

  int Field(records::Casualty& c, kernel::Form<R>& form, records::CodeFields& codes, int no) {
    if (no == 6) return BirthYear(c, form);
    if (no >= 17 && no <= 25) return CodedField(c, form, codes, no);
    return kernel::kStandardField;
  }

  // The date of birth, ended by its year: no date (all three 0) leaves the
  // age to be typed; an impossible date goes back to the month; a possible
  // one gives the age, which is then passed over.
  int BirthYear(records::Casualty& c, kernel::Form<R>& form) {
    const kernel::FormField<R>& f = form.Field(6);
    const int exit = form.Take(f);
    if (exit == kernel::kExitBack) return f.back;
    const int next = form.Next(f, exit);
    if (next == kernel::kLeaveForm) return next;
    if (rec_.birthMonth == 0 && rec_.birthDay == 0 && rec_.birthYear == 0) return next;
    if (!kernel::IsValidDate(rec_.birthMonth, rec_.birthDay, rec_.birthYear)) {
      c.k.con.Bell();  // an impossible date of birth: entered again from the month
      return 4;
    }
    const Date incident{static_cast<int>(records::codec::DigitsValue(c.incident.incidentMonth)),
                        static_cast<int>(records::codec::DigitsValue(c.incident.incidentDay)),
                        static_cast<int>(records::codec::DigitsValue(c.incident.incidentYear))};
    const std::optional<int> age =
        AgeFromBirthDate({rec_.birthMonth, rec_.birthDay, rec_.birthYear}, incident);
    if (!age) return next;  // typed
    rec_.age = *age;
    At(c.k, kAgeRow, kAgeCol, kernel::FormatUsing(rec_.age, "##"));
    return next == 7 ? 8 : next;
  }

  int CodedField(records::Casualty& c, kernel::Form<R>& form, records::CodeFields& codes, int no) {
    const kernel::FormField<R>& f = form.Field(no);
    records::CodeDigitRules rules;
    if (ClearsBox(no)) rules.afterInput = [&c] { kernel::ClearMessageBox(c.k); };
    rules.beforeValidation = [&, no](int digit) {
      form.SetValue(f, digit);
      if (const CrossCheck* failed = FailedCheck(no, rec_, c.IgnitionFactor())) {
        kernel::ShowMessageBox(c.k, failed->line1, failed->line2);
        return false;
      }
      return true;
    };
    return records::TakeCodeDigit(form, codes, f, !c.adding && Skippable(no), rules, no);
  }

  R rec_;
};

const records::CasualtyKind kCivilian{
    platform::kCivilianPair, &records::IncidentRecord::civilianCasualties,
    "THIS REPORT HOLDS 9 CIVILIAN CASUALTIES - NO MORE CAN BE ADDED"};

}  // namespace

std::string Run(platform::Session& session) {
  EntryScreen screen;
  return records::RunCasualtyProgram(session, Screens(), kCivilian, screen);
}

}  // namespace civsect
