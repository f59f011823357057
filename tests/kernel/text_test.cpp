/*
 * Runs the text helpers over tables of inputs and expected results, covering numbers, blanks,
 * dates, pictures and counted nouns. Each test loops over its own table with EXPECT_EQ, so a wrong
 * row is reported with its input and the rows after it still run. The tests share no state, so
 * they pass or fail in any order and a new case is one more row.
 */
#include "kernel/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(NumberText, IsTheShortestTextWithoutALeadingBlank) {
  // Negative zero loses its sign. 1234567.5 fits a single exactly but is no whole number, so it is
  // rounded to seven digits, while 12345678 keeps its eight.
  const std::pair<float, const char*> cases[] = {
      {5, "5"},
      {-5, "-5"},
      {0, "0"},
      {-0.0f, "0"},
      {42, "42"},
      {1234567, "1234567"},
      {9999999, "9999999"},
      {1.5f, "1.5"},
      {-2.25f, "-2.25"},
      {0.1f, "0.1"},
      {0.5f, "0.5"},
      {123.456f, "123.456"},
      {1234567.5f, "1234568"},  // seven significant digits
      {3.14159265f, "3.141593"},
      // Whole numbers a single holds exactly keep all their digits.
      {12345678, "12345678"},
      {16777215, "16777215"},
      // Beyond that, seven digits and an exponent.
      {123456789, "1.234568E+08"},
      {1e10f, "1E+10"},
      {-1e10f, "-1E+10"},
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      {1e-10f, "1E-10"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(kernel::NumberText(x), text) << x;
}

TEST(NumberTextDouble, KeepsSixteenDigits) {
  // 123456789 stays whole here, where the single version gives 1.234568E+08; a third stops after
  // sixteen 3s.
  const std::pair<double, const char*> cases[] = {
      {123456789, "123456789"},
      {999999999, "999999999"},
      {-987654321, "-987654321"},
      {0, "0"},
      {0.1, "0.1"},
      {2.5, "2.5"},
      {1234567890123456.0, "1234567890123456"},
      {1e20, "1E+20"},
      {1.0 / 3.0, "0.3333333333333333"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(kernel::NumberTextDouble(x), text) << x;
}

TEST(TrimmedLength, IsThePositionOfTheLastNonBlank) {
  // Positions count from 1 and leading blanks count too, so " A" gives 2; text with nothing but
  // blanks gives 0.
  for (const auto& [text, n] : {std::pair{"", 0}, std::pair{"   ", 0}, std::pair{"AB  ", 2},
                                std::pair{" A", 2}, std::pair{"A B", 3}, std::pair{"_", 1}}) {
    // The quotes make trailing blanks visible in a failure message.
    EXPECT_EQ(kernel::TrimmedLength(text), n) << '"' << text << '"';
  }
}

TEST(PadUnderscore, ReplacesTrailingBlanksWithUnderscores) {
  struct Case {
    const char* text;
    int width;
    const char* out;
  };
  // The width cuts as well as pads: "ABCDEF" at 4 loses "EF". The blank inside "A B" stays, since
  // only trailing ones are replaced.
  for (const Case& c : {Case{"AB  ", 6, "AB____"}, Case{"", 4, "____"}, Case{"A B", 4, "A B_"},
                        Case{"ABCD", 4, "ABCD"}, Case{"ABCDEF", 4, "ABCD"}, Case{"   ", 2, "__"},
                        Case{"AB", 0, ""}}) {
    EXPECT_EQ(kernel::PadUnderscore(c.text, c.width), c.out) << c.text << " " << c.width;
  }
}

TEST(IsValidDate, ChecksTheDayAgainstTheMonth) {
  struct Case {
    int month, day, year;
    bool valid;
  };
  // February 29 passes in years 0, 88 and 1900 but not in 87, so division by four alone decides.
  const Case cases[] = {
      {2, 29, 88, true},   {2, 29, 87, false},  {2, 29, 0, true},  {2, 28, 87, true},
      {2, 30, 88, false},  {4, 31, 88, false},  {4, 30, 88, true}, {6, 31, 1, false},
      {9, 31, 1, false},   {11, 31, 1, false},  {12, 31, 1, true}, {1, 31, 1, true},
      {1, 32, 1, false},   {13, 31, 1, true},   {0, 5, 88, false}, {5, 0, 88, false},
      {7, 31, 1, true},    {8, 31, 1, true},    {10, 31, 1, true}, {3, 1, 1, true},
      {2, 29, 1988, true}, {2, 29, 1900, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kernel::IsValidDate(c.month, c.day, c.year), c.valid)
        << c.month << "/" << c.day << "/" << c.year;
  }
}

TEST(FormatUsing, RightAlignsInThePicture) {
  struct Case {
    double value;
    const char* picture;
    const char* out;
  };
  // Rounding comes before the width check: 9.5 in "#" becomes 10, which needs two places and gets
  // the "%". A minus sign takes a place as well, so -42 overflows "##", yet -0.001 rounds to zero
  // and shows no sign.
  const Case cases[] = {
      {5, "###", "  5"},
      {0, "###", "  0"},
      {123, "###", "123"},
      {-5, "###", " -5"},
      {7.6, "##", " 8"},
      // A half is rounded away from zero.
      {2.5, "##", " 3"},
      {-2.5, "##", "-3"},
      {0.125, "#.##", "0.13"},
      {9.5, "#", "%10"},
      {99.996, "##.##", "%100.00"},
      {0.4, "#", "0"},
      {3.14159, "##.##", " 3.14"},
      {0.5, "#.##", "0.50"},
      {0.5, ".##", ".50"},
      {-0.001, "#.##", "0.00"},
      {123.45, "###.##", "123.45"},
      // Too wide for the picture: the whole number behind a "%".
      {123, "##", "%123"},
      {-42, "##", "%-42"},
      {99999.5, "####.#", "%99999.5"},
      {1e10, "##########", "%10000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kernel::FormatUsing(c.value, c.picture), c.out) << c.value << " " << c.picture;
  }
}

}  // namespace

TEST(Plural, OneIsSingularEveryOtherCountPlural) {
  struct Case {
    long n;
    const char* out;
  };
  // 11 and 21 guard against judging by the last digit, and -1 against dropping the sign.
  for (const Case& c :
       {Case{0, "0 PROBLEMS"}, Case{1, "1 PROBLEM"}, Case{2, "2 PROBLEMS"}, Case{11, "11 PROBLEMS"},
        Case{21, "21 PROBLEMS"}, Case{-1, "-1 PROBLEMS"}}) {
    EXPECT_EQ(kernel::Plural(c.n, "PROBLEM", "PROBLEMS"), c.out) << c.n;
  }
}
