// kvbackup: backup and restore of a data directory from the shell, for
// scheduled jobs. The same archives as the utilities application makes.
//
//   kvbackup DIR [--to FOLDER] [--printout] [--export]
//       writes a backup of DIR into DIR/BACKUP (or FOLDER), reads it back and
//       checks it against its manifest
//   kvbackup --list DIR       the backups in DIR/BACKUP, newest first
//   kvbackup --verify ARCHIVE reads ARCHIVE whole and checks it
//   kvbackup --restore ARCHIVE DIR
//       checks ARCHIVE, keeps the data of DIR as a backup of its own in
//       DIR/BACKUP and replaces it by the archive's
//
// Exit status: 0 done, 1 a problem (a damaged archive, a backup that cannot
// be written), 2 bad arguments, 3 the directory in use at a terminal, 4 a
// folder or data file of the directory (BACKUP, PRINTOUT, EXPORT,
// KVR04002.DAT...) is a link or not what it must be (it is named; nothing was
// read or written through it).
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/text.h"
#include "maintenance/backup.h"
#include "platform/clock.h"
#include "platform/data_dir.h"

namespace {

namespace fs = std::filesystem;

int Usage() {
  std::fprintf(stderr,
               "usage: kvbackup DIR [--to FOLDER] [--printout] [--export]\n"
               "       kvbackup --list DIR\n"
               "       kvbackup --verify ARCHIVE\n"
               "       kvbackup --restore ARCHIVE DIR\n");
  return 2;
}

int Fail(const std::string& what, maintenance::Problem p = maintenance::Problem::kNone) {
  std::fprintf(stderr, "kvbackup: %s\n", what.c_str());
  return p == maintenance::Problem::kRefused ? 4 : 1;
}

std::string Why(maintenance::Problem p, const std::string& detail) {
  if (p == maintenance::Problem::kRefused) return maintenance::ProblemText(p, detail);
  std::string text = maintenance::ProblemText(p);
  if (!detail.empty()) text += " (" + detail + ")";
  return text;
}

void PrintFiles(const maintenance::Manifest& m) {
  for (const maintenance::ManifestFile& f : m.files) {
    if (f.records >= 0) {
      std::printf("  %-44s %17s %12lld BYTES\n", f.name.c_str(),
                  kernel::Plural(static_cast<long>(f.records), "RECORD ", "RECORDS").c_str(),
                  f.bytes);
    } else {
      std::printf("  %-44s %17s %12lld BYTES\n", f.name.c_str(), "", f.bytes);
    }
  }
}

// The lock of the data directory, held while the command works on it; false
// (with the exit status in status) when it cannot be had.
bool Lock(const fs::path& dir, platform::DataDirLock& lock, int& status, bool createFile) {
  lock = platform::DataDirLock::Take(dir, createFile);
  if (lock.state() == platform::DataDirLock::State::kInUse) {
    std::fprintf(stderr, "kvbackup: %s\n", platform::InUseText(dir).c_str());
    status = 3;
    return false;
  }
  if (lock.state() == platform::DataDirLock::State::kFailed) {
    std::fprintf(stderr, "kvbackup: %s\n", lock.Error().c_str());
    status = 3;
    return false;
  }
  return true;
}

// A restore that was stopped is finished (or undone) before anything else.
void FinishRestore(const fs::path& dir) {
  switch (maintenance::FinishInterruptedRestore(dir)) {
    case maintenance::Interrupted::kFinished:
      std::printf("AN INTERRUPTED RESTORE WAS FINISHED\n");
      break;
    case maintenance::Interrupted::kUndone:
      std::printf("AN INTERRUPTED RESTORE WAS UNDONE: THE DATA IS AS IT WAS BEFORE IT\n");
      break;
    case maintenance::Interrupted::kFailed:
      std::printf("AN INTERRUPTED RESTORE CANNOT BE FINISHED YET (%s STAYS)\n",
                  std::string(maintenance::kJournalName).c_str());
      break;
    case maintenance::Interrupted::kNone: break;
  }
}

int Backup(const fs::path& dir, const maintenance::BackupOptions& options) {
  if (const std::string_view missing = platform::MissingDataFile(dir); !missing.empty()) {
    return Fail(platform::NoDataText(dir, missing));
  }
  platform::DataDirLock lock;
  int status = 0;
  if (!Lock(dir, lock, status, true)) return status;
  FinishRestore(dir);
  const maintenance::BackupResult r = maintenance::MakeBackup(dir, options);
  if (!r.ok()) return Fail("BACKUP NOT WRITTEN - " + Why(r.problem, r.detail), r.problem);
  PrintFiles(r.manifest);
  std::printf("BACKUP DONE: %s (%lld BYTES)\n", r.archive.c_str(), r.bytes);
  return 0;
}

int List(const fs::path& dir) {
  if (!fs::is_directory(dir)) return Fail(dir.string() + " is not a directory");
  platform::DataDirLock lock;
  int status = 0;
  if (!Lock(dir, lock, status, false)) return status;
  const auto list = maintenance::ListBackups(dir / std::string(maintenance::kBackupFolder));
  if (list.empty()) {
    std::printf("NO BACKUPS IN %s\n", (dir / std::string(maintenance::kBackupFolder)).c_str());
    return 0;
  }
  std::printf("%s\n", maintenance::kBackupListHeading.c_str());
  for (const maintenance::BackupEntry& b : list) {
    std::printf("%s\n", maintenance::BackupLine(b).c_str());
  }
  return 0;
}

int Verify(const fs::path& archive) {
  const maintenance::VerifyResult r = maintenance::VerifyBackup(archive);
  if (!r.ok()) return Fail(archive.string() + ": " + Why(r.problem, r.detail));
  PrintFiles(r.manifest);
  std::printf("ARCHIVE CHECKED: %s, MADE %s, %zu FILES AS THE MANIFEST SAYS\n", archive.c_str(),
              r.manifest.created.c_str(), r.manifest.files.size());
  return 0;
}

int Restore(const fs::path& archive, const fs::path& dir) {
  if (!fs::is_directory(dir)) return Fail(dir.string() + " is not a directory");
  platform::DataDirLock lock;
  int status = 0;
  if (!Lock(dir, lock, status, true)) return status;
  FinishRestore(dir);
  maintenance::RestoreOptions options;
  options.when = platform::Now();
  const maintenance::RestoreResult r = maintenance::RestoreBackup(archive, dir, options);
  if (!r.ok() && !r.committed) {
    return Fail("NOT RESTORED - " + Why(r.problem, r.detail) + "; NOTHING WAS CHANGED", r.problem);
  }
  if (!r.ok()) {
    return Fail("RESTORE NOT FINISHED - " + Why(r.problem, r.detail) + "; RUN kvsetup --repair " +
                dir.string() + " TO FINISH IT");
  }
  PrintFiles(r.manifest);
  std::printf("RESTORED FROM %s (MADE %s)\n", archive.c_str(), r.manifest.created.c_str());
  std::printf("THE DATA BEFORE THE RESTORE IS KEPT IN %s\n", r.before.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--list") return List(std::string(args[1]));
  if (args.size() == 2 && args[0] == "--verify") return Verify(std::string(args[1]));
  if (args.size() == 3 && args[0] == "--restore") {
    return Restore(std::string(args[1]), std::string(args[2]));
  }
  maintenance::BackupOptions options;
  const char* dir = nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--to" && i + 1 < args.size() && options.folder.empty()) {
      options.folder = std::string(args[++i]);
    } else if (args[i] == "--printout") {
      options.printout = true;
    } else if (args[i] == "--export") {
      options.exports = true;
    } else if (!args[i].empty() && args[i][0] != '-' && dir == nullptr) {
      dir = argv[i + 1];
    } else {
      return Usage();
    }
  }
  if (dir == nullptr) return Usage();
  options.when = platform::Now();
  return Backup(dir, options);
}
