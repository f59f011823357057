// The text functions with which programs show values in their fields. The
// blank-filling and zero-filling of a field are the codec's
// (platform/codec.h: PadText, ZeroFill).
#pragma once

#include <string>
#include <string_view>

namespace kernel {

// The shortest decimal text of x (up to 7 significant digits), without the
// blank that stands for the sign of a non-negative number.
std::string NumberText(float x);
// The same at double precision (up to 16 significant digits).
std::string NumberTextDouble(double x);

// Position of the last non-blank character; 0 for an empty or blank text.
int TrimmedLength(std::string_view text);
// text without its trailing blanks, then underscores up to width.
std::string PadUnderscore(std::string_view text, int width);

// Date plausibility: month and day not 0, the day within the month, 29
// February only when year (as typed) is a multiple of 4.
bool IsValidDate(int month, int day, int year);

// The two-digit years as every date of the records is read: 50 to 99 are
// 1950 to 1999, 00 to 49 are 2000 to 2049.
inline constexpr int kCenturyPivot = 50;
int FullYear(int twoDigitYear);
// The day of the week of a date with a two-digit year (FullYear): 1 for
// Sunday to 7 for Saturday.
int DayOfWeek(int month, int day, int twoDigitYear);

// value formatted with a "#" picture such as "####" or "#####.##":
// right-aligned in the picture's width, rounded to its decimals; a value too
// wide for the picture is shown in full with a leading "%".
std::string FormatUsing(double value, std::string_view picture);

// A count with the word it counts, singular for 1 and plural otherwise:
// Plural(1, "PROBLEM", "PROBLEMS") is "1 PROBLEM", Plural(0, ...) "0 PROBLEMS".
// Every screen, printout and tool that shows a count in words uses it.
std::string Plural(long n, std::string_view one, std::string_view many);

}  // namespace kernel
