// NOTESECT on a data directory as RPTHUB leaves it for the comments of report
// 42-00: the menu, adding and changing page-sections, the bytes saved, the
// hand-over, and what happens where records are missing or already there.
#include "programs/notesect/notesect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/index.h"
#include "platform/files.h"
#include "platform/random_file.h"
#include "platform/virtual_console.h"
#include "records/comment.h"
#include "records/handover.h"
#include "records/incident.h"
#include "tests/support/key_line_walk.h"
#include "tests/support/master_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_match.h"

namespace {

using testsupport::RowIs;
using testsupport::ScreenIs;
using testsupport::TextAt;

const std::string kKey = "42    00";

std::string Line(const std::string& text) { return text + std::string(70 - text.size(), ' '); }

// A run of NOTESECT (testsupport::ProgramRun) on the comments of report
// 42-00, incident record 2, which counts `count` page-sections.
struct Notes : testsupport::ProgramRun {
  explicit Notes(int count = 0, char transactionType = ' ') : ProgramRun(notesect::Run) {
    records::HandOverRecord ho = records::EmptyHandOver();
    ho.key = kKey;
    ho.recordNo = 2;
    ho.function = 4;
    ho.transactionType = std::string(1, transactionType);
    SetHandOver(ho);
    records::IncidentRecord rec = records::NewIncident(kKey, transactionType);
    rec.address = "1 MAIN ST";
    rec.commentSections = count;
    dir.Write("KVR04001.DAT", records::PackIncident(records::NewIncident("7     00", ' ')) +
                                  records::PackIncident(rec));
    Control(0);
  }

  // The control record counts the two incident records and `sortedComments`
  // page-sections (their index entries sorted).
  void Control(int sortedComments) const {
    testsupport::SetControlCount(dir, 1, 2.0f);
    testsupport::SetControlCount(dir, 3, static_cast<float>(sortedComments));
  }

  // Appends page-section number of report key with its index entry.
  void AddComment(int number, const std::string& firstLine, const std::string& key = kKey) const {
    platform::RandomFile data;
    platform::RandomFile index;
    ASSERT_TRUE(data.Open(dir.path(), "KVR04003.DAT", 1430));
    ASSERT_TRUE(index.Open(dir.path(), "KVR04003.IDX", 19));
    records::CommentRecord rec = records::NewComment(records::CommentKey(key, number));
    rec.lines[0] = firstLine;
    rec.lines[1] = "MORE OF " + std::to_string(number);
    const long n = data.Count() + 1;
    ASSERT_TRUE(records::WriteComment(data, n, rec));
    ASSERT_TRUE(index.Write(n, kernel::IndexEntry(rec.commentKey, n)));
  }

  // Byte 438 of the report's incident record: its page-section count.
  char CountByte() const { return IncidentBytes(2)[437]; }
  std::string Comment(long n) const { return dir.Record("KVR04003.DAT", 1430, n); }
  long Comments() const { return static_cast<long>(dir.Read("KVR04003.DAT").size() / 1430); }
};

TEST(Notesect, AReportWithoutCommentsGetsPageSection011) {
  Notes n;
  n.RunOut("");
  // clang-format off
  EXPECT_TRUE(ScreenIs(n.vc, {
      " KVS04009   NO     42-00       INCIDENT REPORTING                   COMMENTS",
      "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "                              1 - ADD A NEW PAGE-SECTION",
      "                              2 - CHANGE A PAGE-SECTION",
      "                              _ - SELECT FUNCTION",
  }));
  // clang-format on

  Notes a;
  a.RunOut("1");
  const std::string line = "     " + std::string(70, '_');
  // clang-format off
  EXPECT_TRUE(ScreenIs(a.vc, {
      " KVS04006   NO     42-00       INCIDENT REPORTING   COMMENTS: PAGE 01 SECTION 1",
      "",
      line, line, line, line, line, line, line, line, line, line,
      line, line, line, line, line, line, line, line, line, line,
      "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
  EXPECT_EQ(a.CursorRow(), 3);
  EXPECT_EQ(a.CursorCol(), 6);

  Notes s;
  EXPECT_EQ(s.Run("1FIRE STARTED IN THE KITCHEN<TAB>SECOND LINE<TAB><F2>Y<F1>"), "RPTHUB");
  EXPECT_EQ(s.CountByte(), '1');
  ASSERT_EQ(s.Comments(), 1);
  std::string expected =
      "42    00011"
      "42    00"
      "011" +
      Line("FIRE STARTED IN THE KITCHEN") + Line("SECOND LINE");
  for (int l = 3; l <= 20; ++l) expected += std::string(70, ' ');
  expected += " ";                  // the transaction type of a report
  expected += std::string(7, ' ');  // bytes 1424 to 1430
  EXPECT_EQ(s.Comment(1), expected);
  EXPECT_EQ(s.dir.Read("KVR04003.IDX"), "42    00011000001  ");
  const records::HandOverRecord ho = s.HandOver();
  EXPECT_EQ(ho.commentCount, 1);
  EXPECT_EQ(ho.countsCurrent, 1);
  EXPECT_EQ(ho.sortPending, 1);
  EXPECT_EQ(ho.sortCommentIndex, 1);
  EXPECT_EQ(ho.sortIncidentIndex, 0);
  EXPECT_EQ(ho.returnCode, 1);
  EXPECT_EQ(ho.function, 4) << "the function is neither used nor changed";
  // Only byte 438 of the incident record changed.
  std::string before = records::PackIncident(records::NewIncident(kKey, ' '));
  records::IncidentRecord rec = records::UnpackIncident(before);
  rec.address = "1 MAIN ST";
  before = records::PackIncident(rec);
  before[437] = '1';
  EXPECT_EQ(s.dir.Record("KVR04001.DAT", 450, 2), before);
}

TEST(Notesect, NewPageSectionsAreNumberedThreeToAPage) {
  struct Case {
    int count;
    const char* number;
    const char* pageSection;  // as row 1 shows it
  };
  for (const Case& c : {Case{1, "012", "PAGE 01 SECTION 2"}, Case{2, "013", "PAGE 01 SECTION 3"},
                        Case{3, "021", "PAGE 02 SECTION 1"}, Case{5, "023", "PAGE 02 SECTION 3"},
                        Case{6, "031", "PAGE 03 SECTION 1"}, Case{8, "033", "PAGE 03 SECTION 3"}}) {
    SCOPED_TRACE(c.number);
    Notes n(c.count);
    for (int i = 1; i <= c.count; ++i) n.AddComment(records::PageSectionNumber(i), "TEXT");
    n.Control(c.count);
    n.RunOut("1");
    EXPECT_TRUE(TextAt(n.vc, 1, 53, std::string("COMMENTS: ") + c.pageSection));
    EXPECT_EQ(n.Run("1NEW<F2>Y<F1>"), "RPTHUB");
    ASSERT_EQ(n.Comments(), c.count + 1);
    EXPECT_EQ(n.Comment(c.count + 1).substr(0, 22), kKey + c.number + kKey + c.number);
    EXPECT_EQ(n.CountByte(), '0' + c.count + 1);
    EXPECT_EQ(n.HandOver().commentCount, c.count + 1);
  }
}

TEST(Notesect, TheMenuListsThePageSectionsFoundSortedOrNot) {
  Notes n(4);
  n.AddComment(11, "FIRST SECTION");
  n.AddComment(12, "SECOND SECTION");
  n.AddComment(11, "ANOTHER REPORT", "43    00");
  n.AddComment(13, "THIRD SECTION");
  n.AddComment(21, "FOURTH SECTION");
  n.Control(2);  // two entries sorted; the rest are found by the scan of the tail
  n.RunOut("");
  // clang-format off
  EXPECT_TRUE(ScreenIs(n.vc, {
      " KVS04009   NO     42-00       INCIDENT REPORTING                   COMMENTS",
      "",
      "                          COMMENTS ALREADY EXIST FOR:",
      "",
      "  01-1  FIRST SECTION",
      "  01-2  SECOND SECTION",
      "  01-3  THIRD SECTION",
      "  02-1  FOURTH SECTION",
      "", "", "", "", "", "", "", "", "", "", "", "",
      "                              1 - ADD A NEW PAGE-SECTION",
      "                              2 - CHANGE A PAGE-SECTION",
      "                              _ - SELECT FUNCTION",
  }));
  // clang-format on
}

TEST(Notesect, ChangeOpensThePageSectionByItsNumber) {
  Notes n(2, 'C');
  n.AddComment(11, "FIRST SECTION");
  n.AddComment(12, "SECOND SECTION");
  n.RunOut("2");
  EXPECT_TRUE(RowIs(n.vc, 24, "                            ___ - ENTER PAGE-SECTION"));
  n.RunOut("212<ENTER>");
  EXPECT_TRUE(TextAt(n.vc, 1, 53, "COMMENTS: PAGE 01 SECTION 2"));
  // The stored lines, as they are stored: blanks, not underscores.
  EXPECT_TRUE(RowIs(n.vc, 3, "     SECOND SECTION"));
  EXPECT_TRUE(RowIs(n.vc, 4, "     MORE OF 12"));
  EXPECT_TRUE(RowIs(n.vc, 5, ""));

  // The second line replaced, saved in place; the record now carries the
  // report's transaction type.
  EXPECT_EQ(n.Run("212<ENTER><TAB>CHANGED<ENTER><F2>Y<F1>"), "RPTHUB");
  ASSERT_EQ(n.Comments(), 2);
  const std::string rec = n.Comment(2);
  EXPECT_EQ(rec.substr(22, 70), Line("SECOND SECTION"));
  EXPECT_EQ(rec.substr(92, 70), Line("CHANGED"));
  EXPECT_EQ(rec[1422], 'C');
  EXPECT_EQ(n.Comment(1)[1422], ' ') << "the other page-section is not touched";
  EXPECT_EQ(n.dir.Read("KVR04003.IDX").size(), 38u) << "no index entry is added";
  EXPECT_EQ(n.CountByte(), '2');
  const records::HandOverRecord ho = n.HandOver();
  EXPECT_EQ(ho.commentCount, 0);
  EXPECT_EQ(ho.sortCommentIndex, 0);
  EXPECT_EQ(ho.returnCode, 1);
}

TEST(Notesect, ChangeOfANumberNotOnFileAsksAgain) {
  Notes n(1);
  n.AddComment(11, "FIRST SECTION");
  n.RunOut("213<ENTER>");
  EXPECT_TRUE(TextAt(n.vc, 24, 1, "COMMENT NOT ON FILE"));
  EXPECT_TRUE(TextAt(n.vc, 24, 29, " 13 - ENTER PAGE-SECTION"));
  EXPECT_EQ(n.CursorCol(), 29) << "the number is asked again";
  // Any other ending goes back to the menu; the number typed last is kept.
  n.RunOut("213<ENTER><F1>2");
  EXPECT_TRUE(TextAt(n.vc, 24, 1, std::string(28, ' ') + "___ - ENTER PAGE-SECTION"));
  n.RunOut("213<ENTER><F1>2<ENTER>");
  EXPECT_TRUE(TextAt(n.vc, 24, 1, "COMMENT NOT ON FILE"));
  EXPECT_TRUE(TextAt(n.vc, 24, 29, " 13 - ENTER PAGE-SECTION"));
  n.RunOut("211<ENTER>");
  EXPECT_TRUE(TextAt(n.vc, 1, 53, "COMMENTS: PAGE 01 SECTION 1"));
}

TEST(Notesect, LeavingAnAddWithF1SavesNothing) {
  Notes n(1);
  n.AddComment(11, "FIRST SECTION");
  EXPECT_EQ(n.Run("1TYPED BUT LEFT<TAB><F1><F1>"), "RPTHUB");
  EXPECT_EQ(n.CountByte(), '1');
  EXPECT_EQ(n.Comments(), 1);
  EXPECT_EQ(n.dir.Read("KVR04003.IDX").size(), 19u);
  EXPECT_EQ(n.HandOver().commentCount, 0);
  EXPECT_EQ(n.HandOver().sortCommentIndex, 0);
  EXPECT_EQ(n.HandOver().returnCode, 1);
}

TEST(Notesect, DataCorrectNGoesBackToTheFirstLineWithEverythingKept) {
  Notes n;
  EXPECT_EQ(n.Run("1ONE<TAB>TWO<TAB><F2>N<TAB>X<TAB><F2>Y<F1>"), "RPTHUB");
  const std::string rec = n.Comment(1);
  EXPECT_EQ(rec.substr(22, 70), Line("ONE"));
  EXPECT_EQ(rec.substr(92, 70), Line("XWO"));
}

// A function key leaves a line with what it stored: typing on the line since
// then is dropped (F3 to the next line). F2, the way to DATA CORRECT, stores
// the line as typed first: "Y" saves what the screen shows.
TEST(Notesect, AFunctionKeyDropsTheTypingOnItsLineButF2KeepsIt) {
  Notes dropped;
  EXPECT_EQ(dropped.Run("1KEPT<TAB>DROPPED<F3><F2>Y<F1>"), "RPTHUB");
  EXPECT_EQ(dropped.Comment(1).substr(22, 140), Line("KEPT") + std::string(70, ' '));
  Notes kept;
  EXPECT_EQ(kept.Run("1KEPT<TAB>TYPED<F2>Y<F1>"), "RPTHUB");
  EXPECT_EQ(kept.Comment(1).substr(22, 140), Line("KEPT") + Line("TYPED"));
}

TEST(Notesect, ATenthPageSectionIsRefused) {
  Notes n(9);
  for (int i = 1; i <= 9; ++i) n.AddComment(records::PageSectionNumber(i), "TEXT");
  n.RunOut("1");
  EXPECT_TRUE(TextAt(n.vc, 24, 1, std::string(notesect::kNoMoreSections)));
  EXPECT_TRUE(TextAt(n.vc, 1, 2, "KVS04009")) << "still on the menu";
  EXPECT_EQ(n.Run("1<F1>"), "RPTHUB");
  EXPECT_EQ(n.Comments(), 9);
  EXPECT_EQ(n.CountByte(), '9');
  EXPECT_EQ(n.HandOver().commentCount, 0);
}

// A page-section saved but not counted (its count did not land): the next
// add of that number opens it rather than writing a second record.
TEST(Notesect, ANewNumberAlreadyOnFileOpensThePageSectionThere) {
  Notes n(1);
  n.AddComment(11, "FIRST SECTION");
  n.AddComment(12, "NOT COUNTED");
  n.RunOut("1");
  EXPECT_TRUE(TextAt(n.vc, 24, 1, "COMMENT ALREADY ON FILE"));
  EXPECT_TRUE(TextAt(n.vc, 1, 53, "COMMENTS: PAGE 01 SECTION 2"));
  EXPECT_TRUE(RowIs(n.vc, 3, "     NOT COUNTED"));
  EXPECT_EQ(n.Run("1<TAB>SAVED NOW<TAB><F2>Y<F1>"), "RPTHUB");
  EXPECT_EQ(n.Comments(), 2) << "no second record";
  EXPECT_EQ(n.dir.Read("KVR04003.IDX").size(), 38u) << "no second index entry";
  EXPECT_EQ(n.Comment(2).substr(92, 70), Line("SAVED NOW2")) << "typed over MORE OF 12";
  EXPECT_EQ(n.CountByte(), '2') << "counted now";
  EXPECT_EQ(n.HandOver().commentCount, 0);
}

// The last counted page-section is missing: the new one takes the number
// that follows the count, never one on file or the missing one's.
TEST(Notesect, ANewNumberFollowsTheCountWhenTheLastCountedIsMissing) {
  Notes n(3);
  n.AddComment(11, "FIRST SECTION");
  n.AddComment(12, "SECOND SECTION");
  n.RunOut("");
  EXPECT_TRUE(RowIs(n.vc, 6, "  01-2  SECOND SECTION"));
  EXPECT_TRUE(RowIs(n.vc, 7, ""));
  EXPECT_TRUE(TextAt(n.vc, 24, 1, "COMMENT NOT ON FILE"));
  EXPECT_EQ(n.Run("1NEW<F2>Y<F1>"), "RPTHUB");
  ASSERT_EQ(n.Comments(), 3);
  EXPECT_EQ(n.Comment(3).substr(0, 11), kKey + "021");
  EXPECT_EQ(n.CountByte(), '4');
}

// A save that does not land says so beside DATA CORRECT and counts nothing;
// "Y" saves once the cause is mended, without a second record or entry.
TEST(Notesect, ASaveThatDoesNotLandIsNotCounted) {
  using testsupport::WriteFault;
  {
    SCOPED_TRACE("the comments file is full");
    Notes n;
    auto fault =
        std::make_unique<WriteFault>(n.faults, "KVR04003.DAT", WriteFault::Kind::kDiskFull);
    n.vc.Then([&] {
      EXPECT_TRUE(TextAt(n.vc, 24, 1, "NOT SAVED - THE DISK IS FULL"));
      EXPECT_EQ(n.Comments(), 0);
      EXPECT_EQ(n.CountByte(), '0');
      fault.reset();
      n.vc.AddKeys("Y<F1>");
    });
    EXPECT_EQ(n.Run("1TYPED<TAB><F2>Y"), "RPTHUB");
    ASSERT_EQ(n.Comments(), 1);
    EXPECT_EQ(n.Comment(1).substr(22, 70), Line("TYPED"));
    EXPECT_EQ(n.dir.Read("KVR04003.IDX"), "42    00011000001  ");
    EXPECT_EQ(n.CountByte(), '1');
    EXPECT_EQ(n.HandOver().commentCount, 1);
  }
  {
    SCOPED_TRACE("the incident record cannot be written after the page-section landed");
    Notes n;
    auto fault =
        std::make_unique<WriteFault>(n.faults, "KVR04001.DAT", WriteFault::Kind::kReadOnly);
    n.vc.Then([&] {
      EXPECT_TRUE(TextAt(n.vc, 24, 1, "NOT SAVED - CANNOT WRITE FILE"));
      EXPECT_EQ(n.CountByte(), '0');
      fault.reset();
      n.vc.AddKeys("Y<F1>");
    });
    EXPECT_EQ(n.Run("1TYPED<TAB><F2>Y"), "RPTHUB");
    EXPECT_EQ(n.Comments(), 1) << "written again in place";
    EXPECT_EQ(n.dir.Read("KVR04003.IDX").size(), 19u);
    EXPECT_EQ(n.CountByte(), '1');
    EXPECT_EQ(n.HandOver().commentCount, 1) << "counted once";
  }
  {
    SCOPED_TRACE("a change that cannot be written, then left");
    Notes n(1);
    n.AddComment(11, "FIRST SECTION");
    const std::string before = n.Comment(1);
    WriteFault fault(n.faults, "KVR04003.DAT", WriteFault::Kind::kReadOnly);
    n.vc.Then([&] {
      EXPECT_TRUE(TextAt(n.vc, 24, 1, "NOT SAVED - CANNOT WRITE FILE"));
      n.vc.AddKeys("<F1>");
    });
    n.vc.Then([&] {
      EXPECT_TRUE(TextAt(n.vc, 1, 2, "KVS04009")) << "back on the menu";
      EXPECT_TRUE(RowIs(n.vc, 5, "  01-1  FIRST SECTION"));
      n.vc.AddKeys("<F1>");
    });
    EXPECT_EQ(n.Run("211<ENTER>CHANGED<TAB><F2>Y"), "RPTHUB");
    EXPECT_EQ(n.Comment(1), before);
    EXPECT_EQ(n.CountByte(), '1');
  }
}

// The key line of the menu, the change prompt and a comment line; a number
// not on file and a tenth page-section ring the bell.
TEST(Notesect, TheKeyLineAndTheBell) {
  Notes n(1);
  n.AddComment(11, "FIRST SECTION");
  n.RunOut("");
  EXPECT_EQ(n.vc.KeyLine(), "1 ADDS A PAGE-SECTION  2 CHANGES ONE  F1 SECTION MENU");
  n.RunOut("2");
  EXPECT_EQ(n.vc.KeyLine(), "TYPE PAGE AND SECTION (12 = PAGE 01 SECTION 2)  F1 MENU");
  n.RunOut("213<ENTER>");
  EXPECT_EQ(n.vc.Bells(), 1) << "not on file";
  // Enter gives the number typed last, which the prompt does not show.
  EXPECT_EQ(n.vc.KeyLine(),
            "TYPE PAGE AND SECTION (12 = PAGE 01 SECTION 2)  F1 MENU  "
            "ENTER = 13 AGAIN");
  n.RunOut("1");
  EXPECT_EQ(n.vc.KeyLine(), "INS INSERT  TAB NEXT  F2 CONFIRM  F1 LEAVE");
  n.RunOut("1<F2>");
  EXPECT_EQ(n.vc.KeyLine(), "Y SAVES  N GOES BACK TO THE FIRST FIELD");
  EXPECT_EQ(n.vc.Bells(), 1);

  Notes full(9);
  full.RunOut("1");
  EXPECT_EQ(full.vc.Bells(), 1) << "a tenth page-section";
}

// Every key a key line names does something where it is named: on the menu,
// the change prompt, each line of a new and of a stored page-section, and
// DATA CORRECT.
TEST(Notesect, EveryKeyTheKeyLineNamesDoesSomething) {
  const auto lines = [](std::vector<std::string> fills, std::size_t blanks) {
    for (std::size_t i = 0; i < blanks; ++i) fills.emplace_back("<ENTER>");
    return fills;
  };
  const testsupport::KeyLineWalk adding{[] { return std::make_unique<Notes>(); },
                                        "",
                                        lines({"1", "SMOKE SHOWING<ENTER>", "AB<LEFT><TAB>"}, 18),
                                        {24, 50}};
  EXPECT_EQ(testsupport::KeysThatDoNothing(adding), std::vector<std::string>{});
  const testsupport::KeyLineWalk changing{[] {
                                            auto n = std::make_unique<Notes>(1);
                                            n->AddComment(11, "FIRST SECTION");
                                            return n;
                                          },
                                          "",
                                          lines({"2", "11<ENTER>"}, 20),
                                          {24, 50}};
  EXPECT_EQ(testsupport::KeysThatDoNothing(changing), std::vector<std::string>{});
}

TEST(Notesect, MissingRecordsGoStraightBackToRpthub) {
  {
    SCOPED_TRACE("no hand-over record");
    Notes n(1);
    n.dir.Write("INCSTAT.DAT", "");
    EXPECT_EQ(n.Run(""), "RPTHUB");
    EXPECT_EQ(n.dir.Read("INCSTAT.DAT"), "") << "nothing written";
  }
  {
    SCOPED_TRACE("the report's incident record missing");
    Notes n(1);
    records::HandOverRecord ho = n.HandOver();
    ho.recordNo = 3;
    ASSERT_TRUE(records::WriteHandOver(n.dir.path(), ho));
    EXPECT_EQ(n.Run(""), "RPTHUB");
    EXPECT_EQ(n.HandOver().returnCode, 1);
  }
  {
    SCOPED_TRACE("no control record: the comments are found by the scan");
    Notes n(1);
    n.AddComment(11, "FIRST SECTION");
    n.dir.Write("EOD04.DAT", "");
    n.RunOut("");
    EXPECT_TRUE(RowIs(n.vc, 5, "  01-1  FIRST SECTION"));
  }
}

}  // namespace
