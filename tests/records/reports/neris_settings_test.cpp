// The department's NERIS settings: each value checked, the record NERIS.DAT
// written and read back, a missing or damaged file said plainly, and
// kvsetup's options.
#include "records/reports/neris_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/pty_screen.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(NerisSettings, EachValueIsChecked) {
  struct Case {
    std::string id, state, zone;
    std::string problem;  // part of it; "" when sound
  };
  // The first two rows are sound. The others change one value of the first row, so the problem
  // text must name that value: an identifier is a capital FD and eight digits, and nine digits,
  // seven digits or a letter among them are refused.
  const std::vector<Case> cases = {
      {"FD12345678", "IL", "America/Chicago", ""},
      {"FD00000001", "PR", "America/Puerto_Rico", ""},
      {"FD1234567", "IL", "America/Chicago", "NERIS identifier"},
      {"FD123456789", "IL", "America/Chicago", "NERIS identifier"},
      {"fd12345678", "IL", "America/Chicago", "NERIS identifier"},
      {"FM12345678", "IL", "America/Chicago", "NERIS identifier"},
      {"FD1234567X", "IL", "America/Chicago", "NERIS identifier"},
      {"FD12345678", "il", "America/Chicago", "state"},
      {"FD12345678", "XX", "America/Chicago", "state"},
      {"FD12345678", "ILL", "America/Chicago", "state"},
      {"FD12345678", "IL", "America/Chikago", "time zone"},
      {"FD12345678", "IL", "", "time zone"},
      {"FD12345678", "IL", "../../etc/passwd", "time zone"},
  };
  for (const Case& c : cases) {
    const std::string problem = reports::CheckNerisSettings({c.id, c.state, c.zone});
    // A sound row needs its own branch: find with an empty string succeeds in any text, so the
    // search below would accept a problem where none is expected.
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "") << c.id << " " << c.state << " " << c.zone;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos)
          << c.id << " " << c.state << " " << c.zone << ": " << problem;
    }
  }
}

TEST(NerisSettings, WrittenOnceAndReadBack) {
  testsupport::TempDir dir;
  const reports::NerisSettingsRead none = reports::ReadNerisSettings(dir.path());
  EXPECT_FALSE(none.settings);
  EXPECT_NE(none.problem.find("not set"), std::string::npos) << none.problem;
  EXPECT_NE(none.problem.find("kvsetup --neris-id"), std::string::npos) << none.problem;

  EXPECT_EQ(reports::WriteNerisSettings(dir.path(), {"FD12345678", "IL", "America/Chicago"}), "");
  // The record is 80 bytes without separators: 10 for the identifier, 2 for the state, then the
  // time zone. America/Chicago has 15 characters, so 27 are used and 53 blanks fill the rest.
  EXPECT_EQ(dir.Record("NERIS.DAT", 80, 1),
            "FD12345678ILAmerica/Chicago" + std::string(80 - 27, ' '));
  const reports::NerisSettingsRead read = reports::ReadNerisSettings(dir.path());
  ASSERT_TRUE(read.settings) << read.problem;
  EXPECT_EQ(read.settings->departmentId, "FD12345678");
  EXPECT_EQ(read.settings->state, "IL");
  EXPECT_EQ(read.settings->timeZone, "America/Chicago");

  // A value that fails its check is not written over the good ones.
  EXPECT_NE(reports::WriteNerisSettings(dir.path(), {"FD1", "IL", "America/Chicago"}), "");
  EXPECT_EQ(reports::ReadNerisSettings(dir.path()).settings->departmentId, "FD12345678");

  // A file changed by hand into something NERIS refuses is said plainly.
  dir.Write("NERIS.DAT", "FD12345678ILMars/Olympus_Mons" + std::string(51, ' '));
  const reports::NerisSettingsRead bad = reports::ReadNerisSettings(dir.path());
  EXPECT_FALSE(bad.settings);
  EXPECT_NE(bad.problem.find("are wrong: the time zone"), std::string::npos) << bad.problem;
}

TEST(NerisSettings, AFileThatIsALinkIsNeitherReadNorWritten) {
  testsupport::TempDir dir, elsewhere;
  // The target holds a sound record of full length, so a failed read can come only from the link
  // and not from the contents.
  elsewhere.Write("target", "FD12345678ILAmerica/Chicago" + std::string(53, ' '));
  std::filesystem::create_symlink(elsewhere.path() / "target", dir.path() / "NERIS.DAT");
  EXPECT_FALSE(reports::ReadNerisSettings(dir.path()).settings);
  EXPECT_NE(
      reports::WriteNerisSettings(dir.path(), {"FD87654321", "IA", "America/Chicago"}).find("link"),
      std::string::npos);
  // The write must be refused before anything goes through the link: the target still starts with
  // its own identifier, not FD87654321.
  EXPECT_EQ(elsewhere.Read("target").substr(0, 10), "FD12345678");
}

// Runs the real kvsetup program on a temporary directory. GoogleTest builds a new fixture for each
// test, so a test starts without settings.
class KvSetupNeris : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no program is started from an
  // empty path.
  void SetUp() override { ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set"; }
  int Run(std::vector<std::string> args) {
    // The directory goes last, after the options. The list is taken by value, so the caller's own
    // arguments stay unchanged.
    args.push_back(dir_.path().string());
    return e2e::RunProgram(e2e::BinDir() / "kvsetup", args, dir_.path());
  }
  testsupport::TempDir dir_;
};

TEST_F(KvSetupNeris, SetsTheThreeAndChangesOneAtATimeAfterwards) {
  // The first time all three are needed.
  EXPECT_EQ(Run({"--neris-id", "FD12345678"}), 2);
  EXPECT_FALSE(dir_.Exists("NERIS.DAT"));
  EXPECT_EQ(Run({"--neris-id", "FD12345678", "--time-zone", "America/Chicago", "--state", "IL"}),
            0);
  EXPECT_TRUE(dir_.Exists("EOD04.DAT"));  // the directory was made ready too
  // With settings already on file, one option is enough: the identifier and the state are kept
  // from the record, as the checks below show.
  EXPECT_EQ(Run({"--time-zone", "America/Denver"}), 0);
  const auto s = reports::ReadNerisSettings(dir_.path()).settings;
  ASSERT_TRUE(s);
  EXPECT_EQ(s->departmentId, "FD12345678");
  EXPECT_EQ(s->timeZone, "America/Denver");
  EXPECT_EQ(s->state, "IL");
  // A bad value: status 2 and nothing changed.
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"--state", "Illinois"},
                                             {"--neris-id", "12345678"},
                                             {"--time-zone", "Central"},
                                             {"--state", "IA", "--neris-id", "FD1"}}) {
    // The last set pairs a good state, IA, with a bad identifier. The whole command must be
    // refused, which the unchanged IL in the record confirms afterwards.
    EXPECT_EQ(Run(bad), 2) << bad[0];
  }
  EXPECT_EQ(dir_.Record("NERIS.DAT", 80, 1).substr(0, 12), "FD12345678IL");
}

}  // namespace
