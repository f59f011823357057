#include "platform/random_file.h"

#include "platform/write_faults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace platform {

RandomFile::RandomFile(RandomFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      recordLength_(other.recordLength_),
      name_(std::move(other.name_)),
      faults_(other.faults_) {}

RandomFile& RandomFile::operator=(RandomFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    recordLength_ = other.recordLength_;
    name_ = std::move(other.name_);
    faults_ = other.faults_;
  }
  return *this;
}

RandomFile::~RandomFile() { Close(); }

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

WriteResult WriteResult::FromErrno(int error) {
  if (error == ENOSPC || error == EDQUOT) return {WriteStatus::kDiskFull};
  if (error == ELOOP) return {WriteStatus::kLinked};
  return {WriteStatus::kFailed};
}

WriteResult RandomFile::Refused() const {
  return faults_ != nullptr ? faults_->Check(name_) : WriteResult::Written();
}

WriteResult RandomFile::Open(const std::filesystem::path& dir, std::string_view name,
                             int recordLength, const WriteFaults* faults) {
  return OpenWith(dir, name, recordLength, faults, O_CREAT);
}

WriteResult RandomFile::Create(const std::filesystem::path& dir, std::string_view name,
                               int recordLength, const WriteFaults* faults) {
  return OpenWith(dir, name, recordLength, faults, O_CREAT | O_EXCL);
}

WriteResult RandomFile::OpenWith(const std::filesystem::path& dir, std::string_view name,
                                 int recordLength, const WriteFaults* faults, int how) {
  Close();
  if (!IsPlainFileName(name) || recordLength <= 0) return WriteResult::Failed();
  const std::filesystem::path path = dir / std::string(name);
  int fd = -1;
  do {
    // O_NOFOLLOW: a link as the last component fails with ELOOP, also where
    // it points at nothing yet (O_CREAT would create its target).
    fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | how, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return WriteResult::FromErrno(errno);
  fd_ = fd;
  recordLength_ = recordLength;
  name_ = std::string(name);
  faults_ = faults;
  return WriteResult::Written();
}

bool RandomFile::OpenForReading(const std::filesystem::path& dir, std::string_view name,
                                int recordLength) {
  Close();
  if (!IsPlainFileName(name) || recordLength <= 0) return false;
  const std::filesystem::path path = dir / std::string(name);
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  fd_ = fd;
  recordLength_ = recordLength;
  name_ = std::string(name);
  faults_ = nullptr;
  return true;
}

void RandomFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

long RandomFile::Count() const {
  if (fd_ < 0) return 0;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return 0;
  return static_cast<long>(st.st_size / recordLength_);
}

bool RandomFile::ReadAt(long offset, char* data, std::size_t size) const {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd_, data + done, size - done,
                                static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

WriteResult RandomFile::WriteAt(long offset, const char* data, std::size_t size) {
  if (WriteResult refused = Refused(); !refused) return refused;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::pwrite(fd_, data + done, size - done,
                                 static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    // A write that takes nothing (and reports no error) is a full device.
    if (put == 0) return WriteResult::FromErrno(ENOSPC);
    if (put < 0) return WriteResult::FromErrno(errno);
    done += static_cast<std::size_t>(put);
  }
  return WriteResult::Written();
}

int RandomFile::Read(long n, std::string& out) const {
  if (fd_ < 0 || n < 1 || n > Count()) return -1;
  out.assign(static_cast<std::size_t>(recordLength_), ' ');
  return ReadAt((n - 1) * recordLength_, out.data(), out.size()) ? 0 : -1;
}

WriteResult RandomFile::Write(long n, std::string_view bytes) {
  if (fd_ < 0 || n < 1) return WriteResult::Failed();
  std::string record(bytes.substr(0, static_cast<std::size_t>(recordLength_)));
  record.resize(static_cast<std::size_t>(recordLength_), ' ');
  return WriteAt((n - 1) * recordLength_, record.data(), record.size());
}

long RandomFile::ReadRecords(long n, long count, std::string& out) const {
  out.clear();
  if (fd_ < 0 || n < 1 || count < 0) return -1;
  const long available = Count() - (n - 1);
  if (available <= 0 || count == 0) return 0;
  const long records = count < available ? count : available;
  out.resize(static_cast<std::size_t>(records) * static_cast<std::size_t>(recordLength_));
  const long got = ReadRecords(n, records, out.data());
  if (got != records) out.clear();
  return got == records ? records : -1;
}

long RandomFile::ReadRecords(long n, long count, char* out) const {
  if (fd_ < 0 || n < 1 || count < 0) return -1;
  const long available = Count() - (n - 1);
  if (available <= 0 || count == 0) return 0;
  const long records = count < available ? count : available;
  const std::size_t bytes =
      static_cast<std::size_t>(records) * static_cast<std::size_t>(recordLength_);
  return ReadAt((n - 1) * recordLength_, out, bytes) ? records : -1;
}

WriteResult RandomFile::WriteRecords(long n, std::string_view bytes) {
  if (fd_ < 0 || n < 1 || bytes.size() % static_cast<std::size_t>(recordLength_) != 0) {
    return WriteResult::Failed();
  }
  return WriteAt((n - 1) * recordLength_, bytes.data(), bytes.size());
}

WriteResult RandomFile::Truncate() { return CutTo(0); }

WriteResult RandomFile::CutTo(long records) {
  if (fd_ < 0 || records < 0) return WriteResult::Failed();
  if (WriteResult refused = Refused(); !refused) return refused;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return WriteResult::FromErrno(errno);
  const off_t length = static_cast<off_t>(records) * recordLength_;
  if (st.st_size <= length) return WriteResult::Written();
  return ::ftruncate(fd_, length) == 0 ? WriteResult::Written() : WriteResult::FromErrno(errno);
}

WriteResult RandomFile::Sync() {
  if (fd_ < 0) return WriteResult::Failed();
  if (WriteResult refused = Refused(); !refused) return refused;
  return ::fsync(fd_) == 0 ? WriteResult::Written() : WriteResult::FromErrno(errno);
}

bool FileExists(const std::filesystem::path& dir, std::string_view name) {
  if (!IsPlainFileName(name)) return false;
  struct stat st {};
  return ::stat((dir / std::string(name)).c_str(), &st) == 0;
}

WriteResult DeleteFile(const std::filesystem::path& dir, std::string_view name) {
  if (!IsPlainFileName(name)) return WriteResult::Failed();
  if (::unlink((dir / std::string(name)).c_str()) == 0 || errno == ENOENT) {
    return WriteResult::Written();
  }
  return WriteResult::FromErrno(errno);
}

WriteResult RenameFile(const std::filesystem::path& dir, std::string_view from,
                       std::string_view to) {
  if (!IsPlainFileName(from) || !IsPlainFileName(to)) return WriteResult::Failed();
  if (std::rename((dir / std::string(from)).c_str(), (dir / std::string(to)).c_str()) != 0) {
    return WriteResult::FromErrno(errno);
  }
  // Forces the new directory entry to the disk too, so that a power cut after
  // the rename cannot bring the old file back.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return WriteResult::Written();
}

}  // namespace platform
