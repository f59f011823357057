// Single-precision numbers in the Microsoft Binary Format, the form in which
// the control record, the hand-over record and the sort ticket keep their
// numbers. Byte 3 is the exponent e (0 means the value 0); bytes 0, 1, 2 are
// the low, middle and high byte of a 24-bit mantissa whose top bit is
// replaced by the sign; the value is mantissa / 2^24 x 2^(e - 128).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

using MbfBytes = std::array<std::uint8_t, 4>;

// REQUIRES: bytes holds at least 4 characters; only the first 4 are read.
float DecodeMbf(std::string_view bytes);
MbfBytes EncodeMbf(float value);
// The 4 bytes as a string, for building record images.
std::string MbfString(float value);

}  // namespace platform
