// The dates of the reports. The records keep dates as two-digit years
// (incident date bytes 11 to 16 as MM, DD, YY); the reports read them with a
// fixed window: 50 to 99 are 1950 to 1999, 00 to 49 are 2000 to 2049.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kernel/text.h"

namespace reports {

// The first two-digit year read as 19YY (the window of kernel::FullYear).
inline constexpr int kCenturyPivot = kernel::kCenturyPivot;

// 0..99 as a year of the window.
int FullYear(int twoDigitYear);

struct Date {
  int year = 0;   // four digits
  int month = 0;  // 1..12
  int day = 0;    // 1..31

  // YYYYMMDD, which orders dates.
  int Number() const { return year * 10000 + month * 100 + day; }
  friend bool operator==(const Date&, const Date&) = default;
};

// A stored date of three two-character parts: each must be two digits, the
// month 1 to 12 and the day within the month; otherwise there is no date.
std::optional<Date> StoredDate(std::string_view month, std::string_view day, std::string_view year);
// The incident date of an incident record image (bytes 11 to 16).
std::optional<Date> IncidentDateOfImage(std::string_view image);

// "2026-03-07".
std::string IsoDate(const Date& date);
// "03-07-26", as the printed reports show dates.
std::string ShortDate(const Date& date);

// A date from numbers as typed on a screen (two-digit year); none when the
// date cannot be.
std::optional<Date> TypedDate(int month, int day, int twoDigitYear);
// "YYYY-MM-DD", exactly; none when it is not a date.
std::optional<Date> ParseIsoDate(std::string_view text);

// The last day of a month.
int DaysInMonth(int year, int month);

// Both ends included.
struct DateRange {
  Date from;
  Date to;
  bool Contains(const Date& d) const {
    return d.Number() >= from.Number() && d.Number() <= to.Number();
  }
  friend bool operator==(const DateRange&, const DateRange&) = default;
};

DateRange MonthRange(int year, int month);
// "YYYY-MM", exactly; none when it is not a month.
std::optional<DateRange> ParseIsoMonth(std::string_view text);

}  // namespace reports
