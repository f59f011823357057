// Screen KVS04001: the rules of its fields, its keys, and the record it saves.
#include <gtest/gtest.h>

#include "kernel/form.h"
#include "programs/rpthub/rpthub.h"
#include "tests/programs/rpthub/entry_fixture.h"
#include "tests/support/master_fixture.h"
#include "tests/support/screen_match.h"

namespace {

using rpthubtest::AddKeys;
using rpthubtest::Entry;
using rpthubtest::ReportKeys;
using testsupport::RowIs;
using testsupport::TextAt;
using testsupport::Cursor;

// Runs a new report 42-00 (or the exposure given) with keys until they run
// out; returns where the cursor waits.
Cursor AddUntil(Entry& e, const std::string& keys, int exposure = 0) {
  e.RunOut(AddKeys(42, exposure) + keys);
  return e.At();
}

Cursor AddUntil(const std::string& keys, int exposure = 0) {
  Entry e;
  return AddUntil(e, keys, exposure);
}

#define EXPECT_CURSOR(c, r, col_, what)   \
  do {                                    \
    EXPECT_EQ((c).row, (r)) << (what);    \
    EXPECT_EQ((c).col, (col_)) << (what); \
  } while (0)

TEST(BasicScreen, SavesANewFireReportAndStartsTheFireSection) {
  Entry e;
  ReportKeys r;
  r.occupant = "J DOE<ENTER>5551234567APT 4";
  EXPECT_EQ(e.Run(AddKeys(42, 0) + r.All()), "FIRESECT");
  const std::string bytes = e.IncidentBytes(1);
  ASSERT_EQ(bytes.size(), 450u);
  EXPECT_EQ(bytes.substr(0, 38), "42    00000704882100010101100111 41931");
  EXPECT_EQ(bytes.substr(38, 40), std::string("1 MAIN ST") + std::string(31, ' '));
  EXPECT_EQ(bytes.substr(78, 11), "12345001250");
  EXPECT_EQ(bytes.substr(89, 35), "J DOE               5551234567APT 4");
  EXPECT_EQ(bytes.substr(124, 45), std::string(45, ' '));
  EXPECT_EQ(bytes.substr(169, 11), "00000000001");
  EXPECT_EQ(bytes.substr(180, 8), std::string(8, ' '));
  EXPECT_EQ(bytes.substr(188, 13), "1000000000000");
  EXPECT_EQ(bytes.substr(201, 36), "SMITH" + std::string(25, ' ') + "070488");
  EXPECT_EQ(bytes.substr(237, 36), std::string(30, ' ') + "000000");
  EXPECT_EQ(bytes.substr(273, 12), "000000000000");
  EXPECT_EQ(bytes.substr(363, 9), std::string(9, ' '));
  EXPECT_EQ(bytes.substr(424, 14), "00000000000000");
  EXPECT_EQ(bytes[438], ' ');

  EXPECT_EQ(e.dir.Read("KVR04001.IDX").substr(0, 14), "42    00000001");
  const records::HandOverRecord ho = e.HandOver();
  EXPECT_EQ(ho.key, "42    00");
  EXPECT_EQ(ho.recordNo, 1);
  EXPECT_EQ(ho.function, 1);
  EXPECT_EQ(ho.transactionType, " ");
  EXPECT_EQ(ho.incidentDate, 70488);
  EXPECT_EQ(ho.alarmTime, 1000);
  EXPECT_EQ(ho.incidentCount, 1);
  EXPECT_EQ(ho.countsCurrent, 1);
  EXPECT_EQ(ho.sortPending, 1);
  EXPECT_EQ(ho.sortIncidentIndex, 1);
  EXPECT_EQ(ho.returnCode, 0);
}

// After a new record: FIRESECT only for a fire added with function 1 and
// mutual aid other than given; a delete transaction goes back to the function
// menu, the rest to the section menu.
TEST(BasicScreen, WhereEntryGoesAfterANewRecord) {
  struct Case {
    std::string function;
    std::string situation, mutualAid;
    std::string_view screen;  // "" when FIRESECT starts
    char type;
  };
  for (const Case& c :
       {Case{"1", "12", "R", "", ' '}, Case{"1", "11", "G", "KVS04000", ' '},
        Case{"1", "21", " ", "KVS04000", ' '}, Case{"2<ENTER>", "11", " ", "KVS04000", 'C'}}) {
    Entry e;
    ReportKeys r;
    r.situation = c.situation;
    r.mutualAid = c.mutualAid;
    const std::string keys = c.function + "42<ENTER><ENTER>" + r.All();
    const std::string what = c.function + c.situation + c.mutualAid;
    if (c.screen.empty()) {
      EXPECT_EQ(e.Run(keys), "FIRESECT") << what;
    } else {
      e.RunOut(keys);
      EXPECT_TRUE(TextAt(e.vc, 1, 2, c.screen)) << what;
    }
    EXPECT_EQ(e.Incident(1).transactionType, std::string(1, c.type)) << what;
    EXPECT_EQ(e.HandOver().function, c.function[0] - '0') << what;
  }
}

TEST(BasicScreen, ADeleteTransactionAsksOnlyDataCorrect) {
  Entry e;
  e.RunOut("3<ENTER>42<ENTER><ENTER>Nyx<F1><ENTER>");
  EXPECT_EQ(e.CursorRow(), 24);
  EXPECT_EQ(e.CursorCol(), 50);
  EXPECT_EQ(e.IncidentCount(), 0);
  e.RunOut("3<ENTER>42<ENTER><ENTER>Y");
  EXPECT_TRUE(TextAt(e.vc, 1, 2, "KVS04007"));
  records::IncidentRecord expected = records::NewIncident("42    00", 'D');
  EXPECT_EQ(e.IncidentBytes(1), records::PackIncident(expected));
  EXPECT_EQ(e.IncidentBytes(1)[438], 'D');
  EXPECT_EQ(e.HandOver().function, 3);
}

TEST(BasicScreen, TheIncidentDateIsCheckedAfterTheYear) {
  struct Case {
    std::string date;
    bool valid;
  };
  for (const Case& c : {Case{"022984", true}, Case{"022985", false}, Case{"043185", false},
                        Case{"123100", true}, Case{"022900", true}, Case{"063085", true}}) {
    Entry e;
    const Cursor at = AddUntil(e, c.date);
    if (c.valid) {
      EXPECT_CURSOR(at, 3, 20, c.date);
    } else {
      EXPECT_CURSOR(at, 3, 6, c.date);
    }
    EXPECT_EQ(e.vc.Bells(), c.valid ? 0 : 1) << "an impossible date rings the bell";
  }
  // Month 13 and day 32 are out of range: the same field again.
  EXPECT_CURSOR(AddUntil("13"), 3, 6, "13");
  EXPECT_CURSOR(AddUntil("0732"), 3, 9, "0732");
}

TEST(BasicScreen, TimesOrderAndMinutes) {
  struct Case {
    std::string alarm, arrival;
    bool accepted;
  };
  for (const Case& c :
       {Case{"2350", "0005", true}, Case{"1000", "0959", false}, Case{"1000", "1000", true},
        Case{"2300", "0059", true}, Case{"2259", "0100", false}, Case{"1000", "1060", false}}) {
    ReportKeys r;
    Entry e;
    const Cursor at = AddUntil(e, r.date + r.dayOfWeek + c.alarm + c.arrival);
    EXPECT_CURSOR(at, 3, c.accepted ? 77 : 59, c.alarm + "-" + c.arrival);
    EXPECT_EQ(e.vc.Bells(), c.accepted ? 0 : 1) << c.alarm + "-" + c.arrival;
  }
  ReportKeys r;
  EXPECT_CURSOR(AddUntil(r.date + r.dayOfWeek + "1075"), 3, 44, "minutes 75");
  EXPECT_CURSOR(AddUntil(r.date + r.dayOfWeek + "2401"), 3, 44, "2401");
  EXPECT_CURSOR(AddUntil(r.date + r.dayOfWeek + "2400"), 3, 59, "2400");
}

TEST(BasicScreen, InServiceWarnings) {
  struct Case {
    std::string alarm, arrival, inService;
    std::string_view warning;  // "" for none
  };
  const std::string_view between = "W A R N I N G - The In Service Time is between the Alarm Time";
  const std::string_view hours = "W A R N I N G - The In Service Time creates an out of service";
  for (const Case& c : {
           Case{"1000", "1010", "1005", between},
           Case{"1000", "1010", "1000", hours},
           Case{"1000", "1010", "1401", hours},
           Case{"1000", "1010", "1400", ""},
           Case{"2350", "0010", "2355", between},
           Case{"2350", "0010", "0005", between},
           Case{"2200", "2210", "0100", ""},
           Case{"1000", "1010", "0959", hours},
       }) {
    ReportKeys r;
    Entry e;
    const Cursor at = AddUntil(e, r.date + r.dayOfWeek + c.alarm + c.arrival + c.inService);
    const std::string what = c.alarm + "-" + c.arrival + "-" + c.inService;
    if (c.warning.empty()) {
      EXPECT_CURSOR(at, 4, 11, what);
      EXPECT_TRUE(RowIs(e.vc, 16, "")) << what;
    } else {
      EXPECT_CURSOR(at, 23, 1, what);
      EXPECT_TRUE(TextAt(e.vc, 16, 11, c.warning)) << what;
      EXPECT_TRUE(TextAt(e.vc, 19, 16, "Press 'F5' if you wish to re-enter the In Service Time"));
      EXPECT_TRUE(TextAt(e.vc, 21, 16, "Press 'ENTER' if you wish to continue"));
    }
  }
  // F5 asks the time again, ENTER keeps it; other keys wait. The box goes.
  ReportKeys r;
  Entry again;
  Cursor at = AddUntil(again, r.date + r.dayOfWeek + "100010101005x<F1><F5>");
  EXPECT_CURSOR(at, 3, 77, "F5");
  for (int row = 16; row <= 21; ++row) EXPECT_TRUE(RowIs(again.vc, row, "")) << row;
  Entry keep;
  at = AddUntil(keep, r.date + r.dayOfWeek + "100010101005<ENTER>");
  EXPECT_CURSOR(at, 4, 11, "ENTER");
  for (int row = 16; row <= 21; ++row) EXPECT_TRUE(RowIs(keep.vc, row, "")) << row;
}

// A day of the week that disagrees with the incident date (years 50 to 99
// in the 1900s, 00 to 49 in the 2000s) is warned of with the right day; F5
// enters the day again, ENTER keeps it.
TEST(BasicScreen, TheDayOfTheWeekIsCheckedAgainstTheIncidentDate) {
  struct Case {
    std::string date, day;
    const char* line1;  // "" when the day is right
    const char* line2;
  };
  for (const Case& c : {
           Case{"121526", "5", "W A R N I N G - The Incident Date 12-15-26 is a TUESDAY (3),",
                "not a THURSDAY (5).  Please check if this is correct."},
           Case{"121526", "3", "", ""}, Case{"070488", "2", "", ""},  // 1988
           Case{"070449", "1", "", ""},                               // 2049
           Case{"070449", "2", "W A R N I N G - The Incident Date 07-04-49 is a SUNDAY (1),",
                "not a MONDAY (2).  Please check if this is correct."},  // 2049, not 1949
           Case{"070450", "3", "", ""},                                  // 1950
           Case{"022900", "3", "", ""},                                  // 2000
       }) {
    Entry e;
    const Cursor at = AddUntil(e, c.date + c.day);
    const std::string what = c.date + " day " + c.day;
    if (std::string_view(c.line1).empty()) {
      EXPECT_CURSOR(at, 3, 44, what);
      EXPECT_TRUE(RowIs(e.vc, 16, "")) << what;
      continue;
    }
    EXPECT_CURSOR(at, 23, 1, what);
    EXPECT_TRUE(RowIs(e.vc, 16, std::string(10, ' ') + c.line1)) << what;
    EXPECT_TRUE(RowIs(e.vc, 17, std::string(10, ' ') + c.line2)) << what;
    EXPECT_TRUE(TextAt(e.vc, 19, 16, "Press 'F5' if you wish to re-enter the Day of Week"));
    EXPECT_TRUE(TextAt(e.vc, 21, 16, "Press 'ENTER' if you wish to continue"));
    EXPECT_EQ(e.vc.KeyLine(), "ENTER CONTINUES  F5 GOES BACK") << what;
  }
  // F5 enters the day again (the right one passes), ENTER keeps the wrong
  // one; the warning goes either way.
  Entry again;
  EXPECT_EQ(AddUntil(again, "1215265<F5>"), (Cursor{3, 20}));
  EXPECT_EQ(AddUntil(again, "1215265<F5>3"), (Cursor{3, 44}));
  for (int row = 16; row <= 21; ++row) EXPECT_TRUE(RowIs(again.vc, row, "")) << row;
  Entry keep;
  EXPECT_EQ(AddUntil(keep, "1215265<ENTER>"), (Cursor{3, 44}));
  for (int row = 16; row <= 21; ++row) EXPECT_TRUE(RowIs(keep.vc, row, "")) << row;
  EXPECT_TRUE(TextAt(keep.vc, 3, 20, "5 THU"));
}

// Situation found 20 or more: no ignition factor; Backspace at the address
// goes to property use digit 1.
TEST(BasicScreen, TheIgnitionFactorIsSkippedForASituationOtherThanAFire) {
  ReportKeys r;
  r.situation = "21";
  Entry e;
  Cursor at = AddUntil(e, r.Times() + r.situation + r.action + r.mutualAid + r.propertyUse);
  EXPECT_CURSOR(at, 5, 10, "skipped");
  EXPECT_TRUE(TextAt(e.vc, 4, 60, "IGNITION FACTOR 0 0"));
  at = AddUntil(r.Times() + r.situation + r.action + r.mutualAid + r.propertyUse + "<BS>");
  EXPECT_CURSOR(at, 4, 53, "backspace");
  r.situation = "11";
  at = AddUntil(r.Times() + r.situation + r.action + r.mutualAid + r.propertyUse + "31<BS>");
  EXPECT_CURSOR(at, 4, 76, "backspace to ignition factor");
}

TEST(BasicScreen, TheExposureRuleOfTheIgnitionFactor) {
  ReportKeys r;
  const std::string before = r.Times() + r.situation + r.action + r.mutualAid + r.propertyUse;
  for (std::string_view factor : {"34", "35", "84"}) {
    Entry e;
    const Cursor at = AddUntil(e, before + std::string(factor), 1);
    EXPECT_CURSOR(at, 4, 76, factor);
    EXPECT_TRUE(TextAt(e.vc, 18, 1, "        * ")) << factor;
    EXPECT_TRUE(TextAt(e.vc, 18, 20, "When Exposure Number is greater than zero")) << factor;
    EXPECT_TRUE(TextAt(e.vc, 19, 21, "Ignition Factor cannot be 34, 35, or 84")) << factor;
  }
  // The next entry of digit 1 clears the box and the right panel before
  // F3 shows the table.
  Entry cleared;
  Cursor at = AddUntil(cleared, before + "34<F3>", 1);
  EXPECT_CURSOR(at, 4, 76, "F3 after the box");
  EXPECT_TRUE(TextAt(cleared.vc, 14, 1, "  1 INCENDIARY, SUSPICIOUS"));
  EXPECT_TRUE(TextAt(cleared.vc, 16, 1, "  8 ACT OF NATURE"));
  for (int row = 17; row <= 21; ++row) EXPECT_TRUE(RowIs(cleared.vc, row, "")) << row;
  at = AddUntil(before + "341", 1);
  EXPECT_CURSOR(at, 4, 78, "digit 1 again");
  at = AddUntil(before + "31", 1);
  EXPECT_CURSOR(at, 5, 10, "31 with exposure 1");
  // Exposure 0: only the table decides.
  at = AddUntil(before + "34");
  EXPECT_CURSOR(at, 5, 10, "34 with exposure 0");
}

TEST(BasicScreen, MutualAid) {
  ReportKeys r;
  const std::string before = r.Times() + r.situation + r.action;
  struct Case {
    std::string keys;
    bool accepted;
    int bells;  // a typed answer that is refused rings the bell, a function key does not
  };
  for (const Case& c :
       {Case{"R", true, 0}, Case{"G", true, 0}, Case{" ", true, 0}, Case{"<ENTER>", false, 1},
        Case{"X", false, 1}, Case{"r", false, 1}, Case{"<F3>", false, 0}, Case{"<F4>", false, 0}}) {
    Entry e;
    const Cursor at = AddUntil(e, before + c.keys);
    EXPECT_CURSOR(at, 4, c.accepted ? 53 : 38, c.keys);
    EXPECT_EQ(e.vc.Bells(), c.bells) << c.keys;
    // A small letter says on the key line why it is refused.
    EXPECT_EQ(e.vc.KeyLine() == kernel::kCapitalsOnly, c.keys == "r") << c.keys;
  }
}

// The screen-wide keys while adding: F1 leaves, F2, F3 and F5 keep the
// field, F4 ends a plain field.
TEST(BasicScreen, KeysWhileAdding) {
  ReportKeys r;
  struct Case {
    std::string keys;
    int row, col;
  };
  for (const Case& c : {
           Case{"<F2>", 3, 6},
           Case{"<F3>", 3, 6},
           Case{"<F5>", 3, 6},
           Case{"<BS>", 3, 6},
           Case{"-", 3, 6},
           Case{"<F4>", 3, 9},
           Case{"07<F4>", 3, 12},
           Case{r.Times() + "<F4>", 4, 11},  // adding: F4 does not skip a code
           // Backspace cannot leave a field whose value is outside its range:
           // the empty alarm time and day of week of a new report.
           Case{r.date + r.dayOfWeek + "<BS>", 3, 44},
           Case{r.date + "<BS>", 3, 20},
           Case{r.date + r.dayOfWeek + "1000<BS>", 3, 59},
           Case{r.Times() + "11<BS>", 4, 11},  // action taken goes back to digit 1
           Case{r.Times() + "111 4<BS>", 4, 53},
           Case{r.Times() + "111 41<BS>", 4, 55},
           Case{r.Times() + "111 419<BS>", 4, 53},    // ignition factor back to property use
           Case{r.Times() + "111 41931<BS>", 4, 76},  // address back to the ignition factor
           Case{r.Times() + "111 419311 MAIN<ENTER>12345<BS>", 5, 55},
           Case{r.Times() + "111 419311 MAIN<ENTER>123450012<BS>", 5, 72},
           Case{r.Times() + "111 419311 MAIN<ENTER>12345<F4>", 5, 77},
           Case{r.Times() + "111 419311 MAIN<ENTER>12345<ENTER><ENTER>", 6, 15},
       }) {
    const Cursor at = AddUntil(c.keys);
    EXPECT_CURSOR(at, c.row, c.col, c.keys);
  }
  // F1 leaves without writing.
  Entry e;
  e.RunOut(AddKeys(42, 0) + "07<F1>");
  EXPECT_TRUE(TextAt(e.vc, 1, 2, "KVS04007"));
  EXPECT_EQ(e.IncidentCount(), 0);
  // No rule of a field holds back F1: the date check, a code digit whose
  // kept 0 is no code, an arrival before the alarm, an in-service time
  // that would warn, an empty mutual aid.
  for (const std::string& keys :
       {std::string("0231"), r.Times() + "1", r.date + r.dayOfWeek + "1000",
        r.date + r.dayOfWeek + "10001010", r.Times() + r.situation + r.action}) {
    Entry f;
    f.RunOut(AddKeys(42, 0) + keys + "<F1>");
    EXPECT_TRUE(TextAt(f.vc, 1, 2, "KVS04007")) << keys;
    EXPECT_EQ(f.vc.Bells(), 0) << keys;
  }
}

TEST(BasicScreen, OfficersAndReportDates) {
  struct Case {
    std::string function;
    std::string dates;  // the officer's date, and the report date after "REPORT BY"
    int row, col;       // where the cursor waits after them
  };
  for (const Case& c : {
           Case{"1", "023087", 11, 55},  // invalid: back to the month
           Case{"1", "022988", 12, 19},
           Case{"2<ENTER>", "023087", 12, 19},  // a change transaction takes it as it is
           Case{"1", "0704<ENTER>", 11, 61},    // year 00 is not an officer's year
           Case{"1", "070488<ENTER><ENTER><ENTER><ENTER>", 24, 50},
           Case{"1", "070488<ENTER>000000", 24, 50},
           Case{"1", "070488<ENTER>023000", 12, 55},
           Case{"1", "070488<ENTER>022900", 24, 50},
           Case{"1", "070488<ENTER>13", 12, 55},
           // The check does not hold back F1: the function menu.
           Case{"1", "070488<ENTER>0100<F1>", 15, 30},
       }) {
    Entry e;
    ReportKeys r;
    r.officerDate = c.dates;
    r.reportBy = r.reportDate = r.confirm = "";
    e.RunOut(c.function + "42<ENTER><ENTER>" + r.All());
    EXPECT_EQ(e.CursorRow(), c.row) << c.function << c.dates;
    EXPECT_EQ(e.CursorCol(), c.col) << c.function << c.dates;
  }
}

TEST(BasicScreen, DataCorrect) {
  ReportKeys r;
  r.confirm = "yx<F1><ENTER>N";
  Entry e;
  e.RunOut(AddKeys(42, 0) + r.All());
  EXPECT_EQ(e.CursorRow(), 3);
  EXPECT_EQ(e.CursorCol(), 6);
  EXPECT_EQ(e.IncidentCount(), 0);
}

// A report changed on the basic screen keeps every byte of the other
// sections and its transaction type.
TEST(BasicScreen, AChangeKeepsEveryByteOutsideTheBasicSection) {
  Entry e;
  records::IncidentRecord rec = records::NewIncident(records::ReportKey(42, 1), 'C');
  std::string image = records::PackIncident(rec);
  image.replace(10, 6, "070488");
  image.replace(16, 1, "2");
  image.replace(17, 12, "100010101100");
  image.replace(29, 9, "111 41931");
  image.replace(231, 6, "070488");
  // Digits where the other sections keep numbers, letters in their texts.
  for (std::size_t i = 273; i < 438; ++i) image[i] = static_cast<char>('0' + (i * 7) % 10);
  for (std::size_t i = 291; i < 351; ++i) image[i] = static_cast<char>('A' + i % 26);
  for (std::size_t i = 374; i < 424; ++i) image[i] = static_cast<char>('a' + i % 26);
  image.replace(439, 11, "x1y2z3w4v5u");
  e.dir.Write("KVR04001.DAT", image);
  e.dir.Write("KVR04001.IDX", "42    01000001  ");
  testsupport::SetControlCount(e.dir, 1, 1);

  // F2 jumps to DATA CORRECT; the month is changed on the way.
  e.RunOut(
      "442<ENTER>1<ENTER>1"
      "08<F2>Y");
  EXPECT_TRUE(TextAt(e.vc, 1, 2, "KVS04000"));
  std::string expected = image;
  expected.replace(10, 2, "08");
  EXPECT_EQ(e.IncidentBytes(1), expected);
  EXPECT_EQ(e.IncidentCount(), 1);
  EXPECT_EQ(e.dir.Read("KVR04001.IDX"), "42    01000001  ");
}

// The key line of a coded field follows the mode: adding, F2 and F4 do
// nothing there; changing, F2 goes to DATA CORRECT and F4 skips the code (on
// its first digit only).
TEST(BasicScreen, TheKeyLineOfACodeFieldFollowsTheMode) {
  ReportKeys r;
  {
    Entry e;
    AddUntil(e, r.Times());
    EXPECT_EQ(e.vc.KeyLine(), "F1 LEAVE  F3 CODE LIST  BACKSPACE PREVIOUS FIELD");
  }
  const std::string times = "<ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><ENTER>";
  for (const auto& [keys, line] :
       {std::pair<std::string, std::string>{
            times, "F1 LEAVE  F2 CONFIRM  F3 CODE LIST  F4 SKIP  BACKSPACE PREVIOUS FIELD"},
        {times + "1", "F1 LEAVE  F2 CONFIRM  F3 CODE LIST  BACKSPACE PREVIOUS FIELD"},
        {times + "11"
                 "1",
         "R RECEIVED  G GIVEN  SPACE NONE  F1 LEAVE  F2 CONFIRM  BACKSPACE PREVIOUS FIELD"},
        {"<F2>", "Y SAVES  N GOES BACK TO THE FIRST FIELD"}}) {
    Entry e;
    e.Run(AddKeys(42, 0) + r.All());
    rpthubtest::StructureSectionStandIn(e.session);
    e.RunOut("1" + keys);
    EXPECT_EQ(e.vc.KeyLine(), line) << keys;
  }
}

// A code digit that is not in its table is asked again with the bell; an
// accepted one rings nothing.
TEST(BasicScreen, ARefusedCodeRingsTheBell) {
  ReportKeys r;
  struct Case {
    std::string keys;
    int bells;
  };
  for (const Case& c : {Case{"1", 0}, Case{"11", 0}, Case{"10", 1}, Case{"1091", 2}}) {
    Entry e;
    AddUntil(e, r.Times() + c.keys);
    EXPECT_EQ(e.vc.Bells(), c.bells) << c.keys;
  }
}

TEST(BasicScreen, ChangingAReportShowsItAndOffersTheSkips) {
  Entry e;
  ReportKeys r;
  r.occupant = "J DOE<ENTER>5551234567APT 4";
  e.Run(AddKeys(42, 0) + r.All());
  rpthubtest::StructureSectionStandIn(e.session);
  e.RunOut("1");
  EXPECT_TRUE(RowIs(e.vc, 3,
                    "DATE 07-04-88  DAY 2 MON       TIME: ALARM 1000   ARRIVAL 1010"
                    "   IN SERVICE 1100"));
  EXPECT_TRUE(RowIs(e.vc, 4,
                    "SIT FOUND 1 1  ACTION 1 MUT AID(R/G)   PROPERTY USE 4 1 9  "
                    "IGNITION FACTOR 3 1"));
  EXPECT_TRUE(TextAt(e.vc, 5, 50, " ZIP 12345     CENSUS 0012.50"));
  EXPECT_TRUE(TextAt(e.vc, 6, 37, "TELEPHONE 555-123-4567  ROOM OR APT APT 4"));
  EXPECT_TRUE(TextAt(e.vc, 8, 1, "TELEPHONE  000-000-0000"));
  EXPECT_TRUE(TextAt(e.vc, 11, 19, "SMITH" + std::string(26, ' ') + "DATE 07/04/88"));
  EXPECT_TRUE(TextAt(e.vc, 12, 50, "DATE 00/00/00"));

  struct Case {
    std::string keys;
    int row, col;
  };
  const std::string times = "<ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><ENTER>";
  for (const Case& c : {
           Case{times + "<F4>", 4, 23},    // situation found skipped
           Case{times + "11<F4>", 4, 38},  // action taken skipped
           Case{times + "<ENTER><ENTER><ENTER><ENTER><F4>", 4, 76},
           Case{times + "<ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><F4>", 5, 10},
           Case{times + "1<F4>", 4, 13},  // no skip on a second digit
           Case{"<ENTER><F2>", 24, 50},
       }) {
    Entry f;
    f.Run(AddKeys(42, 0) + r.All());
    rpthubtest::StructureSectionStandIn(f.session);
    f.RunOut("1" + c.keys);
    EXPECT_EQ(f.CursorRow(), c.row) << c.keys;
    EXPECT_EQ(f.CursorCol(), c.col) << c.keys;
  }
  // F1 goes back to the section menu and forgets the entry.
  Entry g;
  g.Run(AddKeys(42, 0) + r.All());
  rpthubtest::StructureSectionStandIn(g.session);
  // The mutual aid "G" of the abandoned entry would refuse the fire section.
  EXPECT_EQ(g.Run("1<ENTER><ENTER><ENTER><ENTER><ENTER><ENTER><ENTER>1<ENTER><ENTER>G<F1>2"),
            "FIRESECT");
  EXPECT_EQ(g.Incident(1).mutualAid, " ");
}

}  // namespace
