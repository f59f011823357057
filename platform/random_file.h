// Random-access files of fixed record length in the data directory. Records
// are numbered from 1; record n starts at byte (n - 1) x length.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// How a write (or an open for writing) ended. A program that writes says
// when something did not land: the result cannot be dropped unread.
enum class WriteStatus {
  kWritten,       // done (for Open: the file is open for reading and writing)
  kDiskFull,      // the disk (or the user's quota) is full
  kFailed,        // any other failure: a file that cannot be written, an I/O error
  kLinked,        // the name is a symbolic link: no file of the data directory is
                  // written through one, wherever it points
  kNotPlainFile,  // the name is there but is no regular file (a pipe, a
                  // device, a folder), or for a folder no folder: no data
                  // file is read from or written to one
};

struct [[nodiscard]] WriteResult {
  WriteStatus status = WriteStatus::kWritten;

  // True when it was written.
  explicit operator bool() const { return status == WriteStatus::kWritten; }
  bool DiskFull() const { return status == WriteStatus::kDiskFull; }
  bool Linked() const { return status == WriteStatus::kLinked; }
  bool NotPlainFile() const { return status == WriteStatus::kNotPlainFile; }

  static WriteResult Written() { return {}; }
  // The failure errno tells of (ENOSPC and EDQUOT: the disk is full; ELOOP,
  // from an open that does not follow links: a link).
  static WriteResult FromErrno(int error);
  static WriteResult Failed() { return {WriteStatus::kFailed}; }
};

// The first failure of a and b (a when both failed), or written.
inline WriteResult FirstFailure(WriteResult a, WriteResult b) { return a ? b : a; }

class WriteFaults;
class ForcingBehind;

class RandomFile {
 public:
  RandomFile();
  RandomFile(const RandomFile&) = delete;
  RandomFile& operator=(const RandomFile&) = delete;
  RandomFile(RandomFile&& other) noexcept;
  RandomFile& operator=(RandomFile&& other) noexcept;
  ~RandomFile();

  // Opens name in dir for reading and writing, creating an empty file when it
  // is missing. name must be a plain file name (no directory part). A name
  // that is a symbolic link is not opened (kLinked), so nothing is ever read
  // or written outside the data directory through a link in it; the data
  // directory itself may be reached through links. A name that is no regular
  // file (a pipe, a device, a folder) is not opened either (kNotPlainFile),
  // and the open never waits on one. Returns why not when the
  // file cannot be opened. faults: the writes the session's file system
  // refuses (platform/write_faults.h), none when null.
  WriteResult Open(const std::filesystem::path& dir, std::string_view name, int recordLength,
                   const WriteFaults* faults = nullptr);
  // Creates name in dir as a new, empty file and opens it, as Open; fails
  // when anything of that name (a file, a link, a directory) is there.
  WriteResult Create(const std::filesystem::path& dir, std::string_view name, int recordLength,
                     const WriteFaults* faults = nullptr);
  // Opens name in dir for reading only, for the programs that never change a
  // data file (the reports, kvsetup --check): a missing file is not created
  // (kFailed), and every write to the file fails. name must be a plain file
  // name; a link or a name that is no regular file is not opened, as for
  // Open.
  WriteResult OpenForReading(const std::filesystem::path& dir, std::string_view name,
                             int recordLength);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Reads record n into out (exactly RecordLength() bytes). Returns 0, or -1
  // when record n lies beyond the end of the file (n x length > file length)
  // or n < 1.
  int Read(long n, std::string& out) const;
  // Writes record n from bytes (padded with blanks or cut to the record
  // length). Writing record Count() + 1 appends.
  WriteResult Write(long n, std::string_view bytes);
  // Reads up to count records from record n on into out, in one go: the
  // records that exist are read (out holds them, count x length bytes at
  // most). Returns the number of records read, or -1 when n < 1 or reading
  // fails.
  long ReadRecords(long n, long count, std::string& out) const;
  // The same into out, which has room for count records: no buffer to
  // clear or grow on every call.
  long ReadRecords(long n, long count, char* out) const;
  // Writes bytes, a whole number of records, as records n, n + 1, ... in one
  // go. Fails when bytes is not a whole number of records.
  WriteResult WriteRecords(long n, std::string_view bytes);
  // The number of whole records: file length / record length.
  long Count() const;
  // Cuts the file to zero length.
  WriteResult Truncate();
  // Cuts the file behind its first records records (a shorter file stays
  // as it is).
  WriteResult CutTo(long records);
  // Forces the written records to the disk.
  WriteResult Sync();

  // From now on the file is forced to the disk behind its writes: each time
  // another kForcePieceBytes have been written, a thread of its own forces
  // what is written so far while the writer goes on, so that Sync, which
  // ends it, waits only for the last piece and says whether any of it
  // failed. A large write is taken a piece at a time for it. For a large
  // file written once and then forced (the sort's result). Close ends it
  // too.
  void ForceWhileWriting();
  // Ends the forcing behind the writes: the file is not going to be forced
  // after all. What it found is dropped.
  void StopForcing();
  static constexpr long kForcePieceBytes = 2L * 1024 * 1024;

  int RecordLength() const { return recordLength_; }
  const std::string& Name() const { return name_; }

 private:
  WriteResult OpenWith(const std::filesystem::path& dir, std::string_view name, int recordLength,
                       const WriteFaults* faults, int how);
  // Whole transfers at byte offset, retried after interruptions and short
  // transfers; false when the file ends or fails first.
  bool ReadAt(long offset, char* data, std::size_t size) const;
  WriteResult WriteAt(long offset, const char* data, std::size_t size);

  // Written, or how the session's file system refuses this file's writes.
  WriteResult Refused() const;

  int fd_ = -1;
  int recordLength_ = 0;
  std::string name_;
  const WriteFaults* faults_ = nullptr;
  std::unique_ptr<ForcingBehind> forcing_;
};

// True when name can be a data file name: not empty, no "/" and not "." or
// "..".
bool IsPlainFileName(std::string_view name);
bool FileExists(const std::filesystem::path& dir, std::string_view name);
// Removes a file; a missing file is not an error.
WriteResult DeleteFile(const std::filesystem::path& dir, std::string_view name);
// Renames from to to within dir, atomically replacing an existing to, and
// forces the directory entry to the disk. faults: the session's write faults,
// which count the rename as a write of to (none when null).
WriteResult RenameFile(const std::filesystem::path& dir, std::string_view from, std::string_view to,
                       const WriteFaults* faults = nullptr);

}  // namespace platform
