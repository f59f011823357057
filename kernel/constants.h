// The start-up constants every interactive program uses.
#pragma once

#include <string_view>

namespace kernel {

// Shared format masks and filler strings, meant to be cut or printed as they stand.
inline constexpr std::string_view FormFeed = "\f";
inline constexpr std::string_view IntFormat = "##########";
inline constexpr std::string_view DecimalFormat = "############.######";
inline constexpr std::string_view Blanks80 =
    "                                                                                ";
inline constexpr std::string_view Zeros40 = "0000000000000000000000000000000000000000";
inline constexpr std::string_view Underscores80 =
    "________________________________________________________________________________";

// The number in each name is its length, so a miscounted literal stops the build.
static_assert(Blanks80.size() == 80 && Zeros40.size() == 40 && Underscores80.size() == 80);
// Twelve digits, the point and six decimals: 12 + 1 + 6 = 19.
static_assert(DecimalFormat.size() == 19);

}  // namespace kernel
