// STRUSECT's field table and flow: start-up on the report in hand, the 12
// fields of KVS04004 (eleven code digits and DATA CORRECT), the save and the
// hand-back to RPTHUB.
#include "programs/strusect/strusect.h"

#include <string>

#include "kernel/form.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "platform/files.h"
#include "platform/programs.h"
#include "records/code_field.h"
#include "records/entry.h"

namespace strusect {

namespace {

using R = records::IncidentRecord;
using kernel::FieldKind;
using kernel::FormField;
using kernel::KeyAction;
using kernel::Shown;

// The prompt stands at column 30; F4 takes it away with 30 blanks.
constexpr records::CodeScreenLayout kCodeLayout{30, 30, true};
constexpr int kConfirm = 12;

// The fields of KVS04004 in entry order. back: where Backspace at the first
// position leads; skipTo: where F4 leads when changing (past the second
// digit of a two-digit code).
constexpr FormField<R> Digit(int no, int row, int col, std::string_view key, int digits, int digit,
                             int R::*member, int back, int skipTo) {
  return kernel::CodeDigitField(no, row, col, key, digits, digit, member, back, skipTo);
}

const FormField<R> kFields[] = {
    Digit(1, 3, 19, "1103100", 1, 1, &R::stories, 1, 2),
    Digit(2, 3, 47, "1132100", 1, 1, &R::constructionType, 1, 3),
    Digit(3, 3, 80, "1141100", 1, 1, &R::flameDamage, 2, 4),
    Digit(4, 4, 24, "1142100", 1, 1, &R::smokeDamage, 3, 5),
    Digit(5, 4, 50, "1152100", 1, 1, &R::detectorPerformance, 4, 6),
    Digit(6, 4, 79, "1153100", 1, 1, &R::sprinklerPerformance, 5, 7),
    Digit(7, 8, 40, "1171100", 2, 1, &R::smokeMaterialType1, 6, 9),
    Digit(8, 8, 42, "1171100", 2, 2, &R::smokeMaterialType2, 7, 0),
    Digit(9, 8, 71, "1172100", 1, 1, &R::smokeTravel, 7, 10),
    Digit(10, 9, 40, "1122100", 2, 1, &R::smokeMaterialForm1, 9, kConfirm),
    Digit(11, 9, 42, "1122100", 2, 2, &R::smokeMaterialForm2, 10, 0),
    kernel::ConfirmField<R>(kConfirm, 24, 50),
};

class StructureSection {
 public:
  explicit StructureSection(platform::Session& session)
      : e_(session, Screens(), kernel::Variant::A), codes_(e_.k, kCodeLayout) {}

  std::string Run() {
    // The code procedure finds the master index as file 11 on every screen.
    const records::EntryStart start = records::StartEntry(
        e_, {{platform::kMasterFile, platform::kIncidentFile, platform::kMasterIndex,
              platform::kControlFile, platform::kHandOverFile}});
    if (start != records::EntryStart::kReady) return records::HandBackMissing(e_, false);
    // Without counted code tables no code can be accepted, and a new fire
    // report could not leave the section.
    if (!records::CodeTablesCounted(e_)) return records::HandBackNoCodeTables(e_);
    if (!records::ReadCurrentIncident(e_)) return records::HandBackMissing(e_, true);

    const bool adding = e_.handOver.function == records::kAdd;
    R& rec = e_.incident;
    // Add mode on a structure fire: the section cannot be left before it is
    // saved.
    const bool structureFire = rec.situationFound1 == 1 && rec.situationFound2 == 1;
    const KeyAction f1 = adding && structureFire ? KeyAction::kAgain : KeyAction::kLeave;
    kernel::Form<R> form(e_.k, kFields, rec,
                         kernel::Keys(f1, adding ? KeyAction::kAgain : KeyAction::kConfirm,
                                      KeyAction::kAgain, KeyAction::kAgain, KeyAction::kAgain));
    kernel::LoadScreen(e_.k, 1);
    ShowReportNo();
    if (e_.handOver.function == records::kChange) form.ShowAll();

    int first = 1;
    for (;;) {
      const int end = form.Run(first, [&](int no) {
        const FormField<R>& f = form.Field(no);
        if (f.kind != FieldKind::kCode) return kernel::kStandardField;
        return records::TakeCodeDigit(form, codes_, f, !adding);
      });
      if (end == kernel::kLeaveForm) break;
      if (const platform::WriteResult saved = records::SaveIncident(e_); !saved) {
        // Not saved: DATA CORRECT again, with every value as typed.
        first = form.NotSaved(saved);
        continue;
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

  records::Entry e_;
  records::CodeFields codes_;
};

}  // namespace

std::string Run(platform::Session& session) { return StructureSection(session).Run(); }

}  // namespace strusect
