// Backup and restore of a data directory, shared by UTLMENU and kvbackup.
//
// A backup is one gzip-compressed tar archive (written and read with
// libarchive), "20270102-224000.tar.gz", in BACKUP/ of the data
// directory or in a folder of the user's choice. Its first member is the
// manifest MANIFEST.TXT:
//
//   EMBERLINK II BACKUP
//   CREATED 2027-01-02 22:40:00
//   FILE KVR04001.DAT 4500 10 <64 hexadecimal digits of SHA-256>
//   FILE PRINTOUT/20270102-101500-001-MASTER.txt 812 - <sha256>
//   END
//
// one FILE line per member that follows, in the order they follow: its name,
// size in bytes, record count ("-" for a file of PRINTOUT/ or EXPORT/) and
// SHA-256. The members are the data, index and control files of the
// directory that are there (the lock, the work files of a sort and anything
// else are left out) and, when asked, the files of PRINTOUT/ and EXPORT/.
//
// A restore never mixes the old data and the restored data. Every file of
// the archive is first written beside its final name as "RST-name" and
// forced to the disk; then the journal RESTORE.JNL names each file that is
// put in place and each data file of the directory the backup did not have
// (it is removed); then the files are renamed into place one by one and the
// journal is removed. FinishInterruptedRestore, which the entry start,
// "kvsetup --repair", UTLMENU and kvbackup run first, finishes a restore
// whose journal is there and removes the "RST-" files of one that was
// stopped before its journal was written.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_dir.h"
#include "platform/write_faults.h"

namespace maintenance {

inline constexpr std::string_view kBackupFolder = platform::kBackupFolderName;
inline constexpr std::string_view kManifestName = "MANIFEST.TXT";
inline constexpr std::string_view kJournalName = "RESTORE.JNL";
inline constexpr std::string_view kStagePrefix = "RST-";

struct ManifestFile {
  std::string name;  // "KVR04001.DAT", "PRINTOUT/x.txt"
  long long bytes = 0;
  long long records = -1;  // -1: not a file of records
  std::string sha256;      // empty in a survey of the directory
};

struct Manifest {
  std::string created;  // "2027-01-02 22:40:00"
  std::vector<ManifestFile> files;

  // The file of that name, or null.
  const ManifestFile* Find(std::string_view name) const;
  // Its record count, or -1 when the manifest has no such file.
  long long Records(std::string_view name) const;
};

std::string ManifestText(const Manifest& m);
// False when text is not a manifest of ours.
bool ParseManifest(std::string_view text, Manifest& m);

// The data, index and control files of the system by name with their record
// lengths, in the order a backup holds them.
struct DataFileName {
  std::string_view name;
  int recordLength;
};
const std::vector<DataFileName>& DataFileNames();

// What is wrong, when something is.
enum class Problem {
  kNone,
  kCannotRead,     // the archive cannot be opened or a data file read
  kNotOurs,        // not a backup of this system (no manifest first, a stranger member)
  kTruncated,      // the archive ends or breaks before its end
  kBadChecksum,    // a member's size or SHA-256 differs from the manifest
  kUnsafeName,     // a member's name is a path outside the directory
  kLink,           // a member is a link (or anything but a plain file)
  kDiskFull,       // the disk is full
  kCannotWrite,    // a file cannot be written
  kFolderMissing,  // the folder to write into is not there
  // A folder of the data directory is a link or no folder, or a data file a
  // link or no plain file: nothing is read or written through it. The detail
  // is the plain words that name it ("BACKUP IS A LINK TO ANOTHER FOLDER").
  kRefused,
};

// "THE ARCHIVE IS DAMAGED - A CHECKSUM DOES NOT MATCH", ...
std::string ProblemText(Problem p);
// The words for a result's problem: the detail's words for kRefused, else
// ProblemText.
std::string ProblemText(Problem p, const std::string& detail);

// The files a backup of dir would hold, with size and record count (no
// digest): the manifest of the directory as it is. history: the data files
// of the directories of HISTORY/ and DELETED/ too (every backup holds them;
// a restore leaves them as they are).
Manifest Survey(const std::filesystem::path& dir, bool printout = false, bool exports = false,
                bool history = false);

struct BackupOptions {
  // Where the archive goes: BACKUP/ of the data directory when empty (made
  // when missing). Another folder must be there; one inside the data
  // directory is refused when it or a folder above it is a link.
  std::filesystem::path folder;
  bool printout = false;  // the files of PRINTOUT/ too
  bool exports = false;   // the files of EXPORT/ too
  std::time_t when = 0;   // names and stamps the archive
  // Added to the name before the extension ("-UNDO").
  std::string suffix;
  const platform::WriteFaults* faults = nullptr;
};

struct BackupResult {
  Problem problem = Problem::kNone;
  std::string detail;  // the file concerned, when one is
  std::filesystem::path archive;
  long long bytes = 0;
  Manifest manifest;
  bool ok() const { return problem == Problem::kNone; }
};

// Writes the archive (under "name.part" until it is whole, forced to the
// disk and renamed), then reads it back and checks it against its manifest.
// A backup that fails leaves no archive behind.
BackupResult MakeBackup(const std::filesystem::path& dir, const BackupOptions& options);

struct VerifyResult {
  Problem problem = Problem::kNone;
  std::string detail;
  Manifest manifest;  // as far as it was read
  bool ok() const { return problem == Problem::kNone; }
};

// Reads the whole archive and checks every member against the manifest.
VerifyResult VerifyBackup(const std::filesystem::path& archive);

struct BackupEntry {
  std::filesystem::path archive;
  long long bytes = 0;
  bool readable = false;  // a manifest of ours was found first
  Manifest manifest;
};

// The archives "*.tar.gz" of folder, newest first (by the manifest's
// stamp), each with its manifest (only the first member is read).
std::vector<BackupEntry> ListBackups(const std::filesystem::path& folder);

struct RestoreOptions {
  std::time_t when = 0;  // stamps the backup of the current data
  const platform::WriteFaults* faults = nullptr;
};

struct RestoreResult {
  Problem problem = Problem::kNone;
  std::string detail;
  // The backup of the data as it was before the restore.
  std::filesystem::path before;
  // The journal was in place: the restore is committed, and a restore that
  // did not get to its end is finished by FinishInterruptedRestore. Not
  // committed: no data file was changed.
  bool committed = false;
  Manifest manifest;
  bool ok() const { return problem == Problem::kNone; }
};

// Checks the archive, saves the current data of dir as a backup of its own
// in BACKUP/ of dir ("20270102-224500-UNDO.tar.gz"), and replaces the data by the archive's.
// Nothing of the data is changed unless all of that succeeded up to the journal.
RestoreResult RestoreBackup(const std::filesystem::path& archive, const std::filesystem::path& dir,
                            const RestoreOptions& options);

enum class Interrupted {
  kNone,      // no restore was interrupted
  kFinished,  // its journal was there: the restored data is in place
  kUndone,    // it stopped before its journal: the old data is kept
  kFailed,    // a file could not be renamed or removed: the journal stays
};

Interrupted FinishInterruptedRestore(const std::filesystem::path& dir,
                                     const platform::WriteFaults* faults = nullptr);

// The line of a backup in a list, as the screen and kvbackup show it: date,
// time, the record counts of the incident, civilian casualty, comments and
// fire-service casualty files, and the archive's name.
//   "2027-01-02 22:40  999999    1200   40000     300 20270102-224000.tar.gz"
extern const std::string kBackupListHeading;
std::string BackupLine(const BackupEntry& b);

}  // namespace maintenance
