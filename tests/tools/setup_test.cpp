/*
 * Checks the setup steps that make a data directory usable: the security master, control record,
 * department record and code tables. MakeReady runs all four on a temporary directory, and the
 * tests then compare the files byte by byte. The steps may fill in what is missing but must keep
 * what is there; only ReplaceCodeTables may overwrite tables. The tables and the count of them in
 * the control record have to change together, or not at all when the source has an error.
 */
#include "tools/setup.h"

#include <gtest/gtest.h>

#include "platform/mbf.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kTables =
    "# two small tables\n"
    "TABLE 1052100 SITUATION FOUND\n"
    "1 FIRE, EXPLOSION\n"
    "2 OVERPRESSURE RUPTURE\n"
    "TABLE 10521X0 FIRE\n"
    "10 FIRE, OTHER\n";

// All four steps run, in the order written, before the loop looks at the first result, so a failed
// step does not stop the later ones. The first failure is returned; otherwise a default Result,
// which counts as ok.
setup::Result MakeReady(const testsupport::TempDir& dir) {
  dir.Write("tables.src", kTables);
  for (auto r : {setup::EnsureSecurityMaster(dir.path()), setup::EnsureControlRecord(dir.path()),
                 setup::EnsureDepartment(dir.path(), "12345", "SPRINGFIELD FD"),
                 setup::EnsureCodeTables(dir.path(), dir.path() / "tables.src")}) {
    if (!r.ok) return r;
  }
  return {};
}

TEST(Setup, MakesAFreshDirectoryReady) {
  testsupport::TempDir dir;
  ASSERT_TRUE(MakeReady(dir).ok);
  EXPECT_EQ(dir.Read("MST0400.DAT"), std::string(3 * 644, ' '));
  const std::string control = dir.Read("EOD04.DAT");
  ASSERT_EQ(control.size(), 75u);
  // The 75 bytes are 20 zero bytes, the 4-byte table count, 16 more zero bytes and 35 blanks.
  EXPECT_EQ(control.substr(0, 20), std::string(20, '\0'));
  EXPECT_EQ(platform::DecodeMbf(control.substr(20, 4)), 2.0f);  // two code tables
  EXPECT_EQ(control.substr(24, 16), std::string(16, '\0'));
  EXPECT_EQ(control.substr(40), std::string(35, ' '));
  const std::string department = dir.Read("FDMAST.DAT");
  ASSERT_EQ(department.size(), 120u);
  // Five characters of number, then the name filled with blanks to 30.
  EXPECT_EQ(department.substr(0, 35), "12345SPRINGFIELD FD                ");
  // Two tables make two records of 400 bytes and two index entries of 15.
  EXPECT_EQ(dir.Read("KVR06001.DAT").size(), 800u);
  EXPECT_EQ(dir.Read("KVR06001.IDX").size(), 30u);
}

TEST(Setup, KeepsWhatIsAlreadyThere) {
  testsupport::TempDir dir;
  const std::string security = "1234CHIEF" + std::string(644 - 9, ' ');
  // Also 75 bytes, but with filler where the count belongs, so any rewriting of the count would
  // show.
  std::string control = platform::MbfString(7) + std::string(36, '\x11') + std::string(35, 'x');
  dir.Write("MST0400.DAT", security);
  dir.Write("EOD04.DAT", control);
  dir.Write("FDMAST.DAT", std::string(120, 'D'));
  dir.Write("KVR06001.DAT", std::string(400, 'M'));
  ASSERT_TRUE(MakeReady(dir).ok);
  // Missing application records are added behind the one found.
  EXPECT_EQ(dir.Read("MST0400.DAT"), security + std::string(2 * 644, ' '));
  EXPECT_EQ(dir.Read("EOD04.DAT"), control);
  EXPECT_EQ(dir.Read("FDMAST.DAT"), std::string(120, 'D'));
  EXPECT_EQ(dir.Read("KVR06001.DAT"), std::string(400, 'M'));
}

TEST(Setup, ReplacingTheTablesTouchesOnlyTablesAndTheirCount) {
  testsupport::TempDir dir;
  ASSERT_TRUE(MakeReady(dir).ok);
  std::string control = dir.Read("EOD04.DAT");
  // Marks the bytes before the count, up to its very edge at 20, so that a write beginning too
  // early is noticed.
  control.replace(0, 4, platform::MbfString(3));
  control.replace(16, 4, "\x01\x02\x03\x04");
  dir.Write("EOD04.DAT", control);
  dir.Write("KVR04001.DAT", std::string(3 * 450, 'I'));
  dir.Write("one.src", "TABLE 1061100 ACTION TAKEN\n1 EXTINGUISHMENT\n");
  ASSERT_TRUE(setup::ReplaceCodeTables(dir.path(), dir.path() / "one.src").ok);
  const std::string after = dir.Read("EOD04.DAT");
  EXPECT_EQ(platform::DecodeMbf(after.substr(20, 4)), 1.0f);
  EXPECT_EQ(after.substr(0, 20), control.substr(0, 20));
  EXPECT_EQ(after.substr(24), control.substr(24));
  EXPECT_EQ(dir.Read("KVR04001.DAT"), std::string(3 * 450, 'I'));
  EXPECT_EQ(dir.Read("KVR06001.DAT").substr(0, 7), "1061100");
}

TEST(Setup, ASourceWithErrorsLeavesTheTablesAsTheyWere) {
  testsupport::TempDir dir;
  ASSERT_TRUE(MakeReady(dir).ok);
  const std::string tables = dir.Read("KVR06001.DAT");
  const std::string control = dir.Read("EOD04.DAT");
  dir.Write("bad.src", "TABLE 1061100 ACTION TAKEN\n1234 TOO LONG\n");
  const setup::Result r = setup::ReplaceCodeTables(dir.path(), dir.path() / "bad.src");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("bad.src:2"), std::string::npos) << r.message;
  EXPECT_EQ(dir.Read("KVR06001.DAT"), tables);
  EXPECT_EQ(dir.Read("EOD04.DAT"), control);
}

}  // namespace
