// The start-up constants every interactive program uses.
#pragma once

#include <string_view>

namespace kernel {

inline constexpr std::string_view DecimalFormat = "############.######";
inline constexpr std::string_view Blanks80 =
    "                                                                                ";

static_assert(Blanks80.size() == 80);
static_assert(DecimalFormat.size() == 19);

}  // namespace kernel
