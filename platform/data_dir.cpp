#include "platform/data_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/random_file.h"

namespace platform {

long long FileBytes(const std::filesystem::path& dir, std::string_view name) {
  if (!IsPlainFileName(name)) return -1;
  struct stat st {};
  if (::lstat((dir / std::string(name)).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

namespace {

// Opens a regular file, never through a link and never waiting on a pipe;
// -1 otherwise.
int OpenPlain(const std::filesystem::path& path, int flags) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Copies from into to, both open, and forces to to the disk.
bool CopyBytes(int from, int to) {
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(got)) {
      const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got) - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += static_cast<std::size_t>(put);
    }
  }
  return ::fsync(to) == 0;
}

}  // namespace

bool CopyFileTo(const std::filesystem::path& dir, std::string_view name, std::string_view folder) {
  if (!IsPlainFileName(name) || !MakeDataFolder(dir, folder)) return false;
  const int from = OpenPlain(dir / std::string(name), O_RDONLY);
  if (from < 0) return false;
  const std::filesystem::path target = dir / std::string(folder) / std::string(name);
  int to = -1;
  do {
    to = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  } while (to < 0 && errno == EINTR);
  bool copied = to >= 0 && CopyBytes(from, to);
  ::close(from);
  if (to >= 0) copied = ::close(to) == 0 && copied;
  // A copy that is not whole is no copy: it goes, and the caller leaves the
  // file it was to keep as it is.
  if (!copied && to >= 0) ::unlink(target.c_str());
  return copied;
}

bool CutFile(const std::filesystem::path& dir, std::string_view name, long long bytes) {
  if (!IsPlainFileName(name) || bytes < 0) return false;
  const int fd = OpenPlain(dir / std::string(name), O_WRONLY);
  if (fd < 0) return false;
  const bool cut = ::ftruncate(fd, static_cast<off_t>(bytes)) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  return cut;
}

NameKind KindOf(const std::filesystem::path& dir, std::string_view name) {
  struct stat st {};
  if (name.empty() || ::lstat((dir / std::string(name)).c_str(), &st) != 0) {
    return NameKind::kMissing;
  }
  if (S_ISLNK(st.st_mode)) return NameKind::kLink;
  if (S_ISREG(st.st_mode)) return NameKind::kPlainFile;
  if (S_ISDIR(st.st_mode)) return NameKind::kFolder;
  return NameKind::kOther;
}

WriteResult MakeDataFolder(const std::filesystem::path& dir, std::string_view folder,
                           std::string* refused) {
  std::string sofar;
  std::size_t start = 0;
  while (start <= folder.size()) {
    std::size_t end = folder.find('/', start);
    if (end == std::string_view::npos) end = folder.size();
    const std::string_view part = folder.substr(start, end - start);
    if (!IsPlainFileName(part)) return WriteResult::Failed();
    sofar += (sofar.empty() ? "" : "/") + std::string(part);
    const std::filesystem::path path = dir / sofar;
    // mkdir never follows a link in the last part: a link there, even one
    // to nothing, fails with EEXIST and is then looked at.
    if (::mkdir(path.c_str(), 0755) != 0) {
      if (errno != EEXIST) return WriteResult::FromErrno(errno);
      const NameKind kind = KindOf(dir, sofar);
      if (kind != NameKind::kFolder) {
        if (refused != nullptr) *refused = sofar;
        return {kind == NameKind::kLink ? WriteStatus::kLinked : WriteStatus::kNotPlainFile};
      }
    }
    start = end + 1;
  }
  return WriteResult::Written();
}

std::string RefusalText(std::string_view name, NameKind kind, bool folder) {
  std::string shown(name);
  for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  switch (kind) {
    case NameKind::kLink:
      return shown + (folder ? " IS A LINK TO ANOTHER FOLDER" : " IS A LINK TO ANOTHER FILE");
    case NameKind::kMissing:
    case NameKind::kPlainFile:
    case NameKind::kFolder:
    case NameKind::kOther: break;
  }
  return shown + (folder ? " IS NOT A FOLDER" : " IS NOT A PLAIN FILE");
}

std::string FirstNotPlainFile(const std::filesystem::path& dir,
                              std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    const NameKind kind = KindOf(dir, name);
    if (kind != NameKind::kMissing && kind != NameKind::kPlainFile) {
      return RefusalText(name, kind, false);
    }
  }
  return {};
}

std::string RefusalText(std::string_view name, WriteResult how, bool folder) {
  if (how.Linked()) return RefusalText(name, NameKind::kLink, folder);
  if (how.NotPlainFile()) return RefusalText(name, NameKind::kOther, folder);
  return {};
}

namespace {

// Whether the lock on fd can be had at once: true when it is taken (or was
// already held through this very descriptor), false with errno
// EWOULDBLOCK when another descriptor holds it.
bool TryLock(int fd) {
  int r = -1;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

// The descriptor named by EMBERLINK_LOCK_FD when it refers to the lock file
// at path; -1 otherwise.
int HandedOnDescriptor(const std::filesystem::path& path) {
  const char* value = std::getenv(kLockFdVariable);
  if (value == nullptr) return -1;
  const std::string_view text(value);
  int fd = -1;
  // The whole text must be one number of 3 or more: "7" gives 7, while "7x" stops before its end
  // and "2" would be a standard stream.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), fd);
  if (ec != std::errc() || end != text.data() + text.size() || fd < 3) return -1;
  struct stat held {};
  struct stat file {};
  if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &file) != 0) return -1;
  // The number alone proves nothing, as it may belong to some other open file. Equal device and
  // inode show that it is the lock file of this very directory.
  if (!S_ISREG(held.st_mode) || held.st_dev != file.st_dev || held.st_ino != file.st_ino) return -1;
  return fd;
}

}  // namespace

// The source is left with -1, so its destructor cannot close the descriptor and drop the lock that
// has moved here.
DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::kNone)),
      error_(std::move(other.error_)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    state_ = std::exchange(other.state_, State::kNone);
    error_ = std::move(other.error_);
  }
  return *this;
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

DataDirLock DataDirLock::Take(const std::filesystem::path& dir, bool createFile) {
  DataDirLock lock;
  const std::filesystem::path path = dir / std::string(kLockFileName);

  const int handed = HandedOnDescriptor(path);
  if (handed >= 0) {
    // The chain's own descriptor: it holds the lock already, or takes it
    // now if it was released in between.
    ::unsetenv(kLockFdVariable);
    if (TryLock(handed)) {
      ::fcntl(handed, F_SETFD, FD_CLOEXEC);
      lock.fd_ = handed;
      lock.state_ = State::kHeld;
      return lock;
    }
    // Another descriptor holds it: this one is of no use.
    ::close(handed);
  }

  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | (createFile ? O_CREAT : 0), 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && !createFile && errno == ENOENT) return lock;
  // A reader (kvsetup --check) on a directory that cannot be written (a
  // read-only mount, a backup medium) takes the lock through a descriptor
  // for reading: flock does not ask for more.
  if (fd < 0 && !createFile && (errno == EROFS || errno == EACCES)) {
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
  }
  if (fd < 0) {
    lock.state_ = State::kFailed;
    lock.error_ = "the lock file " + path.string() + " cannot be opened: " + std::strerror(errno);
    return lock;
  }
  if (!TryLock(fd)) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      lock.state_ = State::kInUse;
    } else {
      lock.state_ = State::kFailed;
      lock.error_ = "the lock file " + path.string() + " cannot be locked: " + std::strerror(err);
    }
    return lock;
  }
  lock.fd_ = fd;
  lock.state_ = State::kHeld;
  return lock;
}

void DataDirLock::HandOn() {
  // fd_ keeps its value here, so if the exec fails the destructor still closes the descriptor.
  if (fd_ < 0) return;
  ::fcntl(fd_, F_SETFD, 0);
  ::setenv(kLockFdVariable, std::to_string(fd_).c_str(), 1);
}

std::string_view MissingDataFile(const std::filesystem::path& dir) {
  for (std::string_view name : {kSecurityName, kControlName}) {
    struct stat st {};
    // lstat does not follow links, so a link counts as present even when its target is gone.
    if (::lstat((dir / std::string(name)).c_str(), &st) != 0) return name;
  }
  return {};
}

std::string NoDataText(const std::filesystem::path& dir, std::string_view missing) {
  return "the directory " + dir.string() + " holds no data (no " + std::string(missing) +
         "); nothing was changed in it. Make a data directory with: kvsetup DIR";
}

std::string InUseText(const std::filesystem::path& dir) {
  return "the data directory " + dir.string() +
         " is in use at another terminal; only one terminal at a time can work on it. "
         "Leave the system there first.";
}

}  // namespace platform
