// Writes that do not land: a full disk or a file that cannot be written under
// the report being saved, the hand-over record or the sort ticket. Nothing is
// said to be saved or handed over that was not, no count advances for a
// record that is not there, and once the cause is mended the same answer
// saves or hands over exactly once.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "programs/entrychk/entrychk.h"
#include "programs/kvsort/kvsort.h"
#include "programs/rpthub/rpthub.h"
#include "tests/programs/rpthub/entry_fixture.h"
#include "tests/support/master_fixture.h"
#include "tests/support/screen_match.h"

namespace {

using rpthubtest::AddKeys;
using rpthubtest::Entry;
using rpthubtest::ReportKeys;
using rpthubtest::WriteFault;
using testsupport::TextAt;

constexpr std::string_view kDiskFull = " CANNOT BE WRITTEN - THE DISK IS FULL";
constexpr std::string_view kCannotWrite = " CANNOT BE WRITTEN";

using rpthubtest::FireReport;

// A hand-over record with the incident index waiting to be sorted: 3
// incident records counted, the control record still counting 1.
records::HandOverRecord SortPending() {
  records::HandOverRecord ho = records::EmptyHandOver();
  ho.incidentCount = 3;
  ho.countsCurrent = 1;
  ho.sortPending = 1;
  ho.sortIncidentIndex = 1;
  return ho;
}

std::string Text(std::string_view head, std::string_view file, std::string_view why) {
  return std::string(head) + std::string(file) + std::string(why);
}

TEST(WriteFailure, ANewReportThatDoesNotLandIsNotSavedAndYSavesItOnceMended) {
  struct Case {
    std::string_view file;
    WriteFault::Kind kind;
    std::string_view message;
    bool entryLands;  // the index entry goes first and lands when the record fails
  };
  for (const Case& c : {
           Case{"KVR04001.IDX", WriteFault::Kind::kDiskFull, rpthub::kNotSavedDiskFull, false},
           Case{"KVR04001.IDX", WriteFault::Kind::kReadOnly, rpthub::kNotSavedCannotWrite, false},
           Case{"KVR04001.DAT", WriteFault::Kind::kDiskFull, rpthub::kNotSavedDiskFull, true},
           Case{"KVR04001.DAT", WriteFault::Kind::kReadOnly, rpthub::kNotSavedCannotWrite, true},
       }) {
    const std::string what = std::string(c.file) + " " + std::string(c.message);
    Entry e;
    e.AddIncident(FireReport(7, 0), true);
    const std::string data = e.dir.Read("KVR04001.DAT");
    const std::string index = e.dir.Read("KVR04001.IDX");
    const std::string entry = "42    00000002  ";
    const std::string handOver = e.HandOver().image;
    ReportKeys r;
    r.confirm = "";
    std::optional<WriteFault> fault;
    e.vc.AddKeys(AddKeys(42, 0) + r.All());
    e.vc.Then([&] {
      fault.emplace(e.faults, c.file, c.kind);
      e.vc.AddKeys("Y");
    });
    e.vc.Then([&] {
      EXPECT_TRUE(TextAt(e.vc, 24, 1, std::string(c.message) + " ")) << what;
      EXPECT_TRUE(TextAt(e.vc, 24, 31, "DATA CORRECT (Y/N)")) << what;
      EXPECT_TRUE(TextAt(e.vc, 5, 10, "1 MAIN ST")) << what;  // the data as typed
      EXPECT_EQ(e.CursorRow(), 24) << what;
      EXPECT_EQ(e.CursorCol(), 50) << what;
      EXPECT_EQ(e.dir.Read("KVR04001.DAT"), data) << what;
      EXPECT_EQ(e.dir.Read("KVR04001.IDX"), c.entryLands ? index + entry : index) << what;
      EXPECT_EQ(e.HandOver().image, handOver) << what;
      // Answered again before the cause is mended: the same message.
      e.vc.AddKeys("Y");
    });
    e.vc.Then([&] {
      EXPECT_TRUE(TextAt(e.vc, 24, 1, c.message)) << what;
      EXPECT_EQ(e.dir.Read("KVR04001.DAT"), data) << what;
      fault->Mend();
      e.vc.AddKeys("Y");
    });
    EXPECT_EQ(e.Run(""), "FIRESECT") << what;
    EXPECT_EQ(e.IncidentCount(), 2) << what;
    EXPECT_EQ(e.Incident(2).reportKey, "42    00") << what;
    EXPECT_EQ(e.dir.Read("KVR04001.IDX"), index + entry) << what;
    const records::HandOverRecord ho = e.HandOver();
    EXPECT_EQ(ho.incidentCount, 2) << what;
    EXPECT_EQ(ho.recordNo, 2) << what;
    EXPECT_EQ(ho.key, "42    00") << what;
    EXPECT_EQ(ho.sortIncidentIndex, 1) << what;
  }
}

// F1 leaves a report that was not saved. An index entry that landed without
// its record is taken over by the next report added, or dropped by ENTRYCHK
// at the next start of entry: either way index and data file agree again.
TEST(WriteFailure, AReportLeftUnsavedLeavesFilesTheNextReportOrEntrychkPutsRight) {
  for (bool addAnother : {true, false}) {
    Entry e;
    e.AddIncident(FireReport(7, 0), true);
    const std::string index = e.dir.Read("KVR04001.IDX");
    std::optional<WriteFault> fault;
    ReportKeys r;
    r.confirm = "";
    ReportKeys rescue;
    rescue.situation = "31";
    e.vc.AddKeys(AddKeys(42, 0) + r.All());
    e.vc.Then([&] {
      fault.emplace(e.faults, "KVR04001.DAT", WriteFault::Kind::kDiskFull);
      e.vc.AddKeys("Y");
    });
    e.vc.Then([&] {
      fault->Mend();
      e.vc.AddKeys("<F1>");
    });
    e.vc.Then([&] {
      EXPECT_TRUE(TextAt(e.vc, 1, 2, "KVS04007")) << addAnother;
      EXPECT_EQ(e.HandOver().sortPending, 0) << addAnother;
      e.vc.AddKeys(addAnother ? AddKeys(43, 0) + rescue.All() : "<F1>");
    });
    if (addAnother) {
      e.RunOut("");
      EXPECT_TRUE(TextAt(e.vc, 3, 34, "FOR NO     43-00"));
      EXPECT_EQ(e.IncidentCount(), 2);
      EXPECT_EQ(e.dir.Read("KVR04001.IDX"), index + "43    00000002  ");
      EXPECT_EQ(e.HandOver().incidentCount, 2);
    } else {
      EXPECT_EQ(e.Run(""), "APPMENU");
      EXPECT_EQ(e.dir.Read("KVR04001.IDX"), index + "42    00000002  ");
      EXPECT_EQ(entrychk::Run(e.session), "KVSORT");
      EXPECT_EQ(e.dir.Read("KVR04001.IDX"), index);
      EXPECT_EQ(testsupport::ControlCount(e.dir, 1), 1);
    }
  }
}

// A delete transaction has no field but DATA CORRECT: after a failed save
// F1 there leaves it.
TEST(WriteFailure, F1LeavesADeleteTransactionThatCannotBeSaved) {
  Entry e;
  std::optional<WriteFault> fault;
  e.vc.AddKeys("3<ENTER>42<ENTER><ENTER>");
  e.vc.Then([&] {
    fault.emplace(e.faults, "KVR04001.IDX", WriteFault::Kind::kReadOnly);
    e.vc.AddKeys("<F1>Y");  // F1 is refused until a save has failed
  });
  e.vc.Then([&] {
    EXPECT_TRUE(TextAt(e.vc, 24, 1, rpthub::kNotSavedCannotWrite));
    e.vc.AddKeys("<F1>");
  });
  e.RunOut("");
  EXPECT_TRUE(TextAt(e.vc, 1, 2, "KVS04007"));
  EXPECT_EQ(e.IncidentCount(), 0);
  EXPECT_EQ(e.dir.Read("KVR04001.IDX"), "");
}

TEST(WriteFailure, AChangeThatDoesNotLandKeepsTheRecordAsItWas) {
  Entry e;
  ReportKeys rescue;
  rescue.situation = "31";
  std::optional<WriteFault> fault;
  std::string saved;
  // Added, then changed at once through section 1: the month becomes 08.
  e.vc.AddKeys(AddKeys(42, 0) + rescue.All() +
               "1"
               "08<F2>");
  e.vc.Then([&] {
    saved = e.IncidentBytes(1);
    fault.emplace(e.faults, "KVR04001.DAT", WriteFault::Kind::kDiskFull);
    e.vc.AddKeys("Y");
  });
  e.vc.Then([&] {
    EXPECT_TRUE(TextAt(e.vc, 24, 1, rpthub::kNotSavedDiskFull));
    EXPECT_TRUE(TextAt(e.vc, 3, 6, "08"));
    EXPECT_EQ(e.IncidentBytes(1), saved);
    fault->Mend();
    e.vc.AddKeys("Y");
  });
  e.RunOut("");
  EXPECT_TRUE(TextAt(e.vc, 1, 2, "KVS04000"));
  std::string expected = saved;
  expected.replace(10, 2, "08");
  EXPECT_EQ(e.IncidentBytes(1), expected);
  EXPECT_EQ(e.IncidentCount(), 1);
}

// The report is on file and counted, but no section program starts on a
// hand-over record that does not say so.
TEST(WriteFailure, ASavedReportWaitsOnTheSectionMenuUntilTheHandOverRecordLands) {
  Entry e;
  const std::string handOver = e.HandOver().image;
  std::optional<WriteFault> fault;
  ReportKeys r;  // a structure fire, which would start FIRESECT at once
  r.confirm = "";
  e.vc.AddKeys(AddKeys(42, 0) + r.All());
  e.vc.Then([&] {
    fault.emplace(e.faults, "INCSTAT.DAT", WriteFault::Kind::kDiskFull);
    e.vc.AddKeys("Y");
  });
  e.vc.Then([&] {
    EXPECT_TRUE(TextAt(e.vc, 1, 2, "KVS04000"));
    EXPECT_TRUE(
        TextAt(e.vc, 24, 1, Text(rpthub::kSavedButNotHandedOver, "INCSTAT.DAT", kDiskFull)));
    EXPECT_EQ(e.IncidentCount(), 1);
    EXPECT_EQ(e.HandOver().image, handOver);
    e.vc.AddKeys("2");
  });
  e.vc.Then([&] {
    EXPECT_TRUE(TextAt(e.vc, 1, 2, "KVS04000"));
    EXPECT_TRUE(TextAt(e.vc, 24, 1, Text(rpthub::kSectionNotStarted, "INCSTAT.DAT", kDiskFull)));
    EXPECT_EQ(e.HandOver().image, handOver);
    fault->Mend();
    e.vc.AddKeys("2");
  });
  EXPECT_EQ(e.Run(""), "FIRESECT");
  const records::HandOverRecord ho = e.HandOver();
  EXPECT_EQ(ho.key, "42    00");
  EXPECT_EQ(ho.recordNo, 1);
  EXPECT_EQ(ho.function, 1);  // FIRESECT goes on to STRUSECT as from the save
  EXPECT_EQ(ho.incidentCount, 1);
  EXPECT_EQ(ho.sortIncidentIndex, 1);
  EXPECT_EQ(e.IncidentCount(), 1);
}

// Leaving (F1) and printing (5) with a sort pending: when the ticket, the
// hand-over record or the control record cannot be written, KVSORT is not
// started, no ticket is left, the counts and flags stay as they were, and
// the function menu says why; the same key once mended goes on.
TEST(WriteFailure, LeavingOrPrintingStaysOnTheFunctionMenuUntilTheSortCanStart) {
  struct Case {
    std::string_view keys;
    std::string_view file;  // KVSORTK.DAT: a directory in its place
    WriteFault::Kind kind;
    std::string message;
    char ticket;  // the resume code once mended
  };
  for (const Case& c : {
           Case{"<F1>", "KVSORTK.DAT", WriteFault::Kind::kReadOnly,
                Text(rpthub::kCannotLeave, "KVSORTK.DAT", kCannotWrite), '1'},
           Case{"5", "KVSORTK.DAT", WriteFault::Kind::kReadOnly,
                Text(rpthub::kCannotPrint, "KVSORTK.DAT", kCannotWrite), '4'},
           Case{"<F1>", "EOD04.DAT", WriteFault::Kind::kDiskFull,
                Text(rpthub::kCannotLeave, "EOD04.DAT", kDiskFull), '1'},
           Case{"5", "EOD04.DAT", WriteFault::Kind::kReadOnly,
                Text(rpthub::kCannotPrint, "EOD04.DAT", kCannotWrite), '4'},
           Case{"5", "INCSTAT.DAT", WriteFault::Kind::kDiskFull,
                Text(rpthub::kCannotPrint, "INCSTAT.DAT", kDiskFull), '4'},
       }) {
    const std::string what = std::string(c.keys) + " " + c.message;
    Entry e;
    testsupport::SetControlCount(e.dir, 1, 1);
    e.SetHandOver(SortPending());
    const std::filesystem::path path = e.dir.path() / c.file;
    const bool ticket = c.file == "KVSORTK.DAT";
    std::optional<WriteFault> fault;
    e.vc.Then([&] {
      if (ticket) {
        std::filesystem::create_directory(path);
      } else {
        fault.emplace(e.faults, c.file, c.kind);
      }
      e.vc.AddKeys(c.keys);
    });
    e.vc.Then([&] {
      EXPECT_TRUE(TextAt(e.vc, 1, 2, "KVS04007")) << what;
      EXPECT_TRUE(TextAt(e.vc, 24, 1, c.message)) << what;
      EXPECT_EQ(e.CursorRow(), 15) << what;
      EXPECT_EQ(e.HasTicket(), ticket) << what;  // only the directory
      EXPECT_EQ(testsupport::ControlCount(e.dir, 1), 1) << what;
      EXPECT_EQ(e.HandOver().sortIncidentIndex, 1) << what;
      if (ticket) {
        std::filesystem::remove(path);
      } else {
        fault->Mend();
      }
      e.vc.AddKeys(c.keys);
    });
    EXPECT_EQ(e.Run(""), "KVSORT") << what;
    EXPECT_EQ(e.Ticket().resumeCode, c.ticket) << what;
    EXPECT_EQ(testsupport::ControlCount(e.dir, 1), 3) << what;
    EXPECT_EQ(e.HandOver().sortIncidentIndex, c.ticket == '4' ? 0 : 1) << what;
  }
}

// A message longer than the one the key search clears goes with it.
TEST(WriteFailure, TheKeySearchClearsTheMessageOfTheFunctionMenu) {
  Entry e;
  e.SetHandOver(SortPending());
  std::filesystem::create_directory(e.dir.path() / "KVSORTK.DAT");
  e.RunOut("<F1>442<ENTER><ENTER>");
  EXPECT_TRUE(TextAt(e.vc, 24, 1, rpthub::kNotOnFile));
  EXPECT_TRUE(TextAt(e.vc, 24, 15, "FILE" + std::string(62, ' ')));
}

// Resumed after the sort of one index, the chain cannot go back to the menu
// (the control record already counts entries still to be sorted): it says
// why and tries again on Enter until the ticket lands.
TEST(WriteFailure, HalfwayThroughTheSortsTheTicketIsTriedAgainUntilItLands) {
  Entry e;
  records::HandOverRecord ho = SortPending();
  ho.sortCivilianIndex = 1;
  e.SetHandOver(ho);
  e.SetTicket('1');
  const std::filesystem::path ticket = e.dir.path() / "KVSORTK.DAT";
  // RPTHUB reads and deletes the ticket at its start, then clears the screen.
  e.vc.AtNextClear([&] { std::filesystem::create_directory(ticket); });
  const std::string message =
      Text("", "KVSORTK.DAT", kCannotWrite) + std::string(rpthub::kTryAgain);
  e.vc.Then([&] {
    EXPECT_TRUE(TextAt(e.vc, 24, 1, message));
    e.vc.AddKeys("<ENTER>");
  });
  e.vc.Then([&] {
    EXPECT_TRUE(TextAt(e.vc, 24, 1, message));
    std::filesystem::remove(ticket);
    e.vc.AddKeys("<ENTER>");
  });
  EXPECT_EQ(e.Run(""), "KVSORT");
  EXPECT_EQ(e.Ticket().resumeCode, '2');
  EXPECT_EQ(e.Ticket().fileName, "KVR04002.IDX");
}

// INCSTAT.DAT can be neither read nor written, and an index holds more
// entries than its data file has records: the leaving chain goes by its
// resume codes, asks for Enter once, sorts each index that needs it once and
// ends at the main menu; ENTRYCHK then rebuilds the index that is too long.
TEST(MissingRecords, AHandOverRecordThatCanBeNeitherReadNorWrittenStillEndsTheChain) {
  Entry e;
  e.AddIncident(FireReport(9, 0), true);
  e.dir.Write("KVR04001.IDX", e.dir.Read("KVR04001.IDX") + "4     00000002  ");
  e.dir.Write("KVR04002.DAT", std::string(110, ' '));
  e.dir.Write("KVR04002.IDX", "9     00001000001  ");
  std::filesystem::remove(e.dir.path() / "INCSTAT.DAT");
  std::filesystem::create_directory(e.dir.path() / "INCSTAT.DAT");

  EXPECT_EQ(e.Run("<ENTER>"), "KVSORT");
  EXPECT_EQ(e.Ticket().resumeCode, '1');
  EXPECT_EQ(kvsort::Run(e.session), "RPTHUB");
  EXPECT_EQ(e.Run(""), "KVSORT");
  EXPECT_EQ(e.Ticket().resumeCode, '2');
  EXPECT_EQ(kvsort::Run(e.session), "RPTHUB");
  EXPECT_EQ(e.Run(""), "APPMENU");
  EXPECT_FALSE(e.HasTicket());
  EXPECT_EQ(testsupport::ControlCount(e.dir, 1), 1);
  EXPECT_EQ(testsupport::ControlCount(e.dir, 2), 1);

  EXPECT_EQ(entrychk::Run(e.session), "KVSORT");
  EXPECT_EQ(e.dir.Read("KVR04001.IDX"), "9     00000001  ");
}

}  // namespace
