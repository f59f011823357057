// FIRESECT's field table and flow: start-up on the report in hand, the 31
// fields of KVS04002 with their code tables and edit checks, the save and
// the hand-back to STRUSECT or RPTHUB.
#include "programs/firesect/firesect.h"

#include <optional>
#include <string>

#include "kernel/form.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "platform/codec.h"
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

constexpr records::CodeScreenLayout kCodeLayout{29, 30, false};

// The places of the mobile property and equipment details, shown as
// underscores when the codes leave them out.
constexpr int kMobileDetails[] = {kMobileYear, kMobileMake, kMobileModel, kMobileSerial,
                                  kMobileLicence};
constexpr int kEquipmentDetails[] = {kEquipmentYear, kEquipmentMake, kEquipmentModel,
                                     kEquipmentSerial};

class FireSection {
 public:
  explicit FireSection(platform::Session& session)
      : e_(session, Screens(), kernel::Variant::B), codes_(e_.k, kCodeLayout) {}

  std::string Run() {
    if (std::optional<std::string> missing = records::StartSection(
            e_,
            {{platform::kMasterFile, platform::kIncidentFile, platform::kMasterIndex,
              platform::kControlFile, platform::kHandOverFile}},
            {.codeTables = true, .incident = true})) {
      return *missing;
    }

    adding_ = e_.handOver.function == records::kAdd;
    R& rec = e_.incident;
    // Add mode on a fire: the section cannot be left before it is saved.
    const KeyAction f1 =
        adding_ && rec.situationFound1 == 1 ? KeyAction::kAgain : KeyAction::kLeave;
    kernel::Form<R> form(
        e_.k, Fields(), rec,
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

    const bool saved = form.RunUntilSaved(
        1, [&](int no) { return Field(form, no); }, [&] { return records::SaveIncident(e_); });
    if (saved && adding_ && rec.situationFound1 == 1 && rec.situationFound2 == 1) {
      return records::HandBack(e_, {.program = platform::kStruSect});
    }
    return records::HandBack(e_, {.program = platform::kRptHub, .addBecomesChange = true});
  }

 private:
  void ShowReportNo() { kernel::PrintAt(e_.k, 1, 16, records::ReportNoText(e_.handOver.key)); }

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

  // Whether digit makes an edit check of f fail: its box is then shown and
  // stays until the first digit of the code is entered again.
  bool Refused(kernel::Form<R>& form, const FormField<R>& f, int digit) {
    if (records::RefuseWithMessageBox(
            form, f, digit, [&] { return FirstFailingCheck(f.no, form.rec()); }) == nullptr) {
      return false;
    }
    boxShown_ = true;
    return true;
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
      if (!Refused(form, f, digit)) return true;
      refused = true;
      return false;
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
    rules.beforeValidation = [&](int digit) { return !Refused(form, f, digit); };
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
        form.At(f.row, f.col, platform::codec::ZeroFill(static_cast<long>(loss_), f.width));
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
