#include "platform/random_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/write_faults.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::RandomFile;
using testsupport::TempDir;

TEST(RandomFileTest, OpenCreatesAMissingFileEmpty) {
  TempDir dir;
  RandomFile f;
  ASSERT_TRUE(f.Open(dir.path(), "EOD04.DAT", 75));
  EXPECT_TRUE(dir.Exists("EOD04.DAT"));
  EXPECT_EQ(f.Count(), 0);
  EXPECT_EQ(dir.Read("EOD04.DAT"), "");
  std::string out = "untouched";
  EXPECT_EQ(f.Read(1, out), -1);
}

TEST(RandomFileTest, OpenForReadingNeitherCreatesNorWrites) {
  TempDir dir;
  RandomFile f;
  EXPECT_FALSE(f.OpenForReading(dir.path(), "KVR04001.DAT", 5));
  EXPECT_FALSE(dir.Exists("KVR04001.DAT"));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_FALSE(f.OpenForReading(dir.path(), "../KVR04001.DAT", 5));

  dir.Write("KVR04001.DAT", "AAAAABBBBB");
  ASSERT_TRUE(f.OpenForReading(dir.path(), "KVR04001.DAT", 5));
  EXPECT_EQ(f.Count(), 2);
  std::string out;
  EXPECT_EQ(f.Read(2, out), 0);
  EXPECT_EQ(out, "BBBBB");
  // Even where the user may write the file (root may write any file), the
  // file opened for reading takes no write.
  EXPECT_FALSE(f.Write(1, "XXXXX"));
  EXPECT_FALSE(f.Write(3, "CCCCC"));
  EXPECT_FALSE(f.Truncate());
  EXPECT_EQ(dir.Read("KVR04001.DAT"), "AAAAABBBBB");
}

TEST(RandomFileTest, WritesAndReadsRecordsByNumber) {
  TempDir dir;
  RandomFile f;
  ASSERT_TRUE(f.Open(dir.path(), "T.DAT", 6));
  ASSERT_TRUE(f.Write(1, "ABCDEF"));
  ASSERT_TRUE(f.Write(2, "XY"));         // padded with blanks
  ASSERT_TRUE(f.Write(3, "123456789"));  // cut to the record length
  ASSERT_TRUE(f.Write(f.Count() + 1, std::string("\0\x01\xff\x80 z", 6)));  // appends
  EXPECT_EQ(f.Count(), 4);
  EXPECT_EQ(dir.Read("T.DAT"), std::string("ABCDEFXY    123456\0\x01\xff\x80 z", 24));

  ASSERT_TRUE(f.Write(2, "QRSTUV"));  // overwrites in place
  std::string out;
  EXPECT_EQ(f.Read(2, out), 0);
  EXPECT_EQ(out, "QRSTUV");
  EXPECT_EQ(f.Read(4, out), 0);
  EXPECT_EQ(out, std::string("\0\x01\xff\x80 z", 6));
  EXPECT_EQ(f.Count(), 4);
}

TEST(RandomFileTest, RecordsOutsideTheFileReadAsMissing) {
  TempDir dir;
  // Two whole records and a short third one, as a damaged file may hold.
  dir.Write("T.DAT", "AAAAAAAAAABBBBBBBBBBCCCCC");
  RandomFile f;
  ASSERT_TRUE(f.Open(dir.path(), "T.DAT", 10));
  EXPECT_EQ(f.Count(), 2);
  std::string out;
  for (long n : {0L, -1L, 3L, 4L, 1000000L}) {
    EXPECT_EQ(f.Read(n, out), -1) << "record " << n;
  }
  EXPECT_EQ(f.Read(2, out), 0);
  EXPECT_EQ(out, "BBBBBBBBBB");
  EXPECT_FALSE(f.Write(0, "X"));

  // Writing record Count() + 1 replaces the short remainder with a whole
  // record.
  ASSERT_TRUE(f.Write(3, "CCCCCCCCCC"));
  EXPECT_EQ(f.Count(), 3);
  EXPECT_EQ(dir.Read("T.DAT"), "AAAAAAAAAABBBBBBBBBBCCCCCCCCCC");
}

TEST(RandomFileTest, TruncateEmptiesAndMoveKeepsTheFileOpen) {
  TempDir dir;
  RandomFile f;
  ASSERT_TRUE(f.Open(dir.path(), "T.DAT", 4));
  ASSERT_TRUE(f.Write(1, "ABCD"));
  RandomFile g(std::move(f));
  // A moved-from RandomFile is closed, as its move constructor promises.
  EXPECT_FALSE(f.IsOpen());  // NOLINT(bugprone-use-after-move)
  ASSERT_TRUE(g.IsOpen());
  EXPECT_EQ(g.Name(), "T.DAT");
  EXPECT_EQ(g.RecordLength(), 4);
  EXPECT_EQ(g.Count(), 1);
  ASSERT_TRUE(g.Truncate());
  EXPECT_EQ(g.Count(), 0);
  EXPECT_EQ(dir.Read("T.DAT"), "");
  g.Close();
  EXPECT_FALSE(g.IsOpen());
  std::string out;
  EXPECT_EQ(g.Read(1, out), -1);
  EXPECT_FALSE(g.Write(1, "ABCD"));
}

// A file forced behind its writes (the sort's result) keeps every byte
// written, moves with its forcing, and ends it at Sync or Close; the thread
// that forces never counts as a write of the session's file system.
TEST(RandomFileTest, ForcingBehindTheWritesKeepsTheFileAndCountsNoWrite) {
  TempDir dir;
  platform::WriteFaults faults;
  constexpr int kLength = 16;
  constexpr long kBlockRecords = 32768;  // 512 KB: four blocks to a piece forced
  constexpr int kBlocks = 11;
  auto block = [](int b) {
    std::string bytes;
    for (long r = 0; r < kBlockRecords; ++r) {
      std::string record = std::to_string(b * kBlockRecords + r);
      record.resize(kLength, ' ');
      bytes += record;
    }
    return bytes;
  };

  RandomFile first;
  ASSERT_TRUE(first.Create(dir.path(), "SORT.WRK", kLength, &faults));
  first.ForceWhileWriting();
  std::string expected;
  for (int b = 0; b < 6; ++b) {
    ASSERT_TRUE(first.WriteRecords(b * kBlockRecords + 1, block(b)));
    expected += block(b);
  }
  RandomFile moved(std::move(first));
  for (int b = 6; b < kBlocks; ++b) {
    ASSERT_TRUE(moved.WriteRecords(b * kBlockRecords + 1, block(b)));
    expected += block(b);
  }
  ASSERT_TRUE(moved.Sync());
  EXPECT_EQ(faults.Writes(), kBlocks + 1);  // the writes and the one Sync
  moved.Close();
  EXPECT_EQ(dir.Read("SORT.WRK"), expected);

  // Closed, or stopped and written on, while the forcing may be under way.
  RandomFile closed;
  ASSERT_TRUE(closed.Create(dir.path(), "WSORT.$$$", kLength));
  closed.ForceWhileWriting();
  for (int b = 0; b < kBlocks; ++b) {
    ASSERT_TRUE(closed.WriteRecords(b * kBlockRecords + 1, block(b)));
    if (b == 5) closed.StopForcing();
  }
  ASSERT_TRUE(closed.Sync());
  closed.ForceWhileWriting();
  ASSERT_TRUE(closed.WriteRecords(kBlocks * kBlockRecords + 1,
                                  block(0) + block(1) + block(2) + block(3) + block(4)));
  closed.Close();
  EXPECT_EQ(dir.Read("WSORT.$$$").size(),
            static_cast<std::size_t>((kBlocks + 5) * kBlockRecords * kLength));
}

TEST(RandomFileTest, RenameReplacesTheTargetAndDeleteToleratesAMissingFile) {
  TempDir dir;
  dir.Write("SORT.WRK", "sorted");
  dir.Write("KVR04001.IDX", "old index");
  ASSERT_TRUE(platform::RenameFile(dir.path(), "SORT.WRK", "KVR04001.IDX"));
  EXPECT_EQ(dir.Read("KVR04001.IDX"), "sorted");
  EXPECT_FALSE(dir.Exists("SORT.WRK"));

  // Renaming a file that is not there leaves the target alone.
  EXPECT_FALSE(platform::RenameFile(dir.path(), "SORT.WRK", "KVR04001.IDX"));
  EXPECT_EQ(dir.Read("KVR04001.IDX"), "sorted");

  EXPECT_TRUE(platform::FileExists(dir.path(), "KVR04001.IDX"));
  EXPECT_TRUE(platform::DeleteFile(dir.path(), "KVR04001.IDX"));
  EXPECT_FALSE(platform::FileExists(dir.path(), "KVR04001.IDX"));
  EXPECT_TRUE(platform::DeleteFile(dir.path(), "KVR04001.IDX"));
}

TEST(RandomFileTest, NamesNeverLeaveTheDataDirectory) {
  TempDir root;
  const fs::path data = root.path() / "data";
  fs::create_directory(data);
  root.Write("victim", "keep");
  root.Write("data/KVSORTK.DAT", "ticket");

  for (const char* name : {"../victim", "a/b", "/etc/passwd", "", ".", ".."}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(platform::IsPlainFileName(name));
    RandomFile f;
    EXPECT_FALSE(f.Open(data, name, 10));
    EXPECT_FALSE(platform::FileExists(data, name));
    EXPECT_FALSE(platform::DeleteFile(data, name));
    EXPECT_FALSE(platform::RenameFile(data, "KVSORTK.DAT", name));
    EXPECT_FALSE(platform::RenameFile(data, name, "KVSORTK.DAT"));
  }
  EXPECT_FALSE(platform::IsPlainFileName(std::string("A\0B", 3)));
  EXPECT_EQ(root.Read("victim"), "keep");
  EXPECT_EQ(root.Read("data/KVSORTK.DAT"), "ticket");
  EXPECT_FALSE(fs::exists(root.path() / "a"));
  for (const char* name : {"KVR04001.DAT", "WSORT.$$$", "..X", "a b"}) {
    EXPECT_TRUE(platform::IsPlainFileName(name)) << name;
  }
}

// A name of the data directory that is a symbolic link is never opened, so
// nothing is read or written through it, wherever it points (a file
// outside, a file not there yet, another data file); the data directory
// itself may be reached through a link. Create makes only new files.
TEST(RandomFileTest, LinksInTheDataDirectoryAreNeverFollowed) {
  TempDir root;
  const fs::path data = root.path() / "data";
  fs::create_directory(data);
  root.Write("outside", "keep");
  root.Write("data/KVR04001.DAT", "incidents.");
  fs::create_symlink(root.path() / "outside", data / "INCSTAT.DAT");
  fs::create_symlink(root.path() / "not-there", data / "WSORT.$$$");
  fs::create_symlink("KVR04001.DAT", data / "KVR04001.IDX");

  for (const char* name : {"INCSTAT.DAT", "WSORT.$$$", "KVR04001.IDX"}) {
    SCOPED_TRACE(name);
    RandomFile f;
    const platform::WriteResult opened = f.Open(data, name, 5);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(opened.Linked());
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(f.Create(data, name, 5));
    EXPECT_FALSE(f.IsOpen());
  }
  EXPECT_EQ(root.Read("outside"), "keep");
  EXPECT_FALSE(fs::exists(root.path() / "not-there"));
  EXPECT_EQ(root.Read("data/KVR04001.DAT"), "incidents.");
  // Deleting a link removes the link only.
  EXPECT_TRUE(platform::DeleteFile(data, "INCSTAT.DAT"));
  EXPECT_EQ(root.Read("outside"), "keep");

  // Create: a new file, never one that is there.
  RandomFile f;
  EXPECT_FALSE(f.Create(data, "KVR04001.DAT", 5));
  EXPECT_EQ(root.Read("data/KVR04001.DAT"), "incidents.");
  ASSERT_TRUE(f.Create(data, "SORT.WRK", 5));
  ASSERT_TRUE(f.Write(1, "ABCDE"));
  EXPECT_EQ(root.Read("data/SORT.WRK"), "ABCDE");

  // The data directory through a link works as the directory itself.
  const fs::path via = root.path() / "via";
  fs::create_directory_symlink(data, via);
  RandomFile through;
  ASSERT_TRUE(through.Open(via, "KVR04001.DAT", 5));
  std::string out;
  EXPECT_EQ(through.Read(2, out), 0);
  EXPECT_EQ(out, "ents.");
  ASSERT_TRUE(through.Write(3, "MORE."));
  EXPECT_EQ(root.Read("data/KVR04001.DAT"), "incidents.MORE.");
}

std::set<int> OpenDescriptors() {
  std::set<int> fds;
  DIR* d = ::opendir("/proc/self/fd");
  const int own = ::dirfd(d);
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    const int fd = std::stoi(e->d_name);
    if (fd != own) fds.insert(fd);
  }
  ::closedir(d);
  return fds;
}

// A data file left open by mistake when a program starts the next one still
// does not reach it: the test binary runs itself again with the descriptor's
// number and reports whether that descriptor is open there.
TEST(RandomFileTest, NoDataFileReachesAnExecutedProgram) {
  TempDir dir;
  const std::set<int> before = OpenDescriptors();
  RandomFile f;
  ASSERT_TRUE(f.Open(dir.path(), "KVR04001.DAT", 450));
  std::set<int> added;
  for (int fd : OpenDescriptors()) {
    if (!before.count(fd)) added.insert(fd);
  }
  ASSERT_EQ(added.size(), 1u);
  const int fd = *added.begin();
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);

  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string arg = "--expect-closed=" + std::to_string(fd);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::execl(self.c_str(), self.c_str(), arg.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "descriptor " << fd << " was open in the new program";
}

}  // namespace

namespace {

// The write-fault double of a session's file system: chosen files refuse
// every write, cut and sync with the chosen status, reads go on, and files
// opened without the faults are not touched.
TEST(WriteFaults, ChosenFilesRefuseWritesUntilMended) {
  TempDir dir;
  platform::WriteFaults faults;
  RandomFile data;
  RandomFile other;
  RandomFile unfaulted;
  ASSERT_TRUE(data.Open(dir.path(), "KVR04001.DAT", 4, &faults));
  ASSERT_TRUE(other.Open(dir.path(), "KVR04001.IDX", 4, &faults));
  ASSERT_TRUE(data.Write(1, "AAAA"));
  for (platform::WriteStatus how :
       {platform::WriteStatus::kDiskFull, platform::WriteStatus::kFailed}) {
    faults.Fail("KVR04001.DAT", how);
    ASSERT_TRUE(unfaulted.Open(dir.path(), "KVR04001.DAT", 4));
    for (const platform::WriteResult r :
         {data.Write(2, "BBBB"), data.WriteRecords(1, "CCCC"), data.Truncate(), data.Sync()}) {
      EXPECT_EQ(r.status, how);
    }
    EXPECT_EQ(data.Write(1, "DDDD").DiskFull(), how == platform::WriteStatus::kDiskFull);
    EXPECT_EQ(dir.Read("KVR04001.DAT"), "AAAA");
    std::string out;
    EXPECT_EQ(data.Read(1, out), 0);
    EXPECT_TRUE(other.Write(1, "IIII"));
    EXPECT_TRUE(unfaulted.Write(2, "UUUU"));  // no faults: writes land
    ASSERT_TRUE(unfaulted.Truncate());
    ASSERT_TRUE(unfaulted.Write(1, "AAAA"));
    faults.Mend("KVR04001.DAT");
    EXPECT_TRUE(data.Write(2, "EEEE"));
    EXPECT_EQ(dir.Read("KVR04001.DAT"), "AAAAEEEE");
    ASSERT_TRUE(data.Truncate());
    ASSERT_TRUE(data.Write(1, "AAAA"));
  }
}

}  // namespace

namespace {

// Only regular files are data files: a pipe (which a plain open for reading
// would wait on), a folder or a link under a data file's name is neither
// opened nor waited on, for reading or writing, and says what it is.
TEST(RandomFileTest, OnlyARegularFileIsOpened) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    platform::WriteStatus status;
  };
  const std::vector<Case> cases = {
      {"a pipe", [](const auto& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
       platform::WriteStatus::kNotPlainFile},
      {"a folder", [](const auto& at) { std::filesystem::create_directory(at); },
       platform::WriteStatus::kNotPlainFile},
      {"a link", [](const auto& at) { std::filesystem::create_symlink("/dev/null", at); },
       platform::WriteStatus::kLinked},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    c.make(dir.path() / "KVR04002.DAT");
    platform::RandomFile f;
    EXPECT_EQ(f.Open(dir.path(), "KVR04002.DAT", 110).status, c.status) << c.what;
    EXPECT_FALSE(f.IsOpen()) << c.what;
    EXPECT_EQ(f.OpenForReading(dir.path(), "KVR04002.DAT", 110).status, c.status) << c.what;
    EXPECT_FALSE(f.IsOpen()) << c.what;
  }
}

}  // namespace
