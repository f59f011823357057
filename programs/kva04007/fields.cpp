#include "programs/kva04007/fields.h"

namespace kva04007 {

namespace {

using C = Choice;
using kernel::Shown;
// Each value stays from the last print and Enter gives it again, while the
// screen, painted anew, shows underscores.
constexpr kernel::FormField<C> kFields[] = {
    //                  no  row col width min max     shown          member       back
    kernel::Repeating(kernel::NumberField(kType, 11, 31, 1, 0, 4, Shown::kNumber, &C::type, kType)),
    kernel::Repeating(
        kernel::NumberField(kFunction, 18, 31, 1, 0, 2, Shown::kNumber, &C::function, kType)),
    kernel::Repeating(kernel::NumberField(kReportNo, 20, 44, 6, 0, 999999, Shown::kNumber,
                                          &C::reportNo, kFunction)),
    kernel::Repeating(
        kernel::NumberField(kExposure, 20, 55, 2, 0, 99, Shown::kNumber, &C::exposure, kReportNo)),
    kernel::Repeating(kernel::NumberField(kCasualtyNo, 21, 47, 3, 0, 999, Shown::kNumber,
                                          &C::casualtyNo, kReportNo)),
    kernel::Repeating(kernel::NumberField(kCommentPage, 22, 48, 2, 0, 99, Shown::kNumber,
                                          &C::commentPage, kReportNo)),
    kernel::ConfirmField<C>(kConfirm, 24, 50),
};

}  // namespace

std::span<const kernel::FormField<Choice>> Fields() { return kFields; }

}  // namespace kva04007
