// The print head: tabulation, wrapping and form feeds as the old printer
// took them.
#include "platform/line_printer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using platform::LinePrinter;

// --- the print head ---------------------------------------------------------------

struct HeadCase {
  const char* name;
  std::function<void(LinePrinter&)> print;
  std::string bytes;
};

TEST(LinePrinterTest, TabulatesWrapsAndFeedsAsTheOldPrinter) {
  const std::string eighty(80, 'x');
  const std::vector<HeadCase> cases = {
      {"tab right of the last column printed: blanks",
       [](LinePrinter& p) {
         p.Print("AB");
         // After AB the next column is 3, so blanks fill columns 3 to 5 and C lands in column 6.
         p.Tab(6);
         p.Print("C");
         p.EndLine();
       },
       "AB   C\n"},
      {"tab to the column just after the text: no blank",
       [](LinePrinter& p) {
         p.Print("ABC");
         p.Tab(4);
         p.Print("D");
         p.EndLine();
       },
       "ABCD\n"},
      {"tab to the last column printed: that column on the next line",
       [](LinePrinter& p) {
         p.Print("ABC");
         // Column 3 already holds C, so the line ends and two blanks bring D to column 3 of the
         // next one.
         p.Tab(3);
         p.Print("D");
         p.EndLine();
       },
       "ABC\n  D\n"},
      {"tab left of the print position: next line",
       [](LinePrinter& p) {
         p.Tab(10);
         p.Print("AB");
         p.Tab(2);
         p.Print("C");
         p.EndLine();
       },
       "         AB\n C\n"},
      {"tab 1 at the start of a line does nothing",
       [](LinePrinter& p) {
         p.Tab(1);
         p.Print("A");
         p.EndLine();
       },
       "A\n"},
      {"columns outside 1 to 80 are held at the bounds",
       [](LinePrinter& p) {
         p.Tab(0);
         p.Print("A");
         // 200 is held at 80: 78 blanks fill columns 2 to 79 and B takes column 80.
         p.Tab(200);
         p.Print("B");
         p.EndLine();
       },
       "A" + std::string(78, ' ') + "B\n"},
      {"80 columns fill a line without an extra line end",
       [&](LinePrinter& p) {
         // The wrap waits for an 81st character; wrapping as soon as column 80 is filled would
         // make EndLine add an empty line.
         p.Print(eighty);
         p.EndLine();
       },
       eighty + "\n"},
      {"the 81st character begins a new line",
       [&](LinePrinter& p) {
         p.Print(eighty + "YZ");
         p.EndLine();
       },
       eighty + "\nYZ\n"},
      {"control characters and bytes above 126 print as the placeholder",
       [](LinePrinter& p) {
         // A line feed or form feed inside printed text becomes ? as well, so such bytes cannot
         // move the paper; six bytes are replaced here, and the printable [2J stays.
         p.Print(std::string("A\x0c\x1b[2J\n\r\x7f\xc8Z", 11));
         p.EndLine();
       },
       "A??[2J????Z\n"},
      {"a form feed ends an unfinished line first",
       [](LinePrinter& p) {
         p.Print("AB");
         p.FormFeed();
         p.Print("C");
         p.EndLine();
       },
       "AB\n\fC\n"},
      {"a form feed at the start of a line is the character alone",
       [](LinePrinter& p) {
         // EndLine on an empty line still writes its line end, while neither form feed after it
         // adds one.
         p.EndLine();
         p.FormFeed();
         p.FormFeed();
       },
       "\n\f\f"},
  };
  for (const HeadCase& c : cases) {
    // Each case needs a new printer, since the print position would otherwise carry over.
    LinePrinter p;
    c.print(p);
    EXPECT_EQ(p.Bytes(), c.bytes) << c.name;
  }
}

TEST(LinePrinterTest, TakeHandsOverTheBytesAndKeepsThePrintPosition) {
  LinePrinter p;
  p.Print("ABC");
  EXPECT_EQ(p.Take(), "ABC");
  EXPECT_EQ(p.Bytes(), "");
  p.Tab(3);  // column 3 is printed: the next line
  p.Print("D");
  // The line end that Tab wrote falls into the second batch; had Take reset the position, only two
  // blanks and D would come out.
  EXPECT_EQ(p.Take(), "\n  D");
}

}  // namespace
