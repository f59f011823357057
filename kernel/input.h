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
double InputDouble(Kernel& k, int row, int col, int width, double min, double max,
                   double valueIn, int decimals = 0);

// Text field of up to width characters (" " to "z") at (row, col) holding
// value. Returns ValueOut. When Enter ends a shorter entry, width becomes the
// number of characters typed, so callers set it before every call.
std::string InputText(Kernel& k, int row, int col, int& width, std::string_view value);

// InputText with nothing visible: the cursor is hidden and every character is
// echoed black on black.
std::string InputHidden(Kernel& k, int row, int col, int& width, std::string_view value);

}  // namespace kernel
