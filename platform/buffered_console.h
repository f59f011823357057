// The drawing half of a console: everything a program draws goes into an
// 80x25 ScreenBuffer. The terminal backend shows the buffer on the terminal;
// VirtualConsole lets tests read it.
#pragma once

#include <string_view>

#include "platform/console.h"
#include "platform/screen_buffer.h"

namespace platform {

class BufferedConsole : public Console {
 public:
  void Clear() override { screen_.Clear(); }
  void Locate(int row, int col, bool cursorVisible) override {
    screen_.Locate(row, col);
    screen_.SetCursorVisible(cursorVisible);
  }
  void SetCursorVisible(bool visible) override { screen_.SetCursorVisible(visible); }
  void Print(std::string_view text) override { screen_.Print(text); }
  void PrintLine(std::string_view text) override {
    screen_.Print(text);
    screen_.NewLine();
  }
  void SetColor(int fg, int bg) override { screen_.SetColor(fg, bg); }
  void ShowStatus(std::string_view text) override {
    screen_.PutRow(kRows, text);
    Show();
  }

  const ScreenBuffer& Screen() const { return screen_; }

 protected:
  ScreenBuffer screen_;
};

}  // namespace platform
