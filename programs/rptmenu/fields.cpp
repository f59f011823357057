#include "programs/rptmenu/fields.h"

namespace rptmenu {

namespace {

// Two-digit numbers shown with their leading zero; Enter gives again the
// value typed the last time, which the screen does not show. Backspace at the
// start of a field goes back one field.
using kernel::NumberField;
using kernel::Shown;
constexpr kernel::FormField<Typed> DatePart(int no, int col, long min, long max, int Typed::*member,
                                            int back) {
  return kernel::Repeating(
      NumberField<Typed>(no, 3, col, 2, min, max, Shown::kZeroPadded, member, back));
}
constexpr kernel::FormField<Typed> kRangeFields[] = {
    //      no col min max member          back
    DatePart(kFromMonth, 12, 1, 12, &Typed::fromMonth, kFromMonth),
    DatePart(kFromDay, 15, 1, 31, &Typed::fromDay, kFromMonth),
    DatePart(kFromYear, 18, 0, 99, &Typed::fromYear, kFromDay),
    DatePart(kToMonth, 31, 1, 12, &Typed::toMonth, kFromYear),
    DatePart(kToDay, 34, 1, 31, &Typed::toDay, kToMonth),
    DatePart(kToYear, 37, 0, 99, &Typed::toYear, kToDay),
};
constexpr kernel::FormField<Typed> kMonthFields[] = {
    DatePart(kMonth, 8, 1, 12, &Typed::month, kMonth),
    DatePart(kMonthYear, 11, 0, 99, &Typed::monthYear, kMonth),
};
constexpr kernel::FormField<Typed> kYearFields[] = {
    DatePart(kYear, 7, 0, 99, &Typed::year, kYear),
};

}  // namespace

std::span<const kernel::FormField<Typed>> RangeFields() { return kRangeFields; }
std::span<const kernel::FormField<Typed>> MonthFields() { return kMonthFields; }
std::span<const kernel::FormField<Typed>> YearFields() { return kYearFields; }

}  // namespace rptmenu
