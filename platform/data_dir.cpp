/*
 * Works on the data directory through direct system calls: it measures, copies and cuts files
 * there, and keeps a second terminal out with a flock on one lock file. Take first tries a
 * descriptor inherited through the environment and opens the lock file itself only when that gives
 * no lock. The resulting DataDirLock owns the descriptor, and closing it gives the lock up. HandOn
 * must come just before exec, so that the Take of the next program finds the descriptor still
 * open.
 */
#include "platform/data_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/random_file.h"

namespace platform {

long long FileBytes(const std::filesystem::path& dir, std::string_view name) {
  if (!IsPlainFileName(name)) return -1;
  struct stat st {};
  if (::stat((dir / std::string(name)).c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

bool CopyFileTo(const std::filesystem::path& dir, std::string_view name,
                const std::filesystem::path& to) {
  if (!IsPlainFileName(name)) return false;
  std::error_code ec;
  // An existing folder makes this return false without an error, so ec is tested and not the
  // result.
  std::filesystem::create_directories(to, ec);
  if (ec) return false;
  const std::filesystem::path target = to / std::string(name);
  if (!std::filesystem::copy_file(dir / std::string(name), target,
                                  std::filesystem::copy_options::overwrite_existing, ec)) {
    return false;
  }
  // copy_file leaves no descriptor behind, so the copy is opened again for fsync; reading rights
  // are enough for that.
  const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

bool CutFile(const std::filesystem::path& dir, std::string_view name, long long bytes) {
  if (!IsPlainFileName(name) || bytes < 0) return false;
  return ::truncate((dir / std::string(name)).c_str(), static_cast<off_t>(bytes)) == 0;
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

  // This must come before the open below: a newly opened descriptor would conflict with the lock
  // held through the inherited one, and the chain would find itself in use.
  const int handed = HandedOnDescriptor(path);
  if (handed >= 0) {
    // The chain's own descriptor: it holds the lock already, or takes it
    // now if it was released in between.
    ::unsetenv(kLockFdVariable);
    if (TryLock(handed)) {
      ::fcntl(handed, F_SETFD, FD_CLOEXEC);
      // Close-on-exec is set again by now, so a later exec passes the lock on only after another
      // HandOn.
      lock.fd_ = handed;
      lock.state_ = State::kHeld;
      return lock;
    }
    // Another descriptor holds it: this one is of no use.
    ::close(handed);
  }

  int fd = -1;
  do {
    // With O_NOFOLLOW a symbolic link under the lock file's name makes the open fail, which ends
    // in kFailed.
    fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | (createFile ? O_CREAT : 0), 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && !createFile && errno == ENOENT) return lock;
  if (fd < 0) {
    lock.state_ = State::kFailed;
    lock.error_ = "the lock file " + path.string() + " cannot be opened: " + std::strerror(errno);
    return lock;
  }
  if (!TryLock(fd)) {
    // Saved first, because close may change errno.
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
