/*
 * Reads stored, typed and ISO dates and formats them for display. Each parser of a whole date ends
 * in MakeDate, so a date it returns exists in the calendar. Two-digit years are first widened by
 * FullYear in TypedDate, while ISO text brings its four digits along. Input that is no date gives
 * nullopt.
 */
#include "records/reports/report_date.h"

#include <cstdio>

#include "platform/codec.h"

namespace reports {

namespace {

// Two characters that are both digits, as a number; -1 otherwise.
int TwoDigits(std::string_view text) {
  if (text.size() != 2 || !platform::codec::IsDigit(text[0]) ||
      !platform::codec::IsDigit(text[1])) {
    return -1;
  }
  return (text[0] - '0') * 10 + (text[1] - '0');
}

// The digits of text as a number; -1 when any character is not a digit.
int Digits(std::string_view text) {
  // The callers pass at most four characters, so the value stays far below the limit of int.
  int value = 0;
  for (char c : text) {
    if (!platform::codec::IsDigit(c)) return -1;
    value = value * 10 + (c - '0');
  }
  return text.empty() ? -1 : value;
}

// 2000 is a leap year and 1900 is not.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::optional<Date> MakeDate(int year, int month, int day) {
  // The day is held against the real length of the month: 29 February passes for 2024 and is
  // refused for 2023.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  return Date{year, month, day};
}

}  // namespace

int FullYear(int twoDigitYear) { return kernel::FullYear(twoDigitYear); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Guards the index into kDays; the 0 also means that no day fits such a month.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

std::optional<Date> StoredDate(std::string_view month, std::string_view day,
                               std::string_view year) {
  const int m = TwoDigits(month), d = TwoDigits(day), y = TwoDigits(year);
  if (m < 0 || d < 0 || y < 0) return std::nullopt;
  return TypedDate(m, d, y);
}

std::optional<Date> IncidentDateOfImage(std::string_view image) {
  // Bytes 11 to 16 are offsets 10 to 15, so a shorter image cannot hold the whole date.
  if (image.size() < 16) return std::nullopt;
  return StoredDate(image.substr(10, 2), image.substr(12, 2), image.substr(14, 2));
}

std::optional<Date> TypedDate(int month, int day, int twoDigitYear) {
  if (twoDigitYear < 0 || twoDigitYear > 99) return std::nullopt;
  return MakeDate(FullYear(twoDigitYear), month, day);
}

std::string IsoDate(const Date& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::string ShortDate(const Date& date) {
  char text[16];
  // The century is dropped: 2026 prints as 26, and so would 1926.
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", date.month, date.day, date.year % 100);
  return text;
}

std::optional<Date> ParseIsoDate(std::string_view text) {
  // The length comes first, which keeps the two index tests and the substr calls within the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const int y = Digits(text.substr(0, 4)), m = Digits(text.substr(5, 2)),
            d = Digits(text.substr(8, 2));
  if (y < 0 || m < 0 || d < 0) return std::nullopt;
  return MakeDate(y, m, d);
}

DateRange MonthRange(int year, int month) {
  // The month must be 1 to 12, as ParseIsoMonth ensures; for another month DaysInMonth gives 0 and
  // the range would end on day 0.
  return {Date{year, month, 1}, Date{year, month, DaysInMonth(year, month)}};
}

std::optional<DateRange> ParseIsoMonth(std::string_view text) {
  if (text.size() != 7 || text[4] != '-') return std::nullopt;
  const int y = Digits(text.substr(0, 4)), m = Digits(text.substr(5, 2));
  if (y < 0 || m < 1 || m > 12) return std::nullopt;
  return MonthRange(y, m);
}

}  // namespace reports
