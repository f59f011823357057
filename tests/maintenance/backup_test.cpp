// Backup and restore of a data directory: the round trip byte for byte, the
// list, the refusal of every kind of damaged archive with nothing changed, a
// full disk while writing, and a power cut at every write of a restore.
#include "maintenance/backup.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "maintenance/sha256.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using maintenance::Problem;

// 2027-01-02 12:00:00 UTC, and a minute later.
constexpr std::time_t kWhen = 1798891200;
constexpr std::time_t kLater = kWhen + 60;

// A small data directory: each file a few records of its own bytes.
void WriteData(const testsupport::TempDir& dir, char fill) {
  const auto records = [fill](int length, int count, char first) {
    std::string bytes;
    for (int n = 0; n < count; ++n) {
      std::string rec(static_cast<std::size_t>(length), fill);
      rec[0] = static_cast<char>(first + n);
      bytes += rec;
    }
    return bytes;
  };
  dir.Write("MST0400.DAT", records(644, 3, 'A'));
  dir.Write("EOD04.DAT", records(75, 1, 'C'));
  dir.Write("FDMAST.DAT", records(120, 1, 'F'));
  dir.Write("KVR06001.DAT", records(400, 2, 'T'));
  dir.Write("KVR06001.IDX", records(15, 2, 'T'));
  dir.Write("KVR04001.DAT", records(450, 3, 'I'));
  dir.Write("KVR04001.IDX", records(16, 3, 'I'));
  dir.Write("KVR04002.DAT", records(110, 2, 'V'));
  dir.Write("KVR04002.IDX", records(19, 2, 'V'));
}

// Every file of the data directory itself with its bytes (the lock and the
// folders left out).
std::map<std::string, std::string> DataFiles(const testsupport::TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name != "EMBERLNK.LCK") files[name] = dir.Read(name);
  }
  return files;
}

struct Member {
  std::string name;
  std::string bytes;
  bool symlink = false;
};

// A gzip tar archive of members, written here with libarchive directly.
void WriteArchive(const fs::path& path, const std::vector<Member>& members) {
  struct archive* a = archive_write_new();
  archive_write_add_filter_gzip(a);
  archive_write_set_format_pax_restricted(a);
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const Member& m : members) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.name.c_str());
    if (m.symlink) {
      archive_entry_set_filetype(e, AE_IFLNK);
      archive_entry_set_symlink(e, m.bytes.c_str());
      archive_entry_set_size(e, 0);
    } else {
      archive_entry_set_filetype(e, AE_IFREG);
      archive_entry_set_size(e, static_cast<la_int64_t>(m.bytes.size()));
    }
    archive_entry_set_perm(e, 0644);
    archive_write_header(a, e);
    if (!m.symlink) archive_write_data(a, m.bytes.data(), m.bytes.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
}

// The manifest of members as the backup writes it.
std::string ManifestOf(const std::vector<Member>& members) {
  maintenance::Manifest m;
  m.created = "2027-01-02 12:00:00";
  for (const Member& f : members) {
    m.files.push_back(
        {f.name, static_cast<long long>(f.bytes.size()), 1, maintenance::Sha256Hex(f.bytes)});
  }
  return maintenance::ManifestText(m);
}

class Backup : public ::testing::Test {
 protected:
  void SetUp() override { WriteData(data_, '.'); }

  maintenance::BackupResult MakeBackup(std::time_t when = kWhen) {
    maintenance::BackupOptions options;
    options.when = when;
    options.faults = &faults_;
    return maintenance::MakeBackup(data_.path(), options);
  }
  maintenance::RestoreResult Restore(const fs::path& archive) {
    maintenance::RestoreOptions options;
    options.when = kLater;
    options.faults = &faults_;
    return maintenance::RestoreBackup(archive, data_.path(), options);
  }
  // The files a restore leaves behind when it stopped: staged files and
  // the journal.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(data_.path())) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("RST-") || name == "RESTORE.JNL") left.push_back(name);
    }
    return left;
  }

  testsupport::TempDir data_;
  platform::WriteFaults faults_;
};

TEST_F(Backup, ARoundTripBringsBackEveryFileByteForByteAndTheUndoBackupTheLaterState) {
  const auto original = DataFiles(data_);
  const maintenance::BackupResult made = MakeBackup();
  ASSERT_TRUE(made.ok()) << maintenance::ProblemText(made.problem);
  EXPECT_EQ(made.archive.parent_path(), data_.path() / "BACKUP");
  EXPECT_EQ(made.bytes, static_cast<long long>(fs::file_size(made.archive)));
  EXPECT_EQ(made.manifest.files.size(), original.size());
  EXPECT_EQ(made.manifest.Records("KVR04001.DAT"), 3);
  EXPECT_EQ(made.manifest.Find("KVR04001.DAT")->sha256,
            maintenance::Sha256Hex(original.at("KVR04001.DAT")));
  EXPECT_TRUE(maintenance::VerifyBackup(made.archive).ok());

  // The listing reads the manifest: date, time and the four report files.
  const auto list = maintenance::ListBackups(data_.path() / "BACKUP");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0].readable);
  EXPECT_EQ(maintenance::BackupLine(list[0]).substr(16),
            "       3       2       -       - " + made.archive.filename().string());

  // The directory changes: a record more, a file gone, a file that the
  // backup does not have.
  data_.Write("KVR04001.DAT", original.at("KVR04001.DAT") + std::string(450, 'N'));
  fs::remove(data_.path() / "KVR04002.DAT");
  data_.Write("KVR04004.DAT", std::string(100, 'Z'));
  const auto later = DataFiles(data_);

  const maintenance::RestoreResult restored = Restore(made.archive);
  ASSERT_TRUE(restored.ok()) << maintenance::ProblemText(restored.problem);
  EXPECT_EQ(DataFiles(data_), original);
  EXPECT_TRUE(Leftovers().empty());

  // The data before the restore was kept: restoring it undoes the restore.
  ASSERT_FALSE(restored.before.empty());
  EXPECT_EQ(restored.before.filename().string().find("-UNDO"), 15u);
  ASSERT_TRUE(Restore(restored.before).ok());
  EXPECT_EQ(DataFiles(data_), later);
}

// The closed months and removed reports go into every backup and are
// checked with the rest; a restore leaves HISTORY/ and DELETED/ as they are
// (a month closed after the backup is not lost by restoring it). A folder a
// month-end is still staging, and a name that leaves its folder, are no part
// of a backup.
TEST_F(Backup, TheHistoryIsInEveryBackupAndARestoreLeavesItAsItIs) {
  fs::create_directories(data_.path() / "HISTORY/2026-03");
  fs::create_directories(data_.path() / "HISTORY/HST-2026-04");
  fs::create_directories(data_.path() / "DELETED/20270102-101500-000123-00");
  const std::string march(450 * 2, 'M');
  data_.Write("HISTORY/2026-03/KVR04001.DAT", march);
  data_.Write("HISTORY/HST-2026-04/KVR04001.DAT", std::string(450, 'S'));
  data_.Write("DELETED/20270102-101500-000123-00/KVR04001.DAT", std::string(450, 'D'));
  const maintenance::BackupResult made = MakeBackup();
  ASSERT_TRUE(made.ok()) << maintenance::ProblemText(made.problem);
  const maintenance::ManifestFile* f = made.manifest.Find("HISTORY/2026-03/KVR04001.DAT");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->records, 2);
  EXPECT_EQ(f->sha256, maintenance::Sha256Hex(march));
  EXPECT_NE(made.manifest.Find("DELETED/20270102-101500-000123-00/KVR04001.DAT"), nullptr);
  EXPECT_EQ(made.manifest.Find("HISTORY/HST-2026-04/KVR04001.DAT"), nullptr);
  EXPECT_TRUE(maintenance::VerifyBackup(made.archive).ok());

  // After the backup April is closed and March changed: the restore puts
  // the working files back and leaves both months as they stand.
  fs::create_directories(data_.path() / "HISTORY/2026-04");
  data_.Write("HISTORY/2026-04/KVR04001.DAT", std::string(450, 'A'));
  data_.Write("HISTORY/2026-03/KVR04001.DAT", march + std::string(450, 'N'));
  ASSERT_TRUE(Restore(made.archive).ok());
  EXPECT_EQ(data_.Read("HISTORY/2026-04/KVR04001.DAT"), std::string(450, 'A'));
  EXPECT_EQ(data_.Read("HISTORY/2026-03/KVR04001.DAT"), march + std::string(450, 'N'));
  EXPECT_FALSE(fs::exists(data_.path() / "HISTORY/2026-03/RST-KVR04001.DAT"));

  // A member of the history whose name leaves its folder is refused.
  const std::vector<Member> bad = {{"HISTORY/../KVR04001.DAT", std::string(450, 'X')}};
  const fs::path archive = data_.path() / "bad.tar.gz";
  std::vector<Member> members = {{"MANIFEST.TXT", ManifestOf(bad)}};
  members.insert(members.end(), bad.begin(), bad.end());
  WriteArchive(archive, members);
  EXPECT_EQ(maintenance::VerifyBackup(archive).problem, Problem::kUnsafeName);
}

TEST_F(Backup, PrintoutAndExportFilesGoInOnlyWhenAsked) {
  fs::create_directory(data_.path() / "PRINTOUT");
  data_.Write("PRINTOUT/20270102-101500-001-MASTER.txt", "TABLES\n");
  maintenance::BackupOptions options;
  options.when = kWhen;
  EXPECT_EQ(maintenance::MakeBackup(data_.path(), options)
                .manifest.Find("PRINTOUT/20270102-101500-001-MASTER.txt"),
            nullptr);
  options.printout = true;
  const maintenance::BackupResult with = maintenance::MakeBackup(data_.path(), options);
  ASSERT_TRUE(with.ok());
  const maintenance::ManifestFile* f =
      with.manifest.Find("PRINTOUT/20270102-101500-001-MASTER.txt");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->records, -1);
  // The lock, a sort's work file and a stranger are never part of it.
  data_.Write("EMBERLNK.LCK", "");
  data_.Write("SORT.WRK", "x");
  data_.Write("NOTES.TXT", "x");
  for (const auto& file : maintenance::Survey(data_.path(), true, true).files) {
    EXPECT_NE(file.name, "EMBERLNK.LCK");
    EXPECT_NE(file.name, "SORT.WRK");
    EXPECT_NE(file.name, "NOTES.TXT");
  }
}

TEST_F(Backup, ADamagedArchiveIsRefusedAndNothingIsChanged) {
  const maintenance::BackupResult good = MakeBackup();
  ASSERT_TRUE(good.ok());
  std::ifstream in(good.archive, std::ios::binary);
  const std::string goodBytes{std::istreambuf_iterator<char>(in), {}};
  const Member incident{"KVR04001.DAT", std::string(450, 'X')};
  const Member control{"EOD04.DAT", std::string(75, 'C')};

  struct Case {
    std::string what;
    std::function<void(const fs::path&)> make;
    Problem problem;
  };
  const std::vector<Case> cases = {
      {"cut short",
       [&](const fs::path& p) {
         std::ofstream(p, std::ios::binary) << goodBytes.substr(0, goodBytes.size() / 2);
       },
       Problem::kTruncated},
      {"a member's bytes differ from its digest",
       [&](const fs::path& p) {
         Member changed = incident;
         changed.bytes[10] = 'Y';
         WriteArchive(p, {{"MANIFEST.TXT", ManifestOf({incident})}, changed});
       },
       Problem::kBadChecksum},
      {"a member the manifest does not name",
       [&](const fs::path& p) {
         WriteArchive(p, {{"MANIFEST.TXT", ManifestOf({incident})}, incident, control});
       },
       Problem::kNotOurs},
      {"a member missing",
       [&](const fs::path& p) {
         WriteArchive(p, {{"MANIFEST.TXT", ManifestOf({incident, control})}, incident});
       },
       Problem::kTruncated},
      {"no manifest first", [&](const fs::path& p) { WriteArchive(p, {incident}); },
       Problem::kNotOurs},
      {"not an archive at all", [&](const fs::path& p) { std::ofstream(p) << "just some text\n"; },
       Problem::kNotOurs},
      {"a path outside the directory",
       [&](const fs::path& p) {
         const Member out{"../KVR04001.DAT", incident.bytes};
         WriteArchive(p, {{"MANIFEST.TXT", ManifestOf({out})}, out});
       },
       Problem::kUnsafeName},
      {"an absolute path",
       [&](const fs::path& p) {
         const Member out{"/tmp/KVR04001.DAT", incident.bytes};
         WriteArchive(p, {{"MANIFEST.TXT", ManifestOf({out})}, out});
       },
       Problem::kUnsafeName},
      {"a link",
       [&](const fs::path& p) {
         const Member link{"KVR04001.DAT", "/etc/passwd", true};
         WriteArchive(p, {{"MANIFEST.TXT", ManifestOf({Member{"KVR04001.DAT", ""}})}, link});
       },
       Problem::kLink},
  };
  const auto before = DataFiles(data_);
  for (const Case& c : cases) {
    testsupport::TempDir elsewhere;
    const fs::path archive = elsewhere.path() / "20270102-120000.tar.gz";
    c.make(archive);
    EXPECT_EQ(maintenance::VerifyBackup(archive).problem, c.problem) << c.what;
    const maintenance::RestoreResult r = Restore(archive);
    EXPECT_EQ(r.problem, c.problem) << c.what;
    EXPECT_TRUE(r.before.empty()) << c.what;
    EXPECT_FALSE(r.committed) << c.what;
    EXPECT_EQ(DataFiles(data_), before) << c.what;
    EXPECT_TRUE(Leftovers().empty()) << c.what;
    EXPECT_FALSE(fs::exists(data_.path().parent_path() / "KVR04001.DAT")) << c.what;
  }
}

TEST_F(Backup, AFullDiskAMissingFolderOrALinkedFileLeavesNoArchive) {
  const std::string name = "20270102-120000.tar.gz";
  faults_.Fail(name + ".part", platform::WriteStatus::kDiskFull);
  maintenance::BackupResult r = MakeBackup();
  EXPECT_EQ(r.problem, Problem::kDiskFull);
  EXPECT_TRUE(fs::is_empty(data_.path() / "BACKUP"));
  faults_.MendAll();

  maintenance::BackupOptions options;
  options.when = kWhen;
  options.folder = data_.path() / "NO-SUCH-FOLDER";
  r = maintenance::MakeBackup(data_.path(), options);
  EXPECT_EQ(r.problem, Problem::kFolderMissing);
  EXPECT_FALSE(fs::exists(options.folder));

  // A data file that is a link is not read: the backup would not be whole.
  testsupport::TempDir elsewhere;
  elsewhere.Write("KVR04002.DAT", data_.Read("KVR04002.DAT"));
  fs::remove(data_.path() / "KVR04002.DAT");
  fs::create_symlink(elsewhere.path() / "KVR04002.DAT", data_.path() / "KVR04002.DAT");
  r = MakeBackup();
  EXPECT_EQ(r.problem, Problem::kRefused);
  EXPECT_EQ(r.detail, "KVR04002.DAT IS A LINK TO ANOTHER FILE");
  EXPECT_TRUE(fs::is_empty(data_.path() / "BACKUP"));
}

// A folder of the data directory that is a link or no folder is never
// written through: BACKUP itself, a typed folder inside the data directory
// (or below a linked one), and PRINTOUT when a restore would put files in it.
TEST_F(Backup, AFolderOfTheDataDirectoryThatIsALinkIsRefusedByName) {
  struct Case {
    const char* what;
    const char* linked;  // the name in the data directory made a link (or a file)
    bool file;           // a plain file instead of a link
    const char* typed;   // the folder typed, relative to the data directory
    const char* words;
  };
  const Case cases[] = {
      {"BACKUP a link", "BACKUP", false, "", "BACKUP IS A LINK TO ANOTHER FOLDER"},
      {"BACKUP a file", "BACKUP", true, "", "BACKUP IS NOT A FOLDER"},
      {"typed folder a link", "SAVES", false, "SAVES", "SAVES IS A LINK TO ANOTHER FOLDER"},
      {"below a linked folder", "SAVES", false, "SAVES/DAILY", "SAVES IS A LINK TO ANOTHER FOLDER"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir data;
    WriteData(data, '.');
    testsupport::TempDir elsewhere;
    fs::create_directory(elsewhere.path() / "DAILY");
    if (c.file) {
      data.Write(c.linked, "x");
    } else {
      fs::create_symlink(elsewhere.path(), data.path() / c.linked);
    }
    maintenance::BackupOptions options;
    options.when = kWhen;
    if (*c.typed != '\0') options.folder = data.path() / c.typed;
    const maintenance::BackupResult r = maintenance::MakeBackup(data.path(), options);
    EXPECT_EQ(r.problem, Problem::kRefused) << c.what;
    EXPECT_EQ(maintenance::ProblemText(r.problem, r.detail), c.words) << c.what;
    EXPECT_TRUE(r.archive.empty()) << c.what;
    EXPECT_TRUE(fs::is_empty(elsewhere.path() / "DAILY")) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path()), fs::directory_iterator()), 1)
        << c.what;
  }

  // The same typed folder outside the data directory, reached through a
  // link the clerk chose, is written.
  testsupport::TempDir outside;
  fs::create_directory(outside.path() / "REAL");
  fs::create_symlink(outside.path() / "REAL", outside.path() / "CHOSEN");
  maintenance::BackupOptions options;
  options.when = kWhen;
  options.folder = outside.path() / "CHOSEN";
  EXPECT_TRUE(maintenance::MakeBackup(data_.path(), options).ok());
  EXPECT_FALSE(fs::is_empty(outside.path() / "REAL"));

  // A restore that would put printouts into a linked PRINTOUT changes nothing.
  fs::create_directory(data_.path() / "PRINTOUT");
  data_.Write("PRINTOUT/20270102-101500-001-MASTER.txt", "printed");
  options.printout = true;
  options.folder.clear();
  const maintenance::BackupResult made = maintenance::MakeBackup(data_.path(), options);
  ASSERT_TRUE(made.ok());
  fs::remove_all(data_.path() / "PRINTOUT");
  testsupport::TempDir elsewhere;
  fs::create_symlink(elsewhere.path(), data_.path() / "PRINTOUT");
  data_.Write("KVR04001.DAT", "now");
  const auto before = DataFiles(data_);
  const maintenance::RestoreResult r = Restore(made.archive);
  EXPECT_EQ(r.problem, Problem::kRefused);
  EXPECT_EQ(r.detail, "PRINTOUT IS A LINK TO ANOTHER FOLDER");
  EXPECT_FALSE(r.committed);
  EXPECT_EQ(DataFiles(data_), before);
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(Backup, AFullDiskDuringARestoreChangesNoDataFile) {
  const maintenance::BackupResult made = MakeBackup();
  ASSERT_TRUE(made.ok());
  data_.Write("KVR04001.DAT", std::string(450, 'N'));
  const auto before = DataFiles(data_);
  for (const std::string file : {"RST-KVR04001.DAT", "RST-RESTORE.JNL"}) {
    faults_.Fail(file, platform::WriteStatus::kDiskFull);
    const maintenance::RestoreResult r = Restore(made.archive);
    EXPECT_EQ(r.problem, Problem::kDiskFull) << file;
    EXPECT_FALSE(r.committed) << file;
    EXPECT_EQ(DataFiles(data_), before) << file;
    EXPECT_TRUE(Leftovers().empty()) << file;
    faults_.MendAll();
  }
}

// The power goes off at each write of a restore in turn (the staged files,
// the journal, every rename); the next start finishes or undoes it: the data
// is then the old data or the restored data, whole.
TEST_F(Backup, APowerCutAtAnyMomentOfARestoreLeavesTheOldOrTheRestoredData) {
  const maintenance::BackupResult made = MakeBackup();
  ASSERT_TRUE(made.ok());
  const auto restored = DataFiles(data_);
  data_.Write("KVR04001.DAT", restored.at("KVR04001.DAT") + std::string(450, 'N'));
  fs::remove(data_.path() / "KVR04002.IDX");
  data_.Write("KVR04004.DAT", std::string(100, 'Z'));
  const auto old = DataFiles(data_);

  int sawOld = 0, sawRestored = 0;
  for (long cut = 0;; ++cut) {
    testsupport::TempDir copy;
    for (const auto& [name, bytes] : old) copy.Write(name, bytes);
    platform::WriteFaults faults;
    faults.CutPowerAfter(cut);
    maintenance::RestoreOptions options;
    options.when = kLater;
    options.faults = &faults;
    bool finished = false;
    try {
      finished = maintenance::RestoreBackup(made.archive, copy.path(), options).ok();
    } catch (const platform::PowerCut&) {
      EXPECT_NE(maintenance::FinishInterruptedRestore(copy.path()),
                maintenance::Interrupted::kFailed);
    }
    auto files = DataFiles(copy);
    EXPECT_TRUE(files == old || files == restored) << "power cut after " << cut << " writes";
    sawOld += files == old;
    sawRestored += files == restored;
    if (finished) break;
    ASSERT_LT(cut, 10000);
  }
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawRestored, 1);  // a cut among the renames, and the whole restore
}

}  // namespace
