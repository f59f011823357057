// The field encodings of the record images, one function per encoding:
//
//   text          left-justified, blank-filled to the width, a longer value cut
//   name          text that loses its trailing blanks on reading
//   character     one byte, kept as it stands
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
// These are the only routines that read or write digits, blank-filled text
// and stored MBF bytes of a record: the kernel, the record layouts, KVSORT's
// sort ticket and the tools all use them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/mbf.h"

namespace platform::codec {

// The characters [offset, offset + width) of image; positions past its end
// read as blanks, so a short or damaged image never reads out of bounds.
inline std::string Slice(std::string_view image, std::size_t offset, std::size_t width) {
  std::string out(width, ' ');
  for (std::size_t i = 0; i < width && offset + i < image.size(); ++i) out[i] = image[offset + i];
  return out;
}

// text exactly width characters long: cut, or blank-filled (a record image
// brought to its record length, a value to its field); empty for a width
// below 1.
inline std::string PadText(std::string_view text, int width) {
  if (width <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  std::string out(text.substr(0, std::min(text.size(), w)));
  out.resize(w, ' ');
  return out;
}

// text without its trailing blanks.
inline std::string WithoutTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when text holds at least one character and every one is a digit.
inline bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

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
inline std::string ZeroFill(long value, int width) {
  std::string out(static_cast<std::size_t>(width), '0');
  if (value < 0) return out;
  for (auto i = static_cast<std::size_t>(width); i > 0 && value > 0; --i) {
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
inline std::string MbfField(std::string_view stored, long value) {
  if (stored.size() >= 4 &&
      static_cast<double>(platform::DecodeMbf(stored)) == static_cast<double>(value)) {
    return std::string(stored.substr(0, 4));
  }
  return platform::MbfString(static_cast<float>(value));
}

// The same for a number kept in single precision (the counters of the
// control record): the stored bytes while they still hold value.
inline std::string MbfSingleField(std::string_view stored, float value) {
  if (stored.size() >= 4 && platform::DecodeMbf(stored) == value) {
    return std::string(stored.substr(0, 4));
  }
  return platform::MbfString(value);
}

// The same for a member held as a long.
inline long MbfLong(std::string_view bytes) { return MbfCount(bytes); }

// --- record layouts as field lists ------------------------------------------
//
// A record layout is a structure with a member std::string image (the bytes
// as read: what no field covers is written back from it) and a table of its
// fields:
//
//   const platform::codec::Layout<Casualty, 3>& CasualtyLayout() {
//     using C = Casualty;
//     static constexpr platform::codec::Layout<C, 3> layout{110, {{
//         platform::codec::Text(&C::key, 1, 11),
//         platform::codec::Digits(&C::age, 12, 3),
//         platform::codec::Digit(&C::sex, 15),
//     }}};
//     return layout;
//   }
//
//   Casualty c = platform::codec::Unpack(CasualtyLayout(), image);
//   std::string image = platform::codec::Pack(CasualtyLayout(), c);

enum class Encoding {
  kText,    // text, left-justified and blank-filled: the stored characters
            // are kept (trailing blanks included)
  kName,    // text that loses its trailing blanks on reading
  kChar,    // one character (width 1), kept as it stands
  kDigits,  // digit string of width digits, a number
  kDigit,   // one digit "0" to "9" (width 1), a number
  kMbf,     // 4-byte MBF single (width 4), a whole number
};

// The member a field fills: a text, one character, or a number held as int
// or long.
template <class R>
using Member = std::variant<std::string R::*, char R::*, int R::*, long R::*>;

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
template <class R>
constexpr Field<R> Name(std::string R::*m, int first, int width) {
  return {m, first, width, Encoding::kName};
}
template <class R>
constexpr Field<R> Char(char R::*m, int first) {
  return {m, first, 1, Encoding::kChar};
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
    const bool text = f.encoding == Encoding::kText || f.encoding == Encoding::kName;
    if (text != std::holds_alternative<std::string R::*>(f.member)) return false;
    const bool character = f.encoding == Encoding::kChar;
    if (character != std::holds_alternative<char R::*>(f.member)) return false;
    if (character && f.width != 1) return false;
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
    if (f.encoding == Encoding::kName) {
      rec.*(*text) = WithoutTrailingBlanks(bytes);
    } else {
      rec.*(*text) = bytes;  // copied into the member's own storage, no temporary
    }
    return;
  }
  if (auto* character = std::get_if<char R::*>(&f.member)) {
    rec.*(*character) = bytes[0];
    return;
  }
  long value = 0;
  switch (f.encoding) {
    case Encoding::kDigits: value = DigitsValue(bytes); break;
    case Encoding::kDigit: value = DigitValue(bytes[0]); break;
    case Encoding::kMbf: value = MbfLong(bytes); break;
    case Encoding::kText:
    case Encoding::kName:
    case Encoding::kChar: break;
  }
  if (auto* asInt = std::get_if<int R::*>(&f.member)) rec.*(*asInt) = static_cast<int>(value);
  if (auto* asLong = std::get_if<long R::*>(&f.member)) rec.*(*asLong) = value;
}

template <class R>
void PackField(const Field<R>& f, const R& rec, std::string& image) {
  const auto at = static_cast<std::size_t>(f.first - 1);
  const auto width = static_cast<std::size_t>(f.width);
  if (auto* text = std::get_if<std::string R::*>(&f.member)) {
    image.replace(at, width, PadText(rec.*(*text), f.width));
    return;
  }
  if (auto* character = std::get_if<char R::*>(&f.member)) {
    image[at] = rec.*(*character);
    return;
  }
  long value = 0;
  if (auto* asInt = std::get_if<int R::*>(&f.member)) value = rec.*(*asInt);
  if (auto* asLong = std::get_if<long R::*>(&f.member)) value = rec.*(*asLong);
  switch (f.encoding) {
    case Encoding::kDigits: image.replace(at, width, ZeroFill(value, f.width)); break;
    case Encoding::kDigit: image[at] = ZeroFill(value, 1)[0]; break;
    case Encoding::kMbf: image.replace(at, width, MbfField(image.substr(at, width), value)); break;
    case Encoding::kText:
    case Encoding::kName:
    case Encoding::kChar: break;
  }
}

}  // namespace detail

// The record of any bytes: a short image reads as if blank-filled to the
// record length, a long one is cut; rec.image keeps the bytes. Never fails.
template <class R, std::size_t N>
R Unpack(const Layout<R, N>& layout, std::string_view image) {
  R rec;
  rec.image = PadText(image, layout.length);
  for (const Field<R>& f : layout.fields) detail::UnpackField(f, rec.image, rec);
  return rec;
}

// The record image of rec: rec.image (blank-filled to the length) with every
// field written over it.
template <class R, std::size_t N>
std::string Pack(const Layout<R, N>& layout, const R& rec) {
  std::string image = PadText(rec.image, layout.length);
  for (const Field<R>& f : layout.fields) detail::PackField(f, rec, image);
  return image;
}

// The record a blank image unpacks to: every text blank, every number 0.
template <class R, std::size_t N>
R Blank(const Layout<R, N>& layout) {
  return Unpack(layout, std::string(static_cast<std::size_t>(layout.length), ' '));
}

}  // namespace platform::codec
