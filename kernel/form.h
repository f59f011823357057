// The field form of an entry screen: each field declared once, as data (its
// position, width, kind, range, how it is shown and which record member it
// fills), so that showing the stored values and taking the fields both come
// from one table. Also the pieces every entry screen shares: the exit codes
// of the field routines, the screen keys as a policy of the form (entry
// programs differ in what F1, F2, F4 do when adding and when changing), DATA
// CORRECT (Y/N), the "NOT SAVED" message beside it, and the two-line warning
// answered with F5 or ENTER.
//
// A screen over the form (see programs/rpthub/basic_screen.cpp):
//
//   using R = records::IncidentRecord;
//   constexpr kernel::FormField<R> kFields[] = {
//       //  no row col width kind             min max   shown            member
//       {1,  3,  6, 2, kernel::FieldKind::kNumber, 1, 12, kernel::Shown::kZeroPadded,
//        &R::incidentMonth, /*back*/ 1},
//       ...
//       {46, 24, 50, 1, kernel::FieldKind::kConfirm},
//   };
//   kernel::Form<R> form(k, kFields, rec, adding ? kAdding : kChanging);
//   if (!adding) form.ShowAll();
//   const int end = form.Run(1, [&](int no) {
//     switch (no) {
//       case 3: return IncidentYear(form);   // a field with rules of its own
//       default: return kernel::kStandardField;  // the form takes it
//     }
//   });
//   // end is kernel::kSaveForm ("Y") or kernel::kLeaveForm (F1)
//
// A field's own rules run when it ends (Enter, or a key whose action is not
// kAgain); where a rule refuses the value the handler asks the field again
// (returns its own number). A coded field is taken through
// records::TakeCodeDigit (records/code_field.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "kernel/input.h"
#include "kernel/kernel.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "platform/codec.h"

namespace kernel {

// --- exit codes of the field routines (k.ExitCode) ------------------------
inline constexpr int kExitEnter = 0;   // Enter, or the field filled
inline constexpr int kExitMinus = -1;  // numeric fields: "-" ended the entry
inline constexpr int kExitBack = 8;    // Backspace at the first position
inline constexpr int kExitF1 = 11;
inline constexpr int kExitF2 = 12;
inline constexpr int kExitF3 = 13;
inline constexpr int kExitF4 = 14;
inline constexpr int kExitF5 = 15;
inline constexpr int kExitF6 = 16;
inline constexpr int kExitF7 = 17;
inline constexpr int kExitF8 = 18;
inline constexpr int kExitF9 = 19;
inline constexpr int kExitF10 = 20;
inline constexpr int kExitCtrlW = 21;

// --- messages ------------------------------------------------------------------

// A save that did not land, on the message line beside DATA CORRECT.
inline constexpr std::string_view kNotSavedDiskFull = "NOT SAVED - THE DISK IS FULL";
inline constexpr std::string_view kNotSavedCannotWrite = "NOT SAVED - CANNOT WRITE FILE";
// A data file of the directory is a symbolic link, which is never written.
inline constexpr std::string_view kNotSavedLinked = "NOT SAVED - A FILE IS A LINK";
std::string_view NotSavedText(platform::WriteResult failed);
// "INCSTAT.DAT CANNOT BE WRITTEN - THE DISK IS FULL", or without the reason
// when the disk is not full.
std::string CannotWriteText(std::string_view file, platform::WriteResult failed);

// Takes an invisible one-character entry at (row, col) until Enter on an
// empty entry or a function key.
void WaitForEnter(Kernel& k, int row, int col);

// --- the two-line warning answered with F5 or ENTER -------------------------
//
//   row r     col 11  line1, padded to 62
//   row r+1   col 11  line2, padded to 62
//   row r+2   col 11  62 blanks
//   row r+3   col 16  f5Line, padded to 57
//   row r+4   col 11  62 blanks
//   row r+5   col 16  "Press 'ENTER' if you wish to continue", padded to 57
struct Warning {
  std::string_view line1;
  std::string_view line2;
  std::string_view f5Line;  // "Press 'F5' if you wish to ..."
};

inline constexpr std::string_view kPressEnterToContinue = "Press 'ENTER' if you wish to continue";

void ShowWarning(Kernel& k, int firstRow, const Warning& w);
// The answer, an invisible entry at row 23, column 1: true for ENTER on an
// empty entry (continue), false for F5; anything else waits again.
bool AnswerF5OrEnter(Kernel& k);
// Blanks the six rows of the warning.
void ClearWarning(Kernel& k, int firstRow);
// ShowWarning, AnswerF5OrEnter, ClearWarning: true for ENTER.
bool Warn(Kernel& k, int firstRow, const Warning& w);

// --- the key line ------------------------------------------------------------------

// What the key line says while a lower-case letter is refused where a capital
// is asked.
inline constexpr std::string_view kCapitalsOnly = "CAPITAL LETTERS ONLY - IS CAPS LOCK OFF?";
// Whether typed is one lower-case letter whose capital is one of letters.
bool LowerCaseOf(std::string_view typed, std::string_view letters);
// Refuses typed, an answer that is none of letters, with the bell; where it
// is the lower case of one of them the key line says why (kCapitalsOnly).
void RefuseLetter(Kernel& k, std::string_view typed, std::string_view letters);
// The key line's words for what Enter on an untouched field gives when the
// screen does not show it: "ENTER = 2 AGAIN".
std::string EnterAgain(std::string_view value);
// The key line keys of a number field outside a form that keeps kept: with
// EnterAgain of it where Enter on the untouched field gives it again (kept is
// not 0 and lies in min..max), keys alone otherwise.
std::string KeysAndEnterAgain(std::string_view keys, long kept, long min, long max);

// --- the screen keys as a policy --------------------------------------------

// What a function key (or Ctrl+W) does when it ends the entry of a field.
enum class KeyAction {
  kAgain,       // the cursor stays on the field (its rules do not run)
  kCheckAgain,  // its rules run on the value kept, then the same field again
  kNext,        // ends the field with its value kept: its rules, then the next field
  kLeave,       // its rules, then the screen is left without saving
  kConfirm,     // its rules, then DATA CORRECT
};

// The action of each key: F1 to F10 and Ctrl+W (exit codes 11 to 21).
struct KeyRules {
  std::array<KeyAction, 11> keys{};
  KeyAction For(int exit) const {
    return exit >= kExitF1 && exit <= kExitCtrlW ? keys[static_cast<std::size_t>(exit - kExitF1)]
                                                 : KeyAction::kNext;
  }
};

// Rules for F1 to F4; every other key (F5 to F10, Ctrl+W) does `others`.
constexpr KeyRules Keys(KeyAction f1, KeyAction f2, KeyAction f3, KeyAction f4, KeyAction others) {
  KeyRules r;
  r.keys.fill(others);
  r.keys[0] = f1;
  r.keys[1] = f2;
  r.keys[2] = f3;
  r.keys[3] = f4;
  return r;
}

// --- the field table -----------------------------------------------------------

enum class FieldKind {
  kNumber,   // InputNumber, min..max
  kText,     // InputText
  kCode,     // one digit of a coded field (records::TakeCodeDigit)
  kConfirm,  // DATA CORRECT (Y/N): "Y" or "N"
};

// How a value is shown.
enum class Shown {
  kNone,        // not shown (DATA CORRECT)
  kNumber,      // right-justified without leading zeros
  kZeroPadded,  // every digit of the width, leading zeros
  kDigit,       // one digit
  kText,        // the text, blank-filled to the width
};

// The record member a field fills: a text, or a number held as int or long.
// A number field on a text member keeps its value as the zero-padded digits
// (a date part "07"); while that text is blank it is not shown, so the
// underscores stay.
template <class R>
using FormMember = std::variant<std::monostate, std::string R::*, int R::*, long R::*>;

template <class R>
struct FormField {
  int no = 0;  // the field's number in the loop
  int row = 0;
  int col = 0;
  int width = 1;
  FieldKind kind = FieldKind::kNumber;
  long min = 0;
  long max = 0;
  Shown shown = Shown::kNone;  // after its entry
  FormMember<R> member{};
  // Where Backspace at its first position leads (most often no - 1).
  int back = 0;
  // How ShowAll shows the stored value, when not as after its entry.
  Shown stored = Shown::kNone;
  // Part of a number member (a field in two parts, like a census tract and
  // its suffix): this field holds (value / divisor) % modulus; 0 = all.
  long divisor = 1;
  long modulus = 0;
  // A coded field: its base table key, its number of digits, the digit this
  // field is (1 to 3), and where F4 leads when it skips the code.
  std::string_view codeKey{};
  int codeDigits = 0;
  int digit = 0;
  int skipTo = 0;
  // Names shown beside the value at (row, nameCol) for values 1..size (the
  // day of the week).
  std::span<const std::string_view> names{};
  int nameCol = 0;
  // The minus key may end the entry with a negative value.
  bool negative = false;
  // What the field's own keys do, for the key line, before the screen keys
  // ("R RECEIVED  G GIVEN  SPACE NONE").
  std::string_view keys{};
  // A one-letter text field that takes only these capitals (Form::TakeLetter).
  std::string_view letters{};
  // Enter on the untouched field gives the value kept, which the screen does
  // not show (an answer remembered from the last time): the key line says
  // which ("ENTER = 2 AGAIN").
  bool repeats = false;
};

// Field f with the words its key line starts with.
template <class R>
constexpr FormField<R> WithKeys(FormField<R> f, std::string_view keys) {
  f.keys = keys;
  return f;
}

// One-letter text field f that takes only the capitals letters, with the
// words its key line starts with ("M MALE  F FEMALE").
template <class R>
constexpr FormField<R> WithLetters(FormField<R> f, std::string_view letters,
                                   std::string_view keys) {
  f.letters = letters;
  f.keys = keys;
  return f;
}

// Field f, whose value Enter gives again while the screen does not show it.
template <class R>
constexpr FormField<R> Repeating(FormField<R> f) {
  f.repeats = true;
  return f;
}

// The key line of DATA CORRECT (Y/N), and what it adds once a save failed.
inline constexpr std::string_view kConfirmKeys = "Y SAVES  N GOES BACK TO THE FIRST FIELD";
inline constexpr std::string_view kConfirmYes = "Y SAVES";
inline constexpr std::string_view kConfirmNo = "N GOES BACK TO THE FIRST FIELD";
inline constexpr std::string_view kConfirmAfterFailedSave = "F1 LEAVES WITHOUT SAVING";

// Table entries of the common kinds; back is where Backspace at the first
// position leads.
template <class R, class M>
constexpr FormField<R> NumberField(int no, int row, int col, int width, long min, long max,
                                   Shown shown, M R::*member, int back,
                                   Shown stored = Shown::kNone) {
  // The member is given at construction: assigning a pointer to member to
  // the variant is not a constant expression for every compiler.
  FormField<R> f{.member = FormMember<R>(member)};
  f.no = no;
  f.row = row;
  f.col = col;
  f.width = width;
  f.kind = FieldKind::kNumber;
  f.min = min;
  f.max = max;
  f.shown = shown;
  f.back = back;
  f.stored = stored;
  return f;
}

template <class R>
constexpr FormField<R> TextField(int no, int row, int col, int width, std::string R::*member,
                                 int back) {
  // The member is given at construction: assigning a pointer to member to
  // the variant is not a constant expression for every compiler.
  FormField<R> f{.member = FormMember<R>(member)};
  f.no = no;
  f.row = row;
  f.col = col;
  f.width = width;
  f.kind = FieldKind::kText;
  f.shown = Shown::kText;
  f.back = back;
  return f;
}

// Digit `digit` of a coded field of `digits` digits with base table key.
template <class R, class M>
constexpr FormField<R> CodeDigitField(int no, int row, int col, std::string_view key, int digits,
                                      int digit, M R::*member, int back, int skipTo) {
  // The member is given at construction: assigning a pointer to member to
  // the variant is not a constant expression for every compiler.
  FormField<R> f{.member = FormMember<R>(member)};
  f.no = no;
  f.row = row;
  f.col = col;
  f.width = 1;
  f.kind = FieldKind::kCode;
  f.min = 0;
  f.max = 9;
  f.shown = Shown::kDigit;
  f.back = back;
  f.codeKey = key;
  f.codeDigits = digits;
  f.digit = digit;
  f.skipTo = skipTo;
  return f;
}

// DATA CORRECT (Y/N): the answer at (row, col).
template <class R>
constexpr FormField<R> ConfirmField(int no, int row, int col) {
  FormField<R> f;
  f.no = no;
  f.row = row;
  f.col = col;
  f.width = 1;
  f.kind = FieldKind::kConfirm;
  return f;
}

// Field numbers for the two ways a screen ends, and the handler's "let the
// form take this field".
inline constexpr int kLeaveForm = -1;
inline constexpr int kSaveForm = -2;
inline constexpr int kStandardField = -3;

// The message line left of "DATA CORRECT (Y/N)" at row 24, column 31.
inline constexpr int kNotSavedWidth = 29;

template <class R>
class Form {
 public:
  Form(Kernel& k, std::span<const FormField<R>> fields, R& rec, KeyRules keys)
      : k_(k), fields_(fields), rec_(rec), keys_(keys) {
    for (const FormField<R>& f : fields_) {
      if (f.kind == FieldKind::kConfirm) confirm_ = f.no;
    }
  }

  Kernel& k() { return k_; }
  R& rec() { return rec_; }
  const KeyRules& keys() const { return keys_; }
  int ConfirmField() const { return confirm_; }
  // Where "N" at DATA CORRECT leads (field 1 unless set).
  void SetFirstOnNo(int no) { firstOnNo_ = no; }

  // The first table entry of field no (a field in two parts has two).
  const FormField<R>& Field(int no) const {
    for (const FormField<R>& f : fields_) {
      if (f.no == no) return f;
    }
    return fields_.front();
  }
  std::span<const FormField<R>> Fields() const { return fields_; }
  // Table entry `part` (from 0) of field no: the parts of a field in two
  // parts stand one after the other in the table.
  const FormField<R>& Part(int no, int part) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (fields_[i].no == no)
        return fields_[std::min(i + static_cast<std::size_t>(part), fields_.size() - 1)];
    }
    return fields_.front();
  }

  // --- values ---------------------------------------------------------------

  long Value(const FormField<R>& f) const { return ValueIn(rec_, f); }
  void SetValue(const FormField<R>& f, long v) { SetValueIn(rec_, f, v); }

  // The value of field f in rec, and setting it, without a form: the field
  // table is the one map from a screen's fields to the record's members.
  static long ValueIn(const R& rec, const FormField<R>& f) {
    long v = 0;
    if (auto* n = std::get_if<int R::*>(&f.member)) v = rec.*(*n);
    if (auto* l = std::get_if<long R::*>(&f.member)) v = rec.*(*l);
    if (auto* t = std::get_if<std::string R::*>(&f.member))
      v = platform::codec::DigitsValue(rec.*(*t));
    v /= f.divisor;
    if (f.modulus > 0) v %= f.modulus;
    return v;
  }

  static void SetValueIn(R& rec, const FormField<R>& f, long v) {
    if (auto* t = std::get_if<std::string R::*>(&f.member)) {
      rec.*(*t) = platform::codec::ZeroFill(v, f.width);
      return;
    }
    long whole = 0;
    if (auto* n = std::get_if<int R::*>(&f.member)) whole = rec.*(*n);
    if (auto* l = std::get_if<long R::*>(&f.member)) whole = rec.*(*l);
    const long part = f.modulus > 0 ? (whole / f.divisor) % f.modulus : whole / f.divisor;
    whole += (v - part) * f.divisor;
    if (auto* n = std::get_if<int R::*>(&f.member)) rec.*(*n) = static_cast<int>(whole);
    if (auto* l = std::get_if<long R::*>(&f.member)) rec.*(*l) = whole;
  }

  std::string& Text(const FormField<R>& f) { return rec_.*std::get<std::string R::*>(f.member); }

  // --- showing -------------------------------------------------------------------

  // Every stored value in its place (an existing record).
  void ShowAll() {
    for (const FormField<R>& f : fields_) ShowStored(f);
  }

  void ShowStored(const FormField<R>& f) {
    // A number kept as text: nothing while it was never entered.
    if (auto* t = std::get_if<std::string R::*>(&f.member);
        t != nullptr && f.shown != Shown::kText && TrimmedLength(rec_.*(*t)) == 0) {
      return;
    }
    Show(f, f.stored == Shown::kNone ? f.shown : f.stored);
    ShowName(f);
  }

  // The value as shown after its entry.
  void ShowEntered(const FormField<R>& f) { Show(f, f.shown); }

  void Show(const FormField<R>& f, Shown how) {
    if (how == Shown::kNone) return;
    if (auto* t = std::get_if<std::string R::*>(&f.member)) {
      const std::string& text = rec_.*(*t);
      if (how == Shown::kText) {
        At(f.row, f.col, platform::codec::PadText(text, f.width));
        return;
      }
    }
    const long v = Value(f);
    switch (how) {
      case Shown::kZeroPadded: At(f.row, f.col, platform::codec::ZeroFill(v, f.width)); break;
      case Shown::kDigit: At(f.row, f.col, platform::codec::ZeroFill(v, 1)); break;
      case Shown::kNumber:
        At(f.row, f.col,
           FormatUsing(static_cast<double>(v),
                       std::string(static_cast<std::size_t>(f.width), '#')));
        break;
      case Shown::kText:
      case Shown::kNone: break;
    }
  }

  // The name beside a value (the day of the week), when it has one.
  void ShowName(const FormField<R>& f) {
    const long v = Value(f);
    if (f.names.empty() || v < 1 || v > static_cast<long>(f.names.size())) return;
    At(f.row, f.nameCol, f.names[static_cast<std::size_t>(v - 1)]);
  }

  void At(int row, int col, std::string_view text) { PrintAt(k_, row, col, text); }

  // --- the key line ------------------------------------------------------------

  // The key line of field f, from what the field takes now: its own keys,
  // what Enter gives where the screen does not show it, F1 and F2 where the
  // screen's keys in this mode give them a meaning, extra (a code field's F3
  // and F4), and Backspace where it leads to another field and the field
  // lets it (a number field lets it only while its value is in its range).
  std::string KeyLineOf(const FormField<R>& f, std::string_view extra = {}) const {
    std::string line;
    const auto add = [&line](std::string_view part) {
      if (part.empty()) return;
      if (!line.empty()) line += "  ";
      line += part;
    };
    if (f.kind == FieldKind::kConfirm) {
      if (lastAnswer_ != nullptr && !lastAnswer_->empty()) add(EnterAgain(*lastAnswer_));
      add(confirmYes_);
      if (firstOnNo_ != confirm_) add(kConfirmNo);
      if (saveFailed_) add(kConfirmAfterFailedSave);
      return line;
    }
    add(f.keys);
    if (f.repeats && f.kind == FieldKind::kNumber && Value(f) != 0 && InRange(f)) {
      add(EnterAgain(ShownValue(f)));
    }
    if (keys_.For(kExitF1) == KeyAction::kLeave) add("F1 LEAVE");
    if (keys_.For(kExitF2) == KeyAction::kConfirm) add("F2 CONFIRM");
    add(extra);
    if (f.back >= 1 && f.back != f.no && (f.kind != FieldKind::kNumber || InRange(f))) {
      add("BACKSPACE PREVIOUS FIELD");
    }
    return line;
  }
  void ShowKeyLine(const FormField<R>& f, std::string_view extra = {}) {
    kernel::ShowKeyLine(k_, KeyLineOf(f, extra));
  }

  // What DATA CORRECT says "Y" does ("Y SAVES" unless set: "Y PRINTS").
  void SetConfirmYes(std::string_view words) { confirmYes_ = words; }

  // Whether the value kept lies in the field's range: Enter on the untouched
  // field and Backspace at its start take it only then.
  bool InRange(const FormField<R>& f) const {
    const long v = Value(f);
    const long magnitude = v < 0 ? -v : v;
    return magnitude >= f.min && magnitude <= f.max;
  }

  // The value as its entry shows it ("02").
  std::string ShownValue(const FormField<R>& f) const {
    const long v = Value(f);
    if (f.shown == Shown::kZeroPadded) return platform::codec::ZeroFill(v, f.width);
    return std::to_string(v);
  }

  // --- taking a field ----------------------------------------------------------

  // Whether exit ends the field, so that its rules apply: Enter, and every
  // key whose action is not kAgain.
  bool Ends(int exit) const {
    return exit == kExitEnter || (exit >= kExitF1 && keys_.For(exit) != KeyAction::kAgain);
  }
  // Whether exit is a key that leaves the screen without saving: a field's
  // own rules never hold it back.
  bool Leaves(int exit) const { return exit >= kExitF1 && keys_.For(exit) == KeyAction::kLeave; }

  // One entry of a number or text field. Returns how it ended: 0 (the value
  // entered, or kept by Enter: stored and shown), 8 (Backspace at its
  // start), or a key that ends it (Ends). The keys that keep the cursor on
  // the field, and the minus key on a field that is never negative, ask it
  // again.
  int Take(const FormField<R>& f, bool f3Ends = false) {
    ShowKeyLine(f);
    return Entry(f, f3Ends);
  }

  // Take without showing the key line (a field whose key line says why the
  // last answer was refused).
  int Entry(const FormField<R>& f, bool f3Ends = false) {
    if (f.kind == FieldKind::kText) return TakeText(f, f3Ends);
    for (;;) {
      const float typed = InputNumber(k_, f.row, f.col, f.width, static_cast<float>(f.min),
                                      static_cast<float>(f.max), static_cast<float>(Value(f)));
      const int exit = k_.ExitCode;
      if (exit == kExitMinus && !f.negative) {
        ShowEntered(f);
        continue;
      }
      if (exit == kExitEnter || exit == kExitMinus) {
        SetValue(f, static_cast<long>(typed));
        ShowEntered(f);
        ShowName(f);
        return exit;
      }
      if (exit == kExitBack || Ends(exit)) {
        // Left without a new value: shown as after its entry, whatever the
        // entry routine left there (the value without its leading zeros,
        // digits typed and dropped). A key that asks the field again leaves
        // the digits typed on the screen: they are dropped, not erased.
        if (keys_.For(exit) != KeyAction::kCheckAgain || exit == kExitBack) ShowKept(f);
        return exit;
      }
    }
  }

  // A one-letter field that takes only the capitals f.letters: any other
  // answer is refused with the bell (a lower-case one says on the key line
  // why) and the field asked again; a key acts only on a letter taken,
  // except Backspace and a key that leaves the screen. f3Ends: F3 ends the
  // field with its value. Returns how it ended, as Take.
  int TakeLetter(const FormField<R>& f, bool f3Ends = false) {
    ShowKeyLine(f);
    for (;;) {
      const int exit = Entry(f, f3Ends);
      if (exit == kExitBack || Leaves(exit)) return exit;
      const std::string& value = Text(f);
      if (value.size() == 1 && f.letters.find(value[0]) != std::string_view::npos) return exit;
      // A function key alone rings nothing.
      if (exit != kExitEnter) continue;
      ShowKeyLine(f);
      RefuseLetter(k_, value, f.letters);
    }
  }

  // The value a field keeps when it is left without one, as its entry shows
  // it; a number kept as text that was never entered shows what the screen
  // shows there (its underscores).
  void ShowKept(const FormField<R>& f) {
    if (f.shown == Shown::kNone) return;
    if (auto* t = std::get_if<std::string R::*>(&f.member);
        t != nullptr && f.shown != Shown::kText && TrimmedLength(rec_.*(*t)) == 0) {
      At(f.row, f.col, ScreenTextAt(f.row, f.col, f.width));
      return;
    }
    ShowEntered(f);
  }

  // The texts of the screen last loaded at row, col .. col + width - 1,
  // blanks where it has none.
  std::string ScreenTextAt(int row, int col, int width) const {
    std::string out(static_cast<std::size_t>(width), ' ');
    for (const ScreenText& t : k_.shownTexts) {
      if (t.row != row) continue;
      for (int i = 0; i < width; ++i) {
        const int at = col + i - t.col;
        if (at >= 0 && at < static_cast<int>(t.text.size())) {
          out[static_cast<std::size_t>(i)] = t.text[static_cast<std::size_t>(at)];
        }
      }
    }
    return out;
  }

  // Where the loop goes after field f ended with exit (and its rules let
  // it go): Backspace to f.back, Enter to the next field, a key as the
  // policy says.
  int Next(const FormField<R>& f, int exit) const {
    if (exit == kExitBack) return f.back;
    if (exit == kExitEnter || exit == kExitMinus) return f.no + 1;
    switch (keys_.For(exit)) {
      case KeyAction::kNext: return f.no + 1;
      case KeyAction::kLeave: return kLeaveForm;
      case KeyAction::kConfirm: return confirm_;
      case KeyAction::kAgain:
      case KeyAction::kCheckAgain: return f.no;
    }
    return f.no;
  }

  // A field without rules of its own: taken, then where it leads. A field
  // in parts takes them in turn: Enter (or a key that moves on) goes to the
  // next part, Backspace at the start of a part back to the one before.
  int Standard(int no) {
    const FormField<R>& f = Field(no);
    if (f.kind == FieldKind::kConfirm) return DataCorrect();
    if (!f.letters.empty()) {
      const int exit = TakeLetter(f);
      return Next(f, exit);
    }
    int part = 0;
    for (;;) {
      const FormField<R>& p = Part(no, part);
      const int exit = Take(p);
      if (exit == kExitBack) {
        if (part == 0) return p.back;
        --part;
        continue;
      }
      const bool forward =
          exit == kExitEnter || exit == kExitMinus || keys_.For(exit) == KeyAction::kNext;
      if (!forward || !HasPart(no, part + 1)) return Next(p, exit);
      ++part;
    }
  }

  bool HasPart(int no, int part) const {
    int seen = 0;
    for (const FormField<R>& f : fields_) {
      if (f.no == no && seen++ == part) return true;
    }
    return false;
  }

  // DATA CORRECT (Y/N) at the confirm field: "Y" saves (kSaveForm), "N"
  // goes to the first field (SetFirstOnNo); function keys (unless an answer
  // is offered, OfferLastAnswer) and every other answer ask again, except F1 once a save has failed
  // (the report is then left unsaved: a screen that asks only DATA CORRECT has no other field to
  // leave from).
  int DataCorrect() {
    const FormField<R>& f = Field(confirm_);
    ShowKeyLine(f);
    for (;;) {
      int width = 1;
      const std::string offered = lastAnswer_ != nullptr ? *lastAnswer_ : std::string();
      const std::string answer = InputText(k_, f.row, f.col, width, offered);
      if (k_.ExitCode == kExitF1 && saveFailed_) return kLeaveForm;
      // A key on the untouched field gives the answer offered, when there
      // is one.
      if (k_.ExitCode != kExitEnter && offered.empty()) continue;
      if (answer != "Y" && answer != "N") {
        // An answer that is neither: asked again, with the bell.
        if (k_.ExitCode == kExitEnter) {
          ShowKeyLine(f);
          RefuseLetter(k_, answer, "YN");
        }
        continue;
      }
      if (lastAnswer_ != nullptr) *lastAnswer_ = answer;
      if (saveFailed_) At(24, 1, std::string(kNotSavedWidth, ' '));
      if (answer == "Y") return kSaveForm;
      return firstOnNo_;
    }
  }

  // DATA CORRECT starts with answer, the answer given the last time (empty
  // the first time), which Enter or a function key on the untouched field
  // gives again; each "Y" or "N" is kept in it (the printing program's
  // selection screen).
  void OfferLastAnswer(std::string& answer) { lastAnswer_ = &answer; }

  // Says beside DATA CORRECT that the record was not saved, and why; the
  // loop goes on at DATA CORRECT.
  int NotSaved(platform::WriteResult failed) {
    At(24, 1, platform::codec::PadText(NotSavedText(failed), kNotSavedWidth));
    saveFailed_ = true;
    return confirm_;
  }

  // The field loop run until the record is saved or the form is left: at
  // "Y" save() writes the record; when the write does not land the form says
  // so beside DATA CORRECT (NotSaved) and goes on there, with every value as
  // typed. own as for Run. Returns true once saved, false when left (F1).
  template <class Own, class Save>
  bool RunUntilSaved(int first, Own&& own, Save&& save) {
    for (;;) {
      if (Run(first, own) == kLeaveForm) return false;
      const platform::WriteResult saved = save();
      if (saved) return true;
      first = NotSaved(saved);
    }
  }

  // The field loop from field first: own(no) takes field no and returns
  // the field that comes next, or kStandardField to let the form take it.
  // Ends with kSaveForm or kLeaveForm.
  template <class Own>
  int Run(int first, Own&& own) {
    int field = first;
    for (;;) {
      k_.FieldNo = static_cast<std::int16_t>(field);
      // Every field says its keys, also one whose handler takes it itself.
      ShowKeyLine(Field(field));
      int next = own(field);
      if (next == kStandardField) next = Standard(field);
      if (next == kSaveForm || next == kLeaveForm) return next;
      field = next;
    }
  }

 private:
  int TakeText(const FormField<R>& f, bool f3Ends) {
    std::string& value = Text(f);
    for (;;) {
      int w = f.width;
      const std::string typed = InputText(k_, f.row, f.col, w, value);
      const int exit = k_.ExitCode;
      if (exit == kExitEnter) {
        value = typed;
        return exit;
      }
      if (exit == kExitBack || Ends(exit) || (exit == kExitF3 && f3Ends)) {
        ShowKept(f);
        return exit;
      }
    }
  }

  Kernel& k_;
  std::span<const FormField<R>> fields_;
  R& rec_;
  KeyRules keys_;
  int confirm_ = 0;
  int firstOnNo_ = 1;
  bool saveFailed_ = false;
  std::string* lastAnswer_ = nullptr;
  std::string_view confirmYes_ = kConfirmYes;
};

}  // namespace kernel
