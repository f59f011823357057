// The field-list kit of records/codec.h, on a small layout of every
// encoding with int and long members.
#include "records/codec.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mbf.h"

namespace {

namespace codec = records::codec;

// Int and long members both appear because the layout takes pointers to either. The image member
// keeps the raw record, from which Pack takes the bytes that no field covers.
struct Sample {
  std::string key;
  int age = 0;
  long count = 0;
  int sex = 0;
  long total = 0;
  std::string image;
};

using S = Sample;
// clang-format off
constexpr codec::Layout<S, 5> kSample{20, {{
    codec::Text(&S::key, 1, 4),     // 1-4
    codec::Digits(&S::age, 5, 3),   // 5-7
    codec::Digits(&S::count, 8, 6), // 8-13
    codec::Digit(&S::sex, 14),      // 14
    codec::Mbf(&S::total, 15),      // 15-18; 19-20 no field
}}};
// clang-format on
static_assert(codec::WellFormed(kSample));

TEST(CodecLayout, UnpackReadsEveryEncodingAtItsBytes) {
  // Thirteen characters for the first three fields, one digit, four bytes of MBF number and the
  // uncovered xy add up to the 20 of the layout.
  const std::string image =
      "AB  042123456"
      "7" +
      platform::MbfString(450.0f) + "xy";
  const Sample s = codec::Unpack(kSample, image);
  EXPECT_EQ(s.key, "AB  ");
  EXPECT_EQ(s.age, 42);
  EXPECT_EQ(s.count, 123456L);
  EXPECT_EQ(s.sex, 7);
  EXPECT_EQ(s.total, 450L);
  EXPECT_EQ(codec::Pack(kSample, s), image);
}

TEST(CodecLayout, PackWritesEveryEncodingAndKeepsUncoveredBytes) {
  Sample s = codec::Unpack(kSample, std::string(18, ' ') + "xy");
  // Two characters too long for its field; Pack must cut it to LONG and not run into the age.
  s.key = "LONGER";
  s.age = 7;
  s.count = 9;
  s.sex = 0;
  s.total = 16;
  // The length 4 is given because the literal starts with zero bytes, where a plain C string would
  // end. Sixteen is 0.5 times 2 to the 5th, so the last byte, the exponent, is 80 hex plus 5.
  EXPECT_EQ(codec::Pack(kSample, s),
            "LONG"
            "007"
            "000009"
            "0" +
                std::string("\x00\x00\x00\x85", 4) + "xy");
}

TEST(CodecLayout, BlankRecordHasBlankTextsAndZeroNumbers) {
  const Sample s = codec::Blank(kSample);
  EXPECT_EQ(s.key, "    ");
  EXPECT_EQ(s.age, 0);
  EXPECT_EQ(s.total, 0L);
  EXPECT_EQ(s.image, std::string(20, ' '));
}

// Key ends at byte 4, where age already starts.
constexpr codec::Layout<S, 2> kOverlap{
    20, {{codec::Text(&S::key, 1, 4), codec::Digits(&S::age, 4, 2)}}};
// Bytes 18 to 21 in a record of 20.
constexpr codec::Layout<S, 1> kPastEnd{20, {{codec::Text(&S::key, 18, 4)}}};
constexpr codec::Layout<S, 1> kFromZero{20, {{codec::Text(&S::key, 0, 4)}}};
// These fields share no byte; the order alone is wrong.
constexpr codec::Layout<S, 2> kOutOfOrder{
    20, {{codec::Digits(&S::age, 5, 3), codec::Text(&S::key, 1, 4)}}};
// A single digit must have width 1.
constexpr codec::Layout<S, 1> kWideDigit{20, {{{&S::sex, 1, 2, codec::Encoding::kDigit}}}};
constexpr codec::Layout<S, 1> kTextAsNumber{20, {{{&S::key, 1, 2, codec::Encoding::kDigits}}}};

TEST(CodecLayout, WellFormedRefusesBadTables) {
  EXPECT_FALSE(codec::WellFormed(kOverlap));
  EXPECT_FALSE(codec::WellFormed(kPastEnd));
  EXPECT_FALSE(codec::WellFormed(kFromZero));
  EXPECT_FALSE(codec::WellFormed(kOutOfOrder));
  EXPECT_FALSE(codec::WellFormed(kWideDigit));
  EXPECT_FALSE(codec::WellFormed(kTextAsNumber));
}

}  // namespace
