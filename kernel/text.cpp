#include "kernel/text.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace kernel {

namespace {

// printf into a string of the size the conversion needs.
template <typename... Args>
std::string Printf(const char* format, Args... args) {
  const int size = std::snprintf(nullptr, 0, format, args...);
  if (size <= 0) return "";
  std::string out(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, args...);
  out.resize(static_cast<std::size_t>(size));
  return out;
}

// Whole numbers that the type holds exactly are shown with all their digits
// (a single holds every integer below 2^24, a double every integer below
// 2^53). Everything else is shown with up to `digits` significant digits,
// in exponent form ("1.234568E+08") when fixed notation would need more.
std::string ShortestText(double x, double exactLimit, int digits) {
  if (std::isnan(x)) return "0";
  if (std::isinf(x)) return x < 0 ? "-1E+999" : "1E+999";
  if (x == 0) return "0";
  if (x == std::trunc(x) && std::fabs(x) < exactLimit) {
    return Printf("%lld", static_cast<long long>(x));
  }
  std::string text = Printf("%.*G", digits, x);
  // %G writes two exponent digits at least ("E+08"), as the old output did.
  return text;
}

// x >= 0 in fixed notation with `decimals` decimals, a half rounded away
// from zero as formatted output always did (2.5 shows as 3), where printf
// would round it to even.
std::string RoundedFixed(double x, int decimals) {
  constexpr int kGuardDigits = 30;
  std::string exact = Printf("%.*f", decimals + kGuardDigits, x);
  const std::size_t firstDropped = exact.size() - kGuardDigits;
  const bool up = exact[firstDropped] >= '5';
  exact.resize(decimals == 0 ? firstDropped - 1 : firstDropped);  // drops the point as well
  if (up) {
    std::size_t i = exact.size();
    for (;;) {
      if (i == 0) {
        exact.insert(exact.begin(), '1');
        break;
      }
      --i;
      if (exact[i] == '.') continue;
      if (exact[i] == '9') {
        exact[i] = '0';
        continue;
      }
      ++exact[i];
      break;
    }
  }
  return exact;
}

}  // namespace

std::string NumberText(float x) { return ShortestText(static_cast<double>(x), 16777216.0, 7); }

std::string NumberTextDouble(double x) { return ShortestText(x, 9007199254740992.0, 16); }

int TrimmedLength(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? 0 : static_cast<int>(last) + 1;
}

std::string PadUnderscore(std::string_view text, int width) {
  if (width <= 0) return "";
  const auto w = static_cast<std::size_t>(width);
  std::string out(text.substr(0, static_cast<std::size_t>(TrimmedLength(text))));
  if (out.size() > w) out.resize(w);
  out.resize(w, '_');
  return out;
}

int FullYear(int twoDigitYear) {
  return twoDigitYear >= kCenturyPivot ? 1900 + twoDigitYear : 2000 + twoDigitYear;
}

int DayOfWeek(int month, int day, int twoDigitYear) {
  const std::chrono::year_month_day date{std::chrono::year{FullYear(twoDigitYear)},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  return static_cast<int>(std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding()) + 1;
}

bool IsValidDate(int month, int day, int year) {
  if (month == 0 || day == 0) return false;
  if (day <= 28) return true;
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11: return day <= 30;
    case 2: return day <= 29 && year % 4 == 0;
    default: return day <= 31;
  }
}

std::string FormatUsing(double value, std::string_view picture) {
  const std::size_t point = picture.find('.');
  const int decimals =
      point == std::string_view::npos
          ? 0
          : static_cast<int>(
                std::count(picture.begin() + static_cast<long>(point) + 1, picture.end(), '#'));
  const auto intPositions = std::count(
      picture.begin(),
      point == std::string_view::npos ? picture.end() : picture.begin() + static_cast<long>(point),
      '#');
  if (!std::isfinite(value)) return "%" + NumberTextDouble(value);

  std::string digits = RoundedFixed(std::fabs(value), decimals);
  const bool allZero =
      std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '.'; });
  // Without a "#" before the point a fraction is shown as ".50".
  if (intPositions == 0 && digits.size() > 1 && digits[0] == '0' && digits[1] == '.') {
    digits.erase(0, 1);
  }
  std::string text = (value < 0 && !allZero) ? "-" + digits : digits;
  if (text.size() > picture.size()) return "%" + text;
  return std::string(picture.size() - text.size(), ' ') + text;
}

std::string Plural(long n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace kernel
