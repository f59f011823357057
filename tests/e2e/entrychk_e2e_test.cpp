// The entry start through the real programs: counts too high and too low,
// indexes too long and too short, two of them rebuilt and each sorted by
// KVSORT, which starts ENTRYCHK again; ENTRYCHK then hands an empty hand-over
// record to RPTHUB.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/data_dir.h"
#include "platform/mbf.h"
#include "records/handover.h"
#include "tests/e2e/pty_screen.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Padded(std::string text, std::size_t length) {
  text.resize(length, ' ');
  return text;
}

std::string Entry(const std::string& key, int recordNo) {
  std::string digits = std::to_string(recordNo);
  return key + std::string(6 - digits.size(), '0') + digits + "  ";
}

TEST(EntryStartEndToEnd, RepairsCountsAndIndexesAndStartsEntry) {
  ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
  testsupport::TempDir data;
  ASSERT_EQ(e2e::RunProgram(e2e::BinDir() / "kvsetup", {data.path().string()}, data.path()), 0);

  // Incidents: 3 records, count 5 (too high), 5 index entries (too long).
  const std::array<std::string, 3> incidents = {"300   00", "200   00", "100   00"};
  std::string dat, idx;
  for (const auto& key : incidents) dat += Padded(key, 450);
  for (int n = 1; n <= 5; ++n) idx += Entry("999   00", n);
  data.Write("KVR04001.DAT", dat);
  data.Write("KVR04001.IDX", idx);
  // Civilian casualties: 2 records, count 0 (too low), 1 entry (too short).
  data.Write("KVR04002.DAT", Padded("200   00002", 110) + Padded("100   00001", 110));
  data.Write("KVR04002.IDX", Entry("200   00002", 1));
  // Comments: no file, count 4, 2 entries: said, then emptied without a sort.
  data.Write("KVR04003.IDX", Entry("1     00001", 1) + Entry("1     00002", 2));
  // Fire-service casualties: in order.
  data.Write("KVR04004.DAT", Padded("100   00003", 100));
  data.Write("KVR04004.IDX", Entry("100   00003", 1));
  std::string control = data.Read("EOD04.DAT");
  control.replace(0, 16,
                  platform::MbfString(5) + platform::MbfString(0) + platform::MbfString(4) +
                      platform::MbfString(1));
  data.Write("EOD04.DAT", control);

  e2e::PtyScreen pty(e2e::BinDir() / "APPMENU", data.path());
  ASSERT_TRUE(pty.Started());
  ASSERT_TRUE(pty.WaitFor(3, 30, "ENTER APPLICATION NO _"));
  pty.Send("1");
  ASSERT_TRUE(pty.WaitFor(3, 2, "KVR04003.DAT IS MISSING FROM THE DATA DIRECTORY."));
  EXPECT_TRUE(pty.WaitFor(5, 2, "THE CONTROL RECORD COUNTED 4 RECORDS IN IT."));
  pty.Send("\r");
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04007"));

  // RPTHUB got the empty hand-over record; no ticket or work file is left.
  records::HandOverRecord handOver;
  ASSERT_EQ(records::ReadHandOver(data.path(), handOver), 0);
  EXPECT_EQ(handOver.key, std::string(8, ' '));
  EXPECT_EQ(handOver.returnCode, 0);
  for (const char* name : {"KVSORTK.DAT", "WSORT.$$$", "SORT.WRK"}) {
    EXPECT_FALSE(data.Exists(name)) << name;
  }
  const std::string counts = data.Read("EOD04.DAT");
  const std::array<float, 4> expected = {3, 2, 0, 1};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(platform::DecodeMbf(counts.substr(4 * i, 4)), expected[i]) << "count " << i + 1;
  }
  EXPECT_EQ(counts.substr(16), control.substr(16));
  // The two rebuilt indexes, sorted.
  const std::string incidentIndex = data.Read("KVR04001.IDX");
  ASSERT_EQ(incidentIndex.size(), 3u * 16);
  EXPECT_EQ(incidentIndex.substr(0, 14), "100   00000003");
  EXPECT_EQ(incidentIndex.substr(16, 14), "200   00000002");
  EXPECT_EQ(incidentIndex.substr(32, 14), "300   00000001");
  const std::string civilianIndex = data.Read("KVR04002.IDX");
  ASSERT_EQ(civilianIndex.size(), 2u * 19);
  EXPECT_EQ(civilianIndex.substr(0, 17), "100   00001000002");
  EXPECT_EQ(civilianIndex.substr(19, 17), "200   00002000001");
  EXPECT_EQ(data.Read("KVR04003.IDX"), "");
  EXPECT_EQ(data.Read("KVR04004.IDX"), Entry("100   00003", 1));

  // Leaving entry and signing off.
  pty.Send("\x1bOP");
  ASSERT_TRUE(pty.WaitFor(1, 1, "KVS040"));
  pty.Send("\x1bOP");
  ASSERT_TRUE(pty.WaitForExit());
  EXPECT_EQ(pty.ExitStatus(), 0);
  EXPECT_TRUE(pty.TerminalRestored());
}

}  // namespace

namespace {

// kvsetup --check and --repair as the administrator runs them: exit status 1
// while something is wrong, 0 once repaired, 3 while a terminal works on the
// directory (which is then neither read nor changed, nor given new tables).
TEST(KvsetupCheckAndRepair, ExitStatusesAndTheLock) {
  ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
  const fs::path kvsetup = e2e::BinDir() / "kvsetup";
  testsupport::TempDir data;
  ASSERT_EQ(e2e::RunProgram(kvsetup, {data.path().string()}, data.path()), 0);
  EXPECT_EQ(e2e::RunProgram(kvsetup, {"--check", data.path().string()}, data.path()), 0);
  // Two incidents, the index unsorted behind a count that says sorted.
  data.Write("KVR04001.DAT", Padded("300   00", 450) + Padded("100   00", 450));
  data.Write("KVR04001.IDX", Entry("300   00", 1) + Entry("100   00", 2));
  std::string control = data.Read("EOD04.DAT");
  control.replace(0, 4, platform::MbfString(2));
  data.Write("EOD04.DAT", control);
  EXPECT_EQ(e2e::RunProgram(kvsetup, {"--check", data.path().string()}, data.path()), 1);

  {
    const platform::DataDirLock session = platform::DataDirLock::Take(data.path());
    ASSERT_TRUE(session.Held());
    const std::string index = data.Read("KVR04001.IDX");
    const std::string tables = data.Read("KVR06001.DAT");
    testsupport::TempDir source;
    source.Write("one.tables", "TABLE 1061100 ACTION\n1 EXTINGUISHMENT\n");
    EXPECT_EQ(e2e::RunProgram(kvsetup, {"--check", data.path().string()}, data.path()), 3);
    EXPECT_EQ(e2e::RunProgram(kvsetup, {"--repair", data.path().string()}, data.path()), 3);
    EXPECT_EQ(
        e2e::RunProgram(kvsetup,
                        {"--tables", (source.path() / "one.tables").string(), data.path().string()},
                        data.path()),
        3);
    EXPECT_EQ(data.Read("KVR04001.IDX"), index);
    EXPECT_EQ(data.Read("KVR06001.DAT"), tables);
    EXPECT_FALSE(fs::exists(data.path() / "REPAIR"));
  }
  EXPECT_EQ(e2e::RunProgram(kvsetup, {"--repair", data.path().string()}, data.path()), 0);
  EXPECT_EQ(data.Read("KVR04001.IDX"), Entry("100   00", 2) + Entry("300   00", 1));
  EXPECT_EQ(data.Read("REPAIR/1/KVR04001.IDX"), Entry("300   00", 1) + Entry("100   00", 2));
  EXPECT_EQ(e2e::RunProgram(kvsetup, {"--check", data.path().string()}, data.path()), 0);
  EXPECT_EQ(e2e::RunProgram(kvsetup, {"--check"}, data.path()), 2);
}

}  // namespace

namespace {

// kvsetup --fdid and --department on a directory that has its department
// record: given explicitly they change it and say so; a value that is empty
// or too long is refused with a message and exit status 2, changing nothing.
TEST(KvsetupDepartment, GivenValuesChangeTheRecordAndBadOnesAreRefused) {
  ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
  const fs::path kvsetup = e2e::BinDir() / "kvsetup";
  testsupport::TempDir data;
  const std::string dir = data.path().string();
  std::string said;
  ASSERT_EQ(e2e::RunProgram(kvsetup, {dir}, data.path(), said), 0);
  EXPECT_EQ(said, "");
  std::string record = data.Read("FDMAST.DAT");
  record.replace(100, 5, "KEEP!");  // a byte no program owns
  data.Write("FDMAST.DAT", record);

  struct Refused {
    std::vector<std::string> args;
    std::string message;
  };
  for (const Refused& c : {
           Refused{{"--fdid", "123456", dir},
                   "kvsetup: the department identifier \"123456\" is longer than 5 characters (6)"},
           Refused{{"--fdid", "", dir}, "kvsetup: the department identifier is empty"},
           Refused{{"--department", std::string(31, 'N'), dir},
                   "kvsetup: the department name \"" + std::string(31, 'N') +
                       "\" is longer than 30 characters (31)"},
           Refused{{"--department", "   ", "--fdid", "12345", dir},
                   "kvsetup: the department name is empty"},
       }) {
    EXPECT_EQ(e2e::RunProgram(kvsetup, c.args, data.path(), said), 2) << c.message;
    EXPECT_EQ(said.substr(0, said.find('\n')), c.message);
    EXPECT_NE(said.find("usage: kvsetup"), std::string::npos) << said;
    EXPECT_EQ(data.Read("FDMAST.DAT"), record) << c.message;
  }

  ASSERT_EQ(e2e::RunProgram(kvsetup, {"--fdid", "12", "--department", "SPRINGFIELD FD", dir},
                            data.path(), said),
            0);
  EXPECT_EQ(said, "kvsetup: " + dir + ": department identifier changed from \"00000\" to \"12\"\n" +
                      "kvsetup: " + dir +
                      ": department name changed from \"FIRE DEPARTMENT\" to \"SPRINGFIELD FD\"\n");
  record.replace(0, 35, "12   SPRINGFIELD FD                ");
  EXPECT_EQ(data.Read("FDMAST.DAT"), record);
  ASSERT_EQ(e2e::RunProgram(kvsetup, {"--fdid", "12", dir}, data.path(), said), 0);
  EXPECT_EQ(said, "kvsetup: " + dir + ": department identifier stays \"12\"\n");
  EXPECT_EQ(data.Read("FDMAST.DAT"), record);

  // While a terminal works on the directory the record is not changed.
  const platform::DataDirLock session = platform::DataDirLock::Take(data.path());
  ASSERT_TRUE(session.Held());
  EXPECT_EQ(e2e::RunProgram(kvsetup, {"--department", "OTHER FD", dir}, data.path(), said), 3);
  EXPECT_EQ(data.Read("FDMAST.DAT"), record);
}

}  // namespace
