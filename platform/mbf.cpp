#include "platform/mbf.h"

#include <bit>
#include <cmath>
#include <limits>

namespace platform {

float DecodeMbf(std::string_view bytes) {
  if (bytes.size() < 4) return 0.0f;
  const auto b0 = static_cast<std::uint8_t>(bytes[0]);
  const auto b1 = static_cast<std::uint8_t>(bytes[1]);
  const auto b2 = static_cast<std::uint8_t>(bytes[2]);
  const auto e = static_cast<std::uint8_t>(bytes[3]);
  if (e == 0) return 0.0f;
  const bool negative = (b2 & 0x80) != 0;
  const std::uint32_t mantissa = (std::uint32_t{b2 | 0x80u} << 16) | (std::uint32_t{b1} << 8) | b0;
  // value = mantissa / 2^24 x 2^(e - 128); IEEE single covers e - 128 - 24 >= -149
  // down to the smallest exponents of MBF, so ldexp is exact except where the
  // result falls below the smallest normal single, which MBF cannot reach
  // from the values the system stores.
  const float value = std::ldexp(static_cast<float>(mantissa), e - 128 - 24);
  return negative ? -value : value;
}

MbfBytes EncodeMbf(float value) {
  if (value == 0.0f || std::isnan(value)) return {0, 0, 0, 0};
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const int ieeeExp = static_cast<int>((bits >> 23) & 0xFF);
  std::uint32_t fraction = bits & 0x7FFFFF;
  int e = 0;
  if (ieeeExp == 0) {
    // Subnormal singles are far below the smallest MBF value: store 0.
    return {0, 0, 0, 0};
  }
  e = ieeeExp + 2;  // IEEE 1.f x 2^(E-127) equals 0.1f x 2^(E-126)
  if (e > 255) {
    e = 255;
    fraction = 0x7FFFFF;
  }
  MbfBytes out{};
  out[0] = static_cast<std::uint8_t>(fraction & 0xFF);
  out[1] = static_cast<std::uint8_t>((fraction >> 8) & 0xFF);
  out[2] = static_cast<std::uint8_t>(((fraction >> 16) & 0x7F) | (negative ? 0x80 : 0));
  out[3] = static_cast<std::uint8_t>(e);
  return out;
}

std::string MbfString(float value) {
  const MbfBytes b = EncodeMbf(value);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

}  // namespace platform
