#include "platform/launcher.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/printer.h"
#include "platform/data_dir.h"
#include "platform/terminal_console.h"

namespace platform {

namespace {

// A name as it may be shown in a message: a name that came from a data file
// can hold anything, and no control character may reach the terminal.
std::string Shown(std::string_view name) {
  constexpr std::size_t kLongest = 40;
  std::string out;
  for (char c : name.substr(0, kLongest)) out += Displayable(c);
  if (name.size() > kLongest) out += "...";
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

std::string CannotStart(std::string_view next, std::string_view why) {
  return "program " + Shown(next) + " cannot be started: " + std::string(why);
}

}  // namespace

int Launch(ProgramFn run, int argc, char** argv) {
  const std::string self = ThisProgram(argc, argv);
  std::error_code ec;
  std::filesystem::path dataDir = std::filesystem::current_path(ec);
  if (ec) return Fail(self, "the current directory cannot be used: " + ec.message());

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

  if (next == kSignOff) {
    console->Close();
    return 0;
  }
  if (!IsProgramName(next)) {
    console->Close();
    return Fail(self, CannotStart(next, "it is not a program of this system"));
  }
  std::filesystem::path dir;
  std::string why;
  if (!ExecutableDir(dir, why)) {
    console->Close();
    return Fail(self, CannotStart(next, why));
  }
  const std::string path = (dir / next).string();

  // The next program continues on this screen: the terminal gets the modes
  // of the shell back but stays on the program's screen, so nothing of the
  // shell shows between two programs. Data files are opened close-on-exec,
  // so none of them reaches the next program.
  console->HandOver();
  // The lock goes on to the next program with its descriptor.
  lock.HandOn();
  std::string arg0 = next;
  char* const args[] = {arg0.data(), nullptr};
  ::execv(path.c_str(), args);
  const int err = errno;
  console->Close();
  return Fail(self, CannotStart(next, std::string(std::strerror(err)) + " (" + path + ")"));
}

}  // namespace platform
