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
// and the kit that makes a record layout a field list (Layout, below): a
// table of {member, first byte from 1, width, encoding} that both unpacking
// and packing walk, so the two can never disagree about where a field lies.
//
// Header-only, so that the sort ticket (which KVSORT links without the rest
// of records/) shares the same encodings.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>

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

// The same for a member held as a long.
inline long MbfLong(std::string_view bytes) { return MbfCount(bytes); }
inline std::string MbfField(std::string_view stored, long value) {
  if (stored.size() >= 4 &&
      static_cast<double>(platform::DecodeMbf(stored)) == static_cast<double>(value)) {
    return std::string(stored.substr(0, 4));
  }
  return platform::MbfString(static_cast<float>(value));
}

// --- record layouts as field lists ------------------------------------------
//
// A record layout is a structure with a member std::string image (the bytes
// as read: what no field covers is written back from it) and a table of its
// fields:
//
//   const records::codec::Layout<Casualty, 3>& CasualtyLayout() {
//     using C = Casualty;
//     static constexpr records::codec::Layout<C, 3> layout{110, {{
//         records::codec::Text(&C::key, 1, 11),
//         records::codec::Digits(&C::age, 12, 3),
//         records::codec::Digit(&C::sex, 15),
//     }}};
//     return layout;
//   }
//
//   Casualty c = records::codec::Unpack(CasualtyLayout(), image);
//   std::string image = records::codec::Pack(CasualtyLayout(), c);

enum class Encoding {
  kText,    // text, left-justified and blank-filled: the stored characters
            // are kept (trailing blanks included)
  kDigits,  // digit string of width digits, a number
  kDigit,   // one digit "0" to "9" (width 1), a number
  kMbf,     // 4-byte MBF single (width 4), a whole number
};

// The member a field fills: a text, or a number held as int or long.
template <class R>
using Member = std::variant<std::string R::*, int R::*, long R::*>;

template <class R>
struct Field {
  Member<R> member;
  int first;  // first byte, counted from 1 as the layouts number them
  int width;
  Encoding encoding;
};

template <class R>
constexpr Field<R> Text(std::string R::*m, int first, int width) {
  return {m, first, width, Encoding::kText};
}
template <class R, class N>
constexpr Field<R> Digits(N R::*m, int first, int width) {
  return {m, first, width, Encoding::kDigits};
}
template <class R, class N>
constexpr Field<R> Digit(N R::*m, int first) {
  return {m, first, 1, Encoding::kDigit};
}
template <class R, class N>
constexpr Field<R> Mbf(N R::*m, int first) {
  return {m, first, 4, Encoding::kMbf};
}

// A record layout: the record length and its fields, in byte order.
template <class R, std::size_t N>
struct Layout {
  int length;
  std::array<Field<R>, N> fields;
};

// Checks that a layout can be used (in a static_assert or a test): every
// field inside the record, widths as their encodings need, fields in byte
// order without overlaps.
template <class R, std::size_t N>
constexpr bool WellFormed(const Layout<R, N>& layout) {
  int next = 1;
  for (const Field<R>& f : layout.fields) {
    if (f.first < next || f.width < 1 || f.first + f.width - 1 > layout.length) return false;
    if (f.encoding == Encoding::kDigit && f.width != 1) return false;
    if (f.encoding == Encoding::kMbf && f.width != 4) return false;
    if (f.encoding == Encoding::kDigits && f.width > 18) return false;
    if (f.encoding == Encoding::kText && !std::holds_alternative<std::string R::*>(f.member)) {
      return false;
    }
    if (f.encoding != Encoding::kText && std::holds_alternative<std::string R::*>(f.member)) {
      return false;
    }
    next = f.first + f.width;
  }
  return true;
}

namespace detail {

template <class R>
void UnpackField(const Field<R>& f, std::string_view image, R& rec) {
  const std::string bytes =
      Slice(image, static_cast<std::size_t>(f.first - 1), static_cast<std::size_t>(f.width));
  if (auto* text = std::get_if<std::string R::*>(&f.member)) {
    rec.*(*text) = bytes;
    return;
  }
  long value = 0;
  switch (f.encoding) {
    case Encoding::kDigits: value = DigitsValue(bytes); break;
    case Encoding::kDigit: value = DigitValue(bytes[0]); break;
    case Encoding::kMbf: value = MbfLong(bytes); break;
    case Encoding::kText: break;
  }
  if (auto* asInt = std::get_if<int R::*>(&f.member)) rec.*(*asInt) = static_cast<int>(value);
  if (auto* asLong = std::get_if<long R::*>(&f.member)) rec.*(*asLong) = value;
}

template <class R>
void PackField(const Field<R>& f, const R& rec, std::string& image) {
  const auto at = static_cast<std::size_t>(f.first - 1);
  const auto width = static_cast<std::size_t>(f.width);
  if (auto* text = std::get_if<std::string R::*>(&f.member)) {
    image.replace(at, width, PadText(rec.*(*text), width));
    return;
  }
  long value = 0;
  if (auto* asInt = std::get_if<int R::*>(&f.member)) value = rec.*(*asInt);
  if (auto* asLong = std::get_if<long R::*>(&f.member)) value = rec.*(*asLong);
  switch (f.encoding) {
    case Encoding::kDigits: image.replace(at, width, ZeroFill(value, width)); break;
    case Encoding::kDigit: image[at] = ZeroFill(value, 1)[0]; break;
    case Encoding::kMbf: image.replace(at, width, MbfField(image.substr(at, width), value)); break;
    case Encoding::kText: break;
  }
}

}  // namespace detail

// The record of any bytes: a short image reads as if blank-filled to the
// record length, a long one is cut; rec.image keeps the bytes. Never fails.
template <class R, std::size_t N>
R Unpack(const Layout<R, N>& layout, std::string_view image) {
  R rec;
  rec.image = FixedLength(image, static_cast<std::size_t>(layout.length));
  for (const Field<R>& f : layout.fields) detail::UnpackField(f, rec.image, rec);
  return rec;
}

// The record image of rec: rec.image (blank-filled to the length) with every
// field written over it.
template <class R, std::size_t N>
std::string Pack(const Layout<R, N>& layout, const R& rec) {
  std::string image = FixedLength(rec.image, static_cast<std::size_t>(layout.length));
  for (const Field<R>& f : layout.fields) detail::PackField(f, rec, image);
  return image;
}

// The record a blank image unpacks to: every text blank, every number 0.
template <class R, std::size_t N>
R Blank(const Layout<R, N>& layout) {
  return Unpack(layout, std::string(static_cast<std::size_t>(layout.length), ' '));
}

}  // namespace records::codec
