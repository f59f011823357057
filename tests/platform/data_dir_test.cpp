#include "platform/data_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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

namespace {

namespace fs = std::filesystem;
using platform::WriteStatus;

// The one rule of the folders the system writes in the data directory: a
// folder made or found is ready; a link (wherever it points, or to nothing)
// or a file in its place is refused and named, and nothing is created
// through it or below it.
TEST(MakeDataFolder, MakesFoldersAndRefusesLinksAndFilesInTheirPlace) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir, const fs::path& outside)> before;
    const char* folder;
    WriteStatus status;
    const char* refused;  // the part named, "" when made
  };
  const std::vector<Case> cases = {
      {"missing", [](const fs::path&, const fs::path&) {}, "EXPORT", WriteStatus::kWritten, ""},
      {"there", [](const fs::path& d, const fs::path&) { fs::create_directory(d / "EXPORT"); },
       "EXPORT", WriteStatus::kWritten, ""},
      {"nested, both missing", [](const fs::path&, const fs::path&) {}, "REPAIR/1",
       WriteStatus::kWritten, ""},
      {"a link to a folder elsewhere",
       [](const fs::path& d, const fs::path& o) {
         fs::create_directory_symlink(o, d / "PRINTOUT");
       },
       "PRINTOUT", WriteStatus::kLinked, "PRINTOUT"},
      {"a link to nothing",
       [](const fs::path& d, const fs::path& o) {
         fs::create_directory_symlink(o / "none", d / "BACKUP");
       },
       "BACKUP", WriteStatus::kLinked, "BACKUP"},
      {"the outer folder of two a link",
       [](const fs::path& d, const fs::path& o) { fs::create_directory_symlink(o, d / "REPAIR"); },
       "REPAIR/1", WriteStatus::kLinked, "REPAIR"},
      {"the inner folder a link",
       [](const fs::path& d, const fs::path& o) {
         fs::create_directory(d / "REPAIR");
         fs::create_directory_symlink(o, d / "REPAIR" / "1");
       },
       "REPAIR/1", WriteStatus::kLinked, "REPAIR/1"},
      {"a file in its place",
       [](const fs::path& d, const fs::path&) { std::ofstream(d / "HISTORY") << "x"; }, "HISTORY",
       WriteStatus::kNotPlainFile, "HISTORY"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    testsupport::TempDir outside;
    c.before(dir.path(), outside.path());
    std::string refused;
    const platform::WriteResult r = platform::MakeDataFolder(dir.path(), c.folder, &refused);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(refused, c.refused) << c.what;
    if (r) {
      EXPECT_EQ(platform::KindOf(dir.path(), c.folder), platform::NameKind::kFolder) << c.what;
    }
    EXPECT_TRUE(fs::is_empty(outside.path())) << c.what;
  }
  EXPECT_EQ(platform::RefusalText("PRINTOUT", platform::NameKind::kLink, true),
            "PRINTOUT IS A LINK TO ANOTHER FOLDER");
  EXPECT_EQ(platform::RefusalText("KVR04002.DAT", platform::NameKind::kOther, false),
            "KVR04002.DAT IS NOT A PLAIN FILE");
}

// A copy for the repair is made whole or not at all, and never read through
// a link.
TEST(CopyFileTo, CopiesWholeAndNeverThroughALink) {
  testsupport::TempDir dir;
  testsupport::TempDir outside;
  dir.Write("KVR04001.IDX", std::string(48, 'i'));
  ASSERT_TRUE(platform::CopyFileTo(dir.path(), "KVR04001.IDX", "REPAIR/1"));
  EXPECT_EQ(dir.Read("REPAIR/1/KVR04001.IDX"), std::string(48, 'i'));
  // A copy already there is not written over.
  EXPECT_FALSE(platform::CopyFileTo(dir.path(), "KVR04001.IDX", "REPAIR/1"));
  outside.Write("FILE.DAT", "outside");
  fs::create_symlink(outside.path() / "FILE.DAT", dir.path() / "KVR04002.DAT");
  EXPECT_FALSE(platform::CopyFileTo(dir.path(), "KVR04002.DAT", "REPAIR/1"));
  EXPECT_FALSE(fs::exists(dir.path() / "REPAIR/1/KVR04002.DAT"));
  EXPECT_FALSE(platform::CutFile(dir.path(), "KVR04002.DAT", 2));
  EXPECT_EQ(outside.Read("FILE.DAT"), "outside");
}

}  // namespace
