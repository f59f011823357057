// The drawing half of a console: everything a program draws goes into an
// 80x25 ScreenBuffer. The terminal backend shows the buffer on the terminal;
// VirtualConsole lets tests read it.
#pragma once

#include <string>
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
  // Kept as at most 80 displayable characters.
  void ShowKeyLine(std::string_view text) override {
    keyLine_.clear();
    for (char c : text.substr(0, kCols)) keyLine_ += Displayable(c);
  }
  void Bell() override { ++bells_; }
  // Kept as at most 80 displayable characters.
  void ShowStatus(std::string_view text) override {
    status_.clear();
    for (char c : text.substr(0, kCols)) status_ += Displayable(c);
    Show();
  }

  const ScreenBuffer& Screen() const { return screen_; }
  // The key line last shown ("" for none) and how often the bell rang.
  const std::string& KeyLine() const { return keyLine_; }
  int Bells() const { return bells_; }
  // The progress line shown on row 25 ("" for none).
  const std::string& Status() const { return status_; }

 protected:
  ScreenBuffer screen_;
  std::string keyLine_;
  std::string status_;
  int bells_ = 0;
};

}  // namespace platform
