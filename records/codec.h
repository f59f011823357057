// The field encodings of the record images, one function per encoding:
//
//   text          left-justified, blank-filled to the width, a longer value cut
//   digit string  right-justified, zero-filled; read as the value of its
//                 leading digits after any leading blanks (a blank field, or
//                 one that starts with another character, reads as 0)
//   one digit     "0" to "9"; any other character reads as 0
//   MBF number    4-byte single precision (platform/mbf.h), a whole number
//                 rounded on reading
//
// Header-only, so that the sort ticket (which KVSORT links without the rest
// of records/) shares the same encodings.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/mbf.h"

namespace records::codec {

// The characters [offset, offset + width) of image; positions past its end
// read as blanks, so a short or damaged image never reads out of bounds.
inline std::string Slice(std::string_view image, std::size_t offset, std::size_t width) {
  std::string out(width, ' ');
  for (std::size_t i = 0; i < width && offset + i < image.size(); ++i) out[i] = image[offset + i];
  return out;
}

// image exactly length bytes long: cut, or blank-filled.
inline std::string FixedLength(std::string_view image, std::size_t length) {
  std::string out(image.substr(0, length));
  out.resize(length, ' ');
  return out;
}

inline std::string PadText(std::string_view text, std::size_t width) {
  return FixedLength(text, width);
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a digit string: leading blanks stand for leading zeros, then
// the digits up to the first character that is not one.
// REQUIRES: field is at most 18 characters (the value fits a long).
inline long DigitsValue(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  long value = 0;
  for (; i < field.size() && IsDigit(field[i]); ++i) value = value * 10 + (field[i] - '0');
  return value;
}

// value right-justified and zero-filled to width. A negative value is written
// as 0; a value with more digits than width keeps its last width digits.
// REQUIRES: 1 <= width <= 18.
inline std::string ZeroFill(long value, std::size_t width) {
  std::string out(width, '0');
  if (value < 0) return out;
  for (std::size_t i = width; i > 0 && value > 0; --i) {
    out[i - 1] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out;
}

inline int DigitValue(char c) { return IsDigit(c) ? c - '0' : 0; }
inline char DigitChar(int value) { return ZeroFill(value, 1)[0]; }

// A stored MBF number as the whole number the programs keep: rounded to the
// nearest integer, values beyond +-2,000,000,000 held at that bound.
inline int MbfCount(std::string_view bytes) {
  constexpr double kBound = 2'000'000'000.0;
  double v = static_cast<double>(platform::DecodeMbf(bytes));
  if (v > kBound) v = kBound;
  if (v < -kBound) v = -kBound;
  return static_cast<int>(std::lround(v));
}

// The 4 bytes to store for value: the bytes as they were read when they
// already hold exactly that value, so that an unchanged number is written
// back byte for byte; otherwise value in single precision.
inline std::string MbfField(std::string_view stored, int value) {
  if (stored.size() >= 4 &&
      static_cast<double>(platform::DecodeMbf(stored)) == static_cast<double>(value)) {
    return std::string(stored.substr(0, 4));
  }
  return platform::MbfString(static_cast<float>(value));
}

}  // namespace records::codec
