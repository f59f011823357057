#include "programs/notesect/page_editor.h"

#include <string_view>

#include "kernel/form.h"
#include "kernel/input.h"
#include "kernel/text.h"

namespace notesect {

namespace {

constexpr int kLabelRow = 2;
constexpr int kLabelCol = 1;
constexpr std::string_view kInsertLabel = "INSERT ON";
constexpr std::string_view kNoLabel = "         ";
constexpr int kPastEnd = kLineWidth + 1;  // the cursor position just past the last character

constexpr std::size_t kWidth = static_cast<std::size_t>(kLineWidth);

std::string Blanks() { return std::string(kWidth, ' '); }

// text blank-filled or cut to 70 characters.
std::string Fit(std::string text) {
  text.resize(kWidth, ' ');
  return text;
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// The text without its trailing blanks.
std::string Trimmed(std::string_view text) {
  return std::string(text.substr(0, static_cast<std::size_t>(kernel::TrimmedLength(text))));
}

// The index of the last blank among positions 1 to 69 of a line, or npos:
// the last word of a full line starts behind it.
std::size_t LastBlankBeforeEnd(const std::string& line) {
  return line.find_last_of(' ', kWidth - 2);
}

enum class Draw {
  kUnderscores,  // the blanks after the last non-blank as underscores
  kBlanks,       // the 70 characters as they are
};

// One call of the editor on line n.
class LineEdit {
 public:
  LineEdit(kernel::Kernel& k, PageEditor& ed, int row, int col, int lineNo,
           std::string_view otherKeys)
      : k_(k), ed_(ed), row_(row), col_(col), n_(lineNo), otherKeys_(otherKeys) {}

  std::string Run();

 private:
  std::string& Line(int lineNo) { return ed_.page[static_cast<std::size_t>(lineNo - 1)]; }
  void DrawLine(int lineNo, Draw how);
  void DrawLine(int lineNo, const std::string& text, Draw how);
  void SetInsert(bool on);
  void ShowLabel(bool on);

  void Store() { Line(n_) = copy_; }
  // The line is left: the result is what it stored.
  std::string Leave(int exitCode) {
    k_.ExitCode = static_cast<std::int16_t>(exitCode);
    return Line(n_);
  }

  // True when the key left the line.
  bool Type(char c);
  void Wrap(std::string carried);
  void PushDown(std::string carried);
  void Delete();
  bool PullPair(int lineNo);
  void DeleteLine();
  void InsertLine();
  // The key line as the line stands: the editing keys that change something
  // now, Tab, then the caller's keys.
  std::string Keys() const;

  kernel::Kernel& k_;
  PageEditor& ed_;
  int row_;
  int col_;
  int n_;
  std::string copy_;  // the working copy of line n
  int pos_ = 1;       // the cursor position, 1 to 71
  bool insert_ = false;
  std::string_view otherKeys_;
  // A trial of a key on a copy of the page, which draws nothing.
  bool trial_ = false;
};

void LineEdit::DrawLine(int lineNo, Draw how) { DrawLine(lineNo, Line(lineNo), how); }

void LineEdit::DrawLine(int lineNo, const std::string& text, Draw how) {
  if (trial_) return;
  k_.con.Locate(row_ + lineNo - n_, col_, true);
  k_.con.Print(how == Draw::kUnderscores ? kernel::PadUnderscore(text, kLineWidth) : text);
}

void LineEdit::ShowLabel(bool on) {
  if (trial_) return;
  k_.con.Locate(kLabelRow, kLabelCol, true);
  if (on) {
    k_.con.SetColor(platform::kBlink, platform::kNormalFg);
    k_.con.Print(kInsertLabel);
    k_.con.SetColor(platform::kNormalFg, platform::kNormalBg);
  } else {
    k_.con.Print(kNoLabel);
  }
}

void LineEdit::SetInsert(bool on) {
  insert_ = on;
  ShowLabel(on);
}

std::string LineEdit::Run() {
  k_.ExitCode = 0;
  SetInsert(false);
  // A line entered after a wrap goes on behind the carried text, inserting.
  if (ed_.carryColumn > 0) SetInsert(true);
  pos_ = ed_.carryColumn + 1;
  copy_ = Line(n_);
  ed_.carryColumn = 0;

  for (;;) {
    kernel::ShowKeyLine(k_, Keys());
    k_.con.Locate(row_, col_ + pos_ - 1, true);
    const platform::Key key = k_.con.ReadKey();
    if (key.Extended()) {
      switch (key.scan) {
        case platform::kScanLeft:
          SetInsert(false);
          if (pos_ == 1) break;  // leave backwards, below
          --pos_;
          continue;
        case platform::kScanRight:
          SetInsert(false);
          if (pos_ < kPastEnd) {
            ++pos_;
            continue;
          }
          Store();
          ed_.carryColumn = 0;
          return Leave(0);
        case platform::kScanDel: Delete(); continue;
        case platform::kScanIns: SetInsert(true); continue;
        case platform::kScanUp: DeleteLine(); continue;
        case platform::kScanDown: InsertLine(); continue;
        default: continue;
      }
    } else if (key.code == platform::kBackspace) {
      SetInsert(false);
      if (pos_ > 1) {
        --pos_;
        continue;
      }
    } else if (key.code == platform::kTab) {
      Store();
      ed_.carryColumn = 0;
      return Leave(0);
    } else if (key.code == platform::kEnter) {
      if (pos_ == 1) {
        // What is typed at the first position moves the cursor on, so the
        // copy can differ only by typing taken back with Backspace; the line
        // is shown as it stays.
        DrawLine(n_, Draw::kUnderscores);
        ed_.carryColumn = 0;
        return Leave(0);
      }
      copy_ = Fit(copy_.substr(0, static_cast<std::size_t>(pos_ - 1)));
      Store();
      DrawLine(n_, Draw::kBlanks);
      ed_.carryColumn = 0;
      return Leave(0);
    } else if (const int exit = kernel::FunctionExit(k_, key); exit >= 11 && exit <= 20) {
      // F2 confirms the page: the line as typed is stored first, so that
      // what stands on the screen is what DATA CORRECT saves.
      if (exit == kernel::kExitF2) Store();
      DrawLine(n_, Draw::kBlanks);
      return Leave(exit);
    } else if (key.code >= ' ' && key.code <= '~') {
      if (Type(static_cast<char>(key.code))) return Leave(0);
      continue;
    } else {
      continue;  // Ctrl+W and the other control characters
    }

    // Backspace or Left at the first position.
    kernel::StepFieldBack(k_);
    DrawLine(n_, Draw::kUnderscores);
    if (n_ > 1) DrawLine(n_ - 1, Draw::kUnderscores);
    return Leave(8);
  }
}

bool LineEdit::Type(char c) {
  const std::size_t before = static_cast<std::size_t>(pos_ - 1);
  std::string typed = copy_.substr(0, before) + c;
  if (pos_ < kPastEnd) typed += copy_.substr(insert_ ? before : before + 1);
  char pushedOff = ' ';
  if (typed.size() > kWidth) {
    pushedOff = typed.back();
    typed.resize(kWidth);
  }
  copy_ = typed;
  ++pos_;
  if (copy_.find_first_not_of(' ', static_cast<std::size_t>(pos_ - 1)) != std::string::npos) {
    DrawLine(n_, copy_, Draw::kUnderscores);
  } else {
    // Blanks typed before the cursor stay visible.
    const std::size_t shown = std::min(kWidth, static_cast<std::size_t>(pos_ - 1));
    DrawLine(n_, copy_.substr(0, shown) + std::string(kWidth - shown, '_'), Draw::kBlanks);
  }

  bool carried = false;
  if (insert_ && pushedOff != ' ') {
    // The line overflows: its last word and the character pushed off it go
    // to the next line; editing goes on here.
    std::string word;
    if (copy_.back() != ' ') {
      const std::size_t blank = LastBlankBeforeEnd(copy_);
      if (blank == std::string::npos) {
        // A line without blanks cannot wrap: the pushed-off character is
        // lost.
        SetInsert(false);
        Store();
        return true;
      }
      word = copy_.substr(blank + 1);
      copy_.replace(blank + 1, word.size(), word.size(), ' ');
    }
    Store();
    DrawLine(n_, Draw::kBlanks);
    ed_.carryColumn = static_cast<int>(word.size()) + 1;
    PushDown(word + pushedOff);
    carried = true;
  }

  if (pos_ <= kPastEnd) return false;
  // c was typed at position 71: the line is complete.
  if (c == ' ' || carried) {
    Store();
    return true;
  }
  Wrap(std::string(1, c));
  return true;
}

// Completes a line typed past its end with c: c goes to the next line with
// the last word of the line, or alone when the line ends with a blank.
void LineEdit::Wrap(std::string carried) {
  if (copy_.back() != ' ') {
    const std::size_t blank = LastBlankBeforeEnd(copy_);
    if (blank == std::string::npos) {
      // One word of 70 characters: the 71st is lost.
      Store();
      return;
    }
    const std::string word = copy_.substr(blank + 1);
    copy_.replace(blank + 1, word.size(), word.size(), ' ');
    carried = word + carried;
  }
  ed_.carryColumn = static_cast<int>(carried.size());
  PushDown(carried);
  Store();
  DrawLine(n_, Draw::kUnderscores);
}

// Puts carried at the start of the lines after line n, each followed by one
// blank and the line's old text; what that pushes beyond 70 characters goes on
// to the line after, and what is carried beyond line 20 is lost.
void LineEdit::PushDown(std::string carried) {
  for (int lineNo = n_ + 1; lineNo <= kPageLines && !carried.empty(); ++lineNo) {
    std::string joined = carried + ' ' + Line(lineNo);
    std::size_t cut = kWidth;
    std::string rest;
    const std::size_t blank = joined.find_last_of(' ', kWidth - 2);
    if (joined[kWidth - 1] != ' ' && joined[kWidth] != ' ' && blank != std::string::npos) {
      // A word spans positions 70 and 71: it goes on whole.
      cut = blank + 1;
      rest = joined.substr(cut);
    } else {
      rest = joined.substr(kWidth);
      if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    }
    Line(lineNo) = Fit(joined.substr(0, cut));
    DrawLine(lineNo, Draw::kUnderscores);
    carried = Trimmed(rest);
  }
}

std::string LineEdit::Keys() const {
  std::string keys;
  const auto add = [&keys](std::string_view part) {
    if (part.empty()) return;
    if (!keys.empty()) keys += "  ";
    keys += part;
  };
  // What the screen shows: the working copy on line n, the stored lines
  // elsewhere.
  PageEditor shown = ed_;
  shown.page[static_cast<std::size_t>(n_ - 1)] = copy_;
  if (!insert_) add("INS INSERT");
  // Del changes a line, or takes the insert label away.
  PageEditor tried = shown;
  LineEdit trial(k_, tried, row_, col_, n_, {});
  trial.trial_ = true;
  trial.copy_ = copy_;
  trial.pos_ = pos_;
  trial.Delete();
  if (insert_ || tried.page != shown.page) add("DEL DELETE");
  // Up and Down move the lines from here on, or take the label away.
  bool text = !IsBlank(copy_);
  for (int lineNo = n_ + 1; lineNo <= kPageLines; ++lineNo) {
    text = text || !IsBlank(ed_.page[static_cast<std::size_t>(lineNo - 1)]);
  }
  if (insert_ || text) add("UP/DOWN DELETE/ADD LINE");
  add("TAB NEXT");
  add(otherKeys_);
  return keys;
}

void LineEdit::Delete() {
  SetInsert(false);
  if (pos_ == kPastEnd) {
    Store();
    return;
  }
  const std::size_t at = static_cast<std::size_t>(pos_ - 1);
  copy_ = copy_.substr(0, at) + copy_.substr(at + 1) + ' ';
  Store();
  DrawLine(n_, Draw::kUnderscores);
  if (n_ == kPageLines) return;

  // Pull-up: words of the following lines move up as far as they fit whole,
  // down to the last line (up to 19) that is not blank.
  int last = 0;
  for (int lineNo = n_ + 1; lineNo <= kPageLines - 1; ++lineNo) {
    if (!IsBlank(Line(lineNo))) last = lineNo;
  }
  if (!PullPair(n_)) return;
  copy_ = Line(n_);
  for (int lineNo = n_ + 1; lineNo <= last - 1; ++lineNo) {
    if (!PullPair(lineNo)) break;
  }
}

// Moves the first words of line lineNo + 1 that fit into the blanks at the
// end of line lineNo behind its text. False when nothing fits.
bool LineEdit::PullPair(int lineNo) {
  std::string& line = Line(lineNo);
  std::string& next = Line(lineNo + 1);
  const std::size_t free = kWidth - static_cast<std::size_t>(kernel::TrimmedLength(line));
  if (free == 0) return false;
  // The largest position j <= free of next that holds a blank.
  const std::size_t blank = next.find_last_of(' ', free - 1);
  if (blank == std::string::npos) return false;
  const std::size_t j = blank + 1;
  line = Fit(Trimmed(line) + ' ' + next.substr(0, j));
  next = Fit(next.substr(j));
  DrawLine(lineNo, Draw::kUnderscores);
  DrawLine(lineNo + 1, Draw::kUnderscores);
  return true;
}

void LineEdit::DeleteLine() {
  for (int lineNo = n_; lineNo < kPageLines; ++lineNo) Line(lineNo) = Line(lineNo + 1);
  Line(kPageLines) = Blanks();
  for (int lineNo = n_; lineNo <= kPageLines; ++lineNo) DrawLine(lineNo, Draw::kUnderscores);
  copy_ = Line(n_);
  ShowLabel(false);
}

void LineEdit::InsertLine() {
  for (int lineNo = kPageLines; lineNo > n_; --lineNo) Line(lineNo) = Line(lineNo - 1);
  Line(n_) = Blanks();
  copy_ = Line(n_);
  for (int lineNo = n_; lineNo <= kPageLines; ++lineNo) DrawLine(lineNo, Draw::kUnderscores);
  ShowLabel(false);
}

}  // namespace

Page BlankPage() {
  Page page;
  page.fill(Blanks());
  return page;
}

std::string EditLine(kernel::Kernel& k, PageEditor& editor, int row, int col, int lineNo,
                     std::string_view otherKeys) {
  return LineEdit(k, editor, row, col, lineNo, otherKeys).Run();
}

}  // namespace notesect
