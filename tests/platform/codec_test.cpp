// The field-list kit of platform/codec.h, on a small layout of every
// encoding with int and long members.
#include "platform/codec.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mbf.h"

namespace {

namespace codec = platform::codec;

// Digit strings: zero-filled to the width, the last digits of a longer
// value kept, a negative value written as zeros; read back after leading
// blanks up to the first character that is not a digit.
TEST(CodecDigits, ZeroFillAndDigitsValue) {
  // 16777217 is 2^24 + 1, the first whole number a single cannot hold; a conversion through float
  // would give 16777216. Width 0 yields an empty text whatever the value.
  const struct {
    long value;
    int width;
    std::string text;
  } fills[] = {
      {5, 2, "05"},
      {7, 2, "07"},
      {123, 2, "23"},
      {1234, 2, "34"},
      {0, 3, "000"},
      {42, 6, "000042"},
      {999999, 6, "999999"},
      {-7, 3, "000"},
      {123456789, 9, "123456789"},
      {16777217, 8, "16777217"},  // beyond a single's digits
      {5, 0, ""},
  };
  for (const auto& c : fills) {
    EXPECT_EQ(codec::ZeroFill(c.value, c.width), c.text) << c.value << " width " << c.width;
  }
  // A field without a leading number reads as 0, so a blank field and a written zero cannot be
  // told apart after reading.
  const std::pair<std::string, long> reads[] = {
      {"0042", 42}, {"  42", 42}, {"    ", 0}, {"", 0}, {"12AB", 12}, {"A12", 0}, {"4 2", 4},
  };
  for (const auto& [field, value] : reads) EXPECT_EQ(codec::DigitsValue(field), value) << field;
}

// A width of zero or less gives an empty text, so a negative width must not reach a string length
// as a huge unsigned count.
TEST(CodecText, PadTextPadsOrCutsToTheWidth) {
  const struct {
    const char* text;
    int width;
    const char* out;
  } cases[] = {{"AB", 4, "AB  "}, {"ABCDEF", 3, "ABC"}, {"", 2, "  "},
               {"AB", 0, ""},     {"ABC", 3, "ABC"},    {"A", -1, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(codec::PadText(c.text, c.width), c.out) << c.text << " " << c.width;
  }
  EXPECT_EQ(codec::PadText("X", 80), "X" + std::string(79, ' '));
  EXPECT_EQ(codec::WithoutTrailingBlanks("A B  "), "A B");
  EXPECT_EQ(codec::WithoutTrailingBlanks("   "), "");
}

struct Sample {
  std::string key;
  int age = 0;
  long count = 0;
  int sex = 0;
  long total = 0;
  // The record as it was read. No field of the layout names it, but packing takes the bytes that
  // no field covers from here, such as 19-20.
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

// The image adds up to the 20 bytes of the layout: 4 of text, 3 and 6 digits, 1 digit, 4 of MBF
// and the uncovered "xy". Packing the unpacked record must give all of them back.
TEST(CodecLayout, UnpackReadsEveryEncodingAtItsBytes) {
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
  s.key = "LONGER";
  s.age = 7;
  s.count = 9;
  s.sex = 0;
  s.total = 16;
  // 16 is 0.5 * 2^5, and MBF keeps the exponent plus 128 in its last byte: 133, or 0x85. The
  // length 4 must be given, since a string built from the bare literal would end at the first zero
  // byte.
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
  // The numbers are zero only in the members; the image stays blank and is not zero-filled.
  EXPECT_EQ(s.image, std::string(20, ' '));
}

// The layouts from here on break one rule each. They still compile, because WellFormed is only a
// predicate and nothing asserts it for them. Here the text covers 1-4 and the digits start at 4.
constexpr codec::Layout<S, 2> kOverlap{
    20, {{codec::Text(&S::key, 1, 4), codec::Digits(&S::age, 4, 2)}}};
// Bytes 18 to 21 of a record of 20.
constexpr codec::Layout<S, 1> kPastEnd{20, {{codec::Text(&S::key, 18, 4)}}};
constexpr codec::Layout<S, 1> kFromZero{20, {{codec::Text(&S::key, 0, 4)}}};
// The fields do not overlap, but they must stand in rising order of position.
constexpr codec::Layout<S, 2> kOutOfOrder{
    20, {{codec::Digits(&S::age, 5, 3), codec::Text(&S::key, 1, 4)}}};
// The field is spelled out in braces because the Digit helper takes no width and could not express
// this one.
constexpr codec::Layout<S, 1> kWideDigit{20, {{{&S::sex, 1, 2, codec::Encoding::kDigit}}}};
constexpr codec::Layout<S, 1> kTextAsNumber{20, {{{&S::key, 1, 2, codec::Encoding::kDigits}}}};

// The name and character encodings of the sort ticket: a name loses its
// trailing blanks and is blank-filled again, a character stands as it is
// (a blank or a control character too), so a round trip keeps every byte.
struct Named {
  std::string name;
  char code = ' ';
  std::string image;
};
// Byte 8 has no field, so it must come through a round trip by way of the image.
constexpr codec::Layout<Named, 2> kNamed{
    8, {{codec::Name(&Named::name, 1, 6), codec::Char(&Named::code, 7)}}};
static_assert(codec::WellFormed(kNamed));

TEST(CodecLayout, NameLosesTrailingBlanksAndCharacterStandsAsItIs) {
  const struct {
    std::string image;
    std::string name;
    char code;
  } cases[] = {
      {"AB    7z", "AB", '7'},     {"A B   \tz", "A B", '\t'}, {"        ", "", ' '},
      {"ABCDEF z", "ABCDEF", ' '}, {"  AB  xz", "  AB", 'x'},
  };
  // Only trailing blanks go: "  AB  " keeps its two leading ones.
  for (const auto& c : cases) {
    const Named n = codec::Unpack(kNamed, c.image);
    EXPECT_EQ(n.name, c.name) << c.image;
    EXPECT_EQ(n.code, c.code) << c.image;
    EXPECT_EQ(codec::Pack(kNamed, n), c.image) << c.image;
  }
  Named longer = codec::Blank(kNamed);
  longer.name = "TOOLONGNAME";
  longer.code = '3';
  // The name is cut to its 6 bytes, and byte 8 is the blank of the empty record.
  EXPECT_EQ(codec::Pack(kNamed, longer), "TOOLON3 ");
}

constexpr codec::Layout<Named, 1> kWideChar{8, {{{&Named::code, 1, 2, codec::Encoding::kChar}}}};
constexpr codec::Layout<Named, 1> kNameAsChar{8, {{{&Named::name, 1, 1, codec::Encoding::kChar}}}};
constexpr codec::Layout<S, 1> kNumberAsName{20, {{{&S::age, 1, 2, codec::Encoding::kName}}}};

TEST(CodecLayout, WellFormedRefusesBadTables) {
  EXPECT_FALSE(codec::WellFormed(kWideChar));
  EXPECT_FALSE(codec::WellFormed(kNameAsChar));
  EXPECT_FALSE(codec::WellFormed(kNumberAsName));
  EXPECT_FALSE(codec::WellFormed(kOverlap));
  EXPECT_FALSE(codec::WellFormed(kPastEnd));
  EXPECT_FALSE(codec::WellFormed(kFromZero));
  EXPECT_FALSE(codec::WellFormed(kOutOfOrder));
  EXPECT_FALSE(codec::WellFormed(kWideDigit));
  EXPECT_FALSE(codec::WellFormed(kTextAsNumber));
}

}  // namespace
