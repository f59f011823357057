// The single-precision numbers of the control record, the hand-over record
// and the sort ticket, byte for byte.
#include "platform/mbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Appends byte by byte, so zero bytes are kept; a string built from a plain literal would stop at
// the first one.
std::string Bytes(std::initializer_list<int> b) {
  std::string out;
  for (int v : b) out += static_cast<char>(v);
  return out;
}

// The last byte is the exponent: 0.5 and 1 differ only there, 0x80 against 0x81. The sign is the
// top bit of the third byte: 1 has 0x00 there and -1 has 0x80.
TEST(Mbf, EncodesTheStoredBytes) {
  const std::pair<float, std::string> cases[] = {
      {1.0f, Bytes({0x00, 0x00, 0x00, 0x81})},      {10.0f, Bytes({0x00, 0x00, 0x20, 0x84})},
      {450.0f, Bytes({0x00, 0x00, 0x61, 0x89})},    {16.0f, Bytes({0x00, 0x00, 0x00, 0x85})},
      {19.0f, Bytes({0x00, 0x00, 0x18, 0x85})},     {75.0f, Bytes({0x00, 0x00, 0x16, 0x87})},
      {0.5f, Bytes({0x00, 0x00, 0x00, 0x80})},      {-1.0f, Bytes({0x00, 0x00, 0x80, 0x81})},
      {-10.0f, Bytes({0x00, 0x00, 0xA0, 0x84})},    {-450.0f, Bytes({0x00, 0x00, 0xE1, 0x89})},
      {0.0f, Bytes({0x00, 0x00, 0x00, 0x00})},      {32767.0f, Bytes({0x00, 0xFE, 0x7F, 0x8F})},
      {999999.0f, Bytes({0xF0, 0x23, 0x74, 0x94})},
  };
  for (const auto& [value, bytes] : cases) {
    EXPECT_EQ(platform::MbfString(value), bytes) << value;
    EXPECT_EQ(platform::DecodeMbf(bytes), value) << value;
  }
}

TEST(Mbf, ZeroExponentIsZeroWhateverTheMantissa) {
  EXPECT_EQ(platform::DecodeMbf(Bytes({0xFF, 0xFF, 0xFF, 0x00})), 0.0f);
  EXPECT_EQ(platform::DecodeMbf(Bytes({0x12, 0x34, 0x56, 0x00})), 0.0f);
}

TEST(Mbf, RoundTrips) {
  // The comparison is exact, so no bit may be lost on the way: 16777215 is 2 to the 24th less 1
  // and fills all 24 significant bits of a float.
  for (float v : {1.0f, 2.0f, 3.0f, 7.0f, 12.0f, 100.0f, 1234.0f, 65535.0f, 123456.0f, 9999999.0f,
                  16777215.0f, 0.25f, 0.1f, 3.14159f, -2.0f, -32768.0f, -0.1f, 1e20f, 1e-20f}) {
    EXPECT_EQ(platform::DecodeMbf(platform::MbfString(v)), v) << v;
  }
}

TEST(Mbf, DecodesEveryExponentWithoutFault) {
  // Damaged files hold any bytes: every exponent decodes to a finite value.
  for (int e = 0; e < 256; ++e) {
    // Both signs, each with the other seven bits of the byte all clear and all set.
    for (int top : {0x00, 0x7F, 0x80, 0xFF}) {
      const float v = platform::DecodeMbf(Bytes({0xFF, 0xFF, top, e}));
      EXPECT_TRUE(std::isfinite(v)) << e;
    }
  }
  EXPECT_EQ(platform::DecodeMbf("ab"), 0.0f);  // too short
}

}  // namespace
