#include "records/master_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kernel/control.h"
#include "kernel/kernel.h"
#include "platform/files.h"
#include "platform/session.h"
#include "platform/virtual_console.h"
#include "platform/write_faults.h"
#include "records/code_field.h"
#include "tests/support/temp_dir.h"

namespace {

using records::CodeTable;
using records::TableLookup;

CodeTable Table(const std::string& key, const std::string& description) {
  CodeTable t;
  t.key = key;
  t.image = std::string(records::kCodeTableLength, ' ');
  t.entries[0] = {"1", description};
  return t;
}

// The old tables and the new ones: a table dropped, one changed, one added,
// so that every record number and the count differ between the two.
const std::vector<CodeTable> kOld = {Table("1052100", "OLD SITUATION"),
                                     Table("1061100", "OLD ACTION"), Table("1091000", "OLD USE")};
const std::vector<CodeTable> kNew = {Table("1123100", "NEW IGNITION"), Table("1091000", "NEW USE"),
                                     Table("1052100", "NEW SITUATION"),
                                     Table("1051100", "NEW ALARM")};

using Found = std::map<std::string, std::string>;  // key -> description of code 1, as found

// Every key of both sets looked up as a coded field does, through the index
// and count 6. A table is found only under its own key.
Found LookUpAll(const testsupport::TempDir& dir, bool* damaged) {
  platform::VirtualConsole vc;
  platform::Session session{vc, dir.path()};
  const kernel::ScreenTable screens;
  kernel::Kernel k(session, screens, kernel::Variant::B);
  const auto& pair = platform::kMasterPair;
  EXPECT_TRUE(k.OpenFile(platform::kMasterFile, pair.data, pair.dataLength));
  EXPECT_TRUE(k.OpenFile(platform::kMasterIndex, pair.index, pair.indexLength));
  EXPECT_TRUE(k.OpenFile(platform::kControlFile, platform::kControlName, platform::kControlLength));
  kernel::ControlRecord control;
  kernel::ReadControlRecord(k.File(platform::kControlFile), control);
  k.RecordCount[platform::kMasterIndex] = kernel::CountOf(control.C[5]);
  Found found;
  *damaged = false;
  for (const auto* set : {&kOld, &kNew}) {
    for (const CodeTable& t : *set) {
      CodeTable got;
      const TableLookup how = records::LookUpCodeTable(k, t.key, got);
      if (how == TableLookup::kFound) {
        EXPECT_EQ(got.key, t.key);
        found[t.key] = got.entries[0].description.substr(0, got.entries[0].description.find("  "));
      }
      *damaged = *damaged || how == TableLookup::kDamaged;
    }
  }
  return found;
}

Found Expected(const std::vector<CodeTable>& set) {
  Found f;
  for (const CodeTable& t : set) f[t.key] = t.entries[0].description;
  return f;
}

// A program killed at every write of a replacement (the power cut of the
// write-fault double: the files stay as that moment left them): the tables
// found are the old set or the new one, whole; a lookup in between finds a
// table under its own key or says the tables are damaged; the next start of
// entry (MendCodeTables) puts index and count in order with the tables.
TEST(ReplaceCodeTables, AKillAtAnyWriteLeavesTheOldTablesOrTheNewOnes) {
  bool sawOld = false;
  bool sawNew = false;
  bool sawDamaged = false;
  for (long cut = 0;; ++cut) {
    testsupport::TempDir dir;
    ASSERT_TRUE(records::ReplaceCodeTables(dir.path(), kOld));
    platform::WriteFaults faults;
    faults.CutPowerAfter(cut);
    bool finished = false;
    try {
      finished = static_cast<bool>(records::ReplaceCodeTables(dir.path(), kNew, &faults));
    } catch (const platform::PowerCut&) {
    }

    bool damaged = false;
    const Found between = LookUpAll(dir, &damaged);
    sawDamaged = sawDamaged || damaged;
    for (const auto& [key, description] : between) {
      const Found old = Expected(kOld);
      const Found fresh = Expected(kNew);
      EXPECT_TRUE((old.count(key) != 0 && old.at(key) == description) ||
                  (fresh.count(key) != 0 && fresh.at(key) == description))
          << "cut " << cut << ": " << key << " " << description;
    }

    ASSERT_TRUE(records::MendCodeTables(dir.path())) << "cut " << cut;
    const Found mended = LookUpAll(dir, &damaged);
    EXPECT_FALSE(damaged) << "cut " << cut;
    const bool isOld = mended == Expected(kOld);
    const bool isNew = mended == Expected(kNew);
    EXPECT_TRUE(isOld || isNew) << "cut " << cut;
    sawOld = sawOld || isOld;
    sawNew = sawNew || isNew;
    EXPECT_FALSE(dir.Exists("KVR06001.DAT.NEW"));
    EXPECT_FALSE(dir.Exists("KVR06001.IDX.NEW"));
    if (finished) {
      EXPECT_TRUE(isNew);
      break;
    }
    ASSERT_LT(cut, 100) << "the replacement never finished";
  }
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawNew);
  // The new data file beside the old index: the lookup said so.
  EXPECT_TRUE(sawDamaged);
}

// A file that cannot be written before the new data file is in place
// leaves the old tables exactly as they were, and says which file.
TEST(ReplaceCodeTables, AFailedWriteLeavesTheOldTablesAndNamesTheFile) {
  for (const auto& [failing, how] : std::vector<std::pair<std::string, platform::WriteStatus>>{
           {"KVR06001.DAT.NEW", platform::WriteStatus::kDiskFull},
           {"KVR06001.IDX.NEW", platform::WriteStatus::kFailed},
           {"KVR06001.DAT", platform::WriteStatus::kFailed}}) {
    testsupport::TempDir dir;
    ASSERT_TRUE(records::ReplaceCodeTables(dir.path(), kOld));
    const std::string data = dir.Read("KVR06001.DAT");
    const std::string index = dir.Read("KVR06001.IDX");
    const std::string control = dir.Read("EOD04.DAT");
    platform::WriteFaults faults;
    faults.Fail(failing, how);
    const records::CodeTablesWritten w = records::ReplaceCodeTables(dir.path(), kNew, &faults);
    EXPECT_FALSE(w) << failing;
    EXPECT_EQ(w.status.status, how) << failing;
    EXPECT_NE(w.message.find(failing.substr(0, 12)), std::string::npos) << w.message;
    EXPECT_EQ(dir.Read("KVR06001.DAT"), data) << failing;
    EXPECT_EQ(dir.Read("KVR06001.IDX"), index) << failing;
    EXPECT_EQ(dir.Read("EOD04.DAT"), control) << failing;
    EXPECT_FALSE(dir.Exists("KVR06001.DAT.NEW"));
    EXPECT_FALSE(dir.Exists("KVR06001.IDX.NEW"));
  }
}

TEST(ReplaceCodeTables, RefusesTablesThatCannotMakeASearchableFile) {
  testsupport::TempDir dir;
  ASSERT_TRUE(records::ReplaceCodeTables(dir.path(), kOld));
  const std::string data = dir.Read("KVR06001.DAT");
  auto twice = kNew;
  twice.push_back(kNew[0]);
  auto shortKey = kNew;
  shortKey[1].key = "109100";
  for (const auto* tables : {&twice, &shortKey}) {
    EXPECT_FALSE(records::ReplaceCodeTables(dir.path(), *tables));
  }
  EXPECT_FALSE(records::ReplaceCodeTables(dir.path(), {}));
  EXPECT_EQ(dir.Read("KVR06001.DAT"), data);
}

}  // namespace
