// STRUSECT's field table and flow: start-up on the report in hand, the 12
// fields of KVS04004 (eleven code digits and DATA CORRECT), the save and the
// hand-back to RPTHUB.
#include "programs/strusect/strusect.h"

#include <optional>
#include <string>

#include "kernel/form.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "platform/files.h"
#include "platform/programs.h"
#include "programs/strusect/fields.h"
#include "records/code_field.h"
#include "records/entry.h"

namespace strusect {

namespace {

using R = records::IncidentRecord;
using kernel::FieldKind;
using kernel::FormField;
using kernel::KeyAction;

// The prompt stands at column 30; F4 takes it away with 30 blanks.
constexpr records::CodeScreenLayout kCodeLayout{30, 30, true};

class StructureSection {
 public:
  explicit StructureSection(platform::Session& session)
      : e_(session, Screens(), kernel::Variant::A), codes_(e_.k, kCodeLayout) {}

  std::string Run() {
    // The code procedure finds the master index as file 11 on every screen.
    if (std::optional<std::string> missing = records::StartSection(
            e_,
            {{platform::kMasterFile, platform::kIncidentFile, platform::kMasterIndex,
              platform::kControlFile, platform::kHandOverFile}},
            {.codeTables = true, .incident = true})) {
      return *missing;
    }

    const bool adding = e_.handOver.function == records::kAdd;
    R& rec = e_.incident;
    // Add mode on a structure fire: the section cannot be left before it is
    // saved.
    const bool structureFire = rec.situationFound1 == 1 && rec.situationFound2 == 1;
    const KeyAction f1 = adding && structureFire ? KeyAction::kAgain : KeyAction::kLeave;
    kernel::Form<R> form(e_.k, Fields(), rec,
                         kernel::Keys(f1, adding ? KeyAction::kAgain : KeyAction::kConfirm,
                                      KeyAction::kAgain, KeyAction::kAgain, KeyAction::kAgain));
    kernel::LoadScreen(e_.k, 1);
    ShowReportNo();
    if (e_.handOver.function == records::kChange) form.ShowAll();

    form.RunUntilSaved(
        1,
        [&](int no) {
          const FormField<R>& f = form.Field(no);
          if (f.kind != FieldKind::kCode) return kernel::kStandardField;
          return records::TakeCodeDigit(form, codes_, f, !adding);
        },
        [&] { return records::SaveIncident(e_); });
    return records::HandBack(e_, {.program = platform::kRptHub, .addBecomesChange = true});
  }

 private:
  void ShowReportNo() { kernel::PrintAt(e_.k, 1, 16, records::ReportNoText(e_.handOver.key)); }

  records::Entry e_;
  records::CodeFields codes_;
};

}  // namespace

std::string Run(platform::Session& session) { return StructureSection(session).Run(); }

}  // namespace strusect
