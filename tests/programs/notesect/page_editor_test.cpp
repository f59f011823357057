// The page editor, rule by rule. Each case gives the page before (the lines
// that are not blank), the line the keys start on, the keys, and the page
// after as the screen shows it: the 70 columns of each line's row, with the
// underscores where a redraw padded the line, or blanks where it did not.
//
// The keys run through a field loop like NOTESECT's: line after line, back a
// line after Backspace at the first position, stopping at a function key or
// when the keys run out (the cursor then shows where the next key would go).
#include "programs/notesect/page_editor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/screen.h"
#include "platform/virtual_console.h"
#include "programs/notesect/notesect.h"
#include "tests/support/program_run.h"

namespace {

using notesect::kLineWidth;
using notesect::kPageLines;

constexpr int kFirstRow = 3;  // line n stands on row n + 2
// Position p of a line is column p + 5, so the text fills columns 6 to 75. The cursor can also
// stand at position 71, column 76, just behind a full line.
constexpr int kCol = 6;

// Lines by number; the lines not named are blank.
using Lines = std::map<int, std::string>;

std::string Rep(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }
// Repeats a key name instead of a character: 70 times "<RIGHT>" from the first position brings the
// cursor to position 71.
std::string Rep(int n, const std::string& keys) {
  std::string out;
  for (int i = 0; i < n; ++i) out += keys;
  return out;
}
// A line as the screen shows it: the text, then underscores (U) or blanks (B)
// to 70 columns.
std::string U(const std::string& text) {
  // The text may have at most 70 characters; a longer one makes the count negative, and Rep would
  // turn it into a huge size.
  return text + Rep(kLineWidth - static_cast<int>(text.size()), '_');
}
std::string B(const std::string& text) {
  return text + Rep(kLineWidth - static_cast<int>(text.size()), ' ');
}
// What a shown line stores: the text without the underscores that pad it.
std::string Stored(std::string shown) {
  // Only underscores at the end go. Blanks typed before them stay, a line of nothing but
  // underscores becomes 70 blanks, and a line in B form comes back as it was.
  const std::size_t end = shown.find_last_not_of('_');
  shown.resize(end == std::string::npos ? 0 : end + 1);
  return B(shown);
}

// Twenty lines "LINE 01" to "LINE 20".
Lines FullPage() {
  Lines page;
  for (int n = 1; n <= kPageLines; ++n) page[n] = (n < 10 ? "LINE 0" : "LINE ") + std::to_string(n);
  return page;
}
// Lines as a redraw shows them, with underscores.
Lines Shown(Lines lines) {
  // Only the lines in the map are changed; Check expects underscores on the others anyway.
  for (auto& [n, text] : lines) text = U(text);
  return lines;
}
// Lines from to to holding "LINE first" onward.
Lines Numbered(int from, int to, int first) {
  Lines page;
  for (int n = from; n <= to; ++n, ++first) {
    page[n] = (first < 10 ? "LINE 0" : "LINE ") + std::to_string(first);
  }
  return page;
}

// The cases fill the members by position, so a new member belongs at the end, with a default.
struct Case {
  std::string name;
  Lines before;  // stored lines
  int line;      // the line the keys start on
  std::string keys;
  Lines after;         // lines as shown afterwards (U or B form); the rest show U("")
  // Code 0 is a line left forward, 8 one left backward, and 11 to 20 are F1 to F10. A line still
  // being edited when the keys run out is not listed, so "" means that the first line was never
  // left.
  std::string calls;   // the calls that ended: "line:exit code" each
  int cursorLine = 0;  // where the next key goes (line, position); 0: not checked
  int cursorPos = 0;
  // This is about the label on row 2, not the mode: Up blanks the label while typing still
  // inserts.
  bool insertShown = false;
  // Needed where the keys run out before anything stores the line: after "JE" over HELLO the
  // screen shows JELLO, but the page still holds HELLO.
  Lines stored = {};         // stored lines that differ from what is shown (typing not stored)
  std::string keyLine = {};  // the key line at the end; "": not checked
};

// One page, kernel and console for one case. Carry column, page and screen outlast a call of
// EditLine, so a second case on the same Editor would start from what the first one left.
class Editor {
 public:
  Editor() : k_(run_.session, table_, kernel::Variant::B) { kernel::SetFunctionKeys(k_); }

  // Puts the page before on the screen and in the editor, runs the keys, then compares all twenty
  // lines in both places, so a change that spills onto a line the case does not name fails too.
  void Check(const Case& c) {
    SCOPED_TRACE(c.name);
    for (int n = 1; n <= kPageLines; ++n) {
      const auto it = c.before.find(n);
      // Guards the padding in B and U below. A failed ASSERT only returns from Check; the caller
      // goes on with its next case.
      ASSERT_LE(it == c.before.end() ? 0 : it->second.size(), 70u);
      // The page holds blanks and the screen underscores, as for a new page-section. A row that
      // shows blanks behind its text afterwards was therefore redrawn by the editor.
      ed_.page[static_cast<std::size_t>(n - 1)] = B(it == c.before.end() ? "" : it->second);
      vc_.Locate(kFirstRow + n - 1, kCol, true);
      vc_.Print(U(it == c.before.end() ? "" : it->second));
    }
    vc_.AddKeys(c.keys);
    const std::string calls = RunLines(c.line);

    EXPECT_EQ(calls, c.calls);
    for (int n = 1; n <= kPageLines; ++n) {
      const auto shown = c.after.find(n);
      // A line not named in the case must show 70 underscores, which Stored turns into 70 blanks
      // for the check of the page.
      const std::string expected = shown == c.after.end() ? U("") : shown->second;
      EXPECT_EQ(vc_.Text(kFirstRow + n - 1, kCol, kLineWidth), expected) << "line " << n;
      const auto stored = c.stored.find(n);
      EXPECT_EQ(ed_.page[static_cast<std::size_t>(n - 1)],
                stored == c.stored.end() ? Stored(expected) : B(stored->second))
          << "stored line " << n;
    }
    if (c.cursorLine > 0) {
      EXPECT_EQ(vc_.Screen().CursorRow(), kFirstRow + c.cursorLine - 1) << "cursor row";
      // Position 71 of a line is expected in column 76, one past the last column of the text.
      EXPECT_EQ(vc_.Screen().CursorCol(), kCol + c.cursorPos - 1) << "cursor column";
      EXPECT_TRUE(vc_.Screen().CursorVisible());
    }
    // The label takes columns 1 to 9 of row 2, blinking on background 7; without it those nine
    // columns must be blank again.
    if (c.insertShown) {
      EXPECT_EQ(vc_.Text(2, 1, 9), "INSERT ON");
      for (int col = 1; col <= 9; ++col) {
        EXPECT_EQ(vc_.At(2, col).fg, platform::kBlink) << "column " << col;
        EXPECT_EQ(vc_.At(2, col).bg, 7) << "column " << col;
      }
    } else {
      EXPECT_EQ(vc_.Text(2, 1, 9), "         ");
    }
    if (!c.keyLine.empty()) {
      EXPECT_EQ(vc_.KeyLine(), c.keyLine);
    }
    // Column 10 is the first one behind the label. It and the colours left set on the screen must
    // be normal, or later text would blink as well.
    EXPECT_EQ(vc_.At(2, 10).fg, platform::kNormalFg);
    EXPECT_EQ(vc_.Screen().Fg(), platform::kNormalFg);
    EXPECT_EQ(vc_.Screen().Bg(), platform::kNormalBg);
  }

  // What EditLine itself left in FieldNo, before the loop adds one; -1 until a call has ended.
  int FieldNo() const { return fieldNoAfterLastCall_; }
  int CarryColumn() const { return ed_.carryColumn; }

 private:
  // The line fields of NOTESECT: line FieldNo, then the next (Backspace at
  // the first position has stepped FieldNo back), until a function key,
  // line 20 left forward, or the end of the keys.
  std::string RunLines(int first) {
    std::string calls;
    for (k_.FieldNo = static_cast<std::int16_t>(first); k_.FieldNo >= 1 && k_.FieldNo <= kPageLines;
         ++k_.FieldNo) {
      // Taken before the call, because EditLine may change FieldNo and the checks below need the
      // line that was edited.
      const int line = k_.FieldNo;
      std::string text;
      try {
        text = notesect::EditLine(k_, ed_, kFirstRow + line - 1, kCol, line);
      } catch (const platform::ScriptExhausted&) {
        // The keys ran out inside this line. The call is not added to the list, and the cursor
        // stays where the next key would go, which Check then compares.
        return calls;
      }
      // Holds for every way out, also where the typing was dropped: the caller gets the line as
      // the page has it, not as it was last shown.
      EXPECT_EQ(text, ed_.page[static_cast<std::size_t>(line - 1)])
          << "the result is the stored line";
      fieldNoAfterLastCall_ = k_.FieldNo;
      calls +=
          (calls.empty() ? "" : " ") + std::to_string(line) + ":" + std::to_string(k_.ExitCode);
      // Codes from 11 on are function keys and end the page; 0 and 8 go on with the next or the
      // previous line.
      if (k_.ExitCode >= 11) return calls;
    }
    return calls;
  }

  // Only the session and the console of the run are used here; RunLines calls EditLine itself.
  testsupport::ProgramRun run_{notesect::Run};
  platform::VirtualConsole& vc_ = run_.vc;
  kernel::ScreenTable table_;
  // Must stay below run_ and table_: members are built in the order declared, and the kernel is
  // given both.
  kernel::Kernel k_;
  notesect::PageEditor ed_;
  int fieldNoAfterLastCall_ = -1;
};

// A new Editor for each case, so that insert mode or a carried word cannot leak into the next one.
void CheckAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Editor e;
    e.Check(c);
  }
}

// Leaves six positions free: a blank and a word of five letters fill the line exactly, and one
// more character makes that word wrap.
const std::string k64A = Rep(64, 'A');

// A case without an exit code ends on the line, before it is stored. The others leave it with Tab,
// which stores it.
TEST(PageEditor, TypesAtTheCursorInOverwriteAndInsertMode) {
  CheckAll({
      {"typed on a blank line", {}, 1, "HELLO A{|}~<TAB>", {{1, U("HELLO A{|}~")}}, "1:0", 2, 1},
      {"overwrite replaces the characters under the cursor",
       {{1, "HELLO WORLD"}},
       1,
       "<RIGHT><RIGHT>ABC<TAB>",
       {{1, U("HEABC WORLD")}},
       "1:0",
       2,
       1},
      {"Ins moves the rest to the right and shows the label",
       {{1, "HELLO WORLD"}},
       1,
       "<INS>XY",
       {{1, U("XYHELLO WORLD")}},
       "",
       1,
       3,
       true,
       {{1, "HELLO WORLD"}}},
      {"blanks typed at the end stay visible until the line is left",
       {},
       1,
       "AB  <TAB>",
       {{1, U("AB  ")}},
       "1:0",
       2,
       1},
      {"blanks typed over text are shown as blanks",
       {{1, "ABCDEF"}},
       1,
       "<RIGHT><RIGHT>  <TAB>",
       {{1, U("AB  EF")}},
       "1:0",
       2,
       1},
      {"Ctrl+W and other control keys are ignored",
       {{1, "HELLO"}},
       1,
       "X<^W>Y<#5><ESC>Z<TAB>",
       {{1, U("XYZLO")}},
       "1:0",
       2,
       1},
      {"typing not yet stored shows, the page keeps the stored line",
       {{1, "HELLO"}},
       1,
       "JE",
       {{1, U("JELLO")}},
       "",
       1,
       3,
       false,
       {{1, "HELLO"}}},
  });
}

TEST(PageEditor, TypingPastTheEndCompletesTheLine) {
  const std::string straddle = Rep(64, 'A') + " STRADDLE";
  CheckAll({
      {"70 letters fill the line, the 71st is lost, the next line starts at its first position",
       {{2, "NEXT"}},
       1,
       Rep(70, 'A') + "B",
       {{1, Rep(70, 'A')}, {2, U("NEXT")}},
       "1:0",
       2,
       1},
      {"a word straddling the end goes to the next line with the character typed after it",
       {{2, "NEXT LINE"}},
       1,
       straddle.substr(0, 71),
       {{1, U(k64A)}, {2, U("STRADD NEXT LINE")}},
       "1:0",
       2,
       7,
       true},
      {"the next line goes on behind the carried text, inserting",
       {{2, "NEXT LINE"}},
       1,
       straddle + "<TAB>",
       {{1, U(k64A)}, {2, U("STRADDLE NEXT LINE")}},
       "1:0 2:0",
       3,
       1},
      {"a blank at position 71 moves to the next line without carrying anything",
       {{2, "OLD"}},
       1,
       Rep(65, 'A') + " BCDE" + " ",
       {{1, Rep(65, 'A') + " BCDE"}, {2, U("OLD")}},
       "1:0",
       2,
       1},
      {"a letter after a line ending in a blank goes to the next line alone",
       {{2, "OLD"}},
       1,
       Rep(69, 'A') + " X",
       {{1, U(Rep(69, 'A'))}, {2, U("X OLD")}},
       "1:0",
       2,
       2,
       true},
      {"typed at position 71 in insert mode",
       {{1, Rep(60, 'A') + " " + Rep(9, 'B')}, {2, "NEXT"}},
       1,
       Rep(70, "<RIGHT>") + "<INS>C",
       {{1, B(Rep(60, 'A'))}, {2, U("BBBBBBBBBC NEXT")}},
       "1:0",
       2,
       11,
       true},
      {"the word wrapped from line 20 is lost", {}, 20, k64A + " WORDSX", {{20, U(k64A)}}, "20:0"},
  });
}

// These cases end on the line and still need no separate stored lines: a wrap stores every line it
// changes at once, without waiting for Tab.
TEST(PageEditor, InsertingIntoAFullLineWrapsItsLastWordDownThePage) {
  const std::string full1 = k64A + " BBBBB";
  const std::string full2 = Rep(64, 'C') + " DDDDD";
  const std::string full3 = Rep(64, 'E') + " FFFFF";
  CheckAll({
      {"the last word goes to the next line, the cursor stays",
       {{1, Rep(61, 'A') + " LASTWORD"}, {2, "NEXT"}},
       1,
       "<INS>X",
       {{1, B("X" + Rep(61, 'A'))}, {2, U("LASTWORD NEXT")}},
       "",
       1,
       2,
       true},
      {"each line that overflows in turn sends its last word on",
       {{1, full1}, {2, full2}, {3, full3}, {4, "END"}},
       1,
       "<INS>X",
       {{1, B("X" + k64A)},
        {2, "BBBBB " + Rep(64, 'C')},
        {3, "DDDDD " + Rep(64, 'E')},
        {4, U("FFFFF END")}},
       "",
       1,
       2,
       true},
      {"a word spanning the end of a line moves on whole",
       {{1, full1}, {2, Rep(60, 'C') + " " + Rep(9, 'D')}, {3, "END"}},
       1,
       "<INS>X",
       {{1, B("X" + k64A)}, {2, U("BBBBB " + Rep(60, 'C'))}, {3, U("DDDDDDDDD END")}},
       "",
       1,
       2,
       true},
      {"text pushed beyond line 20 is lost",
       {{19, full1}, {20, full2}},
       19,
       "<INS>X",
       {{19, B("X" + k64A)}, {20, "BBBBB " + Rep(64, 'C')}},
       "",
       19,
       2,
       true},
      {"a line ending in a blank sends on only the character pushed off",
       {{1, Rep(68, 'A') + " Z"}, {2, "NEXT"}},
       1,
       "<INS>X",
       {{1, B("X" + Rep(68, 'A'))}, {2, U("Z NEXT")}},
       "",
       1,
       2,
       true},
      {"a full line without blanks loses the character pushed off and is left",
       {{1, Rep(70, 'A')}, {2, "NEXT"}},
       1,
       "<INS>X",
       {{1, "X" + Rep(69, 'A')}, {2, U("NEXT")}},
       "1:0",
       2,
       1},
      {"typing after the wrap goes on in the line",
       {{1, Rep(61, 'A') + " LASTWORD"}},
       1,
       "<INS>XY<TAB>",
       {{1, U("XY" + Rep(61, 'A'))}, {2, U("LASTWORD")}},
       "1:0",
       2,
       1},
  });
}

// Del stores the line at once: in the case ending with F1, which drops typing, SXYRT is kept all
// the same. In the pull-up, 54 A, a blank and 12 B make 67 characters, so a blank and CC just fit
// and DDDD stays below. A line that can take no word from the next ends the pull-up, even if lines
// further down would fit together.
TEST(PageEditor, DelDeletesAndPullsWordsUp) {
  CheckAll({
      {"Del removes the character at the cursor",
       {{1, "HELLO WORLD"}},
       1,
       "<RIGHT><RIGHT><DEL>",
       {{1, U("HELO WORLD")}},
       "",
       1,
       3},
      {"Del just past the end of a full line changes nothing",
       {{1, Rep(70, 'A')}, {2, "NEXT"}},
       1,
       Rep(70, "<RIGHT>") + "<DEL>",
       {{1, Rep(70, 'A')}, {2, U("NEXT")}},
       "",
       1,
       71},
      {"Del past the end stores the line and pulls nothing up",
       {{1, "SHORT"}, {2, "NEXT WORDS"}},
       1,
       "<RIGHT>XY" + Rep(67, "<RIGHT>") + "<DEL><F1>",
       {{1, B("SXYRT")}, {2, U("NEXT WORDS")}},
       "1:11"},
      {"the first words of the next line come up as far as they fit whole",
       {{1, Rep(55, 'A') + " " + Rep(12, 'B')}, {2, "CC DDDD EE"}},
       1,
       "<DEL>",
       {{1, U(Rep(54, 'A') + " " + Rep(12, 'B') + " CC")}, {2, U("DDDD EE")}},
       "",
       1,
       1},
      {"the lines below follow",
       {{1, Rep(55, 'A') + " " + Rep(12, 'B')},
        {2, "CC DDDD EE"},
        {3, "FF " + Rep(64, 'G')},
        {4, "HH II JJJJ"}},
       1,
       "<DEL>",
       {{1, U(Rep(54, 'A') + " " + Rep(12, 'B') + " CC")},
        {2, U("DDDD EE FF")},
        {3, Rep(64, 'G') + " HH II"},
        {4, U("JJJJ")}},
       "",
       1,
       1},
      {"the pull-up stops at the first pair of lines where nothing fits",
       {{1, "HELLO"}, {2, "XY " + Rep(67, 'Z')}, {3, "LONGWORD"}, {4, "A B"}},
       1,
       "<DEL>",
       {{1, U("ELLO XY")}, {2, U(Rep(67, 'Z'))}, {3, U("LONGWORD")}, {4, U("A B")}},
       "",
       1,
       1},
      {"line 20 is not pulled up into the lines above 19",
       {{18, "SHORT"}, {20, "LAST WORDS"}},
       18,
       "<DEL>",
       {{18, U("HORT")}, {20, U("LAST WORDS")}},
       "",
       18,
       1},
      {"line 20 is pulled up into line 19",
       {{19, "FIRST"}, {20, "LAST WORDS"}},
       19,
       Rep(5, "<RIGHT>") + "<DEL>",
       {{19, U("FIRST LAST WORDS")}},
       "",
       19,
       6},
      {"Del switches insert mode off",
       {{1, "ABC"}},
       1,
       "<INS><DEL>X<TAB>",
       {{1, U("XC")}},
       "1:0",
       2,
       1},
  });
}

TEST(PageEditor, UpDeletesAndDownInsertsALine) {
  CheckAll({
      {"Up on line 1 of a full page removes line 1 and leaves line 20 blank", FullPage(), 1,
       "<RIGHT><RIGHT><UP>", Shown(Numbered(1, 19, 2)), "", 1, 3},
      {"Down on line 1 pushes the old line 20 out of the page", FullPage(), 1, "<DOWN>",
       Shown(Numbered(2, 20, 1)), "", 1, 1},
      {"Up on line 20 blanks it", FullPage(), 20, "<UP>", Shown(Numbered(1, 19, 1)), "", 20, 1},
      {"Down on line 20 blanks it", FullPage(), 20, "<DOWN>", Shown(Numbered(1, 19, 1)), "", 20, 1},
      {"Down in the middle moves the lines below down",
       {{1, "ONE"}, {2, "TWO"}, {3, "THREE"}},
       2,
       "<DOWN>",
       {{1, U("ONE")}, {3, U("TWO")}, {4, U("THREE")}},
       "",
       2,
       1},
      {"Down drops what was typed on the line",
       {{1, "ABC"}, {2, "DEF"}},
       1,
       "XY<DOWN><TAB>",
       {{2, U("ABC")}, {3, U("DEF")}},
       "1:0",
       2,
       1},
      {"Up blanks the label but leaves insert mode on",
       {{1, "AAA"}, {2, "XYZ"}},
       1,
       "<INS><UP>Q",
       {{1, U("QXYZ")}},
       "",
       1,
       2,
       false,
       {{1, "XYZ"}}},
  });
}

// Tab stores the whole line, Enter only what is before the cursor; at the first position Enter
// keeps the stored line, so a typed X is dropped. After a wrap the stored line is already the
// wrapped one, and that is what Enter keeps there.
TEST(PageEditor, TabEnterAndRightLeaveTheLineForward) {
  const std::string full = k64A + " BBBBB";
  CheckAll({
      {"Enter in the middle keeps the text before the cursor and blanks the rest",
       {{1, "HELLO WORLD"}},
       1,
       Rep(5, "<RIGHT>") + "<ENTER>",
       {{1, B("HELLO")}},
       "1:0",
       2,
       1},
      {"Tab keeps the whole line",
       {{1, "HELLO WORLD"}},
       1,
       Rep(5, "<RIGHT>") + "<TAB>",
       {{1, U("HELLO WORLD")}},
       "1:0",
       2,
       1},
      {"Enter at the first position keeps the stored line",
       {{1, "HELLO"}},
       1,
       "X<BS><ENTER>",
       {{1, U("HELLO")}},
       "1:0",
       2,
       1},
      {"Right moves on and accepts the line at position 71",
       {{1, "HELLO"}},
       1,
       "XY" + Rep(68, "<RIGHT>"),
       {{1, U("XYLLO")}},
       "",
       1,
       71,
       false,
       {{1, "HELLO"}}},
      {"Right at position 71 stores the line",
       {{1, "HELLO"}},
       1,
       "XY" + Rep(69, "<RIGHT>"),
       {{1, U("XYLLO")}},
       "1:0",
       2,
       1},
      {"Right switches insert mode off",
       {{1, "HELLO"}},
       1,
       "<INS>X<RIGHT>Y<TAB>",
       {{1, U("XHYLLO")}},
       "1:0",
       2,
       1},
      {"after a wrap, Tab sends the next line to its first position",
       {{1, full}},
       1,
       "<INS>X<TAB>",
       {{1, B("X" + k64A)}, {2, U("BBBBB")}},
       "1:0",
       2,
       1},
      {"after a wrap, Enter does too",
       {{1, full}},
       1,
       "<INS>X<ENTER>",
       {{1, B("X")}, {2, U("BBBBB")}},
       "1:0",
       2,
       1},
      {"after a wrap, Enter at the first position does too",
       {{1, full}},
       1,
       "<INS>X<LEFT><ENTER>",
       {{1, U("X" + k64A)}, {2, U("BBBBB")}},
       "1:0",
       2,
       1},
      {"the last line left forward ends the page",
       {{20, "END"}},
       20,
       "<TAB>",
       {{20, U("END")}},
       "20:0"},
  });
}

// Neither key removes a character; what is typed next overwrites, since Backspace also ends insert
// mode. At the first position both leave with code 8, and the line shows its stored text again.
TEST(PageEditor, BackspaceAndLeftMoveBackWithoutDeleting) {
  CheckAll({
      {"Backspace moves one position left",
       {{1, "HELLO"}},
       1,
       "<RIGHT><RIGHT><RIGHT><BS>Z<TAB>",
       {{1, U("HEZLO")}},
       "1:0",
       2,
       1},
      {"Left moves one position left",
       {{1, "HELLO"}},
       1,
       "<RIGHT><RIGHT><LEFT>Z<TAB>",
       {{1, U("HZLLO")}},
       "1:0",
       2,
       1},
      {"Backspace switches insert mode off",
       {{1, "HELLO"}},
       1,
       "<INS>A<BS>B<TAB>",
       {{1, U("BHELLO")}},
       "1:0",
       2,
       1},
      {"at the first position it returns to the previous line and drops the typing",
       {{1, "ONE"}, {2, "TWO"}},
       2,
       "XY<BS><BS><BS>",
       {{1, U("ONE")}, {2, U("TWO")}},
       "2:8",
       1,
       1},
      {"Left at the first position does the same",
       {{1, "ONE"}, {2, "TWO"}},
       2,
       "X<LEFT><LEFT>",
       {{1, U("ONE")}, {2, U("TWO")}},
       "2:8",
       1,
       1},
      {"on line 1 it stays on line 1", {{1, "ONE"}}, 1, "<BS>", {{1, U("ONE")}}, "1:8", 1, 1},
  });
}

TEST(PageEditor, BackspaceAtTheFirstPositionStepsTheFieldNumberBack) {
  for (auto [line, fieldNo] :
       {std::pair{1, 0}, std::pair{2, 0}, std::pair{5, 3}, std::pair{20, 18}}) {
    Editor e;
    // The keys run out on the line entered next, so only the first call is listed and FieldNo()
    // still has its value.
    e.Check({"line " + std::to_string(line), {}, line, "<BS>", {}, std::to_string(line) + ":8"});
    EXPECT_EQ(e.FieldNo(), fieldNo) << "line " << line;
  }
}

// Every function key but F2 drops what was typed on the line; F2, which
// confirms the page, stores the line as typed first.
TEST(PageEditor, FunctionKeysLeaveWithTheStoredLineF2WithTheLineTyped) {
  const char* keys[] = {"<F1>", "<F2>", "<F3>", "<F4>", "<F5>",
                        "<F6>", "<F7>", "<F8>", "<F9>", "<F10>"};
  for (int i = 0; i < 10; ++i) {
    Editor e;
    // Index 1 is F2, the one key that stores XYLLO. The exit code is 11 plus the index, and the
    // line is redrawn with blanks behind its text in all ten cases.
    e.Check({keys[i],
             {{1, "HELLO"}},
             1,
             std::string("XY") + keys[i],
             {{1, B(i == 1 ? "XYLLO" : "HELLO")}},
             "1:" + std::to_string(11 + i)});
  }
}

// The key line names Ins, Del and Up/Down only where they would change
// something as the line stands, and follows the line as it is typed.
TEST(PageEditor, TheKeyLineNamesTheEditingKeysThatChangeSomething) {
  // The line with every editing key. Ins goes once insert mode is on, Up/Down where this line and
  // those below are blank, and Del where it has nothing to delete, nothing to pull up and no
  // insert mode to end.
  const std::string all = "INS INSERT  DEL DELETE  UP/DOWN DELETE/ADD LINE  TAB NEXT";
  CheckAll({
      {"a blank page", {}, 1, "", {}, "", 1, 1, false, {}, "INS INSERT  TAB NEXT"},
      {"text typed before the cursor: nothing to delete at it",
       {},
       1,
       "AB",
       {{1, U("AB")}},
       "",
       1,
       3,
       false,
       {{1, ""}},
       "INS INSERT  UP/DOWN DELETE/ADD LINE  TAB NEXT"},
      {"a character at the cursor",
       {},
       1,
       "AB<LEFT>",
       {{1, U("AB")}},
       "",
       1,
       2,
       false,
       {{1, ""}},
       all},
      {"insert mode on: Del and Up end it, Ins does nothing more",
       {},
       1,
       "AB<INS>",
       {{1, U("AB")}},
       "",
       1,
       3,
       true,
       {{1, ""}},
       "DEL DELETE  UP/DOWN DELETE/ADD LINE  TAB NEXT"},
      {"text further down: Del pulls it up, Up and Down move it",
       {{3, "LATER"}},
       1,
       "",
       Shown({{3, "LATER"}}),
       "",
       1,
       1,
       false,
       {},
       all},
      {"text only above the line",
       {{1, "ABOVE"}},
       2,
       "",
       Shown({{1, "ABOVE"}}),
       "",
       2,
       1,
       false,
       {},
       "INS INSERT  TAB NEXT"},
  });
}

TEST(PageEditor, TheCarryColumnLastsUntilTheNextLine) {
  const std::string full = k64A + " BBBBB";
  // Made here rather than through CheckAll, which drops its Editor before the carry column could
  // be read.
  Editor e;
  // The wrap on line 1 puts 5 characters at the start of line 2; F5 (which
  // NOTESECT answers by entering the same line again) does not clear it.
  e.Check({"wrap, then F5",
           {{1, full}},
           1,
           "<INS>X<F5>",
           {{1, B("X" + k64A)}, {2, U("BBBBB")}},
           "1:15",
           0,
           0,
           true});
  EXPECT_EQ(e.CarryColumn(), 5);
}

}  // namespace
