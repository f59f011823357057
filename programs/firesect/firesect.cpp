// FIRESECT's field table and flow: start-up on the report in hand, the 31
// fields of KVS04002 with their code tables and edit checks, the save and
// the hand-back to STRUSECT or RPTHUB.
#include "programs/firesect/firesect.h"

#include <string>

#include "kernel/form.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "platform/files.h"
#include "platform/programs.h"
#include "programs/firesect/checks.h"
#include "records/code_field.h"
#include "records/entry.h"

namespace firesect {

namespace {

using R = records::IncidentRecord;
using kernel::FieldKind;
using kernel::FormField;
using kernel::KeyAction;
using kernel::Shown;

constexpr records::CodeScreenLayout kCodeLayout{29, 30, false};

// The fields of KVS04002 in entry order. back: where Backspace at the first
// position leads (from a first digit, the first digit of the previous code).
constexpr FormField<R> Count(int no, int col, int R::*member) {
  return kernel::NumberField(no, 3, col, 3, 0, 999, Shown::kNumber, member, no > 1 ? no - 1 : 1);
}
constexpr FormField<R> Digit(int no, int row, int col, std::string_view key, int digits, int digit,
                             int R::*member, int back) {
  return kernel::CodeDigitField(no, row, col, key, digits, digit, member, back, 0);
}
constexpr FormField<R> Year(int no, int row, int R::*member) {
  return kernel::NumberField(no, row, 19, 2, 0, 99, Shown::kNumber, member, no - 1);
}
constexpr FormField<R> Text(int no, int row, int col, int width, std::string R::*member) {
  return kernel::TextField(no, row, col, width, member, no - 1);
}

const FormField<R> kFields[] = {
    Count(1, 24, &R::injuriesFireService),
    Count(2, 35, &R::injuriesOther),
    Count(3, 67, &R::fatalitiesFireService),
    Count(4, 77, &R::fatalitiesOther),
    Digit(5, 5, 9, "1085100", 2, 1, &R::complex1, 4),
    Digit(6, 5, 11, "1085100", 2, 2, &R::complex2, 5),
    Digit(7, 5, 29, "1092100", 2, 1, &R::mobileProperty1, 5),
    Digit(8, 5, 31, "1092100", 2, 2, &R::mobileProperty2, 7),
    Digit(9, 5, 52, "1101100", 2, 1, &R::areaOfOrigin1, 7),
    Digit(10, 5, 54, "1101100", 2, 2, &R::areaOfOrigin2, 9),
    Digit(11, 5, 78, "1111100", 2, 1, &R::equipmentInvolved1, 9),
    Digit(12, 5, 80, "1111100", 2, 2, &R::equipmentInvolved2, 11),
    Digit(13, 6, 14, "1112100", 2, 1, &R::formOfHeat1, 11),
    Digit(14, 6, 16, "1112100", 2, 2, &R::formOfHeat2, 13),
    Digit(15, 6, 46, "1121100", 2, 1, &R::materialType1, 13),
    Digit(16, 6, 48, "1121100", 2, 2, &R::materialType2, 15),
    Digit(17, 6, 78, "1122100", 2, 1, &R::materialForm1, 15),
    Digit(18, 6, 80, "1122100", 2, 2, &R::materialForm2, 17),
    Digit(19, 7, 26, "1181100", 1, 1, &R::extinguishment, 17),
    Digit(20, 7, 52, "1102100", 1, 1, &R::levelOfOrigin, 19),
    // The estimated loss is taken in double precision by its own handler;
    // the table gives its place, its range and how a stored loss is shown
    // (its 9 characters as stored).
    kernel::NumberField(kLoss, 7, 72, kLossWidth, 0, 999'999'999, Shown::kText, &R::estimatedLoss,
                        20),
    Year(22, 9, &R::mobileYear),
    Text(23, 9, 28, 15, &R::mobileMake),
    Text(24, 9, 50, 15, &R::mobileModel),
    Text(25, 10, 28, 20, &R::mobileSerial),
    Text(26, 10, 65, 10, &R::mobileLicence),
    Year(27, 11, &R::equipmentYear),
    Text(28, 11, 28, 15, &R::equipmentMake),
    Text(29, 11, 50, 15, &R::equipmentModel),
    Text(30, 12, 28, 20, &R::equipmentSerial),
    kernel::ConfirmField<R>(kConfirm, 24, 50),
};

// The places of the mobile property and equipment details, shown as
// underscores when the codes leave them out.
constexpr int kMobileDetails[] = {22, 23, 24, 25, 26};
constexpr int kEquipmentDetails[] = {27, 28, 29, 30};

class FireSection {
 public:
  explicit FireSection(platform::Session& session)
      : e_(session, Screens(), kernel::Variant::B), codes_(e_.k, kCodeLayout) {}

  std::string Run() {
    const records::EntryStart start = records::StartEntry(
        e_, {{platform::kMasterFile, platform::kIncidentFile, platform::kMasterIndex,
              platform::kControlFile, platform::kHandOverFile}});
    if (start != records::EntryStart::kReady) return records::HandBackMissing(e_, false);
    // Without counted code tables no code can be accepted, and a new fire
    // report could not leave the section.
    if (!records::CodeTablesCounted(e_)) return records::HandBackNoCodeTables(e_);
    if (!records::ReadCurrentIncident(e_)) return records::HandBackMissing(e_, true);

    adding_ = e_.handOver.function == records::kAdd;
    R& rec = e_.incident;
    // Add mode on a fire: the section cannot be left before it is saved.
    const KeyAction f1 =
        adding_ && rec.situationFound1 == 1 ? KeyAction::kAgain : KeyAction::kLeave;
    kernel::Form<R> form(
        e_.k, kFields, rec,
        kernel::Keys(f1, adding_ ? KeyAction::kAgain : KeyAction::kConfirm, KeyAction::kCheckAgain,
                     KeyAction::kCheckAgain, KeyAction::kCheckAgain));
    kernel::LoadScreen(e_.k, 1);
    ShowReportNo();
    // The loss starts from what the report holds, so that a stored loss is
    // never lost by passing its field (blanks read as 0).
    loss_ = records::EstimatedLoss(rec);
    if (e_.handOver.function == records::kChange) {
      form.ShowAll();
      // Details the codes leave out are shown as the screen offers them
      // when they are blanked: as underscores.
      if (NoMobileProperty(rec)) ShowUnderscores(form, kMobileDetails);
      if (NoEquipment(rec)) ShowUnderscores(form, kEquipmentDetails);
    }

    int first = 1;
    for (;;) {
      const int end = form.Run(first, [&](int no) { return Field(form, no); });
      if (end == kernel::kLeaveForm) break;
      if (const platform::WriteResult saved = records::SaveIncident(e_); !saved) {
        // Not saved: DATA CORRECT again, with every value as typed.
        first = form.NotSaved(saved);
        continue;
      }
      if (adding_ && rec.situationFound1 == 1 && rec.situationFound2 == 1) {
        return records::HandBack(e_, {.program = platform::kStruSect});
      }
      break;
    }
    return records::HandBack(e_, {.program = platform::kRptHub, .addBecomesChange = true});
  }

 private:
  void ShowReportNo() {
    kernel::Position(e_.k, 1, 16);
    e_.k.con.Print(records::ReportNoText(e_.handOver.key));
  }

  // Takes field no and says which field comes next, passing over the
  // details that the codes leave out in either direction.
  int Field(kernel::Form<R>& form, int no) {
    const R& rec = form.rec();
    if (FieldReached(no, rec) != no) return FieldReached(no, rec);
    int next = Take(form, no);
    if (next > no) next = FieldReached(next, rec);
    if (next > 0 && next < no) next = FieldReachedBack(next, rec);
    return next;
  }

  int Take(kernel::Form<R>& form, int no) {
    const FormField<R>& f = form.Field(no);
    if (no == kFatalitiesOther) {
      const int next = form.Standard(no);
      if (next == kernel::kLeaveForm || next < no) return next;
      return FieldAfterCounts(form.rec()) == kConfirm ? kConfirm : next;
    }
    if (no == kLoss) return Loss(form, f);
    if (f.kind != FieldKind::kCode) return form.Standard(no);
    if (f.codeDigits == 1) return OneDigitCode(form, f);
    return f.digit == 1 ? FirstDigit(form, f) : SecondDigit(form, f);
  }

  // The message box of a failed edit check stays until the first digit of
  // its code is entered again.
  void TakeAwayMessageBox() {
    if (!boxShown_) return;
    kernel::ClearMessageBox(e_.k);
    codes_.ClearPanel(records::Panel::kRight);
    boxShown_ = false;
  }

  void ShowCheck(const EditCheck& check) {
    kernel::ShowMessageBox(e_.k, check.line1, check.line2);
    boxShown_ = true;
  }

  int FirstDigit(kernel::Form<R>& form, const FormField<R>& f) {
    records::CodeDigitRules rules;
    rules.afterInput = [&] { TakeAwayMessageBox(); };
    return records::TakeCodeDigit(form, codes_, f, false, rules);
  }

  int SecondDigit(kernel::Form<R>& form, const FormField<R>& f) {
    bool refused = false;
    records::CodeDigitRules rules;
    rules.beforeValidation = [&](int digit) {
      form.SetValue(f, digit);
      if (const EditCheck* failing = FirstFailingCheck(f.no, form.rec())) {
        ShowCheck(*failing);
        refused = true;
        return false;
      }
      return true;
    };
    const int next = records::TakeCodeDigit(form, codes_, f, false, rules, f.no - 1);
    const int exit = e_.k.ExitCode;
    if (!refused && exit != kernel::kExitBack && exit != kernel::kExitF2) {
      if (f.no == kMobileProperty2 && NoMobileProperty(form.rec())) {
        BlankMobileDetails(form.rec());
        ShowUnderscores(form, kMobileDetails);
      }
      if (f.no == kEquipment2 && NoEquipment(form.rec())) {
        BlankEquipmentDetails(form.rec());
        ShowUnderscores(form, kEquipmentDetails);
      }
    }
    return next;
  }

  int OneDigitCode(kernel::Form<R>& form, const FormField<R>& f) {
    records::CodeDigitRules rules;
    rules.afterInput = [&] {
      if (boxShown_) kernel::ClearMessageBox(e_.k);
      boxShown_ = false;
    };
    rules.beforeValidation = [&](int digit) {
      form.SetValue(f, digit);
      if (const EditCheck* failing = FirstFailingCheck(f.no, form.rec())) {
        ShowCheck(*failing);
        return false;
      }
      return true;
    };
    return records::TakeCodeDigit(form, codes_, f, false, rules, f.no);
  }

  template <std::size_t N>
  void ShowUnderscores(kernel::Form<R>& form, const int (&fields)[N]) {
    for (int no : fields) {
      const FormField<R>& f = form.Field(no);
      form.At(f.row, f.col, std::string(static_cast<std::size_t>(f.width), '_'));
    }
  }

  // The estimated loss: whole dollars in 9 digits, in double precision,
  // shown and stored with leading zeros once the field has been through.
  int Loss(kernel::Form<R>& form, const FormField<R>& f) {
    for (;;) {
      const double typed = kernel::InputDouble(e_.k, f.row, f.col, f.width, 0, kLossMax, loss_);
      const int exit = e_.k.ExitCode;
      // A loss is never negative: the minus key asks again.
      if (exit == kernel::kExitMinus) {
        form.At(f.row, f.col, kernel::ZeroPadDouble(loss_, f.width));
        continue;
      }
      if (exit == kernel::kExitBack) return f.back;
      // A key that asks the field again leaves the digits typed on the
      // screen: dropped, not erased.
      if (exit != kernel::kExitEnter &&
          (!form.Ends(exit) || form.keys().For(exit) == KeyAction::kCheckAgain)) {
        continue;
      }
      if (exit == kernel::kExitEnter) loss_ = typed;
      records::SetEstimatedLoss(form.rec(), loss_);
      form.At(f.row, f.col, form.rec().estimatedLoss);
      return form.Next(f, exit);
    }
  }

  records::Entry e_;
  records::CodeFields codes_;
  bool adding_ = false;
  double loss_ = 0;
  // The message box of a failed edit check is on the screen.
  bool boxShown_ = false;
};

}  // namespace

std::string Run(platform::Session& session) { return FireSection(session).Run(); }

}  // namespace firesect
