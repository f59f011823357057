// The entry skeleton: start-up by file number, the counts, the save, a
// record added with its index entry, and handing back.
#include "records/entry.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/mbf.h"
#include "platform/virtual_console.h"
#include "tests/support/screen_match.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace platform;

// One program run in a temporary directory of its own. Members are built in the order they are
// declared, and session takes both the console and the directory path, so dir and vc must stay
// above it. On the way out the directory goes last.
struct EntryRun {
  testsupport::TempDir dir;
  VirtualConsole vc;
  Session session{vc, dir.path()};
  kernel::ScreenTable screens{};

  // A control record counting c[0] to c[9].
  void Control(std::array<float, 10> c) const {
    RandomFile f;
    // A failed ASSERT leaves this helper but not the test that called it, which then carries on
    // without its set-up.
    ASSERT_TRUE(f.Open(dir.path(), kControlName, kControlLength));
    std::string image;
    // Each count takes four bytes as an MBF single, so c[i] starts at offset 4 * i of the image.
    for (float v : c) image += MbfString(v);
    ASSERT_TRUE(f.Write(1, image));
  }
  void HandOver(const records::HandOverRecord& ho) const {
    ASSERT_TRUE(records::WriteHandOver(dir.path(), ho));
  }
  records::HandOverRecord HandOverOnFile() const {
    records::HandOverRecord ho;
    EXPECT_EQ(records::ReadHandOver(dir.path(), ho), 0);
    return ho;
  }
  std::string Bytes(std::string_view name) const {
    RandomFile f;
    std::string out;
    // With a record length of 1 the number of records is the file size in bytes, so one read of
    // f.Count() records fetches the whole file.
    EXPECT_TRUE(f.Open(dir.path(), name, 1));
    EXPECT_GE(f.ReadRecords(1, f.Count(), out), 0);
    return out;
  }
};

// The file numbers to open, with the comment pair as the program's own. The printing program
// further down has no such pair and gives nullptr.
const records::EntryFiles kCommentsProgram{
    {kMasterFile, kIncidentFile, kSectionFile, kMasterIndex, kIncidentIndex, kSectionIndex,
     kControlFile, kHandOverFile},
    &kCommentPair};

TEST(StartEntry, OpensByNumberAndCountsEachPairFromTheControlRecord) {
  EntryRun r;
  // c[0] is the incident count, c[2] the comment count and c[5] the master count. The three
  // differ, so a count taken from the wrong place shows up.
  r.Control({5, 0, 2, 0, 0, 9, 0, 0, 0, 0});
  r.HandOver(records::EmptyHandOver());
  records::Entry e(r.session, r.screens, kernel::Variant::A);
  ASSERT_EQ(records::StartEntry(e, kCommentsProgram), records::EntryStart::kReady);
  EXPECT_EQ(e.k.File(kSectionFile).Name(), "KVR04003.DAT");
  // 11 bytes of key, 6 digits of record number and 2 blanks make 19.
  EXPECT_EQ(e.k.File(kSectionIndex).RecordLength(), 19);
  EXPECT_EQ(e.k.File(kHandOverFile).Name(), "INCSTAT.DAT");
  EXPECT_EQ(e.k.RecordCount[kMasterFile], 9);
  EXPECT_EQ(e.k.RecordCount[kMasterIndex], 9);
  EXPECT_EQ(e.k.RecordCount[kIncidentFile], 5);
  EXPECT_EQ(e.k.RecordCount[kIncidentIndex], 5);
  EXPECT_EQ(e.k.RecordCount[kSectionFile], 2);
  EXPECT_EQ(e.k.RecordCount[kSectionIndex], 2);
  // The hand-over counts are the control record's: they were not current.
  EXPECT_EQ(e.handOver.incidentCount, 5);
  EXPECT_EQ(e.handOver.commentCount, 2);
}

// The printing program opens every report file, each pair under numbers of
// its own.
TEST(StartEntry, MorePairsUnderTheirOwnNumbersAreOpenedAndCounted) {
  EntryRun r;
  // Beside the counts used above, c[1] is the civilian count and c[3] the fire service count.
  r.Control({5, 3, 2, 4, 0, 9, 0, 0, 0, 0});
  r.HandOver(records::EmptyHandOver());
  records::Entry e(r.session, r.screens, kernel::Variant::A);
  const records::EntryFiles printing{
      {kMasterFile, kIncidentFile, kMasterIndex, kIncidentIndex, kControlFile, kHandOverFile},
      nullptr,
      {{3, &kCivilianPair}, {4, &kCommentPair}, {5, &kFireServicePair}}};
  ASSERT_EQ(records::StartEntry(e, printing), records::EntryStart::kReady);
  // An extra pair given data number n has its index opened under n + 10: 3 goes with 13, 4 with 14
  // and 5 with 15. Both files of a pair get the same count.
  const std::vector<std::tuple<int, std::string, int>> expected = {
      {3, "KVR04002.DAT", 3},
      {13, "KVR04002.IDX", 3},
      {4, "KVR04003.DAT", 2},
      {14, "KVR04003.IDX", 2},
      {5, "KVR04004.DAT", 4},
      {15, "KVR04004.IDX", 4},
      {kIncidentIndex, "KVR04001.IDX", 5},
      {kMasterIndex, "KVR06001.IDX", 9}};
  for (const auto& [n, name, count] : expected) {
    EXPECT_EQ(e.k.File(n).Name(), name) << n;
    EXPECT_EQ(e.k.RecordCount[static_cast<std::size_t>(n)], count) << n;
  }
}

TEST(StartEntry, CurrentHandOverCountsStayAndAMissingHandOverIsSaid) {
  EntryRun r;
  r.Control({5, 0, 2, 0, 0, 9, 0, 0, 0, 0});
  records::Entry missing(r.session, r.screens, kernel::Variant::A);
  EXPECT_EQ(records::StartEntry(missing, kCommentsProgram), records::EntryStart::kNoHandOver);
  // The second entry opens the same files in the same directory, so the first one lets go of them
  // here.
  missing.k.CloseAll();

  records::HandOverRecord ho = records::EmptyHandOver();
  // With the flag at 1 the 7 must survive the start. With the flag at 0, as in the first test, the
  // control record's 5 would take its place.
  ho.countsCurrent = 1;
  ho.incidentCount = 7;
  r.HandOver(ho);
  records::Entry e(r.session, r.screens, kernel::Variant::A);
  ASSERT_EQ(records::StartEntry(e, kCommentsProgram), records::EntryStart::kReady);
  EXPECT_EQ(e.handOver.incidentCount, 7);
  EXPECT_EQ(e.handOver.countsCurrent, 1);
  EXPECT_EQ(e.k.RecordCount[kIncidentFile], 5);  // the sorted part stays the control record's
}

TEST(Entry, TheReportInHandIsReadSavedOrMissing) {
  EntryRun r;
  r.Control({});
  records::HandOverRecord ho = records::EmptyHandOver();
  ho.key = "12    00";
  ho.recordNo = 2;
  r.HandOver(ho);
  records::Entry e(r.session, r.screens, kernel::Variant::A);
  ASSERT_EQ(records::StartEntry(e, kCommentsProgram), records::EntryStart::kReady);
  EXPECT_FALSE(records::ReadCurrentIncident(e));  // record 2 is not there
  EXPECT_EQ(e.recordNo, 2);
  ASSERT_TRUE(
      records::WriteIncident(e.k.File(kIncidentFile), 1, records::NewIncident("11    00", ' ')));
  ASSERT_TRUE(
      records::WriteIncident(e.k.File(kIncidentFile), 2, records::NewIncident("12    00", ' ')));
  // The same entry can try again once the record exists; recordNo still holds the 2 from the
  // hand-over.
  ASSERT_TRUE(records::ReadCurrentIncident(e));
  EXPECT_EQ(e.key, "12    00");
  e.incident.commentSections = 3;
  ASSERT_TRUE(records::SaveIncident(e));
  // Read back into a fresh record, since e.incident would show 3 even if nothing had reached the
  // file.
  records::IncidentRecord onFile;
  ASSERT_EQ(records::ReadIncident(e.k.File(kIncidentFile), 2, onFile), 0);
  EXPECT_EQ(onFile.commentSections, 3);
}

TEST(Entry, AnAddedRecordHasItsIndexEntryAndIsCountedForSorting) {
  EntryRun r;
  r.Control({});
  r.HandOver(records::EmptyHandOver());
  records::Entry e(r.session, r.screens, kernel::Variant::A);
  ASSERT_EQ(records::StartEntry(e, kCommentsProgram), records::EntryStart::kReady);
  // The number is taken before the append because it serves twice: as the place of the data record
  // and, written 000001, inside the index entry.
  const long n = records::NextRecordNo(e, kSectionFile);
  EXPECT_EQ(n, 1);
  ASSERT_TRUE(records::AppendWithIndex(e, kSectionFile, kSectionIndex, n, "12    00011",
                                       "12    00011 THE FIRST PAGE-SECTION"));
  records::CountAdded(e, kCommentPair);
  EXPECT_EQ(records::NextRecordNo(e, kSectionFile), 2);
  EXPECT_EQ(r.Bytes("KVR04003.IDX"), "12    00011000001  ");
  // The text given is 34 characters long; byte 35 shows that a blank follows it.
  EXPECT_EQ(testsupport::Bytes(r.Bytes("KVR04003.DAT"), 1, 35),
            "12    00011 THE FIRST PAGE-SECTION ");
  // The hand-over now counts one comment record and has countsCurrent set, so a later StartEntry
  // would keep this 1 and not go back to the control record, which still says 0.
  EXPECT_EQ(e.handOver.commentCount, 1);
  EXPECT_EQ(e.handOver.countsCurrent, 1);
  EXPECT_EQ(e.handOver.sortPending, 1);
  EXPECT_EQ(e.handOver.sortCommentIndex, 1);
  EXPECT_EQ(e.handOver.sortIncidentIndex, 0);
  EXPECT_EQ(e.handOver.sortCivilianIndex, 0);
}

TEST(HandBack, SetsTheReturnCodeAndFunctionWritesTheHandOverAndClosesEveryFile) {
  // functionAfter is what the file must hold: 1 turns into 4 when addBecomesChange is set and
  // stays 1 when it is not, while 2 is left alone even with the flag set.
  struct Case {
    int function;
    bool addBecomesChange;
    int functionAfter;
  };
  for (const Case& c : {Case{1, true, 4}, Case{1, false, 1}, Case{2, true, 2}}) {
    EntryRun r;
    r.Control({});
    records::HandOverRecord ho = records::EmptyHandOver();
    ho.function = c.function;
    r.HandOver(ho);
    records::Entry e(r.session, r.screens, kernel::Variant::A);
    ASSERT_EQ(records::StartEntry(e, kCommentsProgram), records::EntryStart::kReady);
    EXPECT_EQ(records::HandBack(e, {kStruSect, records::kReturnFromSection, c.addBecomesChange}),
              "STRUSECT");
    // Goes through the numbers up to kMaxFileNo, including those this program did not open.
    for (int n = 1; n <= kernel::kMaxFileNo; ++n) EXPECT_FALSE(e.k.File(n).IsOpen()) << n;
    // Read through a fresh open, so the changed record must have reached the file and not just
    // e.handOver.
    const records::HandOverRecord after = r.HandOverOnFile();
    EXPECT_EQ(after.returnCode, 1);
    EXPECT_EQ(after.function, c.functionAfter) << c.function;
  }
}

TEST(HandBackMissing, GoesStraightToRptHubWithReturnCodeOneWhenItCan) {
  EntryRun r;
  r.Control({});
  r.HandOver(records::EmptyHandOver());
  records::Entry e(r.session, r.screens, kernel::Variant::A);
  ASSERT_EQ(records::StartEntry(e, kCommentsProgram), records::EntryStart::kReady);
  EXPECT_EQ(records::HandBackMissing(e, true), "RPTHUB");
  EXPECT_EQ(r.HandOverOnFile().returnCode, 1);
}

}  // namespace
