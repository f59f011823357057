// The platform test binary plays three parts, chosen by the name it runs
// under, the way the programs of the system are one binary per name:
//   test_platform           the tests
//   INCIDENT, APPMENU       two small programs run through platform::Launch
//                           on a real pseudo-terminal by terminal_test.cpp
//   test_platform --expect-closed=N
//                           exits 0 when descriptor N is not open: the
//                           exec'd child of random_file_test.cpp
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/launcher.h"

namespace {

using platform::Console;
using platform::Key;
using platform::Session;

std::string KeyLine(int n, const Key& k) {
  return "#" + std::to_string(n) + " " + std::to_string(k.code) + " " + std::to_string(k.scan) +
         "      ";
}

// Draws a screen with every kind of cell the system uses, then shows each key
// it reads on row 6 and acts on a few of them ("h" hides the cursor for good,
// "k" shows a key line and "K" takes it away, "g" rings the bell).
std::string Exerciser(Session& s) {
  Console& c = s.console;
  c.SetColor(7, 0);
  c.Clear();
  c.Locate(1, 1, false);
  c.Print("TERMINAL TEST");
  c.Locate(2, 29, false);
  c.SetColor(16, 7);
  c.Print("   INVALID SECURITY    ");
  c.SetColor(7, 0);
  c.Locate(3, 1, false);
  c.SetColor(0, 0);
  c.Print("SECRET");
  c.SetColor(7, 0);
  c.Locate(4, 1, false);
  c.Print(
      "A\x1b[2J\x07"
      "B\x9b"
      "C");
  c.Locate(7, 1, false);
  c.Print(s.dataDir.string());
  c.Locate(25, 71, false);
  c.Print("LAST CELL!");
  bool cursorVisible = true;
  c.Locate(10, 40, cursorVisible);
  for (int n = 1;; ++n) {
    const Key k = c.ReadKey();
    if (k.code == 'h') cursorVisible = false;
    c.Locate(6, 1, false);
    c.Print(KeyLine(n, k));
    c.Locate(10, 40, cursorVisible);
    switch (k.code) {
      case 'q': return platform::kSignOff;
      case 'n': return "APPMENU";
      case 'x': return "NOTAPROG";
      case 'e': throw std::runtime_error("boom");
      case 'k': c.ShowKeyLine("F1 LEAVE  F2 CONFIRM"); break;
      case 'K': c.ShowKeyLine(""); break;
      case 'g': c.Bell(); break;
      default: break;
    }
  }
}

// The program started by the exerciser: shows which descriptors beyond
// 0, 1 and 2 it found open, "LOCK" for the one holding the lock of the data
// directory.
std::string Second(Session& s) {
  std::string open;
  for (int fd = 3; fd < 1024; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1) continue;
    std::error_code ec;
    const std::filesystem::path target =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    open += " " + (target.filename() == "EMBERLNK.LCK" ? std::string("LOCK") : std::to_string(fd));
  }
  Console& c = s.console;
  c.Clear();
  c.Locate(1, 1, false);
  c.Print("SECOND PROGRAM");
  c.Locate(2, 1, false);
  c.Print("FDS:" + open + ".");
  c.Locate(3, 1, true);
  for (;;) {
    if (c.ReadKey().code == 'q') return platform::kSignOff;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
  if (self == "INCIDENT") return platform::Launch(Exerciser, argc, argv);
  if (self == "APPMENU") return platform::Launch(Second, argc, argv);
  constexpr std::string_view kExpectClosed = "--expect-closed=";
  if (argc == 2 && std::string_view(argv[1]).starts_with(kExpectClosed)) {
    const int fd = static_cast<int>(std::strtol(argv[1] + kExpectClosed.size(), nullptr, 10));
    return (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ? 0 : 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
