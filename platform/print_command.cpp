#include "platform/print_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <utility>

namespace platform {

// --- the print command ----------------------------------------------------------

std::string PrinterCommandSetting() {
  const char* value = std::getenv(std::string(kPrinterSetting).c_str());
  return value == nullptr ? std::string() : std::string(value);
}

std::vector<std::string> CommandWords(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  for (char c : command) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::exchange(word, std::string()));
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

namespace {

int Retried(const std::function<int()>& call) {
  int r = -1;
  do {
    r = call();
  } while (r < 0 && errno == EINTR);
  return r;
}

// The program a command word names: a word with "/" as it stands, another
// word the first executable of that name in the directories of PATH.
std::string FindProgram(const std::string& word) {
  if (word.find('/') != std::string::npos) {
    return ::access(word.c_str(), X_OK) == 0 ? word : std::string();
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path == nullptr ? "/usr/local/bin:/usr/bin:/bin" : path;
  while (true) {
    const std::size_t colon = dirs.find(':');
    // The directory (an empty one is the current directory), "/", the name.
    std::string candidate(dirs.substr(0, colon));
    if (candidate.empty()) candidate = ".";
    candidate += '/';
    candidate += word;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) return std::string();
    dirs.remove_prefix(colon + 1);
  }
}

long MonotonicMillis() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

CommandResult RunPrintCommand(const std::vector<std::string>& command,
                              const std::filesystem::path& file, int timeoutSeconds) {
  CommandResult result;
  if (command.empty()) return result;
  result.program = command.front();
  result.outcome = CommandResult::Outcome::kNotFound;
  const std::string exe = FindProgram(command.front());
  if (exe.empty()) return result;

  // Everything the child needs is made before the fork.
  std::vector<std::string> args = command;
  args.push_back(file.string());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int input = Retried([&] { return ::open(file.c_str(), O_RDONLY | O_CLOEXEC); });
  int discard = Retried([] { return ::open("/dev/null", O_WRONLY | O_CLOEXEC); });
  int errors[2] = {-1, -1};
  int execFailed[2] = {-1, -1};
  if (input < 0 || discard < 0 || ::pipe2(errors, O_CLOEXEC) != 0 ||
      ::pipe2(execFailed, O_CLOEXEC) != 0) {
    CloseFd(input);
    CloseFd(discard);
    for (int& fd : errors) CloseFd(fd);
    for (int& fd : execFailed) CloseFd(fd);
    return result;
  }

  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child: its own process group, so that a command that hangs is
    // stopped with what it started; the file on standard input, nothing of
    // it on the terminal.
    ::setpgid(0, 0);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &dfl, nullptr);
    ::dup2(input, 0);
    ::dup2(discard, 1);
    ::dup2(errors[1], 2);
    ::execv(exe.c_str(), argv.data());
    const int err = errno;
    [[maybe_unused]] ssize_t n = ::write(execFailed[1], &err, sizeof err);
    ::_exit(127);
  }
  CloseFd(input);
  CloseFd(discard);
  CloseFd(errors[1]);
  CloseFd(execFailed[1]);
  if (pid < 0) {
    CloseFd(errors[0]);
    CloseFd(execFailed[0]);
    return result;
  }

  int err = 0;
  const ssize_t got =
      Retried([&] { return static_cast<int>(::read(execFailed[0], &err, sizeof err)); });
  CloseFd(execFailed[0]);
  if (got == static_cast<ssize_t>(sizeof err)) {
    CloseFd(errors[0]);
    Retried([&] { return static_cast<int>(::waitpid(pid, nullptr, 0)); });
    return result;
  }

  // Its messages are read (so that it never waits on a full pipe) and
  // dropped while it runs. The wait ends when the command itself ends, or
  // when the time is up: a process it started in the background that still
  // holds its messages open does not hold the print screen.
  const long deadline = MonotonicMillis() + static_cast<long>(timeoutSeconds) * 1000;
  std::array<char, 4096> sink{};
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      CloseFd(errors[0]);
      result.outcome = CommandResult::Outcome::kFailed;
      result.status = -1;
      return result;
    }
    const long left = deadline - MonotonicMillis();
    if (left <= 0) {
      CloseFd(errors[0]);
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      Retried([&] { return static_cast<int>(::waitpid(pid, nullptr, 0)); });
      result.outcome = CommandResult::Outcome::kTimedOut;
      return result;
    }
    if (errors[0] < 0) {
      const timespec pause{0, 10'000'000};
      ::nanosleep(&pause, nullptr);
      continue;
    }
    pollfd p{errors[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min(left, 10L)));
    if (ready <= 0) continue;
    const ssize_t n = ::read(errors[0], sink.data(), sink.size());
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) CloseFd(errors[0]);
  }
  CloseFd(errors[0]);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    result.outcome = CommandResult::Outcome::kDone;
  } else {
    result.outcome = CommandResult::Outcome::kFailed;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return result;
}

}  // namespace platform
