#include "kernel/screen.h"

#include <algorithm>
#include <string>

#include "kernel/constants.h"

namespace kernel {

namespace {

constexpr int kMessageRow = 24;
constexpr int kBoxTop = 16;
constexpr int kBoxBottom = 21;
constexpr int kBoxLineWidth = 60;

// The characters F1 to F10 deliver.
constexpr std::array<int, 10> kFunctionKeyCharacters = {1, 2, 3, 4, 6, 14, 15, 17, 20, 21};

void BlankRow(Kernel& k, int row) {
  k.con.Locate(row, 1, true);
  k.con.Print(Blanks80);
}

// Eight blanks, 64 "*" and eight blanks: the top and bottom of the box.
void FrameRow(Kernel& k, int row) {
  k.con.Locate(row, 1, true);
  k.con.Print(std::string(8, ' ') + std::string(64, '*') + std::string(8, ' '));
}

// One line of the box, centred in 60 columns between the frame characters.
// A longer line is cut so that the row keeps its 80 columns.
void TextRow(Kernel& k, int row, std::string_view line) {
  line = line.substr(0, std::min<std::size_t>(line.size(), kBoxLineWidth));
  const int length = static_cast<int>(line.size());
  const int left = (kBoxLineWidth - length) / 2;
  const int right = kBoxLineWidth - length - left;
  std::string text = "        * ";
  text.append(static_cast<std::size_t>(left), ' ');
  text.append(line);
  text.append(static_cast<std::size_t>(right), ' ');
  text.append(" *        ");
  k.con.Locate(row, 1, true);
  k.con.Print(text);
}

}  // namespace

void SetFunctionKeys(Kernel& k) {
  for (std::size_t i = 0; i < kFunctionKeyCharacters.size(); ++i) {
    k.functionKeys[i] = kFunctionKeyCharacters[i];
  }
}

void Position(Kernel& k, int row, int col) { k.con.Locate(row, col, k.variant == Variant::B); }

void LoadScreen(Kernel& k, int screenNo) {
  k.con.Clear();
  k.con.ShowKeyLine("");
  k.shownTexts.clear();
  k.ntext = 0;
  k.nfields = 0;
  // A screen number outside the table is a fault of the calling program: it
  // gets an empty screen with no fields rather than a crash.
  if (screenNo < 1 || static_cast<std::size_t>(screenNo) > k.screenTable.size()) return;
  const Screen& screen = k.screenTable[static_cast<std::size_t>(screenNo) - 1];
  k.ntext = static_cast<std::int16_t>(screen.texts.size());
  k.nfields = static_cast<std::int16_t>(screen.nfields);
  k.shownTexts = screen.texts;
  k.con.Clear();
  for (const ScreenText& t : k.shownTexts) {
    PrintAt(k, t.row, t.col, t.text);
  }
}

void ShowScreenTexts(Kernel& k, int screenNo) {
  if (screenNo < 1 || static_cast<std::size_t>(screenNo) > k.screenTable.size()) return;
  for (const ScreenText& t : k.screenTable[static_cast<std::size_t>(screenNo) - 1].texts) {
    PrintAt(k, t.row, t.col, t.text);
  }
}

void PrintAt(Kernel& k, int row, int col, std::string_view text) {
  Position(k, row, col);
  k.con.Print(text);
}

void ShowKeyLine(Kernel& k, std::string_view keys) { k.con.ShowKeyLine(FitKeyLine(keys)); }

std::string FitKeyLine(std::string_view keys) {
  if (keys.size() <= static_cast<std::size_t>(platform::kCols)) return std::string(keys);
  const auto namesKey = [](std::string_view word) {
    return word == "BACKSPACE" ||
           (word.size() >= 2 && word[0] == 'F' &&
            word.substr(1).find_first_not_of("0123456789") == std::string_view::npos);
  };
  std::string fitted;
  std::size_t at = 0;
  while (at < keys.size()) {
    std::size_t end = keys.find("  ", at);
    if (end == std::string_view::npos) end = keys.size();
    std::string_view part = keys.substr(at, end - at);
    const std::size_t first = part.find(' ');
    if (first != std::string_view::npos && namesKey(part.substr(0, first))) {
      part = part.substr(0, part.find(' ', first + 1));
    }
    if (!part.empty()) {
      if (!fitted.empty()) fitted += "  ";
      fitted += part;
    }
    at = keys.find_first_not_of(' ', end);
    if (at == std::string_view::npos) break;
  }
  return fitted;
}

void ShowMessage(Kernel& k, std::string_view msg) { PrintAt(k, kMessageRow, 1, msg); }

void ShowMessageBox(Kernel& k, std::string_view line1, std::string_view line2) {
  // The box says why an entry is refused and asked again.
  k.con.Bell();
  BlankRow(k, kBoxTop);
  FrameRow(k, kBoxTop + 1);
  TextRow(k, kBoxTop + 2, line1);
  TextRow(k, kBoxTop + 3, line2);
  FrameRow(k, kBoxTop + 4);
  BlankRow(k, kBoxBottom);
}

void ClearMessageBox(Kernel& k) {
  for (int row = kBoxTop; row <= kBoxBottom; ++row) BlankRow(k, row);
}

}  // namespace kernel
