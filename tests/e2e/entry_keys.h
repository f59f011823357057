// The keys as the terminal of the end-to-end tests sends them, and the step
// into incident entry that several of the tests take.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/e2e/pty_screen.h"

namespace e2e {

namespace keys {
inline constexpr const char* kF1 = "\x1bOP";
inline constexpr const char* kF2 = "\x1bOQ";
inline constexpr const char* kF3 = "\x1bOR";
inline constexpr const char* kF5 = "\x1b[15~";
inline constexpr const char* kF6 = "\x1b[17~";
inline constexpr const char* kEnter = "\r";
inline constexpr const char* kTab = "\t";
inline constexpr const char* kBackspace = "\x7f";
inline constexpr const char* kIns = "\x1b[2~";
inline constexpr const char* kDel = "\x1b[3~";
inline constexpr const char* kUp = "\x1bOA";
inline constexpr const char* kDown = "\x1bOB";
inline constexpr const char* kRight = "\x1bOC";
inline constexpr const char* kPageDown = "\x1b[6~";

// Enter n times.
inline std::string Enters(int n) { return std::string(static_cast<std::size_t>(n), '\r'); }
}  // namespace keys

// From the main menu into the function menu of incident entry (application
// 1, no access code).
inline ::testing::AssertionResult EnterIncidentEntry(PtyScreen& pty) {
  auto r = pty.WaitFor(3, 30, "ENTER APPLICATION NO _");
  if (!r) return r;
  pty.Send("1");
  if (!(r = pty.WaitFor(1, 2, "KVS04007"))) return r;
  return pty.WaitForCursor(15, 30);
}

}  // namespace e2e
