#include "platform/launcher.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/data_dir.h"
#include "platform/print_command.h"
#include "platform/programs.h"
#include "platform/terminal_console.h"

namespace platform {

namespace {

// A name as it may be shown in a message: a name that came from a data file
// can hold anything, and no control character may reach the terminal.
std::string Shown(std::string_view name, std::size_t longest = 40) {
  std::string out;
  for (char c : name.substr(0, longest)) out += Displayable(c);
  if (name.size() > longest) out += "...";
  return out;
}

// The name of the running program, for messages.
std::string ThisProgram(int argc, char** argv) {
  if (argc < 1 || argv[0] == nullptr) return "EMBERLINK II";
  return Shown(std::filesystem::path(argv[0]).filename().string());
}

// The directory of the running executable: the programs of one build live
// together, and the next program is found there and nowhere else.
bool ExecutableDir(std::filesystem::path& dir, std::string& why) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    why = "the directory of the running program is unknown (" + ec.message() + ")";
    return false;
  }
  dir = exe.parent_path();
  return true;
}

int Fail(std::string_view program, std::string_view message) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
               static_cast<int>(message.size()), message.data());
  return 1;
}

// Replaces this process by program next of the directory of the running
// executable, handing the terminal and the lock on to it. Returns only when
// it cannot: why, in plain words ("PROGRAM FIRESECT IS NOT INSTALLED"), with
// the console back in this program's hands.
std::string Start(TerminalConsole& console, DataDirLock& lock, std::string_view next) {
  const std::string program = "PROGRAM " + Shown(next);
  if (!IsProgramName(next)) return program + " IS NOT A PROGRAM OF THIS SYSTEM";
  std::filesystem::path dir;
  std::string unknown;
  if (!ExecutableDir(dir, unknown)) return program + " CANNOT BE FOUND: " + unknown;
  const std::string path = (dir / std::string(next)).string();
  if (::access(path.c_str(), X_OK) != 0) {
    return errno == ENOENT ? program + " IS NOT INSTALLED" : program + " CANNOT BE STARTED";
  }
  // The next program continues on this screen: the terminal gets the modes
  // of the shell back but stays on the program's screen, so nothing of the
  // shell shows between two programs. Data files are opened close-on-exec,
  // so none of them reaches the next program.
  console.HandOver();
  // The lock goes on to the next program with its descriptor.
  lock.HandOn();
  std::string arg0(next);
  char* const args[] = {arg0.data(), nullptr};
  ::execv(path.c_str(), args);
  const int err = errno;
  console.TakeBack();
  return err == ENOENT ? program + " IS NOT INSTALLED" : program + " CANNOT BE STARTED";
}

// Shows why a program did not start and waits for Enter.
void ShowNotStarted(Console& console, std::string_view why) {
  console.SetColor(kNormalFg, kNormalBg);
  console.Clear();
  console.Locate(24, 1, false);
  console.Print(std::string(why) + " - PRESS ENTER");
  console.ShowKeyLine("ENTER GOES ON TO THE MAIN MENU");
  while (console.ReadKey().code != kEnter) {
  }
}

// The screen of a directory that holds no data: on rows of their own, then
// Enter.
void ShowNoData(Console& console, const std::filesystem::path& dir, std::string_view missing) {
  const std::string shown = Shown(dir.string(), 78);
  const std::string lines[] = {
      "THIS DIRECTORY HOLDS NO EMBERLINK II DATA:",
      shown,
      "(" + std::string(missing) + " IS NOT THERE). NOTHING HAS BEEN CHANGED IN IT.",
      "TO MAKE A DATA DIRECTORY, RUN   kvsetup DIR",
      "AND START THE SYSTEM IN DIR.",
  };
  console.SetColor(kNormalFg, kNormalBg);
  console.Clear();
  int row = 8;
  for (const std::string& line : lines) {
    console.Locate(row, 2, false);
    console.Print(line);
    row += 2;
  }
  console.Locate(24, 1, false);
  console.Print("PRESS ENTER");
  console.ShowKeyLine("ENTER ENDS");
  while (console.ReadKey().code != kEnter) {
  }
}

}  // namespace

int Launch(ProgramFn run, int argc, char** argv) {
  const std::string self = ThisProgram(argc, argv);
  std::error_code ec;
  std::filesystem::path dataDir = std::filesystem::current_path(ec);
  if (ec) return Fail(self, "the current directory cannot be used: " + ec.message());

  // A directory that holds no data is left exactly as it is: no lock file,
  // no data file is created there.
  if (const std::string_view missing = MissingDataFile(dataDir); !missing.empty()) {
    std::string error;
    if (std::unique_ptr<TerminalConsole> console =
            TerminalConsole::Open(error, TerminalSettingsFromEnvironment())) {
      ShowNoData(*console, dataDir, missing);
      console->Close();
    }
    return Fail(self, NoDataText(dataDir, missing));
  }

  // One terminal at a time: the lock of the data directory is taken (or
  // taken over from the program before) before anything is shown or opened,
  // and a directory in use at another terminal is left untouched.
  DataDirLock lock = DataDirLock::Take(dataDir);
  if (lock.state() == DataDirLock::State::kInUse) return Fail(self, InUseText(dataDir));
  if (!lock.Held()) return Fail(self, lock.Error());

  std::string error;
  std::unique_ptr<TerminalConsole> console =
      TerminalConsole::Open(error, TerminalSettingsFromEnvironment());
  if (!console) return Fail(self, "cannot use the terminal: " + error);

  std::string next;
  try {
    Session session{*console, std::move(dataDir)};
    session.printerCommand = PrinterCommandSetting();
    // Every data file the program opened is closed when it returns: files
    // belong to the program's own objects.
    next = run(session);
  } catch (const EndedOnSizeNotice&) {
    // The user chose to end instead of making the window larger: the
    // terminal is given back as on signing off.
    console->Close();
    return 0;
  } catch (const std::exception& e) {
    console->Close();
    return Fail(self, std::string("stopped: ") + e.what());
  } catch (...) {
    console->Close();
    return Fail(self, "stopped by an unexpected error");
  }

  // A program that cannot be started is said on the screen, and the user is
  // taken back to the main menu; only when the main menu itself cannot be
  // started does the system end, with the message on the restored terminal.
  for (;;) {
    if (next == kSignOff) {
      console->Close();
      return 0;
    }
    const std::string why = Start(*console, lock, next);
    if (next == kAppMenu) {
      console->Close();
      return Fail(self, why);
    }
    ShowNotStarted(*console, why);
    next = std::string(kAppMenu);
  }
}

}  // namespace platform
