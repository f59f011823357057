// The code-field procedure shared by every screen with NFPA 901 coded fields.
//
// A code of one, two or three digits is entered one digit per field. Each
// digit is checked against a code table of the master file KVR06001.DAT:
// the first digit against the code's base table, the second against the
// table derived from the first digit, the third against the table derived
// from the first two. F3 shows the table of the digit on the screen: the
// first digit's table in the left panel, the second's in the right panel,
// and on a third digit the second digit's table on the left and the third's
// on the right. "PRESS F3 FOR ASSISTANCE" blinks on row 2 while a digit is
// asked.
//
// The procedure expects the master file open as file 1 and its index as file
// 11, with RecordCount(11) holding the number of sorted index entries (count
// 6 of the control record).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "kernel/form.h"
#include "kernel/kernel.h"
#include "kernel/screen.h"
#include "records/master_table.h"

namespace records {

// What differs between the screens that have coded fields.
struct CodeScreenLayout {
  // Column of "PRESS F3 FOR ASSISTANCE" on row 2.
  int promptCol = 29;
  // Blanks printed from promptCol to take the prompt away when F4 skips a
  // code.
  int promptClearWidth = 30;
  // Whether F4 on a first digit moves past the whole code (when no new report
  // is being added). Without it F4 ends the digit like any other function
  // key, after validation.
  bool offersSkip = false;
};

// One coded field as a screen declares it: its base table key and its number
// of digits (1 to 3).
struct CodeField {
  std::string_view baseKey;
  int digits = 1;
};

// How a digit field ended.
enum class CodeDigitEnd {
  // The digit is valid for its table. k.ExitCode tells how the field ended:
  // 0 (Enter or the digit typed), or a function key other than F2, F3 and
  // the skip F4, which the screen then acts on.
  kAccepted,
  // Backspace at the first position (k.ExitCode 8). The screen moves to the
  // field before the digit: the previous digit of the code, or for a first
  // digit the field the screen names.
  kBack,
  // F4 on a first digit where the skip is allowed: the screen moves past all
  // digits of the code to the field it names. Nothing was validated.
  kSkip,
  // F2 (k.ExitCode 12): the panels of the digit are cleared and the screen
  // gives F2 its meaning. Nothing was validated.
  kF2,
  // The screen's own rule for the digit, tested before the table
  // validation, refused it; the screen says where entry continues.
  kRefused,
  // A key the screen lets end the digit at once (CodeDigitRules::
  // endsUnchecked, k.ExitCode tells which): nothing was validated and the
  // digit keeps its value.
  kUnchecked,
};

inline constexpr std::string_view kAssistancePrompt = "PRESS F3 FOR ASSISTANCE";
inline constexpr std::string_view kMasterNotOnFile = "MASTER NOT ON FILE";
// The index led to a record of another table: the code tables do not fit
// together (a replacement of the tables that was stopped, a damaged index);
// the next start of entry, or kvsetup --repair, puts them in order. As short
// as the message line's part that each lookup clears.
inline constexpr std::string_view kMasterDamaged = "CODE TABLE DAMAGED";

// A screen's own steps in the entry of a digit.
struct CodeDigitRules {
  // Runs after every entry of the digit, before its keys are acted on (for
  // example to take away a message box that the previous entry left).
  std::function<void()> afterInput;
  // The screen's checks on the digit, before its table validation; false
  // refuses the digit (kRefused).
  std::function<bool(int)> beforeValidation;
  // Whether a key (its exit code) ends the digit at once, before the
  // screen's checks and the table validation: an F1 that leaves a screen
  // without saving, which a digit whose kept value is not in its table must
  // not hold back. TakeCodeDigit lets every key that leaves the form's screen
  // (kernel::Form::Leaves) end the digit so when the screen gives none.
  std::function<bool(int)> endsUnchecked;
};

// The first row of the panels; code k stands on row 13 + k.
inline constexpr int kPanelFirstRow = 14;
inline constexpr int kLeftPanelCol = 1;
inline constexpr int kRightPanelCol = 42;

enum class Panel { kLeft, kRight };

// The table key that digit (1 to 3) of code needs, given the digits d1 and d2
// accepted before it. A digit 0 gives "X0" or "X00" in the key, never "00" or
// "000".
std::string DigitKey(const CodeField& code, int digit, int d1, int d2);

// The code string of digit `digit` to validate: the digits accepted so far
// and the one just typed, one character each.
std::string CodeString(int digit, int d1, int d2, int d3);

enum class TableLookup {
  kFound,
  kNotOnFile,
  // The index names a record that holds another table (or none): the table
  // is not taken, so another table is never shown or checked against.
  kDamaged,
};
// Reads the code table with key from the master file (binary search of the
// sorted part of its index), without a message. The record read must hold
// the key asked for; the table is untouched unless it is kFound.
TableLookup LookUpCodeTable(kernel::Kernel& k, std::string_view key, CodeTable& table);
// LookUpCodeTable found it.
bool FindCodeTable(kernel::Kernel& k, std::string_view key, CodeTable& table);
// Whether codeString equals the last characters of one of the ten codes of
// table.
bool TableHolds(const CodeTable& table, std::string_view codeString);
// Shows the ten codes and descriptions of table in the left or right panel.
void ShowCodeTable(kernel::Kernel& k, Panel panel, const CodeTable& table);

// The code procedure of one screen: the table in memory lives as long as the
// object, so one object per screen run.
class CodeFields {
 public:
  CodeFields(kernel::Kernel& k, CodeScreenLayout layout);

  // Takes digit `digit` (1 to code.digits) of code at (row, col). value is
  // the digit field's value (0 to 9) in and out; d1 and d2 are the digits
  // accepted before it (unused for a first digit). skipAllowed: F4 on a
  // first digit skips the code (the screen offers the skip and no new report
  // is being added). rules: the screen's own steps for the digit.
  CodeDigitEnd TakeDigit(const CodeField& code, int digit, int row, int col, int& value, int d1,
                         int d2, bool skipAllowed, const CodeDigitRules& rules = {});

  // Reads the table with key into memory. A key not in the sorted part of
  // the master index shows "MASTER NOT ON FILE", an entry that leads to
  // another table kMasterDamaged; both leave the table in memory as it was. Returns whether the
  // table was read.
  bool ReadTable(std::string_view key);
  // Whether codeString equals the last characters of one of the ten codes of
  // table key; the table is read first unless it is already in memory.
  bool Validate(std::string_view key, std::string_view codeString);

  void ShowPanel(Panel panel);
  // Blanks the panel and takes the prompt away.
  void ClearPanel(Panel panel);
  void ShowPrompt();
  // Blanks promptClearWidth columns from the prompt column.
  void ClearPrompt();

  // The key line's words for digit `digit` of a code: F3, and F4 where it
  // skips the code (skipAllowed as for TakeDigit).
  std::string_view DigitKeys(int digit, bool skipAllowed) const {
    return digit == 1 && layout_.offersSkip && skipAllowed ? "F3 CODE LIST  F4 SKIP"
                                                           : "F3 CODE LIST";
  }

  // The table in memory (empty key before the first read).
  const CodeTable& Table() const { return table_; }
  // How many times the master file was read, for tests of when a table is
  // read again.
  int Reads() const { return reads_; }

 private:
  kernel::Kernel& k_;
  CodeScreenLayout layout_;
  CodeTable table_;
  int reads_ = 0;
};

// --- cross-field rules ---------------------------------------------------------
//
// A coded digit may be refused although its table holds it: the codes
// entered so far disagree (a vehicle fire whose mobile property is "not
// applicable"). Each such rule belongs to one field; when the digit just
// typed makes it fail, its two lines are shown in the message box and the
// digit is asked again.

// One cross-field rule. Facts are what its test reads: the record as entered
// so far (the field holding the digit just typed), and whatever the screen
// adds (the incident's ignition factor, whether the injury is related to a
// fire).
template <class... Facts>
struct CodeRule {
  int field;  // the screen field it is made on
  // The two lines of its message box, each at most 60 characters.
  std::string_view line1;
  std::string_view line2;
  // Whether the rule fails: the codes disagree.
  bool (*fails)(Facts...);
  // Where entry goes on when it refuses the digit; 0: the screen's own
  // choice (the digit asked again).
  int backTo = 0;
};

// The first rule of field that fails for facts, in the order rules lists
// them; nullptr when the codes agree (or the field has no rules).
template <class... Facts, class... Args>
const CodeRule<Facts...>* FirstFailingRule(std::span<const CodeRule<Facts...>> rules, int field,
                                           const Args&... facts) {
  for (const CodeRule<Facts...>& rule : rules) {
    if (rule.field == field && rule.fails(facts...)) return &rule;
  }
  return nullptr;
}

// The refusal step of every coded digit that has cross-field rules, for
// CodeDigitRules::beforeValidation: digit is put in f's place (the rules
// read the record as it would be), then firstFailing() is asked for the
// first failing rule; its two lines are shown in the message box. Returns
// that rule (the digit is refused), nullptr when the codes agree.
template <class R, class FindFailing>
auto RefuseWithMessageBox(kernel::Form<R>& form, const kernel::FormField<R>& f, int digit,
                          FindFailing firstFailing) -> decltype(firstFailing()) {
  form.SetValue(f, digit);
  const auto failed = firstFailing();
  if (failed != nullptr) kernel::ShowMessageBox(form.k(), failed->line1, failed->line2);
  return failed;
}

// Takes digit field f of a coded field declared in a form's table
// (kernel::FieldKind::kCode with codeKey, codeDigits and digit): its value
// in f's member, the digits before it from the fields just before it (the
// digits of a code are consecutive fields). skipAllowed: F4 on a first digit
// skips the code (to f.skipTo) where the screen offers the skip. refusedTo:
// where entry goes on when rules.beforeValidation refuses the digit. Returns
// the field that comes next: f.back on Backspace at its start, F2 as the
// form's keys say, otherwise as kernel::Form::Next. end, when given, tells
// how the digit ended (a screen that acts on an accepted value, or on the
// skip).
template <class R>
int TakeCodeDigit(kernel::Form<R>& form, CodeFields& codes, const kernel::FormField<R>& f,
                  bool skipAllowed, const CodeDigitRules& rules = {}, int refusedTo = 0,
                  CodeDigitEnd* end = nullptr) {
  const CodeField code{f.codeKey, f.codeDigits};
  const int d1 = f.digit > 1 ? static_cast<int>(form.Value(form.Field(f.no - f.digit + 1))) : 0;
  const int d2 = f.digit > 2 ? static_cast<int>(form.Value(form.Field(f.no - f.digit + 2))) : 0;
  int value = static_cast<int>(form.Value(f));
  form.ShowKeyLine(f, codes.DigitKeys(f.digit, skipAllowed));
  // The key that leaves the screen leaves it from a digit that is empty or
  // was just refused as well.
  CodeDigitRules own = rules;
  if (!own.endsUnchecked) own.endsUnchecked = [&form](int exit) { return form.Leaves(exit); };
  const CodeDigitEnd ended =
      codes.TakeDigit(code, f.digit, f.row, f.col, value, d1, d2, skipAllowed, own);
  form.SetValue(f, value);
  if (end != nullptr) *end = ended;
  switch (ended) {
    case CodeDigitEnd::kSkip: return f.skipTo;
    case CodeDigitEnd::kBack: return f.back;
    case CodeDigitEnd::kF2: return form.Next(f, kernel::kExitF2);
    case CodeDigitEnd::kRefused: return refusedTo;
    case CodeDigitEnd::kAccepted:
    case CodeDigitEnd::kUnchecked: break;
  }
  return form.Next(f, form.k().ExitCode);
}

}  // namespace records
