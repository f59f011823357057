#include "platform/data_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using platform::DataDirLock;
using State = platform::DataDirLock::State;

// The variable as the launcher leaves it, restored after the test.
class LockVariable {
 public:
  LockVariable() {
    if (const char* v = std::getenv(platform::kLockFdVariable)) saved_ = v;
    ::unsetenv(platform::kLockFdVariable);
  }
  ~LockVariable() {
    if (saved_.empty()) {
      ::unsetenv(platform::kLockFdVariable);
    } else {
      ::setenv(platform::kLockFdVariable, saved_.c_str(), 1);
    }
  }
  void Set(const std::string& value) { ::setenv(platform::kLockFdVariable, value.c_str(), 1); }

 private:
  std::string saved_;
};

TEST(DataDirLock, OneHolderAtATimeAndFreeWhenReleased) {
  LockVariable var;
  testsupport::TempDir dir;
  testsupport::TempDir other;
  {
    DataDirLock first = DataDirLock::Take(dir.path());
    EXPECT_EQ(first.state(), State::kHeld);
    EXPECT_TRUE(dir.Exists("EMBERLNK.LCK"));
    EXPECT_EQ(DataDirLock::Take(dir.path()).state(), State::kInUse);
    EXPECT_EQ(DataDirLock::Take(other.path()).state(), State::kHeld);  // another directory
    DataDirLock moved = std::move(first);
    EXPECT_EQ(DataDirLock::Take(dir.path()).state(), State::kInUse);
  }
  EXPECT_EQ(DataDirLock::Take(dir.path()).state(), State::kHeld);
  EXPECT_EQ(dir.Read("EMBERLNK.LCK"), "");  // a lock file, never written
}

TEST(DataDirLock, ALockFileThatCannotBeOpenedIsAFailure) {
  LockVariable var;
  testsupport::TempDir dir;
  const DataDirLock lock = DataDirLock::Take(dir.path() / "missing");
  EXPECT_EQ(lock.state(), State::kFailed);
  EXPECT_NE(lock.Error().find("EMBERLNK.LCK"), std::string::npos);
}

// The descriptor handed on through the environment is taken over, so the
// next program of the chain holds the lock it inherits; a value that names
// anything else is ignored.
TEST(DataDirLock, TheHandedOnDescriptorIsTakenOverAndNothingElse) {
  LockVariable var;
  testsupport::TempDir dir;
  testsupport::TempDir other;
  DataDirLock chain = DataDirLock::Take(dir.path());
  ASSERT_TRUE(chain.Held());
  chain.HandOn();
  {
    // The program after the exec: the same descriptor, the lock still held.
    DataDirLock next = DataDirLock::Take(dir.path());
    EXPECT_EQ(next.state(), State::kHeld);
    EXPECT_EQ(std::getenv(platform::kLockFdVariable), nullptr);
    // Another terminal meanwhile.
    EXPECT_EQ(DataDirLock::Take(dir.path()).state(), State::kInUse);
    static_cast<void>(chain);
  }
  // Values that name no lock of this directory change nothing.
  DataDirLock otherLock = DataDirLock::Take(other.path());
  otherLock.HandOn();
  const std::string otherFd = std::getenv(platform::kLockFdVariable);
  for (const std::string& value : {std::string("0"), std::string("1"), std::string("abc"),
                                   std::string("-3"), std::string("99999"), otherFd}) {
    var.Set(value);
    DataDirLock lock = DataDirLock::Take(dir.path());
    EXPECT_EQ(lock.state(), State::kHeld) << value;
    // The other directory's lock was left where it was.
    ::unsetenv(platform::kLockFdVariable);
    EXPECT_EQ(DataDirLock::Take(other.path()).state(), State::kInUse) << value;
  }
}

// A lock left by a program that was killed never blocks.
TEST(DataDirLock, DiesWithItsHolder) {
  LockVariable var;
  testsupport::TempDir dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DataDirLock lock = DataDirLock::Take(dir.path());
    const char held = lock.Held() ? 'y' : 'n';
    if (::write(ready[1], &held, 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(held, 'y');
  EXPECT_EQ(DataDirLock::Take(dir.path()).state(), State::kInUse);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(DataDirLock::Take(dir.path()).state(), State::kHeld);
}

}  // namespace
