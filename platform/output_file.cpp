/*
 * Gathers output in a 1 MiB buffer, writes it to a hidden temporary file and puts that in place
 * with a rename. Start opens the temporary file, Write fills the buffer and Flush empties it,
 * Complete syncs and closes, and Commit renames. A failed write sets failed_, which lasts until
 * the next successful Start, so Complete and Commit fail too. A non-empty temp_ is what makes
 * Discard unlink.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/data_dir.h"
#include "platform/random_file.h"
#include "platform/write_faults.h"

namespace platform {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// With flushes of 1 MiB, this gives one write-out hint for eight flushes.
constexpr long kStartWritingBytes = 8L << 20;

// Syncing a file does not cover its directory entry, so the folder is synced itself to make a
// rename last.
bool SyncFolder(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

// Leaving -1 in other keeps its destructor from closing the descriptor this object now owns.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      faults_(other.faults_),
      folder_(std::move(other.folder_)),
      failed_(other.failed_),
      complete_(std::exchange(other.complete_, false)),
      buffer_(std::move(other.buffer_)),
      temp_(std::move(other.temp_)),
      final_(std::move(other.final_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Discard();
    fd_ = std::exchange(other.fd_, -1);
    faults_ = other.faults_;
    folder_ = std::move(other.folder_);
    failed_ = other.failed_;
    complete_ = std::exchange(other.complete_, false);
    buffer_ = std::move(other.buffer_);
    temp_ = std::move(other.temp_);
    final_ = std::move(other.final_);
  }
  return *this;
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Allowed() const {
  if (faults_ == nullptr) return true;
  const WriteResult r = faults_->Check(folder_);
  if (r) return true;
  // A refusal by the faults looks to a caller reading errno like one from the system.
  errno = r.DiskFull() ? ENOSPC : EACCES;
  return false;
}

bool OutputFile::Start(const std::filesystem::path& dir, std::string_view folder,
                       std::string_view name, const WriteFaults* faults) {
  Discard();
  refusal_.clear();
  // Stands as the result when a name or the faults refuse the start before the folder is tried.
  started_ = WriteResult::Failed();
  if (!IsPlainFileName(folder) || !IsPlainFileName(name)) return false;
  faults_ = faults;
  folder_ = std::string(folder);
  if (!Allowed()) return false;
  const std::filesystem::path where = dir / std::string(folder);
  std::string refused;
  started_ = MakeDataFolder(dir, folder, &refused);
  if (!started_) {
    refusal_ = RefusalText(refused, started_, true);
    return false;
  }
  final_ = where / std::string(name);
  // "a.csv" becomes ".a.csv.part" in the same folder, so the rename stays within one directory.
  temp_ = where / ("." + std::string(name) + ".part");
  int fd = -1;
  do {
    // O_TRUNC empties a leftover from an interrupted run; O_NOFOLLOW refuses a link under the
    // temporary name.
    fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    started_ = WriteResult::FromErrno(errno);
    return false;
  }
  fd_ = fd;
  failed_ = false;
  complete_ = false;
  written_ = 0;
  writingStarted_ = 0;
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  return true;
}

bool OutputFile::Flush() {
  std::size_t done = 0;
  while (!failed_ && done < buffer_.size()) {
    // write may take only some of the bytes, so the next pass resumes at done.
    const ssize_t put = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0)
      failed_ = true;
    else
      done += static_cast<std::size_t>(put);
  }
  buffer_.clear();
  written_ += static_cast<long>(done);
  // The disk is asked to start writing each piece as it is written, without
  // waiting for it, so that the forcing at Commit has little left to wait
  // for. (Only a hint: Commit's fsync still forces the whole file.)
  if (!failed_ && written_ - writingStarted_ >= kStartWritingBytes) {
    static_cast<void>(
        ::sync_file_range(fd_, writingStarted_, written_ - writingStarted_, SYNC_FILE_RANGE_WRITE));
    writingStarted_ = written_;
  }
  return !failed_;
}

bool OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  if (!Allowed()) {
    failed_ = true;
    return false;
  }
  // A large text goes in a buffer's worth at a time instead of growing the
  // buffer to its size.
  while (buffer_.size() + bytes.size() >= kBufferSize) {
    // With 1,048,000 bytes buffered and 2,000 arriving, 576 fill the buffer, it is flushed, and
    // 1,424 stay buffered.
    const std::size_t take = kBufferSize - buffer_.size();
    buffer_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (!Flush()) return false;
  }
  buffer_.append(bytes);
  return true;
}

bool OutputFile::Complete() {
  if (complete_) return true;
  if (fd_ < 0) return false;
  bool ok = Allowed() && Flush() && ::fsync(fd_) == 0;
  // The close comes first in the expression so that it runs even when an earlier step failed.
  ok = ::close(std::exchange(fd_, -1)) == 0 && ok;
  if (!ok) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  complete_ = true;
  return true;
}

bool OutputFile::Commit() {
  if (!Complete()) return false;
  // Cleared before the rename, so a second Commit returns false whichever way this one ends.
  complete_ = false;
  // The rename is a write of the folder, as the session's faults see it.
  if (!Allowed() || ::rename(temp_.c_str(), final_.c_str()) != 0) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  SyncFolder(final_.parent_path());
  return true;
}

// Can be called repeatedly, and after a Commit it leaves the committed file alone because temp_ is
// empty.
void OutputFile::Discard() {
  complete_ = false;
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  buffer_.clear();
}

}  // namespace platform
