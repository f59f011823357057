#include "programs/fsvcsect/fsvcsect.h"

#include <array>
#include <optional>
#include <string>

#include "kernel/form.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "programs/fsvcsect/rules.h"
#include "records/casualty_program.h"
#include "records/code_field.h"
#include "records/codec.h"

namespace fsvcsect {

namespace {

using kernel::FieldKind;
using kernel::KeyAction;
using kernel::Shown;
using R = records::FireServiceCasualty;

constexpr int kConfirm = 48;
constexpr int kSymptom = 10;
constexpr int kCause = 23;

constexpr kernel::FormField<R> Number(int no, int row, int col, int width, long min, long max,
                                      Shown shown, int R::*m, int back) {
  return kernel::NumberField<R>(no, row, col, width, min, max, shown, m, back);
}

// A part of the date of injury, held in the record as the number MMDDYY.
constexpr kernel::FormField<R> DatePart(int no, int col, long max, long divisor, int back) {
  kernel::FormField<R> f = Number(no, 3, col, 2, 0, max, Shown::kZeroPadded, &R::injuryDate, back);
  f.divisor = divisor;
  f.modulus = 100;
  return f;
}

constexpr kernel::FormField<R> Text(int no, int row, int col, int width, std::string R::*m) {
  return kernel::TextField<R>(no, row, col, width, m, no - 1);
}

// Digit `digit` of a code of `digits` digits with base table key; back:
// where Backspace leads, skipTo: where F4 leads when it skips the code.
constexpr kernel::FormField<R> Code(int no, int row, int col, std::string_view key, int digits,
                                    int digit, int R::*m, int back, int skipTo) {
  return kernel::CodeDigitField<R>(no, row, col, key, digits, digit, m, back, skipTo);
}

// A one-digit code.
constexpr kernel::FormField<R> Code1(int no, int row, int col, std::string_view key, int R::*m,
                                     int back = 0) {
  return Code(no, row, col, key, 1, 1, m, back == 0 ? no - 1 : back, no + 1);
}

// The keys of the two fields whose code list has pages.
constexpr std::string_view kPagedKeys = "F3 CODE LIST  F5 NEXT PAGE  F6 PRIOR PAGE";

// The fields of KVS04015 in the order they are entered.
constexpr std::array<kernel::FormField<R>, 48> kFields = {{
    DatePart(1, 22, 12, 10000, 1),
    DatePart(2, 25, 31, 100, 1),
    DatePart(3, 28, 99, 1, 2),
    Number(4, 3, 47, 4, 1, 2400, Shown::kNumber, &R::injuryTime, 3),
    Text(5, 3, 58, 20, &R::name),
    Code1(6, 4, 6, "3020100", &R::type),
    Number(7, 4, 13, 2, 13, 60, Shown::kNumber, &R::age, 6),
    kernel::WithLetters(Text(8, 4, 21, 1, &R::sex), "MF", "M MALE  F FEMALE"),
    Code1(9, 4, 28, "3030100", &R::severity),
    kernel::WithKeys(Number(kSymptom, 4, 50, 2, 0, 99, Shown::kZeroPadded, &R::symptom, 9),
                     kPagedKeys),
    Code(11, 4, 76, "3040100", 2, 1, &R::bodyPart1, 10, 13),
    Code(12, 4, 78, "3040100", 2, 2, &R::bodyPart2, 11, 12),
    Code1(13, 5, 10, "3040200", &R::takenTo, 11),
    Code1(14, 5, 21, "3050100", &R::assignment),
    Code1(15, 5, 54, "3050200", &R::responses),
    Code1(16, 5, 76, "3050300", &R::physicalCondition),
    Code1(17, 6, 21, "3050400", &R::statusBeforeAlarm),
    Code(18, 6, 33, "3060100", 2, 1, &R::activity1, 17, 20),
    Code(19, 6, 35, "3060100", 2, 2, &R::activity2, 18, 19),
    Code(20, 6, 60, "3060200", 2, 1, &R::where1, 18, 22),
    Code(21, 6, 62, "3060200", 2, 2, &R::where2, 20, 21),
    Code(22, 7, 17, "3070100", 2, 1, &R::cause1, 20, 24),
    kernel::WithKeys(Number(kCause, 7, 19, 2, 0, 99, Shown::kZeroPadded, &R::cause2, 22),
                     kPagedKeys),
    Code1(24, 7, 38, "3070200", &R::medicalCare, 22),
    Code1(25, 9, 17, "3080100", &R::coatWorn),
    Code1(26, 9, 22, "3080200", &R::coatStatus),
    Code1(27, 9, 30, "3080300", &R::coatProblem),
    Code1(28, 10, 17, "3090100", &R::trousersWorn),
    Code1(29, 10, 22, "3090200", &R::trousersStatus),
    Code1(30, 10, 30, "3090300", &R::trousersProblem),
    Code1(31, 11, 17, "3100100", &R::bootsWorn),
    Code1(32, 11, 22, "3100200", &R::bootsStatus),
    Code1(33, 11, 30, "3100300", &R::bootsProblem),
    Code1(34, 12, 17, "3110100", &R::helmetWorn),
    Code1(35, 12, 22, "3110200", &R::helmetStatus),
    Code1(36, 12, 30, "3110300", &R::helmetProblem),
    Code1(37, 9, 60, "3120100", &R::faceWorn),
    Code1(38, 9, 73, "3120200", &R::faceProblem),
    Code1(39, 10, 60, "3130100", &R::breathingWorn),
    Code1(40, 10, 65, "3130200", &R::breathingStatus),
    Code(41, 10, 73, "3130300", 2, 1, &R::breathingProblem1, 40, 43),
    Code(42, 10, 75, "3130300", 2, 2, &R::breathingProblem2, 41, 42),
    Code1(43, 11, 60, "3140100", &R::glovesWorn, 41),
    Code1(44, 11, 73, "3140300", &R::glovesProblem),
    Code1(45, 12, 60, "3150100", &R::specialWorn),
    Code1(46, 12, 65, "3150200", &R::specialStatus),
    Code1(47, 12, 73, "3150300", &R::specialProblem),
    kernel::ConfirmField<R>(kConfirm, 24, 50),
}};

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
  return no == 6 || (no >= 9 && no <= 11) || (no >= 14 && no <= 17) || no == 22 ||
         (no >= 24 && no <= 41) || (no >= 43 && no <= 47);
}

constexpr std::string_view kPageKeys = "F5 = NEXT SCREEN     F6 = PRIOR SCREEN";
constexpr std::string_view kDataCorrect = "DATA CORRECT (Y/N) _";
constexpr int kPageKeysCol = 21;
constexpr int kPageKeysClear = 39;
constexpr int kPromptCol = 30;
constexpr int kPromptClear = 24;

class EntryScreen final : public records::CasualtyScreen {
 public:
  void NewRecord(std::string_view key) override {
    rec_ = records::NewFireServiceCasualty(key);
    rec_.name.clear();
    rec_.sex.clear();
  }

  void TakeRecord(std::string_view image) override {
    rec_ = records::UnpackFireServiceCasualty(image);
  }

  std::string RecordImage(std::string_view transactionType) override {
    rec_.transactionType = std::string(transactionType);
    return records::PackFireServiceCasualty(rec_);
  }

  void ListLine(records::Casualty& c, int row, std::string_view image) override {
    const R r = records::UnpackFireServiceCasualty(image);
    At(c.k, row, 31, kernel::PadRight(r.name, 20));
  }

  bool Enter(records::Casualty& c, const std::function<platform::WriteResult()>& save) override {
    kernel::Form<R> form(c.k, kFields, rec_, c.adding ? kAdding : kChanging);
    records::CodeFields codes(c.k, kCodeLayout);
    Screen s(c, form, codes, rec_);
    if (!c.adding) form.ShowAll();
    int first = 1;
    for (;;) {
      const int end = form.Run(first, [&](int no) { return s.Field(no); });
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

  // One run of the entry screen.
  struct Screen {
    Screen(records::Casualty& casualty, kernel::Form<R>& f, records::CodeFields& cf, R& r)
        : c(casualty), form(f), codes(cf), rec(r) {}

    records::Casualty& c;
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
      if (no == 3) return InjuryYear();
      if (no == kSymptom) return Symptom();
      if (no == kCause) return Cause();
      if (form.Field(no).kind == FieldKind::kCode) return CodedField(no);
      return kernel::kStandardField;
    }

    // --- the date of injury ---------------------------------------------------------

    int InjuryYear() {
      const kernel::FormField<R>& f = form.Field(3);
      const int exit = form.Take(f);
      if (exit == kernel::kExitBack) return f.back;
      const int next = form.Next(f, exit);
      if (next == kernel::kLeaveForm || rec.injuryDate == 0) return next;  // no date given
      const int month = rec.injuryDate / 10000;
      const int day = rec.injuryDate / 100 % 100;
      if (!kernel::IsValidDate(month, day, rec.injuryDate % 100)) {
        form.k().con.Bell();  // an impossible date: entered again from the month
        return 1;
      }
      return next;
    }

    // --- coded fields -----------------------------------------------------------

    int CodedField(int no) {
      const kernel::FormField<R>& f = form.Field(no);
      records::CodeDigitRules rules;
      rules.afterInput = [this, no] {
        if (no == 13 || (boxShown && no >= 18 && no <= 21)) {
          kernel::ClearMessageBox(c.k);
          boxShown = false;
        }
      };
      int refusedTo = no;
      rules.beforeValidation = [&, no](int digit) {
        form.SetValue(f, digit);
        const FieldCheck* failed = FailedCheck(no, rec, FireRelated(c.incident.situationFound1));
        if (failed == nullptr) return true;
        kernel::ShowMessageBox(c.k, failed->line1, failed->line2);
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
      At(c.k, 24, kPageKeysCol, std::string(kPageKeysClear, ' '));
      At(c.k, 24, 31, kDataCorrect);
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
        At(c.k, row, 1, std::string(80, ' '));
      }
      At(c.k, 2, kPromptCol, std::string(kPromptClear, ' '));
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
        if (std::optional<int> next = PagedKey(f, exit, 11)) {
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
        const std::string code = kernel::ZeroPad(static_cast<float>(value), 2);
        if (!pagesShown || !(records::TableHolds(left, code) || records::TableHolds(right, code)))
          continue;
        rec.symptom = value;
        form.ShowEntered(f);
        LeavePaged();
        return 11;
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
      const kernel::FormField<R>& f = form.Field(kCause);
      const std::string first = CauseFirstPage(rec.cause1);
      pagesShown = false;
      for (;;) {
        codes.ShowPrompt();
        ShowPageKeys();
        const int value = static_cast<int>(
            kernel::InputNumber(c.k, f.row, f.col, f.width, 0, 99, static_cast<float>(rec.cause2)));
        const int exit = c.k.ExitCode;
        if (std::optional<int> next = PagedKey(f, exit, 24)) {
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
        const std::string code = std::string(1, records::codec::DigitChar(rec.cause1)) +
                                 kernel::ZeroPad(static_cast<float>(value), 2);
        if (!pagesShown || !records::TableHolds(right, code)) continue;
        rec.cause2 = value;
        form.ShowEntered(f);
        LeavePaged();
        return 24;
      }
    }
  };

  R rec_;
};

const records::CasualtyKind kFireService{
    platform::kFireServicePair, &records::IncidentRecord::fireServiceCasualties,
    "THIS REPORT HOLDS 9 FIRE SERVICE CASUALTIES - NO MORE CAN BE ADDED"};

}  // namespace

std::string Run(platform::Session& session) {
  EntryScreen screen;
  return records::RunCasualtyProgram(session, Screens(), kFireService, screen);
}

}  // namespace fsvcsect
