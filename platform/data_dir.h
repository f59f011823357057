// The data directory as a whole: the length of a file in it, and the lock
// that lets one terminal at a time work on it.
//
// The lock is a kernel lock (flock) on the file EMBERLNK.LCK of the data
// directory. The first program of a session takes it; the launcher hands
// the descriptor that holds it on to each program it starts by exec (its
// number in the environment variable EMBERLINK_LOCK_FD), so the lock is kept
// across every program change of the chain. It belongs to the open
// descriptor, not to a process or a marker file: when the last program of the
// chain ends, however it ends (signed off, killed, a terminal closed), the
// lock is gone, and a lock left by a dead program never blocks anyone.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The length in bytes of file name in dir, or -1 when it is missing or name
// is not a plain file name.
long long FileBytes(const std::filesystem::path& dir, std::string_view name);

// Copies file name of dir into the folder `to` (created when missing) under
// the same name, forced to the disk. Returns false on failure.
bool CopyFileTo(const std::filesystem::path& dir, std::string_view name,
                const std::filesystem::path& to);

// Cuts file name of dir to its first bytes bytes. Returns false on failure.
bool CutFile(const std::filesystem::path& dir, std::string_view name, long long bytes);

// The files that make a directory a data directory: the security master and
// the control record (kvsetup makes both). The first of them missing from
// dir, or empty when dir holds both; nothing is opened or created.
std::string_view MissingDataFile(const std::filesystem::path& dir);
// "the directory /x holds no data (no MST0400.DAT); make a data directory
// with: kvsetup DIR"
std::string NoDataText(const std::filesystem::path& dir, std::string_view missing);

inline constexpr std::string_view kLockFileName = "EMBERLNK.LCK";
inline constexpr const char* kLockFdVariable = "EMBERLINK_LOCK_FD";

class DataDirLock {
 public:
  enum class State {
    kNone,    // not taken
    kHeld,    // this process holds the lock of the data directory
    kInUse,   // another terminal holds it; nothing in the directory was changed
    kFailed,  // the lock file cannot be opened or locked (see Error)
  };

  DataDirLock() = default;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  DataDirLock(DataDirLock&& other) noexcept;
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  // Releases the lock unless it was handed on.
  ~DataDirLock();

  // Takes the lock of data directory dir without waiting. A descriptor
  // handed on by the program this process was before (EMBERLINK_LOCK_FD),
  // which still holds the lock of this very directory, is taken over; any
  // other value of the variable is ignored. createFile false: a directory
  // without the lock file is left as it is (no program of the system has
  // run there, so none holds it) and the state is kNone.
  static DataDirLock Take(const std::filesystem::path& dir, bool createFile = true);

  State state() const { return state_; }
  bool Held() const { return state_ == State::kHeld; }
  // What went wrong, for kFailed.
  const std::string& Error() const { return error_; }

  // Makes the lock pass to the program this process becomes by exec: the
  // descriptor stays open across exec and its number goes into the
  // environment. Call just before exec; the lock stays held here as well.
  void HandOn();

 private:
  int fd_ = -1;
  State state_ = State::kNone;
  std::string error_;
};

// The plain words for a data directory in use at another terminal.
std::string InUseText(const std::filesystem::path& dir);

}  // namespace platform
