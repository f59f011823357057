/*
 * Words the messages of a form and takes the operator's answers to them. Warn draws a six-row
 * block, waits, then blanks the same cells; what stood there before is not restored. The waits
 * read a hidden one-character field and judge both the typed text and the k.ExitCode left after
 * InputHidden.
 */
#include "kernel/form.h"

#include "platform/codec.h"

namespace kernel {

std::string_view NotSavedText(platform::WriteResult failed) {
  if (failed.Linked()) return kNotSavedLinked;
  return failed.DiskFull() ? kNotSavedDiskFull : kNotSavedCannotWrite;
}

std::string CannotWriteText(std::string_view file, platform::WriteResult failed) {
  if (failed.Linked()) return std::string(file) + " IS A LINK TO ANOTHER FILE - NOT WRITTEN";
  return std::string(file) + " CANNOT BE WRITTEN" +
         (failed.DiskFull() ? " - THE DISK IS FULL" : "");
}

// Only a character followed by Enter asks again; an exit code other than Enter also ends the wait.
void WaitForEnter(Kernel& k, int row, int col) {
  for (;;) {
    int width = 1;
    const std::string typed = InputHidden(k, row, col, width, "");
    if (k.ExitCode != kExitEnter || typed.empty()) return;
  }
}

namespace {

constexpr int kLineCol = 11;
constexpr int kLineWidth = 62;
constexpr int kPressCol = 16;
constexpr int kPressWidth = 57;

}  // namespace

// With firstRow 10 the texts stand in rows 10, 11, 13 and 15. Both widths end at column 72 (11 +
// 62 - 1 and 16 + 57 - 1).
void ShowWarning(Kernel& k, int firstRow, const Warning& w) {
  PrintAt(k, firstRow, kLineCol, platform::codec::PadText(w.line1, kLineWidth));
  PrintAt(k, firstRow + 1, kLineCol, platform::codec::PadText(w.line2, kLineWidth));
  PrintAt(k, firstRow + 2, kLineCol, std::string(kLineWidth, ' '));
  PrintAt(k, firstRow + 3, kPressCol, platform::codec::PadText(w.f5Line, kPressWidth));
  PrintAt(k, firstRow + 4, kLineCol, std::string(kLineWidth, ' '));
  PrintAt(k, firstRow + 5, kPressCol, platform::codec::PadText(kPressEnterToContinue, kPressWidth));
}

// F5 counts even after a typed character, Enter only on an empty field; other exits ask again.
bool AnswerF5OrEnter(Kernel& k) {
  // The key line of the screen underneath does not apply while the warning
  // waits for its answer.
  k.con.ShowKeyLine("ENTER CONTINUES  F5 GOES BACK");
  for (;;) {
    int width = 1;
    const std::string typed = InputHidden(k, 23, 1, width, "");
    if (k.ExitCode == kExitF5) return false;
    if (k.ExitCode == kExitEnter && typed.empty()) return true;
  }
}

void ClearWarning(Kernel& k, int firstRow) {
  for (int row : {0, 1, 2, 4}) PrintAt(k, firstRow + row, kLineCol, std::string(kLineWidth, ' '));
  for (int row : {3, 5}) PrintAt(k, firstRow + row, kPressCol, std::string(kPressWidth, ' '));
}

bool Warn(Kernel& k, int firstRow, const Warning& w) {
  ShowWarning(k, firstRow, w);
  const bool go = AnswerF5OrEnter(k);
  ClearWarning(k, firstRow);
  return go;
}

// With letters "YN", a typed "y" gives true, while "Y" and "x" give false.
bool LowerCaseOf(std::string_view typed, std::string_view letters) {
  if (typed.size() != 1 || typed[0] < 'a' || typed[0] > 'z') return false;
  return letters.find(static_cast<char>(typed[0] - 'a' + 'A')) != std::string_view::npos;
}

void RefuseLetter(Kernel& k, std::string_view typed, std::string_view letters) {
  k.con.Bell();
  if (LowerCaseOf(typed, letters)) k.con.ShowKeyLine(kCapitalsOnly);
}

std::string EnterAgain(std::string_view value) {
  return "ENTER = " + std::string(value) + " AGAIN";
}

// A kept value of 0 means there is none to offer. With limits 1 to 9, kept 3 adds "ENTER = 3
// AGAIN", while 12 leaves the keys alone.
std::string KeysAndEnterAgain(std::string_view keys, long kept, long min, long max) {
  std::string line(keys);
  if (kept != 0 && kept >= min && kept <= max) {
    if (!line.empty()) line += "  ";
    line += EnterAgain(std::to_string(kept));
  }
  return line;
}

}  // namespace kernel
