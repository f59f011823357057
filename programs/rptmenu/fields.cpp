#include "programs/rptmenu/fields.h"

namespace rptmenu {

namespace {

// Two-digit numbers shown with their leading zero; Backspace at the start of
// a field goes back one field.
using kernel::NumberField;
using kernel::Shown;
constexpr kernel::FormField<Typed> kRangeFields[] = {
    //              no row col w  min max  shown               member            back
    NumberField<Typed>(kFromMonth, 3, 12, 2, 1, 12, Shown::kZeroPadded, &Typed::fromMonth,
                       kFromMonth),
    NumberField<Typed>(kFromDay, 3, 15, 2, 1, 31, Shown::kZeroPadded, &Typed::fromDay, kFromMonth),
    NumberField<Typed>(kFromYear, 3, 18, 2, 0, 99, Shown::kZeroPadded, &Typed::fromYear, kFromDay),
    NumberField<Typed>(kToMonth, 3, 31, 2, 1, 12, Shown::kZeroPadded, &Typed::toMonth, kFromYear),
    NumberField<Typed>(kToDay, 3, 34, 2, 1, 31, Shown::kZeroPadded, &Typed::toDay, kToMonth),
    NumberField<Typed>(kToYear, 3, 37, 2, 0, 99, Shown::kZeroPadded, &Typed::toYear, kToDay),
};
constexpr kernel::FormField<Typed> kMonthFields[] = {
    NumberField<Typed>(kMonth, 3, 8, 2, 1, 12, Shown::kZeroPadded, &Typed::month, kMonth),
    NumberField<Typed>(kMonthYear, 3, 11, 2, 0, 99, Shown::kZeroPadded, &Typed::monthYear, kMonth),
};
constexpr kernel::FormField<Typed> kYearFields[] = {
    NumberField<Typed>(kYear, 3, 7, 2, 0, 99, Shown::kZeroPadded, &Typed::year, kYear),
};

}  // namespace

std::span<const kernel::FormField<Typed>> RangeFields() { return kRangeFields; }
std::span<const kernel::FormField<Typed>> MonthFields() { return kMonthFields; }
std::span<const kernel::FormField<Typed>> YearFields() { return kYearFields; }

}  // namespace rptmenu
