// Comments through the real programs on a pseudo-terminal: RPTHUB starts
// NOTESECT for report 42-00, a comment is typed that wraps onto its second
// line, saved, opened again and changed with the arrows, Ins and Del as an
// xterm sends them; leaving entry has KVSORT sort the comments index, and the
// next entry start finds the comment as it was changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/mbf.h"
#include "platform/random_file.h"
#include "records/comment.h"
#include "records/incident.h"
#include "tests/e2e/entry_keys.h"
#include "tests/e2e/pty_screen.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace e2e::keys;

namespace fs = std::filesystem;
using e2e::PtyScreen;

const std::string kFirst = "SMOKE WAS SEEN FROM THE ROOF OF THE GARAGE AND THE FIRE HAD SPREAD";
const std::string kSecond = "INTO THE KITCHEN BEFORE ARRIVAL";
const std::string kChanged = "INTO THE OLD KITCHEN BEFORE ARRIVAL";

std::string Line(const std::string& text) { return text + std::string(70 - text.size(), ' '); }
std::string Shown(const std::string& text) { return text + std::string(70 - text.size(), '_'); }

class NotesectEndToEnd : public ::testing::Test {
 protected:
  // A data directory with report 42-00 on file (sorted) and a page-section
  // of report 7-00, whose index entry the new ones must sort before.
  void SetUp() override {
    ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
    for (const char* name : {"INCIDENT", "APPMENU", "ENTRYCHK", "RPTHUB", "KVSORT", "NOTESECT"}) {
      ASSERT_TRUE(fs::exists(e2e::BinDir() / name)) << name;
    }
    ASSERT_EQ(e2e::RunProgram(e2e::BinDir() / "kvsetup", {data_.path().string()}, data_.path()), 0);
    platform::RandomFile incidents;
    ASSERT_TRUE(incidents.Open(data_.path(), "KVR04001.DAT", 450));
    records::IncidentRecord rec = records::NewIncident("42    00", ' ');
    rec.address = "1 MAIN ST";
    ASSERT_TRUE(records::WriteIncident(incidents, 1, rec));
    data_.Write("KVR04001.IDX", "42    00000001  ");
    platform::RandomFile comments;
    ASSERT_TRUE(comments.Open(data_.path(), "KVR04003.DAT", 1430));
    records::CommentRecord other = records::NewComment("7     00011");
    other.lines[0] = "ANOTHER REPORT";
    ASSERT_TRUE(records::WriteComment(comments, 1, other));
    data_.Write("KVR04003.IDX", "7     00011000001  ");
    std::string control = data_.Read("EOD04.DAT");
    ASSERT_EQ(control.size(), 75u);
    control.replace(0, 4, platform::MbfString(1));
    control.replace(8, 4, platform::MbfString(1));
    data_.Write("EOD04.DAT", control);
  }

  // From the main menu to the comments menu of report 42-00.
  ::testing::AssertionResult OpenComments(PtyScreen& pty) {
    auto r = pty.WaitFor(3, 30, "ENTER APPLICATION NO _");
    if (!r) return r;
    pty.Send("1");
    if (!(r = pty.WaitFor(1, 2, "KVS04007"))) return r;
    if (!(r = pty.WaitForCursor(15, 30))) return r;
    pty.Send(std::string("442") + kEnter + kEnter);
    if (!(r = pty.WaitFor(1, 2, "KVS04000"))) return r;
    pty.Send("6");
    if (!(r = pty.WaitFor(1, 2, "KVS04009   NO     42-00"))) return r;
    return pty.WaitForCursor(23, 31);
  }

  // From the comments menu back to the main menu, through the leaving chain.
  ::testing::AssertionResult LeaveEntry(PtyScreen& pty) {
    pty.Send(kF1);
    auto r = pty.WaitFor(1, 2, "KVS04000");
    if (!r) return r;
    pty.Send(kF1);
    if (!(r = pty.WaitFor(1, 2, "KVS04007"))) return r;
    if (!(r = pty.WaitForCursor(15, 30))) return r;
    pty.Send(kF1);
    if (!(r = pty.WaitFor(1, 1, "KVS040"))) return r;
    return pty.WaitForCursor(3, 51);
  }

  testsupport::TempDir data_;
};

TEST_F(NotesectEndToEnd, ACommentIsTypedChangedAndFoundAgain) {
  PtyScreen pty(e2e::BinDir() / "INCIDENT", data_.path());
  ASSERT_TRUE(pty.Started());
  ASSERT_TRUE(OpenComments(pty));

  // A new page-section: the word typed across the end of line 1 goes on to
  // line 2, and the typing goes on behind it, inserting.
  pty.Send("1");
  ASSERT_TRUE(pty.WaitFor(1, 53, "COMMENTS: PAGE 01 SECTION 1"));
  ASSERT_TRUE(pty.WaitForCursor(3, 6));
  pty.Send(kFirst + " INTO");
  ASSERT_TRUE(pty.WaitFor(4, 6, Shown("INTO")));
  EXPECT_TRUE(pty.WaitFor(3, 6, Shown(kFirst)));
  EXPECT_TRUE(pty.WaitFor(2, 1, "INSERT ON"));
  EXPECT_TRUE(pty.Cell(2, 1).blink);
  pty.Send(kSecond.substr(4));
  ASSERT_TRUE(pty.WaitFor(4, 6, Shown(kSecond)));
  pty.Send(std::string(kTab) + kF2);
  ASSERT_TRUE(pty.WaitForCursor(24, 50));
  pty.Send("Y");
  ASSERT_TRUE(pty.WaitFor(5, 3, "01-1  " + kFirst));

  // Opened again by its number: a line inserted and deleted again, then on
  // line 2 "THE " deleted and "THE OLD " inserted.
  pty.Send(std::string("211") + kEnter);
  ASSERT_TRUE(pty.WaitFor(1, 53, "COMMENTS: PAGE 01 SECTION 1"));
  ASSERT_TRUE(pty.WaitFor(4, 6, kSecond));
  ASSERT_TRUE(pty.WaitForCursor(3, 6));
  pty.Send(kDown);
  ASSERT_TRUE(pty.WaitFor(4, 6, Shown(kFirst)));
  EXPECT_TRUE(pty.WaitFor(3, 6, Shown("")));
  pty.Send(kUp);
  ASSERT_TRUE(pty.WaitFor(3, 6, Shown(kFirst)));
  EXPECT_TRUE(pty.WaitFor(4, 6, Shown(kSecond)));
  pty.Send(kTab);
  ASSERT_TRUE(pty.WaitForCursor(4, 6));
  pty.Send(std::string(kRight) + kRight + kRight + kRight + kRight + kDel + kDel + kDel + kDel);
  ASSERT_TRUE(pty.WaitFor(4, 6, Shown("INTO KITCHEN BEFORE ARRIVAL")));
  pty.Send(std::string(kIns) + "THE OLD ");
  ASSERT_TRUE(pty.WaitFor(4, 6, Shown(kChanged)));
  pty.Send(std::string(kTab) + kF2);
  ASSERT_TRUE(pty.WaitForCursor(24, 50));
  pty.Send("Y");
  ASSERT_TRUE(pty.WaitFor(5, 3, "01-1  " + kFirst));
  ASSERT_TRUE(pty.WaitForCursor(23, 31));

  // Leaving entry sorts the comments index; the page-section is stored as
  // typed.
  ASSERT_TRUE(LeaveEntry(pty));
  EXPECT_EQ(data_.Read("KVR04003.IDX"), "42    00011000002  7     00011000001  ");
  const std::string rec = data_.Record("KVR04003.DAT", 1430, 2);
  EXPECT_EQ(rec.substr(0, 22), "42    0001142    00011");
  EXPECT_EQ(rec.substr(22, 70), Line(kFirst));
  EXPECT_EQ(rec.substr(92, 70), Line(kChanged));
  EXPECT_EQ(rec.substr(162, 70), Line(""));
  EXPECT_EQ(data_.Record("KVR04001.DAT", 450, 1)[437], '1');
  EXPECT_FALSE(data_.Exists("INCSTAT.DAT"));
  EXPECT_FALSE(data_.Exists("KVSORTK.DAT"));

  // The next entry start finds it through the sorted index.
  ASSERT_TRUE(OpenComments(pty));
  EXPECT_TRUE(pty.WaitFor(5, 3, "01-1  " + kFirst));
  pty.Send(std::string("211") + kEnter);
  ASSERT_TRUE(pty.WaitFor(4, 6, kChanged));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForCursor(23, 31));
  ASSERT_TRUE(LeaveEntry(pty));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForExit());
  EXPECT_EQ(pty.ExitStatus(), 0);
  EXPECT_TRUE(pty.TerminalRestored());
}

}  // namespace
