/*
 * Takes coded fields one digit at a time and checks each against a code table of the master file.
 * TakeDigit asks for the digit, acts on the key that ended it, derives the table key from the
 * digits accepted before, and validates. The object keeps one table in memory, shared by
 * validation and the F3 panels, and the file is read again only when validation needs another key
 * or F3 asks for a list. A digit that fails validation is asked again, while the other outcomes go
 * back to the screen.
 */
#include "records/code_field.h"

#include <string>

#include "kernel/index.h"
#include "kernel/input.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "platform/codec.h"
#include "platform/files.h"

namespace records {

namespace {

constexpr int kPromptRow = 2;
// The left panel covers columns 1 to 39 and the right one 42 to 80, so clearing one leaves the
// other alone.
constexpr int kPanelWidth = 39;
// ClearPanel blanks one more column than the prompt is wide.
constexpr int kPanelPromptClear = 24;
// Both lookup messages are 18 characters long and fit in this; a longer one would leave its tail
// on the screen.
constexpr int kMessageClear = 20;

using kernel::kExitBack;
using kernel::kExitF2;
using kernel::kExitF3;
using kernel::kExitF4;
using kernel::kExitMinus;

// d must be 0 to 9, as it is added to the character '0'.
std::string Digit(int d) { return std::string(1, static_cast<char>('0' + d)); }

// The key of a derived table: the first keep characters of from, then the
// digit times scale in decimal, or "X" and the zeros of scale for digit 0.
std::string Derived(std::string_view from, std::size_t keep, int digit, int scale) {
  std::string key = platform::codec::PadText(from, kCodeTableKeyWidth).substr(0, keep);
  // Both branches add the same number of characters, so the key keeps its width: with scale 100,
  // digit 3 adds 300 and digit 0 adds X00; with scale 10 they add 30 and X0.
  if (digit == 0) {
    key += 'X';
    key += std::string(scale == 100 ? 2 : 1, '0');
  } else {
    key += std::to_string(digit * scale);
  }
  return key;
}

}  // namespace

// With base 2041100 and three digits, d1 = 3 and d2 = 0 give 2041100 for the first digit, 2041300
// for the second and 20413X0 for the third, which builds on the second's key. A two-digit code has
// only one derived table and changes the last two places instead: d1 = 3 gives 2041130.
std::string DigitKey(const CodeField& code, int digit, int d1, int d2) {
  std::string base = platform::codec::PadText(code.baseKey, kCodeTableKeyWidth);
  if (digit <= 1 || code.digits <= 1) return base;
  if (code.digits == 2) return Derived(base, 5, d1, 10);
  std::string second = Derived(base, 4, d1, 100);
  if (digit == 2) return second;
  return Derived(second, 5, d2, 10);
}

// Digits past the one asked for are ignored, so callers may pass anything there: digit 2 with 3
// and 5 gives "35".
std::string CodeString(int digit, int d1, int d2, int d3) {
  switch (digit) {
    case 1: return Digit(d1);
    case 2: return Digit(d1) + Digit(d2);
    default: return Digit(d1) + Digit(d2) + Digit(d3);
  }
}

TableLookup LookUpCodeTable(kernel::Kernel& k, std::string_view key, CodeTable& table) {
  const std::string wanted = platform::codec::PadText(key, kCodeTableKeyWidth);
  const kernel::SearchResult found = kernel::SearchIndex(k, platform::kMasterIndex, wanted);
  if (found.NotFound != 0) return TableLookup::kNotOnFile;
  std::string image;
  if (k.File(platform::kMasterFile).Read(static_cast<long>(found.Position), image) != 0) {
    return TableLookup::kDamaged;
  }
  // Unpacked into a local and compared with the wanted key before it replaces table, so a wrong
  // record cannot overwrite a good table.
  CodeTable read = UnpackCodeTable(image);
  if (read.key != wanted) return TableLookup::kDamaged;
  table = std::move(read);
  return TableLookup::kFound;
}

bool FindCodeTable(kernel::Kernel& k, std::string_view key, CodeTable& table) {
  return LookUpCodeTable(k, key, table) == TableLookup::kFound;
}

bool TableHolds(const CodeTable& table, std::string_view codeString) {
  for (const CodeEntry& e : table.entries) {
    // Compares the tail, so the code "135" holds "35". The size test comes first because the
    // subtraction would wrap around for a code shorter than codeString.
    if (e.code.size() >= codeString.size() &&
        std::string_view(e.code).substr(e.code.size() - codeString.size()) == codeString) {
      return true;
    }
  }
  return false;
}

// Codes and descriptions are padded to full width, so a short or empty entry wipes what the row
// showed before.
void ShowCodeTable(kernel::Kernel& k, Panel panel, const CodeTable& table) {
  const int col = panel == Panel::kLeft ? kLeftPanelCol : kRightPanelCol;
  for (int i = 0; i < kCodeTableSlots; ++i) {
    const CodeEntry& e = table.entries[static_cast<std::size_t>(i)];
    kernel::PrintAt(k, kPanelFirstRow + i, col, platform::codec::PadText(e.code, kCodeWidth));
    kernel::PrintAt(k, kPanelFirstRow + i, col + kCodeWidth + 1,
                    platform::codec::PadText(e.description, kCodeDescriptionWidth));
  }
}

CodeFields::CodeFields(kernel::Kernel& k, CodeScreenLayout layout) : k_(k), layout_(layout) {}

// The message area is blanked before the lookup, so a good read also removes the complaint of an
// earlier one. Reads are counted whether or not they succeed.
bool CodeFields::ReadTable(std::string_view key) {
  kernel::ShowMessage(k_, std::string(kMessageClear, ' '));
  ++reads_;
  switch (LookUpCodeTable(k_, key, table_)) {
    case TableLookup::kFound: return true;
    case TableLookup::kNotOnFile: kernel::ShowMessage(k_, kMasterNotOnFile); break;
    case TableLookup::kDamaged: kernel::ShowMessage(k_, kMasterDamaged); break;
  }
  return false;
}

// A failed read leaves the older table and its key in place, so the next try reads the file again.
// Without the table no digit is accepted.
bool CodeFields::Validate(std::string_view key, std::string_view codeString) {
  const std::string wanted = platform::codec::PadText(key, kCodeTableKeyWidth);
  if (table_.key != wanted && !ReadTable(wanted)) return false;
  return TableHolds(table_, codeString);
}

void CodeFields::ShowPanel(Panel panel) { ShowCodeTable(k_, panel, table_); }

void CodeFields::ClearPanel(Panel panel) {
  const int col = panel == Panel::kLeft ? kLeftPanelCol : kRightPanelCol;
  for (int i = 0; i < kCodeTableSlots; ++i) {
    kernel::PrintAt(k_, kPanelFirstRow + i, col, std::string(kPanelWidth, ' '));
  }
  kernel::PrintAt(k_, kPromptRow, layout_.promptCol, std::string(kPanelPromptClear, ' '));
}

void CodeFields::ShowPrompt() {
  kernel::Position(k_, kPromptRow, layout_.promptCol);
  k_.con.SetColor(platform::kBlink, platform::kNormalFg);
  k_.con.Print(kAssistancePrompt);
  // Back to the normal colors, or whatever is printed next would blink too.
  k_.con.SetColor(platform::kNormalFg, platform::kNormalBg);
}

void CodeFields::ClearPrompt() {
  kernel::PrintAt(k_, kPromptRow, layout_.promptCol,
                  std::string(static_cast<std::size_t>(layout_.promptClearWidth), ' '));
}

// The tests on the exit key run in a fixed order: minus, the screen's own leaving keys, F4,
// Backspace and F2, F3. Whatever is left, Enter or another function key, goes through the screen's
// check and then the table. A continue asks the same digit again and brings back the prompt.
CodeDigitEnd CodeFields::TakeDigit(const CodeField& code, int digit, int row, int col, int& value,
                                   int d1, int d2, bool skipAllowed, const CodeDigitRules& rules) {
  const bool last = digit >= code.digits;
  for (;;) {
    ShowPrompt();
    const int before = value;
    value = static_cast<int>(kernel::InputNumber(k_, row, col, 1, 0, 9, static_cast<float>(value)));
    const int exit = k_.ExitCode;
    if (rules.afterInput) rules.afterInput();

    if (exit == kExitMinus) {
      // A code digit is never negative: the minus key asks again.
      value = before;
      kernel::PrintAt(k_, row, col, kernel::NumberText(static_cast<float>(value)));
      continue;
    }
    // Tested ahead of F4, F2 and Backspace, so a key the screen claims here loses its usual
    // meaning for the digit.
    if (rules.endsUnchecked && rules.endsUnchecked(exit)) return CodeDigitEnd::kUnchecked;
    if (exit == kExitF4) {
      // F4 on a second or third digit always asks again. On a first digit
      // it skips the code where the screen offers the skip and allows it
      // now; without the skip it is one more function key that ends the
      // digit once the digit is valid.
      if (digit > 1) continue;
      if (layout_.offersSkip) {
        if (!skipAllowed) continue;
        ClearPrompt();
        return CodeDigitEnd::kSkip;
      }
    }
    if (exit == kExitBack || exit == kExitF2) {
      if (digit == 1) {
        ClearPanel(Panel::kLeft);
      } else if (digit == 2) {
        ClearPanel(Panel::kRight);
      } else {
        ClearPanel(Panel::kLeft);
        ClearPanel(Panel::kRight);
      }
      return exit == kExitBack ? CodeDigitEnd::kBack : CodeDigitEnd::kF2;
    }
    // Built from the accepted digits d1 and d2 and not from value: the digit just typed selects a
    // line within this table.
    const std::string key = DigitKey(code, digit, d1, d2);
    if (exit == kExitF3) {
      if (digit == 1) {
        ReadTable(key);
        ShowPanel(Panel::kLeft);
      } else if (digit == 2) {
        ReadTable(key);
        ShowPanel(Panel::kRight);
      } else {
        ClearPanel(Panel::kLeft);
        ClearPanel(Panel::kRight);
        // The left panel shows the second digit's table, read again when
        // the table in memory is another one (the third digit's, after an
        // earlier F3 or a failed validation).
        const std::string second = DigitKey(code, 2, d1, d2);
        if (table_.key == second || ReadTable(second)) ShowPanel(Panel::kLeft);
        // The third digit's table is read last, so once read it is the one in memory and
        // validating the digit needs no further read.
        ReadTable(key);
        ShowPanel(Panel::kRight);
      }
      continue;
    }
    // The screen's check comes before the table, so a refused digit causes no read and no bell
    // here.
    if (rules.beforeValidation && !rules.beforeValidation(value)) return CodeDigitEnd::kRefused;
    // Puts the typed digit in its own place: for digit 2 with d1 = 3 and value 5, c1 is 3, c2 is 5
    // and the string is "35".
    const int c1 = digit == 1 ? value : d1;
    const int c2 = digit == 2 ? value : d2;
    if (!Validate(key, CodeString(digit, c1, c2, value))) {
      // Not a code of the table: asked again, with the bell.
      k_.con.Bell();
      continue;
    }
    // After an earlier digit the panels stay up, so a list called with F3 can still be seen while
    // the next digit is asked.
    if (last) {
      if (digit == 1) {
        ClearPanel(Panel::kLeft);
      } else {
        ClearPanel(Panel::kLeft);
        ClearPanel(Panel::kRight);
      }
    }
    return CodeDigitEnd::kAccepted;
  }
}

}  // namespace records
