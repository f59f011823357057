#include "programs/fsvcsect/fsvcsect.h"

#include <optional>
#include <string>

#include "kernel/form.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "platform/codec.h"
#include "programs/casualty/casualty_program.h"
#include "programs/fsvcsect/fields.h"
#include "programs/fsvcsect/rules.h"
#include "records/code_field.h"

namespace fsvcsect {

namespace {

using kernel::FieldKind;
using kernel::KeyAction;
using R = records::FireServiceCasualty;

// Adding: F2 and F5 to F10 ask the field again. Changing: F2 goes to DATA
// CORRECT, F5 to F10 act as Enter on the field as it stands. On the number
// and text fields F3 and F4 act as Enter; on a coded field F3 shows its
// table and F4 skips the code where that is allowed.
constexpr kernel::KeyRules kAdding = kernel::Keys(
    KeyAction::kLeave, KeyAction::kAgain, KeyAction::kNext, KeyAction::kNext, KeyAction::kAgain);
constexpr kernel::KeyRules kChanging = kernel::Keys(
    KeyAction::kLeave, KeyAction::kConfirm, KeyAction::kNext, KeyAction::kNext, KeyAction::kNext);

constexpr records::CodeScreenLayout kCodeLayout{30, 24, true};

// The coded fields whose code F4 skips when a casualty is changed (the
// first digits 11, 22 and 41 with their second field).
bool Skippable(int no) {
  return no == kType || (no >= kSeverity && no <= kBodyPart1) ||
         (no >= kAssignment && no <= kStatusBeforeAlarm) || no == kCause1 ||
         (no >= kMedicalCare && no <= kBreathingProblem1) ||
         (no >= kGlovesWorn && no <= kSpecialProblem);
}

constexpr std::string_view kPageKeys = "F5 = NEXT SCREEN     F6 = PRIOR SCREEN";
constexpr std::string_view kDataCorrect = "DATA CORRECT (Y/N) _";
constexpr int kPageKeysCol = 21;
constexpr int kPageKeysClear = 39;
constexpr int kPromptCol = 30;
constexpr int kPromptClear = 24;

// A new casualty: the name and sex keep their underscores until something is
// typed.
R NewCasualty(std::string_view key) {
  R rec = records::NewFireServiceCasualty(key);
  rec.name.clear();
  rec.sex.clear();
  return rec;
}

class EntryScreen final : public casualty::CasualtyForm<R> {
 public:
  EntryScreen()
      : CasualtyForm(
            {{NewCasualty, records::UnpackFireServiceCasualty, records::PackFireServiceCasualty},
             Fields(),
             kAdding,
             kChanging,
             kCodeLayout}) {}

  void ListLine(casualty::Casualty& c, int row, std::string_view image) override {
    const R r = records::UnpackFireServiceCasualty(image);
    kernel::PrintAt(c.k, row, 31, platform::codec::PadText(r.name, 20));
  }

 protected:
  void Started(casualty::Casualty& c, kernel::Form<R>& form, records::CodeFields& codes) override {
    screen_.emplace(c, form, codes);
  }

  int Field(casualty::Casualty&, kernel::Form<R>&, records::CodeFields&, int no) override {
    return screen_->Field(no);
  }

 private:
  // One run of the entry screen.
  struct Screen {
    Screen(casualty::Casualty& casualty, kernel::Form<R>& f, records::CodeFields& cf)
        : c(casualty), form(f), codes(cf), rec(f.rec()) {}

    casualty::Casualty& c;
    kernel::Form<R>& form;
    records::CodeFields& codes;
    R& rec;
    // The pages of the paged field in hand, as shown: for the symptom the
    // pair (left and right), for the cause one page (right).
    bool pagesShown = false;
    records::CodeTable left, right;
    SymptomPair pair;
    std::string causePage;
    // A fire-response check left its box on the screen.
    bool boxShown = false;

    int Field(int no) {
      if (no == kInjuryYear) return InjuryYear();
      if (no == kSymptom) return Symptom();
      if (no == kCause2) return Cause();
      if (form.Field(no).kind == FieldKind::kCode) return CodedField(no);
      return kernel::kStandardField;
    }

    // --- the date of injury ---------------------------------------------------------

    int InjuryYear() {
      const kernel::FormField<R>& f = form.Field(kInjuryYear);
      const int exit = form.Take(f);
      if (exit == kernel::kExitBack) return f.back;
      const int next = form.Next(f, exit);
      if (next == kernel::kLeaveForm || rec.injuryDate == 0) return next;  // no date given
      const int month = rec.injuryDate / 10000;
      const int day = rec.injuryDate / 100 % 100;
      if (!kernel::IsValidDate(month, day, rec.injuryDate % 100)) {
        form.k().con.Bell();  // an impossible date: entered again from the month
        return kInjuryMonth;
      }
      return next;
    }

    // --- coded fields -----------------------------------------------------------

    int CodedField(int no) {
      const kernel::FormField<R>& f = form.Field(no);
      records::CodeDigitRules rules;
      rules.afterInput = [this, no] {
        if (no == kTakenTo || (boxShown && no >= kActivity1 && no <= kWhere2)) {
          kernel::ClearMessageBox(c.k);
          boxShown = false;
        }
      };
      int refusedTo = no;
      rules.beforeValidation = [&, no](int digit) {
        const FieldCheck* failed = records::RefuseWithMessageBox(form, f, digit, [&] {
          return FailedCheck(no, rec, FireRelated(c.incident.situationFound1));
        });
        if (failed == nullptr) return true;
        boxShown = true;
        refusedTo = failed->backTo;
        return false;
      };
      const bool skipAllowed = !c.adding && Skippable(no);
      records::CodeDigitEnd end = records::CodeDigitEnd::kAccepted;
      int next = records::TakeCodeDigit(form, codes, f, skipAllowed, rules, refusedTo, &end);
      if (end == records::CodeDigitEnd::kRefused) return refusedTo;
      if (end == records::CodeDigitEnd::kSkip) RestoreConfirmLine();
      if (end != records::CodeDigitEnd::kAccepted) return next;
      if (const NotWornRule* rule = NotWorn(no, static_cast<int>(form.Value(f)))) {
        for (int i = 0; i < rule->nfills; ++i) {
          const Fill& fill = rule->fills[static_cast<std::size_t>(i)];
          SetFieldValue(rec, fill.field, fill.value);
          form.ShowEntered(form.Field(fill.field));
        }
        if (next == no + 1) next = rule->Next();
      }
      return next;
    }

    // What the F4 skip of a coded field and the leaving of a paged field
    // leave on row 24.
    void RestoreConfirmLine() {
      kernel::PrintAt(c.k, 24, kPageKeysCol, std::string(kPageKeysClear, ' '));
      kernel::PrintAt(c.k, 24, 31, kDataCorrect);
    }

    // --- the paged fields -----------------------------------------------------------

    void ShowPageKeys() {
      kernel::Position(c.k, 24, kPageKeysCol);
      c.k.con.SetColor(platform::kBlink, platform::kNormalFg);
      c.k.con.Print(kPageKeys);
      c.k.con.SetColor(platform::kNormalFg, platform::kNormalBg);
    }

    // Leaving a paged field: the panels, the prompt and the page keys go.
    void LeavePaged() {
      for (int row = records::kPanelFirstRow; row < records::kPanelFirstRow + 10; ++row) {
        kernel::PrintAt(c.k, row, 1, std::string(80, ' '));
      }
      kernel::PrintAt(c.k, 2, kPromptCol, std::string(kPromptClear, ' '));
      RestoreConfirmLine();
      pagesShown = false;
    }

    // The keys the two paged fields share. Returns the field that comes
    // next, or 0 to ask the field again; nullopt for a key the field acts
    // on itself (Enter, F3, F5, F6).
    std::optional<int> PagedKey(const kernel::FormField<R>& f, int exit, int next) {
      switch (exit) {
        case kernel::kExitEnter:
        case kernel::kExitF3:
        case kernel::kExitF5:
        case kernel::kExitF6: return std::nullopt;
        case kernel::kExitBack: LeavePaged(); return f.back;
        case kernel::kExitF1: LeavePaged(); return kernel::kLeaveForm;
        case kernel::kExitF2:
          if (c.adding) return 0;
          LeavePaged();
          return kConfirm;
        case kernel::kExitF4:
          if (c.adding || !Skippable(f.no)) return 0;
          codes.ClearPrompt();
          RestoreConfirmLine();
          pagesShown = false;
          return next;
        case kernel::kExitMinus: return 0;
        default:
          // F7 to F10: asked again when adding; when changing the field is
          // left as it stands, without validation.
          if (c.adding) return 0;
          LeavePaged();
          return next;
      }
    }

    // Shows the symptom pages p in the two panels; a page not on file ends
    // the step and leaves what is shown.
    void ShowSymptomPair(SymptomPair p) {
      records::CodeTable l, r;
      if (!records::FindCodeTable(c.k, SymptomPageKey(p.left), l) ||
          !records::FindCodeTable(c.k, SymptomPageKey(p.right), r)) {
        return;
      }
      left = l;
      right = r;
      pair = p;
      pagesShown = true;
      records::ShowCodeTable(c.k, records::Panel::kLeft, left);
      records::ShowCodeTable(c.k, records::Panel::kRight, right);
    }

    int Symptom() {
      const kernel::FormField<R>& f = form.Field(kSymptom);
      form.ShowKeyLine(f, !c.adding && Skippable(f.no) ? "F4 SKIP" : "");
      pagesShown = false;
      for (;;) {
        codes.ShowPrompt();
        ShowPageKeys();
        const int value = static_cast<int>(kernel::InputNumber(c.k, f.row, f.col, f.width, 0, 99,
                                                               static_cast<float>(rec.symptom)));
        const int exit = c.k.ExitCode;
        if (std::optional<int> next = PagedKey(f, exit, kBodyPart1)) {
          if (*next == 0) continue;
          return *next;
        }
        if (exit == kernel::kExitF3) {
          ShowSymptomPair(kFirstSymptomPair);
          continue;
        }
        if (exit == kernel::kExitF5 || exit == kernel::kExitF6) {
          ShowSymptomPair(!pagesShown               ? kFirstSymptomPair
                          : exit == kernel::kExitF5 ? NextSymptomPair(pair.right)
                                                    : PriorSymptomPair(pair.right));
          continue;
        }
        if (!pagesShown) ShowSymptomPair(kFirstSymptomPair);
        const std::string code = platform::codec::ZeroFill(value, 2);
        if (!pagesShown || !(records::TableHolds(left, code) || records::TableHolds(right, code)))
          continue;
        rec.symptom = value;
        form.ShowEntered(f);
        LeavePaged();
        return kBodyPart1;
      }
    }

    // Shows the cause page with key in the right panel; false when it is
    // not on file.
    bool ShowCausePage(const std::string& key) {
      records::CodeTable page;
      if (!records::FindCodeTable(c.k, key, page)) return false;
      right = page;
      causePage = key;
      pagesShown = true;
      records::ShowCodeTable(c.k, records::Panel::kRight, right);
      return true;
    }

    int Cause() {
      const kernel::FormField<R>& f = form.Field(kCause2);
      const std::string first = CauseFirstPage(rec.cause1);
      pagesShown = false;
      for (;;) {
        codes.ShowPrompt();
        ShowPageKeys();
        const int value = static_cast<int>(
            kernel::InputNumber(c.k, f.row, f.col, f.width, 0, 99, static_cast<float>(rec.cause2)));
        const int exit = c.k.ExitCode;
        if (std::optional<int> next = PagedKey(f, exit, kMedicalCare)) {
          if (*next == 0) continue;
          return *next;
        }
        if (exit == kernel::kExitF3) {
          ShowCausePage(first);
          continue;
        }
        if (exit == kernel::kExitF5 || exit == kernel::kExitF6) {
          const std::optional<std::string> key = !pagesShown ? std::optional<std::string>(first)
                                                 : exit == kernel::kExitF5
                                                     ? NextCausePage(causePage)
                                                     : PriorCausePage(causePage);
          if (!key || !ShowCausePage(*key)) ShowCausePage(first);
          continue;
        }
        if (!pagesShown) ShowCausePage(first);
        const std::string code = std::string(1, platform::codec::DigitChar(rec.cause1)) +
                                 platform::codec::ZeroFill(value, 2);
        if (!pagesShown || !records::TableHolds(right, code)) continue;
        rec.cause2 = value;
        form.ShowEntered(f);
        LeavePaged();
        return kMedicalCare;
      }
    }
  };

  // The run of the screen in hand.
  std::optional<Screen> screen_;
};

const casualty::CasualtyKind kFireService{
    platform::kFireServicePair, &records::IncidentRecord::fireServiceCasualties,
    "THIS REPORT HOLDS 9 FIRE SERVICE CASUALTIES - NO MORE CAN BE ADDED"};

}  // namespace

std::string Run(platform::Session& session) {
  EntryScreen screen;
  return casualty::RunCasualtyProgram(session, Screens(), kFireService, screen);
}

}  // namespace fsvcsect
