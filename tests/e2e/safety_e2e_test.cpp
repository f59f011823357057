// Hostile and damaged files in the data directory, through the real
// programs: sort tickets that KVSORT refuses, and links that neither KVSORT
// nor the entry start write through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/mbf.h"
#include "tests/e2e/pty_screen.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::PtyScreen;
using testsupport::TempDir;

std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      out[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      out[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return out;
}

std::string Ticket(const std::string& program, const std::string& file, int length) {
  std::string t = program;
  t.resize(10, ' ');
  t += '1';
  std::string f = file;
  f.resize(14, ' ');
  t += f + platform::MbfString(static_cast<float>(length));
  t.resize(50, ' ');
  return t;
}

class SafetyEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
    ASSERT_EQ(e2e::RunProgram(e2e::BinDir() / "kvsetup", {data_.path().string()}, data_.path()), 0);
    outside_.Write("OUTSIDE.DAT", kOutside);
  }

  std::unique_ptr<PtyScreen> Start(const std::string& program) {
    auto pty = std::make_unique<PtyScreen>(e2e::BinDir() / program, data_.path());
    EXPECT_TRUE(pty->Started());
    return pty;
  }

  const std::string kOutside = "a file outside the data directory\n";
  TempDir data_;
  TempDir outside_;
  TempDir source_;
};

// KVSORT given a ticket it must not follow: a plain message, nobody started,
// every file of the directory as it was.
TEST_F(SafetyEndToEnd, KvsortRefusesTicketsForOtherProgramsAndFiles) {
  struct Case {
    std::string program, file;
    int length;
    std::string message;
  };
  const Case cases[] = {
      {"ACCMNT04", "KVR04001.IDX", 16,
       "SORT NOT DONE - THE TICKET NAMES ACCMNT04, WHICH DOES NOT ASK FOR SORTS"},
      {"RPTHUB", "KVR04001.DAT", 16, "SORT NOT DONE - KVR04001.DAT IS NOT AN INDEX FILE"},
      {"RPTHUB", "MST0400.DAT", 19, "SORT NOT DONE - MST0400.DAT IS NOT AN INDEX FILE"},
      {"RPTHUB", "KVR06001.IDX", 16,
       "SORT NOT DONE - KVR06001.IDX HAS RECORDS OF 15 BYTES, NOT 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    data_.Write("KVSORTK.DAT", Ticket(c.program, c.file, c.length));
    const auto before = Snapshot(data_.path());
    auto pty = Start("KVSORT");
    ASSERT_TRUE(pty->WaitFor(3, 1, c.message));
    ASSERT_TRUE(pty->WaitForExit());
    EXPECT_EQ(pty->ExitStatus(), 0);
    EXPECT_TRUE(pty->TerminalRestored());
    auto after = Snapshot(data_.path());
    after.erase("EMBERLNK.LCK");
    auto expected = before;
    expected.erase("EMBERLNK.LCK");
    EXPECT_EQ(after, expected);
  }
}

// A hand-over record that is a link to a file elsewhere: the entry start
// says so, writes nothing through it and goes back to the main menu.
TEST_F(SafetyEndToEnd, TheEntryStartNeverWritesThroughALink) {
  fs::create_symlink(outside_.path() / "OUTSIDE.DAT", data_.path() / "INCSTAT.DAT");
  auto pty = Start("ENTRYCHK");
  ASSERT_TRUE(
      pty->WaitFor(24, 1, "INCSTAT.DAT IS A LINK TO ANOTHER FILE. PRESS ENTER FOR THE MENU"));
  pty->Send("\r");
  ASSERT_TRUE(pty->WaitFor(1, 1, "KVS040"));
  EXPECT_EQ(outside_.Read("OUTSIDE.DAT"), kOutside);
  EXPECT_TRUE(fs::is_symlink(data_.path() / "INCSTAT.DAT"));
}

// A work file of the sort that is a link: the sort makes its own file, and
// the file the link pointed at is untouched.
TEST_F(SafetyEndToEnd, KvsortMakesItsOwnWorkFiles) {
  std::string index;
  for (int n = 9; n >= 1; --n)
    index += std::to_string(n) + "     00" + "00000" + std::to_string(n) + "  ";
  data_.Write("KVR04001.IDX", index);
  fs::create_symlink(outside_.path() / "OUTSIDE.DAT", data_.path() / "WSORT.$$$");
  data_.Write("KVSORTK.DAT", Ticket("APPMENU", "KVR04001.IDX", 16));
  auto pty = Start("KVSORT");
  ASSERT_TRUE(pty->WaitFor(1, 1, "KVS040"));  // the ticket's program, the main menu
  EXPECT_EQ(outside_.Read("OUTSIDE.DAT"), kOutside);
  EXPECT_FALSE(fs::exists(fs::symlink_status(data_.path() / "WSORT.$$$")));
  EXPECT_FALSE(fs::is_symlink(data_.path() / "KVR04001.IDX"));
  EXPECT_EQ(data_.Read("KVR04001.IDX").substr(0, 16),
            "1     0000000"
            "1  ");
}

// A tool run to its end, its standard output and error together, stopped
// after 20 s (a tool that waits on a pipe fails the test instead of holding
// it): the exit status (124 when stopped) and what it said.
std::pair<int, std::string> RunTool(const fs::path& program, const std::vector<std::string>& args,
                                    const std::string& before = "") {
  std::string command = before + "timeout 20 '" + program.string() + "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, ""};
  std::string said;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) said.append(buffer, got);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

// Each file the tools read or write, put there as a link to a file outside
// (of a partial record, which --repair would cut), a pipe or a folder: the
// tool names it, reads and changes nothing through it, never waits on it,
// and exits with status 4; --repair then changes nothing at all.
TEST_F(SafetyEndToEnd, TheToolsRefuseAFileThatIsALinkOrNoPlainFile) {
  enum class Kind { kLink, kPipe, kFolder };
  const std::string outsideBytes(270, 'o');
  for (const std::string name : {"KVR04002.DAT", "KVR04003.DAT", "KVR04004.DAT", "KVR04001.IDX"}) {
    for (const Kind kind : {Kind::kLink, Kind::kPipe, Kind::kFolder}) {
      for (const std::string tool : {"--check", "--repair", "kvexport"}) {
        if (tool == "kvexport" && name.ends_with(".IDX")) continue;  // the export reads no index
        SCOPED_TRACE(name + " " + tool + " " + std::to_string(static_cast<int>(kind)));
        TempDir data;
        TempDir outside;
        ASSERT_EQ(e2e::RunProgram(e2e::BinDir() / "kvsetup", {data.path().string()}, data.path()),
                  0);
        outside.Write("FILE.DAT", outsideBytes);
        const fs::path at = data.path() / name;
        fs::remove(at);
        if (kind == Kind::kLink) fs::create_symlink(outside.path() / "FILE.DAT", at);
        if (kind == Kind::kPipe) {
          ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
        }
        if (kind == Kind::kFolder) fs::create_directory(at);
        const auto before = Snapshot(data.path());
        const auto [status, said] =
            tool == "kvexport"
                ? RunTool(e2e::BinDir() / "kvexport", {data.path().string(), "--month", "2026-03"})
                : RunTool(e2e::BinDir() / "kvsetup", {tool, data.path().string()});
        EXPECT_EQ(status, 4) << said;
        EXPECT_NE(said.find(name), std::string::npos) << said;
        const bool saysWhat = said.find("link") != std::string::npos ||
                              said.find("LINK") != std::string::npos ||
                              said.find("not a plain file") != std::string::npos ||
                              said.find("NOT A PLAIN FILE") != std::string::npos;
        EXPECT_TRUE(saysWhat) << said;
        EXPECT_EQ(outside.Read("FILE.DAT"), outsideBytes);
        auto after = Snapshot(data.path());
        after.erase("EMBERLNK.LCK");
        auto expected = before;
        expected.erase("EMBERLNK.LCK");
        EXPECT_EQ(after, expected);
        EXPECT_FALSE(fs::exists(data.path() / "REPAIR"));
        EXPECT_FALSE(fs::exists(data.path() / "EXPORT"));
      }
    }
  }
}

// kvsetup --tables with a file it replaces (the code tables, their index, the
// control record that counts them) a link or no regular file: the file is
// named, exit status 4 as for --check and --repair, and nothing is changed.
TEST_F(SafetyEndToEnd, NewCodeTablesAreRefusedBesideALinkOrNoPlainFile) {
  enum class Kind { kLink, kPipe, kFolder };
  const std::string outsideBytes(400, 'o');
  source_.Write("one.tables", "TABLE 1061100 ACTION\n1 EXTINGUISHMENT\n");
  for (const std::string name : {"KVR06001.DAT", "KVR06001.IDX", "EOD04.DAT"}) {
    for (const Kind kind : {Kind::kLink, Kind::kPipe, Kind::kFolder}) {
      SCOPED_TRACE(name + " " + std::to_string(static_cast<int>(kind)));
      TempDir data;
      TempDir outside;
      ASSERT_EQ(e2e::RunProgram(e2e::BinDir() / "kvsetup", {data.path().string()}, data.path()), 0);
      outside.Write("FILE.DAT", outsideBytes);
      const fs::path at = data.path() / name;
      fs::remove(at);
      if (kind == Kind::kLink) fs::create_symlink(outside.path() / "FILE.DAT", at);
      if (kind == Kind::kPipe) {
        ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
      }
      if (kind == Kind::kFolder) fs::create_directory(at);
      const auto before = Snapshot(data.path());
      const auto [status, said] =
          RunTool(e2e::BinDir() / "kvsetup",
                  {"--tables", (source_.path() / "one.tables").string(), data.path().string()});
      EXPECT_EQ(status, 4) << said;
      EXPECT_NE(said.find(name), std::string::npos) << said;
      EXPECT_EQ(outside.Read("FILE.DAT"), outsideBytes);
      auto after = Snapshot(data.path());
      after.erase("EMBERLNK.LCK");
      auto expected = before;
      expected.erase("EMBERLNK.LCK");
      EXPECT_EQ(after, expected);
    }
  }
}

// REPAIR and EXPORT as links to a folder elsewhere: nothing lands there, the
// tool names the folder and exits with status 4.
TEST_F(SafetyEndToEnd, TheToolsWriteNoFolderThroughALink) {
  struct Case {
    std::string folder;
    std::vector<std::string> args;  // the program, then its arguments
  };
  data_.Write("KVR04002.DAT", std::string(270, 'c'));  // something for --repair to do
  for (const Case& c : {Case{"REPAIR", {"kvsetup", "--repair"}},
                        Case{"EXPORT", {"kvexport", "", "--month", "2026-03"}}}) {
    SCOPED_TRACE(c.folder);
    TempDir elsewhere;
    fs::create_directory_symlink(elsewhere.path(), data_.path() / c.folder);
    std::vector<std::string> args(c.args.begin() + 1, c.args.end());
    if (c.folder == "REPAIR") {
      args.push_back(data_.path().string());
    } else {
      args[0] = data_.path().string();
    }
    const auto [status, said] = RunTool(e2e::BinDir() / c.args[0], args);
    EXPECT_EQ(status, 4) << said;
    EXPECT_NE(said.find(c.folder), std::string::npos) << said;
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    fs::remove(data_.path() / c.folder);
  }
  EXPECT_EQ(data_.Read("KVR04002.DAT").size(), 270u);
}

// A repair that cannot make its copies (files may grow to 1 KB only, as on
// a disk that fills up): it exits 1, the index it was to rebuild is left as
// it was, and no copy, whole or not, is left in REPAIR to be passed by.
TEST_F(SafetyEndToEnd, ARepairThatCannotCopyLeavesTheFileAndNoPartOfACopy) {
  // Three incidents under an index of 160 entries for them: too long, so
  // the repair rebuilds it and first copies the 2,560 bytes of the old one.
  std::string data;
  std::string index;
  for (int n = 1; n <= 3; ++n) {
    std::string rec = std::to_string(n) + "     00";
    rec.resize(450, ' ');
    data += rec;
  }
  for (int n = 1; n <= 160; ++n) index += "1     00000001  ";
  data_.Write("KVR04001.DAT", data);
  data_.Write("KVR04001.IDX", index);
  // The shell ignores the signal of a file grown past the limit, so the
  // write fails instead of ending the program.
  const auto [status, said] =
      RunTool(e2e::BinDir() / "kvsetup", {"--repair", data_.path().string()},
              "trap '' XFSZ; ulimit -f 2; ");
  EXPECT_EQ(status, 1) << said;
  EXPECT_NE(said.find("KVR04001.IDX"), std::string::npos) << said;
  EXPECT_EQ(data_.Read("KVR04001.IDX"), index);
  EXPECT_FALSE(fs::exists(data_.path() / "REPAIR" / "1" / "KVR04001.IDX"));
  EXPECT_FALSE(fs::exists(data_.path() / "REPAIR" / "1"));
  // With room again the next repair copies into REPAIR/1.
  EXPECT_EQ(RunTool(e2e::BinDir() / "kvsetup", {"--repair", data_.path().string()}).first, 0);
  EXPECT_EQ(data_.Read("REPAIR/1/KVR04001.IDX"), index);
}

// kvsetup --check on a directory it cannot write (a backup medium, a
// read-only mount; here files and folder without write permission, checked
// by a user other than their owner): it reads every file and checks every
// count, as on any other directory.
TEST_F(SafetyEndToEnd, TheCheckReadsADirectoryItCannotWrite) {
  std::string rec = "7     00";
  rec.resize(450, ' ');
  data_.Write("KVR04001.DAT", rec);
  data_.Write("KVR04001.IDX", "7     00000001  ");
  data_.Write("EMBERLNK.LCK", "");  // left by a session, as every session does
  const auto check = [&] {
    const std::string dir = data_.path().string();
    // The checking user: the directory's owner when not root, otherwise
    // "nobody", for whom the permissions below hold.
    const std::string as =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    return RunTool(e2e::BinDir() / "kvsetup", {"--check", dir},
                   "chmod -R a-w '" + dir + "' && chmod a+rx '" + dir + "' && " + as);
  };
  // The count says no incident: the check must find that.
  const auto [wrong, saidWrong] = check();
  EXPECT_EQ(wrong, 1) << saidWrong;
  EXPECT_NE(saidWrong.find("count C1 of the control record is 0"), std::string::npos) << saidWrong;
  EXPECT_EQ(saidWrong.find("cannot be read"), std::string::npos) << saidWrong;
  fs::permissions(data_.path(), fs::perms::owner_all, fs::perm_options::add);
  for (const auto& entry : fs::directory_iterator(data_.path())) {
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
  }
  std::string control = data_.Read("EOD04.DAT");
  control.replace(0, 4, platform::MbfString(1));
  data_.Write("EOD04.DAT", control);
  const auto [right, saidRight] = check();
  EXPECT_EQ(right, 0) << saidRight;
  fs::permissions(data_.path(), fs::perms::owner_all, fs::perm_options::add);
}

}  // namespace
