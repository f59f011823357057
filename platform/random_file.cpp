#include "platform/random_file.h"

#include "platform/write_faults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

// Forces a file being written to the disk behind its writer. The writer says
// how far it has written; once a piece more is written, the thread forces the
// file (fdatasync forces everything written so far) while the writer goes on.
// Forcing the data a piece at a time while the next piece is made, instead of
// all of it at the end, takes the wait for the disk out of the writer's time.
// The thread never goes through the session's write faults: only the
// writer's own Sync counts as a write there.
class ForcingBehind {
 public:
  explicit ForcingBehind(int fd) : fd_(fd) {}
  ForcingBehind(const ForcingBehind&) = delete;
  ForcingBehind& operator=(const ForcingBehind&) = delete;
  ~ForcingBehind() { static_cast<void>(Finish()); }

  // The writer has written up to byte end.
  void Written(long end) {
    if (end - told_ < RandomFile::kForcePieceBytes) return;
    told_ = end;
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      wanted_ = end;
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { Force(); });
    wake_.notify_one();
  }

  // The file was cut to end bytes: the pieces are counted from there.
  void Cut(long end) { told_ = std::min(told_, end); }

  // Stops the thread (after the forcing under way, if any) and tells whether
  // any forcing failed.
  WriteResult Finish() {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    return error_ == 0 ? WriteResult::Written() : WriteResult::FromErrno(error_);
  }

 private:
  void Force() {
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
      wake_.wait(hold, [this] { return stop_ || wanted_ > forced_; });
      if (stop_) return;
      const long upto = wanted_;
      hold.unlock();
      // A failure is kept: Linux tells a failed write-back to one forcing
      // only, so the writer's own Sync afterwards could find nothing wrong.
      const int error = ::fdatasync(fd_) == 0 ? 0 : errno;
      hold.lock();
      forced_ = upto;
      if (error_ == 0) error_ = error;
    }
  }

  const int fd_;
  long told_ = 0;  // the writer's side: the end last passed on
  std::mutex mutex_;
  std::condition_variable wake_;
  long wanted_ = 0;
  long forced_ = 0;
  bool stop_ = false;
  int error_ = 0;  // read by the writer after the thread has ended
  std::thread thread_;
};

RandomFile::RandomFile(RandomFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      recordLength_(other.recordLength_),
      name_(std::move(other.name_)),
      faults_(other.faults_),
      forcing_(std::move(other.forcing_)) {}

RandomFile& RandomFile::operator=(RandomFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    recordLength_ = other.recordLength_;
    name_ = std::move(other.name_);
    faults_ = other.faults_;
    forcing_ = std::move(other.forcing_);
  }
  return *this;
}

RandomFile::RandomFile() = default;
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

namespace {

// Opens path without following a link in its last part and without waiting
// (a pipe opened for reading would wait for a writer), and keeps the
// descriptor only for a regular file: a pipe, a device or a folder is no
// data file. Returns the descriptor, or -1 with result saying why.
int OpenPlainFile(const std::filesystem::path& path, int flags, WriteResult& result) {
  int fd = -1;
  do {
    // O_NOFOLLOW: a link as the last component fails with ELOOP, also where
    // it points at nothing yet (O_CREAT would create its target).
    fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    result =
        errno == EISDIR ? WriteResult{WriteStatus::kNotPlainFile} : WriteResult::FromErrno(errno);
    return -1;
  }
  struct stat st {};
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    result = stated ? WriteResult{WriteStatus::kNotPlainFile} : WriteResult::FromErrno(errno);
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  result = WriteResult::Written();
  return fd;
}

}  // namespace

WriteResult RandomFile::OpenWith(const std::filesystem::path& dir, std::string_view name,
                                 int recordLength, const WriteFaults* faults, int how) {
  Close();
  if (!IsPlainFileName(name) || recordLength <= 0) return WriteResult::Failed();
  WriteResult result;
  const int fd = OpenPlainFile(dir / std::string(name), O_RDWR | how, result);
  if (fd < 0) return result;
  fd_ = fd;
  recordLength_ = recordLength;
  name_ = std::string(name);
  faults_ = faults;
  return WriteResult::Written();
}

WriteResult RandomFile::OpenForReading(const std::filesystem::path& dir, std::string_view name,
                                       int recordLength) {
  Close();
  if (!IsPlainFileName(name) || recordLength <= 0) return WriteResult::Failed();
  WriteResult result;
  const int fd = OpenPlainFile(dir / std::string(name), O_RDONLY, result);
  if (fd < 0) return result;
  fd_ = fd;
  recordLength_ = recordLength;
  name_ = std::string(name);
  faults_ = nullptr;
  return WriteResult::Written();
}

void RandomFile::Close() {
  StopForcing();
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
  // A file forced behind its writes takes a large write a piece at a time,
  // so that the forcing of each piece starts while the next is written.
  const std::size_t most = forcing_ ? static_cast<std::size_t>(kForcePieceBytes) : size;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::pwrite(fd_, data + done, std::min(size - done, most),
                                 static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    // A write that takes nothing (and reports no error) is a full device.
    if (put == 0) return WriteResult::FromErrno(ENOSPC);
    if (put < 0) return WriteResult::FromErrno(errno);
    done += static_cast<std::size_t>(put);
    if (forcing_) forcing_->Written(offset + static_cast<long>(done));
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
  if (::ftruncate(fd_, length) != 0) return WriteResult::FromErrno(errno);
  if (forcing_) forcing_->Cut(static_cast<long>(length));
  return WriteResult::Written();
}

WriteResult RandomFile::Sync() {
  if (fd_ < 0) return WriteResult::Failed();
  WriteResult behind = WriteResult::Written();
  if (forcing_) {
    behind = forcing_->Finish();
    forcing_.reset();
  }
  if (WriteResult refused = Refused(); !refused) return refused;
  const WriteResult now =
      ::fsync(fd_) == 0 ? WriteResult::Written() : WriteResult::FromErrno(errno);
  return FirstFailure(behind, now);
}

void RandomFile::ForceWhileWriting() {
  if (fd_ >= 0 && !forcing_) forcing_ = std::make_unique<ForcingBehind>(fd_);
}

void RandomFile::StopForcing() { forcing_.reset(); }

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

WriteResult RenameFile(const std::filesystem::path& dir, std::string_view from, std::string_view to,
                       const WriteFaults* faults) {
  if (!IsPlainFileName(from) || !IsPlainFileName(to)) return WriteResult::Failed();
  if (faults != nullptr) {
    if (WriteResult refused = faults->Check(to); !refused) return refused;
  }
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
