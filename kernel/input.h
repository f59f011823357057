// The four field-input routines. Each reads one field at a fixed position key
// by key, echoes it, and reports how the entry ended in k.ExitCode:
//   0      Enter, or the field filled to its width
//   -1     numeric fields: "-" ended the entry and made the value negative
//   8      Backspace at the first position (k.FieldNo stepped back: 1 gives
//          0, otherwise minus 2)
//   11..20 F1..F10 (value unchanged), 21 Ctrl+W
#pragma once

#include <string>
#include <string_view>

#include "kernel/kernel.h"

namespace kernel {

// Numeric field of width digits at (row, col) holding valueIn. Returns the
// value (ValueOut); a typed number outside min..max restarts the entry.
float InputNumber(Kernel& k, int row, int col, int width, float min, float max, float valueIn,
                  int decimals = 0);

// The same for a value held in double precision.
double InputDouble(Kernel& k, int row, int col, int width, double min, double max, double valueIn,
                   int decimals = 0);

// Text field of up to width characters (" " to "z") at (row, col) holding
// value. Returns ValueOut. When Enter ends a shorter entry, width becomes the
// number of characters typed, so callers set it before every call.
std::string InputText(Kernel& k, int row, int col, int& width, std::string_view value);

// The exit code a key ends a field with: 11 to 20 for the characters of F1
// to F10 as SetFunctionKeys assigned them, 21 for Ctrl+W, 0 for any other key
// (extended keys such as the arrows are never function keys). For editors
// that read keys themselves and end like the field routines.
int FunctionExit(const Kernel& k, const platform::Key& key);

// Backspace at a field's first position: FieldNo 1 becomes 0, any other
// FieldNo is lowered by 2, so that the caller's next step (FieldNo + 1) lands
// on the previous field.
void StepFieldBack(Kernel& k);

// InputText with nothing visible: the cursor is hidden and every character is
// echoed black on black.
std::string InputHidden(Kernel& k, int row, int col, int& width, std::string_view value);

}  // namespace kernel
