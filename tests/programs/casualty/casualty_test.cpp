// What CIVSECT and FSVCSECT share: numbering over both kinds, the list of
// existing casualties, the lookup, addition and change, the save and the
// hand-back, and what they do when the files do not hold what they expect.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/write_faults.h"
#include "programs/entrychk/entrychk.h"
#include "programs/kvsort/kvsort.h"
#include "records/casualty.h"
#include "tests/programs/casualty/casualty_fixture.h"
#include "tests/programs/firesect/section_fixture.h"
#include "tests/support/master_fixture.h"
#include "tests/support/screen_match.h"

namespace {

using casualtytest::CasualtyData;
using casualtytest::CivilianKeys;
using casualtytest::FireServiceKeys;
using casualtytest::kReportKey;
using testsupport::ScreenIs;
using testsupport::TextAt;

std::string AddCivilian(const CivilianKeys& keys = {}) { return "1" + keys.All(); }
std::string AddFireService(const FireServiceKeys& keys = {}) { return "1" + keys.All(); }

TEST(Casualties, NumberedOverBothKindsAndListedByKind) {
  CasualtyData d;
  EXPECT_EQ(d.Civilian(AddCivilian() + "<F1>"), "RPTHUB");
  FireServiceKeys second;
  second.name = "AL JONES<ENTER>";
  EXPECT_EQ(d.FireService(AddFireService() + AddFireService(second) + "<F1>"), "RPTHUB");
  // One civilian (1) and two fire-service casualties (2, 3): the next
  // civilian casualty is number 4, and the civilian list shows only 1.
  d.CivilianUntil("1");
  EXPECT_TRUE(TextAt(d.vc, 3, 13, "  4"));
  EXPECT_TRUE(TextAt(d.vc, 1, 2, "KVS04005"));
  d.CivilianUntil("");  // the menu with the list
  // clang-format off
  EXPECT_TRUE(ScreenIs(d.vc, {
      " KVS04008   NO     42-00       INCIDENT REPORTING                   CASUALTY",
      "",
      "                       CASUALTY REPORTS ALREADY EXIST FOR:",
      "",
      "                           1  DOE         JANE       Q",
      "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "                              1 - ADD A NEW CASUALTY",
      "                              2 - CHANGE A REPORT",
      "                              _ - SELECT FUNCTION",
  }));
  // clang-format on
  d.FireServiceUntil("");
  // clang-format off
  EXPECT_TRUE(ScreenIs(d.vc, {
      " KVS04008   NO     42-00       INCIDENT REPORTING                   CASUALTY",
      "",
      "                       CASUALTY REPORTS ALREADY EXIST FOR:",
      "",
      "                           2  JOHN SMITH",
      "                           3  AL JONES",
      "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "                              1 - ADD A NEW CASUALTY",
      "                              2 - CHANGE A REPORT",
      "                              _ - SELECT FUNCTION",
  }));
  // clang-format on

  EXPECT_EQ(d.CivilianRecord(1).casualtyKey, "42    00001");
  EXPECT_EQ(d.FireServiceRecord(1).casualtyKey, "42    00002");
  EXPECT_EQ(d.FireServiceRecord(2).casualtyKey, "42    00003");
  EXPECT_EQ(d.dir.Read("KVR04002.IDX"), "42    00001000001  ");
  EXPECT_EQ(d.dir.Read("KVR04004.IDX"), "42    00002000001  42    00003000002  ");
  EXPECT_EQ(d.Incident(1).civilianCasualties, 1);
  EXPECT_EQ(d.Incident(1).fireServiceCasualties, 2);
}

// A report record with every byte in use (its counts C = 3 and F = 1, none
// of those casualties on file): a save rewrites only its own kind's count,
// and the casualty record takes the report's transaction type.
TEST(Casualties, ASaveChangesOnlyItsOwnCountInTheReportRecord) {
  struct Case {
    bool civilian;
    const char* transactionType;
    std::size_t countByte;  // from 0
    char count;
  };
  const Case cases[] = {{true, "C", 435, '4'}, {true, " ", 435, '4'}, {false, "D", 436, '2'}};
  for (const Case& c : cases) {
    CasualtyData d;
    std::string before = firesecttest::FullImage();
    before.replace(10, 6, "070488");  // the incident date
    d.dir.Write("KVR04001.DAT", before);
    records::HandOverRecord ho = d.HandOver();
    ho.transactionType = c.transactionType;
    d.SetHandOver(ho);
    const std::string what =
        std::string(c.civilian ? "civilian " : "fire service ") + "'" + c.transactionType + "'";
    std::string record;
    if (c.civilian) {
      EXPECT_EQ(d.Civilian(AddCivilian() + "<F1>"), "RPTHUB") << what;
      record = d.dir.Record("KVR04002.DAT", 110, 1);
      EXPECT_EQ(record.substr(0, 11), "42    00005") << what;
      EXPECT_EQ(record.substr(103, 1), c.transactionType) << what;
    } else {
      EXPECT_EQ(d.FireService(AddFireService() + "<F1>"), "RPTHUB") << what;
      record = d.dir.Record("KVR04004.DAT", 100, 1);
      EXPECT_EQ(record.substr(0, 11), "42    00005") << what;
      EXPECT_EQ(record.substr(97, 1), c.transactionType) << what;
    }
    std::string expected = before;
    expected[c.countByte] = c.count;
    EXPECT_EQ(d.dir.Read("KVR04001.DAT"), expected) << what;
  }
}

TEST(Casualties, NoListWithoutCasualtiesOfTheKind) {
  CasualtyData d;
  EXPECT_EQ(d.FireService(AddFireService() + "<F1>"), "RPTHUB");
  d.CivilianUntil("");
  // clang-format off
  EXPECT_TRUE(ScreenIs(d.vc, {
      " KVS04008   NO     42-00       INCIDENT REPORTING                   CASUALTY",
      "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "                              1 - ADD A NEW CASUALTY",
      "                              2 - CHANGE A REPORT",
      "                              _ - SELECT FUNCTION",
  }));
  // clang-format on
}

TEST(Casualties, AddingCountsTheRecordInTheHandOverAndHandsBackWithReturnCode1) {
  CasualtyData d;
  EXPECT_EQ(d.Civilian(AddCivilian() + "<F1>"), "RPTHUB");
  const records::HandOverRecord ho = d.HandOver();
  EXPECT_EQ(ho.returnCode, 1);
  EXPECT_EQ(ho.civilianCount, 1);
  EXPECT_EQ(ho.countsCurrent, 1);
  EXPECT_EQ(ho.sortPending, 1);
  EXPECT_EQ(ho.sortCivilianIndex, 1);
  EXPECT_EQ(ho.sortFireServiceIndex, 0);
  EXPECT_EQ(ho.fireServiceCount, 0);
  EXPECT_EQ(ho.incidentCount, 1);

  CasualtyData f;
  EXPECT_EQ(f.FireService(AddFireService() + "<F1>"), "RPTHUB");
  EXPECT_EQ(f.HandOver().fireServiceCount, 1);
  EXPECT_EQ(f.HandOver().sortFireServiceIndex, 1);
  EXPECT_EQ(f.HandOver().sortCivilianIndex, 0);
}

TEST(Casualties, LeavingWithNothingAddedChangesNoCount) {
  CasualtyData d;
  EXPECT_EQ(d.Civilian("<F1>"), "RPTHUB");
  const records::HandOverRecord ho = d.HandOver();
  EXPECT_EQ(ho.returnCode, 1);
  EXPECT_EQ(ho.sortPending, 0);
  EXPECT_EQ(ho.countsCurrent, 0);
  EXPECT_FALSE(d.dir.Exists("KVR04002.DAT") && !d.dir.Read("KVR04002.DAT").empty());
}

TEST(Casualties, EnterAloneOnTheMenuIsRefused) {
  CasualtyData d;
  d.CivilianUntil("<ENTER><ENTER><F5>");
  EXPECT_TRUE(TextAt(d.vc, 1, 2, "KVS04008"));
  EXPECT_EQ(d.CursorRow(), 23);
  EXPECT_EQ(d.CursorCol(), 31);
}

TEST(Casualties, AnAbandonedAdditionLeavesNothingBehind) {
  CasualtyData d;
  const std::string before = d.dir.Read("KVR04001.DAT");
  // F1 in the middle of the entry, then the same number again.
  EXPECT_EQ(d.Civilian("1DOE<ENTER>JANE<ENTER>Q05<F1>"
                       "<F1>"),
            "RPTHUB");
  EXPECT_EQ(d.dir.Read("KVR04001.DAT"), before);
  EXPECT_EQ(d.Records("KVR04002.DAT", 110), 0);
  EXPECT_EQ(d.Records("KVR04002.IDX", 19), 0);
  EXPECT_EQ(d.HandOver().civilianCount, 0);
  d.CivilianUntil("1");
  EXPECT_TRUE(TextAt(d.vc, 3, 13, "  1"));
}

TEST(Casualties, ATenthCasualtyOfAKindIsRefusedOnTheMenu) {
  CasualtyData d;
  records::IncidentRecord inc = d.Incident(1);
  inc.civilianCasualties = 9;
  inc.fireServiceCasualties = 2;
  d.SetIncident(inc);
  const std::string incident = d.dir.Read("KVR04001.DAT");
  d.CivilianUntil("1");
  EXPECT_TRUE(TextAt(d.vc, 1, 2, "KVS04008"));
  EXPECT_TRUE(
      TextAt(d.vc, 24, 1, "THIS REPORT HOLDS 9 CIVILIAN CASUALTIES - NO MORE CAN BE ADDED"));
  EXPECT_EQ(d.CursorRow(), 23);
  EXPECT_EQ(d.Civilian("<F1>"), "RPTHUB");
  EXPECT_EQ(d.dir.Read("KVR04001.DAT"), incident);
  EXPECT_EQ(d.Records("KVR04002.DAT", 110), 0);
  // The other kind still takes its own: number 12.
  d.FireServiceUntil("1");
  EXPECT_TRUE(TextAt(d.vc, 3, 13, " 12"));
}

TEST(Casualties, ANewNumberAlreadyOnFileIsOpenedAsAChangeAndCounted) {
  CasualtyData d;
  // Casualty 1 is on file, but the report does not count it.
  records::CivilianCasualty c = records::NewCivilianCasualty(records::CasualtyKey(kReportKey, 1));
  c.lastName = "EARLIER";
  c.firstName = "ONE";
  c.age = 40;
  c.sex = "M";
  c.injuryTime = 800;
  c.casualtyType = 1;
  c.severity = 1;
  c.affiliation = 3;
  c.seeAdditional = "N";
  d.AddCivilian(c);
  d.CivilianUntil("1");
  EXPECT_TRUE(TextAt(d.vc, 24, 1, "CASUALTY ALREADY ON FILE"));
  EXPECT_TRUE(TextAt(d.vc, 3, 13, "  1"));
  EXPECT_TRUE(TextAt(d.vc, 3, 28, "EARLIER   "));  // its values, as a change
  // F2 goes to DATA CORRECT as in a change; "Y" saves it at its own number.
  EXPECT_EQ(d.Civilian("1<F2>Y<F1>"), "RPTHUB");
  EXPECT_EQ(d.Records("KVR04002.DAT", 110), 1);
  EXPECT_EQ(d.Records("KVR04002.IDX", 19), 1);
  EXPECT_EQ(d.CivilianRecord(1).lastName, "EARLIER   ");
  EXPECT_EQ(d.Incident(1).civilianCasualties, 1);
  // Nothing was appended, so the hand-over counts no new record.
  EXPECT_EQ(d.HandOver().civilianCount, 0);
  // The next addition goes on with number 2.
  d.CivilianUntil("1");
  EXPECT_TRUE(TextAt(d.vc, 3, 13, "  2"));
  EXPECT_FALSE(TextAt(d.vc, 24, 1, "CASUALTY ALREADY ON FILE"));
}

// The numbers of every casualty record on file, of both kinds.
std::multiset<int> NumbersOnFile(const CasualtyData& d) {
  std::multiset<int> numbers;
  for (long n = 1; n <= d.Records("KVR04002.DAT", 110); ++n) {
    numbers.insert(d.CivilianRecord(n).casualtyNo);
  }
  for (long n = 1; n <= d.Records("KVR04004.DAT", 100); ++n) {
    numbers.insert(d.FireServiceRecord(n).casualtyNo);
  }
  return numbers;
}

// A save of either kind cut off at each of its writes (the power goes off,
// the program is killed), then a casualty of the other kind added, then one
// of the first kind again: the record the cut left uncounted is offered
// again as already on file, no two casualties of the report share a
// number, and each count is the records of its kind on file.
TEST(Casualties, ASaveCutOffAtAnyWriteLeavesOneNumberPerCasualty) {
  for (const bool civilianFirst : {true, false}) {
    const auto add = [](CasualtyData& d, bool civilian) {
      return civilian ? d.Civilian(AddCivilian() + "<F1>")
                      : d.FireService(AddFireService() + "<F1>");
    };
    long writes = 0;
    {
      CasualtyData d;
      const long before = d.faults.Writes();
      ASSERT_EQ(add(d, civilianFirst), "RPTHUB");
      writes = d.faults.Writes() - before;
    }
    ASSERT_GT(writes, 3);
    for (long cut = 0; cut < writes; ++cut) {
      SCOPED_TRACE((civilianFirst ? "civilian" : "fire service") +
                   std::string(" save cut at write ") + std::to_string(cut + 1) + " of " +
                   std::to_string(writes));
      CasualtyData d;
      d.faults.CutPowerAfter(cut);
      EXPECT_THROW(add(d, civilianFirst), platform::PowerCut);
      d.faults.CutPowerAfter(-1);
      while (d.vc.KeysLeft() > 0) d.vc.ReadKey();  // the keys the cut left untyped
      // What the cut left: the record on file, and whether the report
      // counts it (the cut came after the save, in the hand-back).
      const bool counted = (civilianFirst ? d.Incident(1).civilianCasualties
                                          : d.Incident(1).fireServiceCasualties) == 1;
      const bool onFile =
          civilianFirst ? d.Records("KVR04002.DAT", 110) == 1 : d.Records("KVR04004.DAT", 100) == 1;

      EXPECT_EQ(add(d, !civilianFirst), "RPTHUB");
      // The first kind again: its uncounted record, or a new one.
      const bool civilian = civilianFirst;
      if (civilian) {
        d.CivilianUntil("1");
      } else {
        d.FireServiceUntil("1");
      }
      const bool offered = TextAt(d.vc, 24, 1, "CASUALTY ALREADY ON FILE");
      EXPECT_EQ(offered, onFile && !counted);
      const std::string keys = offered    ? "1<F2>Y<F1>"
                               : civilian ? AddCivilian() + "<F1>"
                                          : AddFireService() + "<F1>";
      EXPECT_EQ(civilian ? d.Civilian(keys) : d.FireService(keys), "RPTHUB");

      const std::multiset<int> numbers = NumbersOnFile(d);
      const std::multiset<int> expected =
          counted ? std::multiset<int>{1, 2, 3} : std::multiset<int>{1, 2};
      EXPECT_EQ(numbers, expected);
      EXPECT_EQ(d.Incident(1).civilianCasualties, d.Records("KVR04002.DAT", 110));
      EXPECT_EQ(d.Incident(1).fireServiceCasualties, d.Records("KVR04004.DAT", 100));
    }
  }
}

// Saves of both kinds cut off at every write (the first kind's, then the
// other kind's, or the other kind saved whole), then the entry start: every
// casualty record on file is counted by the report and no two share a
// number.
TEST(Casualties, TheEntryStartCountsWhatACutOffSaveLeftUncounted) {
  const testsupport::Registry entryStart = {{"ENTRYCHK", entrychk::Run}, {"KVSORT", kvsort::Run}};
  const auto add = [](CasualtyData& d, bool civilian) {
    return civilian ? d.Civilian(AddCivilian() + "<F1>") : d.FireService(AddFireService() + "<F1>");
  };
  for (const bool civilianFirst : {true, false}) {
    long firstWrites = 0;
    {
      CasualtyData d;
      const long before = d.faults.Writes();
      ASSERT_EQ(add(d, civilianFirst), "RPTHUB");
      firstWrites = d.faults.Writes() - before;
    }
    for (long first = 0; first < firstWrites; ++first) {
      // The second save cut at each of its writes until one is not cut.
      for (long second = 0;; ++second) {
        SCOPED_TRACE(std::string(civilianFirst ? "civilian" : "fire-service") +
                     " save cut at write " + std::to_string(first + 1) + ", the other at " +
                     std::to_string(second + 1));
        CasualtyData d;
        d.faults.CutPowerAfter(first);
        EXPECT_THROW(add(d, civilianFirst), platform::PowerCut);
        while (d.vc.KeysLeft() > 0) d.vc.ReadKey();
        d.faults.CutPowerAfter(second);
        bool cut = false;
        try {
          EXPECT_EQ(add(d, !civilianFirst), "RPTHUB");
        } catch (const platform::PowerCut&) {
          cut = true;
          while (d.vc.KeysLeft() > 0) d.vc.ReadKey();
        }
        d.faults.CutPowerAfter(-1);
        const auto result = d.Chain(entryStart, "ENTRYCHK", "<ENTER>");
        EXPECT_EQ(result.missing, "RPTHUB");
        while (d.vc.KeysLeft() > 0) d.vc.ReadKey();
        const std::multiset<int> numbers = NumbersOnFile(d);
        EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), numbers.size());
        EXPECT_EQ(d.Incident(1).civilianCasualties, d.Records("KVR04002.DAT", 110));
        EXPECT_EQ(d.Incident(1).fireServiceCasualties, d.Records("KVR04004.DAT", 100));
        if (!cut) break;
        ASSERT_LT(second, 40) << "the save never ends";
      }
    }
  }
}

TEST(Casualties, ChangeAsksForANumberOnFile) {
  CasualtyData d;
  EXPECT_EQ(d.Civilian(AddCivilian() + "<F1>"), "RPTHUB");
  d.CivilianUntil("2");
  EXPECT_TRUE(TextAt(d.vc, 24, 29, "___ - ENTER CASUALTY NO"));
  const auto bells = d.vc.Bells();
  d.CivilianUntil(
      "2"
      "7<ENTER>");
  EXPECT_TRUE(TextAt(d.vc, 24, 1, "CASUALTY NOT ON FILE"));
  EXPECT_EQ(d.vc.Bells(), bells + 1);  // the refused number rings
  EXPECT_EQ(d.CursorRow(), 24);
  EXPECT_EQ(d.CursorCol(), 29);
  // Enter gives the number typed last, which the prompt does not show.
  EXPECT_EQ(d.vc.KeyLine(), "TYPE THE CASUALTY NUMBER  F1 BACK TO THE MENU  ENTER = 7 AGAIN");
  // Any key other than Enter goes back to the menu.
  d.CivilianUntil(
      "2"
      "7<ENTER><F1>");
  EXPECT_TRUE(TextAt(d.vc, 23, 31, "_ - SELECT FUNCTION"));
  d.CivilianUntil(
      "2"
      "1<ENTER>");
  EXPECT_TRUE(TextAt(d.vc, 1, 2, "KVS04005"));
  EXPECT_TRUE(TextAt(d.vc, 3, 28, "DOE       "));
}

TEST(Casualties, AChangeIsWrittenAtItsOwnRecordWithNoNewEntry) {
  CasualtyData d;
  CivilianKeys other;
  other.names = "ROE<ENTER>RICHARD<ENTER>X";
  EXPECT_EQ(d.Civilian(AddCivilian() + AddCivilian(other) + "<F1>"), "RPTHUB");
  const std::string index = d.dir.Read("KVR04002.IDX");
  const std::string incident = d.dir.Read("KVR04001.DAT");
  // Casualty 1: a new last name, then F2 to DATA CORRECT.
  EXPECT_EQ(d.Civilian("2"
                       "1<ENTER>"
                       "SMITH<ENTER><F2>Y<F1>"),
            "RPTHUB");
  EXPECT_EQ(d.CivilianRecord(1).lastName, "SMITH     ");
  EXPECT_EQ(d.CivilianRecord(1).firstName, "JANE     ");
  EXPECT_EQ(d.CivilianRecord(2).lastName, "ROE       ");
  EXPECT_EQ(d.dir.Read("KVR04002.IDX"), index);
  EXPECT_EQ(d.dir.Read("KVR04001.DAT"), incident);
  EXPECT_EQ(d.Records("KVR04002.DAT", 110), 2);
  EXPECT_EQ(d.HandOver().civilianCount, 2);
}

TEST(Casualties, FoundThroughTheSortedIndexAndTheTail) {
  CasualtyData d;
  EXPECT_EQ(d.Civilian(AddCivilian() + AddCivilian() + "<F1>"), "RPTHUB");
  // Entry 1 counts as sorted, entry 2 is in the tail.
  testsupport::SetControlCount(d.dir, 2, 1);
  for (const char* n : {"1", "2"}) {
    d.CivilianUntil(std::string("2") + n + "<ENTER>");
    EXPECT_TRUE(TextAt(d.vc, 3, 13, std::string("  ") + n)) << n;
    EXPECT_TRUE(TextAt(d.vc, 3, 28, "DOE       ")) << n;
  }
}

TEST(Casualties, AListOfMoreThanFifteenScrolls) {
  CasualtyData d;
  // Damaged counts: the civilian file holds casualties 1 to 18 of the report.
  records::IncidentRecord inc = d.Incident(1);
  inc.civilianCasualties = 9;
  inc.fireServiceCasualties = 9;
  d.SetIncident(inc);
  for (int n = 1; n <= 18; ++n) {
    records::CivilianCasualty c = records::NewCivilianCasualty(records::CasualtyKey(kReportKey, n));
    c.lastName = "NAME" + std::to_string(n);
    d.AddCivilian(c);
  }
  d.CivilianUntil("");
  // 18 lines in 15 rows: numbers 4 to 18.
  // clang-format off
  EXPECT_TRUE(ScreenIs(d.vc, {
      " KVS04008   NO     42-00       INCIDENT REPORTING                   CASUALTY",
      "",
      "                       CASUALTY REPORTS ALREADY EXIST FOR:",
      "",
      "                           4  NAME4",
      "                           5  NAME5",
      "                           6  NAME6",
      "                           7  NAME7",
      "                           8  NAME8",
      "                           9  NAME9",
      "                          10  NAME10",
      "                          11  NAME11",
      "                          12  NAME12",
      "                          13  NAME13",
      "                          14  NAME14",
      "                          15  NAME15",
      "                          16  NAME16",
      "                          17  NAME17",
      "                          18  NAME18",
      "",
      "                              1 - ADD A NEW CASUALTY",
      "                              2 - CHANGE A REPORT",
      "                              _ - SELECT FUNCTION",
  }));
  // clang-format on
}

TEST(Casualties, AMissingReportRecordHandsBackWithNothingWritten) {
  CasualtyData d;
  records::HandOverRecord ho = d.HandOver();
  ho.recordNo = 5;  // past the end of KVR04001.DAT
  d.SetHandOver(ho);
  EXPECT_EQ(d.Civilian(""), "RPTHUB");
  EXPECT_EQ(d.FireService(""), "RPTHUB");
  // RPTHUB is sent to look for the report (and says it is missing).
  EXPECT_EQ(d.HandOver().returnCode, 1);
  EXPECT_EQ(d.Records("KVR04002.DAT", 110), 0);
  EXPECT_EQ(d.Records("KVR04004.DAT", 100), 0);
  EXPECT_EQ(d.dir.Read("KVR04001.DAT").size(), 450u);
}

TEST(Casualties, AMissingHandOverRecordHandsBackAtOnce) {
  CasualtyData d;
  d.dir.Write("INCSTAT.DAT", "");
  EXPECT_EQ(d.Civilian(""), "RPTHUB");
  EXPECT_EQ(d.dir.Read("INCSTAT.DAT"), "");
  EXPECT_EQ(d.Records("KVR04002.DAT", 110), 0);
}

TEST(Casualties, WithoutCodeTablesToSearchNothingIsTypedOrWritten) {
  struct Case {
    const char* name;
    void (*damage)(const CasualtyData&);
  };
  const Case cases[] = {
      {"no control record", [](const CasualtyData& d) { d.dir.Write("EOD04.DAT", ""); }},
      {"a control record cut short",
       [](const CasualtyData& d) { d.dir.Write("EOD04.DAT", "SHORT"); }},
      {"no code table counted",
       [](const CasualtyData& d) { testsupport::SetControlCount(d.dir, 6, 0); }},
  };
  for (const Case& c : cases) {
    CasualtyData d;
    c.damage(d);
    const std::string incident = d.dir.Read("KVR04001.DAT");
    d.CivilianUntil("1");
    EXPECT_TRUE(TextAt(d.vc, 24, 1, "NO CODE TABLES COUNTED IN EOD04.DAT - PRESS ENTER TO GO BACK"))
        << c.name;
    EXPECT_FALSE(TextAt(d.vc, 1, 2, "KVS04005")) << c.name;
    EXPECT_EQ(d.FireService("<ENTER>"), "RPTHUB") << c.name;
    EXPECT_EQ(d.HandOver().returnCode, 1) << c.name;
    EXPECT_EQ(d.dir.Read("KVR04001.DAT"), incident) << c.name;
    EXPECT_EQ(d.Records("KVR04004.DAT", 100), 0) << c.name;
  }
}

TEST(Casualties, ASaveThatDoesNotLandIsNeverReportedSaved) {
  CasualtyData d;
  // KVR04002.DAT exists and is held open by the program when the fault
  // comes: after the keys up to DATA CORRECT.
  d.dir.Write("KVR04002.DAT", "");
  d.dir.Write("KVR04002.IDX", "");
  CivilianKeys keys;
  keys.confirm = "";
  std::unique_ptr<testsupport::WriteFault> fault;
  d.vc.AddKeys("1" + keys.All());
  d.vc.Then([&] {
    fault = std::make_unique<testsupport::WriteFault>(d.faults, "KVR04002.DAT",
                                                      testsupport::WriteFault::Kind::kDiskFull);
    d.vc.AddKeys("Y");
  });
  d.vc.Then([&] {
    // Not saved, and said so beside DATA CORRECT, which waits again.
    EXPECT_TRUE(TextAt(d.vc, 24, 1, "NOT SAVED - THE DISK IS FULL"));
    EXPECT_TRUE(TextAt(d.vc, 24, 31, "DATA CORRECT (Y/N)"));
    EXPECT_TRUE(TextAt(d.vc, 1, 2, "KVS04005"));
    fault->Mend();
    d.vc.AddKeys("Y");
  });
  d.vc.Then([&] {
    EXPECT_TRUE(TextAt(d.vc, 1, 2, "KVS04008"));
    d.vc.AddKeys("<F1>");
  });
  EXPECT_EQ(d.Civilian(""), "RPTHUB");
  // Saved once, when the disk had room again: one record, one entry, one count.
  EXPECT_EQ(d.Records("KVR04002.DAT", 110), 1);
  EXPECT_EQ(d.Records("KVR04002.IDX", 19), 1);
  EXPECT_EQ(d.Incident(1).civilianCasualties, 1);
  EXPECT_EQ(d.HandOver().civilianCount, 1);
}

}  // namespace
