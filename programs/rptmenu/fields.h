// The date entries of the report screens, on row 3: what they fill
// (Typed, kept for the run and offered again), their numbers by name, and
// their field tables: FROM and TO dates (KVS04021), a month (KVS04022 to
// KVS04024), a year (KVS04025).
#pragma once

#include <span>

#include "kernel/form.h"

namespace rptmenu {

struct Typed {
  int fromMonth = 0, fromDay = 0, fromYear = 0;
  int toMonth = 0, toDay = 0, toYear = 0;
  int month = 0, monthYear = 0;
  int year = 0;
};

enum RangeField : int { kFromMonth = 1, kFromDay, kFromYear, kToMonth, kToDay, kToYear };
enum MonthField : int { kMonth = 1, kMonthYear };
enum YearField : int { kYear = 1 };

std::span<const kernel::FormField<Typed>> RangeFields();
std::span<const kernel::FormField<Typed>> MonthFields();
std::span<const kernel::FormField<Typed>> YearFields();

}  // namespace rptmenu
