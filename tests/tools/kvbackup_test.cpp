// build/bin/kvbackup and the restore steps of build/bin/kvsetup: their
// arguments, exit status, what they print and the files they leave.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/data_dir.h"
#include "tests/e2e/pty_screen.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/exec.h"

namespace {

namespace fs = std::filesystem;
using testtools::Exec;
using testtools::Ran;

// Returns the first match in directory order, which is unspecified, so the folder should hold a
// single archive. The result is "" when there is none.
std::string Archive(const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename().string().ends_with(".tar.gz")) return e.path().string();
  }
  return {};
}

// Each test starts from its own directory, prepared by the real kvsetup, with an incident file
// added. A failed ASSERT in SetUp keeps the test body from running.
class KvBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
    ASSERT_EQ(Exec("kvsetup", {Dir()}).status, 0);
    // 1350 bytes make three records of 450, the 3 that the listing test looks for.
    data_.Write("KVR04001.DAT", std::string(450 * 3, 'I'));
  }
  std::string Dir() const { return data_.path().string(); }

  testsupport::TempDir data_;
};

TEST_F(KvBackup, BadArgumentsGetStatus2) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {},
           {"--list"},
           {"--verify"},
           {"--restore", "x.tar.gz"},
           {Dir(), "--to"},
           {Dir(), Dir()},
           {"--bogus", Dir()},
       }) {
    EXPECT_EQ(Exec("kvbackup", args).status, 2) << (args.empty() ? "" : args[0]);
  }
  // Several of the argument lists name a good directory, so this shows that they were refused
  // before any backup was begun.
  EXPECT_FALSE(data_.Exists("BACKUP"));
}

TEST_F(KvBackup, ABackupIsListedVerifiedAndRestoredByteForByte) {
  // A folder outside the data directory, so that the archive does not depend on the data it will
  // restore.
  testsupport::TempDir usb;
  const Ran made = Exec("kvbackup", {Dir(), "--to", usb.path().string()});
  ASSERT_EQ(made.status, 0);
  const std::string archive = Archive(usb.path());
  ASSERT_FALSE(archive.empty());
  EXPECT_NE(made.out.find("BACKUP DONE: " + archive), std::string::npos) << made.out;
  EXPECT_NE(made.out.find("KVR04001.DAT"), std::string::npos);
  // The department record is one record, said in the singular.
  EXPECT_NE(made.out.find(" 1 RECORD  "), std::string::npos) << made.out;

  ASSERT_EQ(Exec("kvbackup", {Dir()}).status, 0);  // and one in BACKUP/
  const Ran listed = Exec("kvbackup", {"--list", Dir()});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out.substr(0, listed.out.find('\n')),
            "DATE       TIME  REPORTS CIV CAS COMMENT FSV CAS ARCHIVE");
  // The report column shows the three records of SetUp, and the other three columns show a dash.
  EXPECT_NE(listed.out.find("       3       -       -       - "), std::string::npos) << listed.out;
  EXPECT_EQ(Exec("kvbackup", {"--verify", archive}).status, 0);

  const std::string incidents = data_.Read("KVR04001.DAT");
  const std::string tables = data_.Read("KVR06001.DAT");
  // One file is overwritten and another removed, so the restore has to replace the first and
  // create the second again.
  data_.Write("KVR04001.DAT", "damaged");
  fs::remove(data_.path() / "KVR06001.DAT");
  const Ran restored = Exec("kvbackup", {"--restore", archive, Dir()});
  EXPECT_EQ(restored.status, 0);
  EXPECT_NE(restored.out.find("THE DATA BEFORE THE RESTORE IS KEPT IN"), std::string::npos);
  EXPECT_EQ(data_.Read("KVR04001.DAT"), incidents);
  EXPECT_EQ(data_.Read("KVR06001.DAT"), tables);
}

TEST_F(KvBackup, ADamagedArchiveExits1AndChangesNothing) {
  ASSERT_EQ(Exec("kvbackup", {Dir()}).status, 0);
  const std::string archive = Archive(data_.path() / "BACKUP");
  // Half the file is still a gzip start but has no end, so both verify and restore must notice and
  // exit with 1.
  fs::resize_file(archive, fs::file_size(archive) / 2);
  EXPECT_EQ(Exec("kvbackup", {"--verify", archive}).status, 1);
  // New contents, different from those in the archive, so that even a partial restore would show.
  data_.Write("KVR04001.DAT", "now");
  EXPECT_EQ(Exec("kvbackup", {"--restore", archive, Dir()}).status, 1);
  EXPECT_EQ(data_.Read("KVR04001.DAT"), "now");
}

TEST_F(KvBackup, ALinkedBackupFolderOrDataFileExits4AndWritesNothingThroughIt) {
  testsupport::TempDir elsewhere;
  fs::create_symlink(elsewhere.path(), data_.path() / "BACKUP");
  EXPECT_EQ(Exec("kvbackup", {Dir()}).status, 4);
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
  // The linked folder has to go first, or it would cause the status 4 expected below instead of
  // the linked data file.
  fs::remove(data_.path() / "BACKUP");

  // The link's target gets the same bytes as the original, so only the link itself differs from an
  // ordinary data file.
  elsewhere.Write("KVR04002.DAT", data_.Read("KVR04002.DAT"));
  fs::remove(data_.path() / "KVR04002.DAT");
  fs::create_symlink(elsewhere.path() / "KVR04002.DAT", data_.path() / "KVR04002.DAT");
  EXPECT_EQ(Exec("kvbackup", {Dir()}).status, 4);
  // An empty BACKUP folder is accepted here; an archive or any other file in it is not.
  EXPECT_FALSE(fs::exists(data_.path() / "BACKUP") && !fs::is_empty(data_.path() / "BACKUP"));
}

TEST_F(KvBackup, ADirectoryInUseAtATerminalIsRefusedWithStatus3) {
  ASSERT_EQ(Exec("kvbackup", {Dir()}).status, 0);
  // The archive must be made before the lock is taken, since kvbackup would then be refused with
  // status 3 itself. The lock stays in a named object until the test ends, so it spans all four
  // runs below.
  const std::string archive = Archive(data_.path() / "BACKUP");
  const platform::DataDirLock terminal = platform::DataDirLock::Take(data_.path());
  ASSERT_TRUE(terminal.Held());
  EXPECT_EQ(Exec("kvbackup", {Dir()}).status, 3);
  EXPECT_EQ(Exec("kvbackup", {"--list", Dir()}).status, 3);
  EXPECT_EQ(Exec("kvbackup", {"--restore", archive, Dir()}).status, 3);
  EXPECT_EQ(Exec("kvbackup", {"--verify", archive}).status, 0);  // names no directory
}

// A restore stopped after its journal is finished by kvsetup --repair; one
// stopped before it is undone.
TEST_F(KvBackup, KvsetupRepairFinishesOrUndoesAnInterruptedRestore) {
  fs::remove(data_.path() / "KVR04001.DAT");  // an incident file without its index
  const std::string before = data_.Read("FDMAST.DAT");
  // 24 characters and 96 blanks make 120 bytes, unlike the department record that kvsetup wrote.
  const std::string restored = "12345RESTORED DEPARTMENT" + std::string(96, ' ');
  // With the journal, the waiting RST- file must take the place of FDMAST.DAT; without it, the
  // file is dropped and the old record stays. Both rounds must leave neither RST- file nor
  // journal.
  for (bool journal : {true, false}) {
    // Put back each time, because the first round ends with the restored record in place.
    data_.Write("FDMAST.DAT", before);
    data_.Write("RST-FDMAST.DAT", restored);
    if (journal) data_.Write("RESTORE.JNL", "EMBERLINK II RESTORE\nPUT FDMAST.DAT\nEND\n");
    EXPECT_EQ(Exec("kvsetup", {"--repair", Dir()}).status, 0);
    EXPECT_EQ(data_.Read("FDMAST.DAT"), journal ? restored : before) << journal;
    EXPECT_FALSE(data_.Exists("RST-FDMAST.DAT"));
    EXPECT_FALSE(data_.Exists("RESTORE.JNL"));
  }
}

TEST_F(KvBackup, TheDumpOfTheTablesCompilesToTheSameMasterFile) {
  const Ran dump = Exec("kvsetup", {"--dump-tables", Dir()});
  ASSERT_EQ(dump.status, 0);
  // The 41 characters compared are the whole of the first table's heading. Exec discards standard
  // error, so dump.out holds nothing but the dump.
  EXPECT_EQ(dump.out.substr(0, 41), "TABLE 1051100 METHOD OF ALARM FROM PUBLIC");
  testsupport::TempDir again;
  again.Write("dump.tables", dump.out);
  // The new directory is set up first, and then the dump is compiled into it; data and index must
  // match the first directory byte for byte.
  ASSERT_EQ(Exec("kvsetup", {again.path().string()}).status, 0);
  ASSERT_EQ(
      Exec("kvsetup", {"--tables", (again.path() / "dump.tables").string(), again.path().string()})
          .status,
      0);
  EXPECT_EQ(again.Read("KVR06001.DAT"), data_.Read("KVR06001.DAT"));
  EXPECT_EQ(again.Read("KVR06001.IDX"), data_.Read("KVR06001.IDX"));
  // A directory that was never set up has no tables to dump, which is status 1 and not a usage
  // error.
  testsupport::TempDir empty;
  EXPECT_EQ(Exec("kvsetup", {"--dump-tables", empty.path().string()}).status, 1);
}

}  // namespace
