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
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/random_file.h"

namespace platform {

// The folders the system creates and writes in the data directory.
inline constexpr std::string_view kPrintoutFolderName = "PRINTOUT";
inline constexpr std::string_view kExportFolderName = "EXPORT";
inline constexpr std::string_view kRepairFolderName = "REPAIR";
inline constexpr std::string_view kBackupFolderName = "BACKUP";
inline constexpr std::string_view kHistoryFolderName = "HISTORY";
inline constexpr std::string_view kDeletedFolderName = "DELETED";

// What stands under a name of the data directory, looked at without
// following a link.
enum class NameKind {
  kMissing,
  kPlainFile,  // a regular file
  kFolder,
  kLink,   // a symbolic link, wherever it points (or to nothing)
  kOther,  // a pipe, a device, a socket
};
// name: a plain name, or plain names joined by "/" ("REPAIR/1"), the last of
// which is looked at.
NameKind KindOf(const std::filesystem::path& dir, std::string_view name);

// The one rule for every folder the system writes in the data directory:
// makes folder (a plain name, or plain names joined by "/": "REPAIR/3") ready
// for files, each part created when missing. A part that is a link (wherever
// it points) is refused (kLinked), so nothing is ever written outside the
// data directory through one; a part that is there but no folder is refused
// too (kNotPlainFile). Nothing is created in or below a refused part; refused,
// when given, is set to its name as seen from dir ("REPAIR"). Other failures
// to create a part are as errno tells (a full disk, no right to write).
WriteResult MakeDataFolder(const std::filesystem::path& dir, std::string_view folder,
                           std::string* refused = nullptr);

// The plain words, in capitals, for a name of the data directory the system
// does not read or write through: "PRINTOUT IS A LINK TO ANOTHER FOLDER",
// "KVR04002.DAT IS A LINK TO ANOTHER FILE", "KVR04002.DAT IS NOT A PLAIN
// FILE" (a pipe, a device, a folder in a file's place), "EXPORT IS NOT A
// FOLDER" (a file in a folder's place). folder: the name is one of the
// system's folders.
std::string RefusalText(std::string_view name, NameKind kind, bool folder);
// The words of RefusalText for the first of names (plain file names of dir)
// that is there but is no regular file (a link, a pipe, a folder); empty when
// each of them is a regular file or missing.
std::string FirstNotPlainFile(const std::filesystem::path& dir,
                              std::initializer_list<std::string_view> names);
// The same for how a write or open ended (kLinked or kNotPlainFile), or an
// empty text for any other result.
std::string RefusalText(std::string_view name, WriteResult how, bool folder);

// The length in bytes of file name in dir, or -1 when it is missing, is no
// regular file (a link, a pipe, a folder) or name is not a plain file name.
long long FileBytes(const std::filesystem::path& dir, std::string_view name);

// Copies the regular file name of dir into its folder `folder` (made with
// MakeDataFolder: plain names joined by "/", "REPAIR/1") under the same name,
// forced to the disk. Nothing is read through a link, and a copy that cannot
// be made whole (a full disk) is removed. Returns false on failure; the file
// of that name must not be in the folder yet.
bool CopyFileTo(const std::filesystem::path& dir, std::string_view name, std::string_view folder);

// Cuts the regular file name of dir (not through a link) to its first bytes
// bytes, forced to the disk. Returns false on failure.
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
