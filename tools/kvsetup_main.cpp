// kvsetup: the installation kit.
//
//   kvsetup [--fdid ID] [--department NAME] DIR
//       makes DIR a ready data directory, creating it when it is missing:
//       the security master, the control record, the department record and
//       the NFPA 901 code tables. What is already there is kept, except that
//       an identifier (1 to 5 characters) or a name (1 to 30) given
//       explicitly is written into the department record, and said; one that
//       is empty or too long is refused (exit status 2).
//   kvsetup --neris-id ID --time-zone ZONE --state ST DIR
//       sets what the NERIS export needs and the records do not hold (with
//       the options above too, or alone on a ready data directory): the
//       department's NERIS identifier (FD and eight digits), its time zone (an
//       IANA name, America/Chicago) and its state (IL), in NERIS.DAT. Each is
//       checked before anything is written (exit status 2 when one is wrong);
//       one given alone changes only itself.
//   kvsetup --tables FILE DIR
//       compiles the code tables in FILE into the data directory DIR,
//       replacing its code tables; incident data is not touched.
//   kvsetup --check DIR
//       checks every file of DIR without changing it: one line per file,
//       exit status 1 when something is wrong.
//   kvsetup --repair DIR
//       rebuilds every index from its data file and writes the counts, after
//       copying what it changes into DIR/REPAIR/n; one line per file, exit
//       status 1 when something is still wrong (keys in more than one record
//       are left for the department to decide).
//   kvsetup --dump-tables DIR
//       writes the code tables of DIR to standard output in the source
//       format of --tables (the titles from KVR06001.TTL), so that --tables
//       of the dump gives the same master file byte for byte.
//   A directory in use at another terminal is neither checked, repaired nor
//   given new tables (exit status 3). A file of the data directory that is a
//   link or no regular file (or a REPAIR that is a link) is named and neither
//   read nor changed (exit status 4, also for --tables; --repair then changes
//   nothing at all).
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "maintenance/backup.h"
#include "maintenance/history.h"
#include "maintenance/master_info.h"
#include "platform/data_dir.h"
#include "platform/files.h"
#include "platform/random_file.h"
#include "records/reports/neris_settings.h"
#include "tools/code_tables.h"
#include "tools/integrity.h"
#include "tools/setup.h"

namespace {

// The exit status when a file --check, --repair or --tables reads or writes
// is a link or no regular file, or REPAIR a link or no folder: it names them
// and nothing was read or changed through them.
constexpr int kRefusedStatus = 4;

int Usage() {
  std::fprintf(stderr,
               "usage: kvsetup [--fdid ID] [--department NAME] DIR\n"
               "       kvsetup [--neris-id ID] [--time-zone ZONE] [--state ST] DIR\n"
               "       kvsetup --tables FILE DIR\n"
               "       kvsetup --check DIR\n"
               "       kvsetup --repair DIR\n"
               "       kvsetup --dump-tables DIR\n");
  return 2;
}

// The lock of the data directory, so that no program of the system works on
// it while its files are read, rebuilt or replaced. An exit status when it
// cannot be had (3), 0 when it is held or not needed. A check changes
// nothing: without a lock file no program holds the lock (createFile false).
int TakeLock(const std::filesystem::path& dir, bool createFile, platform::DataDirLock& lock) {
  lock = platform::DataDirLock::Take(dir, createFile);
  if (lock.state() == platform::DataDirLock::State::kInUse) {
    std::fprintf(stderr, "kvsetup: %s\n", platform::InUseText(dir).c_str());
    return 3;
  }
  if (lock.state() == platform::DataDirLock::State::kFailed) {
    std::fprintf(stderr, "kvsetup: %s\n", lock.Error().c_str());
    return 3;
  }
  return 0;
}

int CheckOrRepair(const char* dirArg, bool repair) {
  const std::filesystem::path dir = dirArg;
  if (!std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "kvsetup: %s is not a data directory\n", dirArg);
    return 1;
  }
  platform::DataDirLock lock;
  if (const int status = TakeLock(dir, repair, lock); status != 0) return status;
  // A restore of a backup that was stopped is finished, or undone when it
  // stopped before its journal, before the files are repaired.
  if (repair) {
    switch (maintenance::FinishInterruptedRestore(dir)) {
      case maintenance::Interrupted::kFinished:
        std::printf("an interrupted restore was finished: the restored data is in place\n");
        break;
      case maintenance::Interrupted::kUndone:
        std::printf("an interrupted restore was undone: the data is as before it\n");
        break;
      case maintenance::Interrupted::kFailed:
        std::printf("an interrupted restore cannot be finished: %s stays for the next repair\n",
                    std::string(maintenance::kJournalName).c_str());
        break;
      case maintenance::Interrupted::kNone: break;
    }
    switch (maintenance::FinishInterruptedHistory(dir)) {
      case maintenance::HistoryInterrupted::kFinished:
        std::printf(
            "an interrupted change of the history was finished: its records are in "
            "the history or the working files, once\n");
        break;
      case maintenance::HistoryInterrupted::kUndone:
        std::printf(
            "an interrupted change of the history was undone: the working files are "
            "as before it\n");
        break;
      case maintenance::HistoryInterrupted::kFailed:
        std::printf(
            "an interrupted change of the history cannot be finished: %s stays for the "
            "next repair\n",
            std::string(maintenance::kHistoryJournalName).c_str());
        break;
      case maintenance::HistoryInterrupted::kNone: break;
    }
  }
  const integrity::Result result = repair ? integrity::Repair(dir) : integrity::Check(dir);
  for (const integrity::FileLine& line : result.lines) {
    std::fputs(integrity::Format(line).c_str(), stdout);
  }
  if (result.refused) return kRefusedStatus;
  return result.ok ? 0 : 1;
}

int DumpTables(const char* dirArg) {
  const std::filesystem::path dir = dirArg;
  if (!platform::FileExists(dir, platform::kMasterPair.data)) {
    std::fprintf(stderr, "kvsetup: %s has no code tables (%s)\n", dirArg,
                 std::string(platform::kMasterPair.data).c_str());
    return 1;
  }
  const maintenance::MasterTables m = maintenance::LoadMasterTables(dir);
  if (!m.readOk) {
    std::fprintf(stderr, "kvsetup: %s/%s cannot be read\n", dirArg,
                 std::string(platform::kMasterPair.data).c_str());
    return 1;
  }
  const std::string text =
      codetables::DumpCodeTables(m.tables, [&](std::string_view key) { return m.TitleOf(key); });
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

bool Report(const char* dir, const setup::Result& r) {
  if (!r.ok) std::fprintf(stderr, "kvsetup: %s: %s\n", dir, r.message.c_str());
  return r.ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> fdid, department;
  std::string tables;
  std::optional<std::string> nerisId, timeZone, state;
  const char* dirArg = nullptr;
  if (argc == 3 &&
      (std::string_view(argv[1]) == "--check" || std::string_view(argv[1]) == "--repair")) {
    return CheckOrRepair(argv[2], std::string_view(argv[1]) == "--repair");
  }
  if (argc == 3 && std::string_view(argv[1]) == "--dump-tables") return DumpTables(argv[2]);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::optional<std::string>* neris = arg == "--neris-id"    ? &nerisId
                                        : arg == "--time-zone" ? &timeZone
                                        : arg == "--state"     ? &state
                                                               : nullptr;
    if (neris != nullptr && i + 1 < argc && !*neris) {
      *neris = argv[++i];
    } else if ((arg == "--fdid" || arg == "--department") && i + 1 < argc) {
      (arg == "--fdid" ? fdid : department) = argv[++i];
    } else if (arg == "--tables" && i + 1 < argc) {
      tables = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && dirArg == nullptr) {
      dirArg = argv[i];
    } else {
      return Usage();
    }
  }
  if (dirArg == nullptr) return Usage();
  {
    bool refused = false;
    for (const std::string& problem :
         {fdid ? setup::DepartmentIdProblem(*fdid) : std::string(),
          department ? setup::DepartmentNameProblem(*department) : std::string()}) {
      if (problem.empty()) continue;
      std::fprintf(stderr, "kvsetup: %s\n", problem.c_str());
      refused = true;
    }
    if (!tables.empty() && (fdid || department)) {
      std::fprintf(stderr, "kvsetup: --fdid and --department are not taken with --tables\n");
      refused = true;
    }
    if (refused) return Usage();
  }
  const std::filesystem::path dir = dirArg;

  const bool setNeris = nerisId || timeZone || state;
  if (setNeris && !tables.empty()) return Usage();
  // Every NERIS value given is checked before anything is made or written.
  reports::NerisSettings neris;
  if (setNeris) {
    const reports::NerisSettingsRead old = reports::ReadNerisSettings(dir);
    if (old.settings) neris = *old.settings;
    if (nerisId) neris.departmentId = *nerisId;
    if (timeZone) neris.timeZone = *timeZone;
    if (state) neris.state = *state;
    for (const std::string& problem : {nerisId ? reports::CheckNerisId(*nerisId) : "",
                                       timeZone ? reports::CheckNerisTimeZone(*timeZone) : "",
                                       state ? reports::CheckNerisState(*state) : ""}) {
      if (!problem.empty()) {
        std::fprintf(stderr, "kvsetup: %s\n", problem.c_str());
        return 2;
      }
    }
    if (const std::string problem = reports::CheckNerisSettings(neris); !problem.empty()) {
      std::fprintf(stderr,
                   "kvsetup: %s (the NERIS settings are set together the first time: "
                   "--neris-id, --time-zone and --state)\n",
                   problem.c_str());
      return 2;
    }
  }

  if (!tables.empty()) {
    if (!std::filesystem::is_directory(dir)) {
      std::fprintf(stderr, "kvsetup: %s is not a data directory\n", dirArg);
      return 1;
    }
    platform::DataDirLock lock;
    if (const int status = TakeLock(dir, true, lock); status != 0) return status;
    const setup::Result replaced = setup::ReplaceCodeTables(dir, tables);
    if (Report(dirArg, replaced)) return 0;
    return replaced.refused ? kRefusedStatus : 1;
  }

  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "kvsetup: %s is not a directory and cannot be created\n", dirArg);
    return 1;
  }
  // A change of the department record or of the NERIS settings waits for no
  // terminal: it is refused while one works on the directory, as --tables is.
  // Only adding what is missing runs beside a session (the system's own start
  // does that).
  platform::DataDirLock lock;
  if (fdid || department || setNeris) {
    if (const int status = TakeLock(dir, true, lock); status != 0) return status;
  }
  const std::vector<std::function<setup::Result()>> steps = {
      [&] { return setup::EnsureSecurityMaster(dir); },
      [&] { return setup::EnsureControlRecord(dir); },
      [&] {
        if (!fdid && !department) {
          return setup::EnsureDepartment(dir, std::string(setup::kDefaultDepartmentId),
                                         std::string(setup::kDefaultDepartmentName));
        }
        const setup::DepartmentChange change = setup::SetDepartment(dir, fdid, department);
        for (const std::string& line : change.lines)
          std::printf("kvsetup: %s: %s\n", dirArg, line.c_str());
        return change.result;
      },
      [&] { return setup::EnsureCodeTables(dir, EMBERLINK_TABLES); },
  };
  for (const auto& step : steps) {
    if (!Report(dirArg, step())) return 1;
  }
  if (setNeris) {
    if (const std::string problem = reports::WriteNerisSettings(dir, neris); !problem.empty()) {
      std::fprintf(stderr, "kvsetup: %s: %s\n", dirArg, problem.c_str());
      return 1;
    }
  }
  return 0;
}
