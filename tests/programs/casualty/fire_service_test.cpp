// FSVCSECT's entry screen KVS04015: the date rule, the ranges, the paged
// symptom and cause tables, the not-worn rule of the protective equipment,
// the morgue and fire-response checks, and the record it saves.
#include <gtest/gtest.h>

#include <string>

#include "tests/programs/casualty/casualty_fixture.h"
#include "tests/support/screen_match.h"

namespace {

using casualtytest::CasualtyData;
using casualtytest::FireServiceKeys;
using testsupport::RowIs;
using testsupport::ScreenIs;
using testsupport::TextAt;
using testsupport::Cursor;

// The keys of fields 1 to 9: up to the symptom.
std::string ToSymptom() {
  // The date counts as three fields (month, day, year), so its one string and the six after it
  // make up the nine. The leading "1" is the menu choice that adds a casualty. The strings must
  // stay in screen order, since each key goes to whatever field is waiting.
  const FireServiceKeys k;
  return "1" + k.date + k.time + k.name + k.type + k.age + k.sex + k.severity;
}

// The keys up to the first protective-equipment field (coat worn).
std::string ToEquipment() {
  // One string, assignmentToStatus, carries four one-digit fields: assignment, responses prior to
  // injury, physical condition and status before alarm. Tests that need to stop between these
  // fields cannot use this helper's pieces unchanged.
  const FireServiceKeys k;
  return ToSymptom() + k.symptom + k.bodyPart + k.takenTo + k.assignmentToStatus + k.activity +
         k.where + k.cause + k.care;
}

// The expected literal is split field by field but compared as one 100-byte string, so padding
// counts: JOHN SMITH is followed by ten blanks to fill 20 bytes. Other tests rely on offsets into
// this layout. The date starts at 11 + 8 + 3 = 22, and the protective equipment runs from 74 to
// 96.
TEST(FireServiceEntry, SavesTheRecordByteForByte) {
  CasualtyData d;
  EXPECT_EQ(d.FireService("1" + FireServiceKeys{}.All() + "<F1>"), "RPTHUB");
  // The trailing "<F1>" above is needed because saving returns to the casualty menu, and F1 there
  // leads back to RPTHUB. Only then is the saved record read.
  EXPECT_EQ(d.dir.Record("KVR04004.DAT", 100, 1),
            "42    00001"
            "42    00"
            "001"
            "070488"
            "1015"
            "JOHN SMITH          "
            "1"
            "34"
            "M"
            "4"
            "11"
            "32"
            "2"
            "1111"
            "21"
            "11"
            "1"
            "03"
            "1"
            "123"
            "123"
            "123"
            "123"
            "12"
            "1211"
            "12"
            "123"
            " "
            "  ");
  EXPECT_EQ(d.Incident(1).fireServiceCasualties, 1);
  EXPECT_EQ(d.Incident(1).civilianCasualties, 0);
  // The incident record is as it was but for its fire-service count.
  std::string expected = d.dir.Read("KVR04001.DAT");
  // The offset counts from zero into the whole file, and the count is stored as text, so it is
  // compared with the character '1' and not with the number 1.
  EXPECT_EQ(expected[436], '1');
}

// Three outcomes are told apart by where the cursor lands. Column 47 of row 3 is the time of
// injury, so the date was taken; column 22 is the month, so the whole date is asked again.
TEST(FireServiceEntry, DateOfInjury) {
  FireServiceKeys none;
  none.date = "000000";
  none.time = "";
  CasualtyData d;
  // All zeros stands for no date and is accepted, although month 0 and day 0 would fail as a real
  // date.
  d.FireServiceUntil("1" + none.date);
  EXPECT_EQ(d.At(), (Cursor{3, 47}));
  FireServiceKeys k;
  k.date = "000000";
  CasualtyData e;
  EXPECT_EQ(e.FireService("1" + k.All() + "<F1>"), "RPTHUB");
  // Offset 22 is where the six date digits start. The zeros are stored as typed and are not
  // replaced by blanks or by the incident date.
  EXPECT_EQ(e.dir.Record("KVR04004.DAT", 100, 1).substr(22, 6), "000000");
  CasualtyData f;
  // February 30 exists in no year, while the 29th tried below is good because 1988 is a leap year.
  // The pair therefore pins the month length as well as the leap rule.
  f.FireServiceUntil(
      "1"
      "023088");
  EXPECT_EQ(f.At(), (Cursor{3, 22}));
  CasualtyData g;
  g.FireServiceUntil(
      "1"
      "022988");
  EXPECT_EQ(g.At(), (Cursor{3, 47}));
}

// Both ends of the range are included. 12 and 61 leave the cursor on the age at column 13, while
// 13 and 60 move it on to the sex at column 21.
TEST(FireServiceEntry, AgeFrom13To60) {
  const FireServiceKeys k;
  const std::string head = "1" + k.date + k.time + k.name + k.type;
  for (const char* age : {"12", "61"}) {
    CasualtyData d;
    d.FireServiceUntil(head + age);
    EXPECT_EQ(d.At(), (Cursor{4, 13})) << age;
  }
  for (const char* age : {"13", "60"}) {
    CasualtyData d;
    d.FireServiceUntil(head + age);
    EXPECT_EQ(d.At(), (Cursor{4, 21})) << age;
  }
}

// A code is accepted only if it stands in the tables now on the screen. Two tables show side by
// side, the left from column 1 and the right from column 42, so codes 41 and up to the end of that
// table need the pair that starts with 30 and 40.
TEST(FireServiceEntry, SymptomOnTheFourthPageNeedsTheSecondPair) {
  CasualtyData d;
  d.FireServiceUntil(ToSymptom() + "41");
  // Refused: the first pair is read and shown, and 41 is not on it.
  EXPECT_EQ(d.At(), (Cursor{4, 50}));
  EXPECT_TRUE(TextAt(d.vc, 24, 21, "F5 = NEXT SCREEN     F6 = PRIOR SCREEN"));
  EXPECT_EQ(d.vc.At(24, 21).fg, platform::kBlink);
  EXPECT_TRUE(TextAt(d.vc, 14, 1, " 10"));
  EXPECT_TRUE(TextAt(d.vc, 14, 42, " 20"));
  CasualtyData e;
  e.FireServiceUntil(ToSymptom() + "<F3><F5>");
  EXPECT_TRUE(TextAt(e.vc, 14, 1, " 30"));
  EXPECT_TRUE(TextAt(e.vc, 14, 42, " 40"));
  // The keys start again from the menu's "1", so this is a complete new run and not a continuation
  // of the one before. F3 opens the first pair, F5 turns to 30 and 40, and 41 is then found on the
  // right.
  e.FireServiceUntil(ToSymptom() + "<F3><F5>41");
  EXPECT_EQ(e.At(), (Cursor{4, 76}));
  // Leaving the field takes the pages and the page keys away.
  // clang-format off
  EXPECT_TRUE(ScreenIs(e.vc, {
      "KVS04015    NO     42-00       INCIDENT REPORTING          FIRE SERVICE CASUALTY",
      "                             PRESS F3 FOR ASSISTANCE",
      "CASUALTY NO   1 DATE 07-04-88  TIME OF INJURY 1015  NAME JOHN SMITH",
      "TYPE 1  AGE 34  SEX M  SEV 4  PRIME APP. SYMPTOM 41   PRIMARY PART OF BODY _ _",
      "TAKEN TO _  ASSIGN. _  NO. RESPONSES PRIOR TO INJURY _  PHYSICAL CONDITION _",
      "STATUS BEFORE ALARM _  ACTIVITY _ _  WHERE INJURY OCCURRED _ _",
      "CAUSE OF INJURY _ __   CARE PROVIDED _",
      "              WORN STATUS PROBLEM                        WORN STATUS PROBLEM",
      "PROT COAT       _    _       _          FACE PROT          _            _",
      "PROT TROUSERS   _    _       _          BREATHING APP.     _    _       _ _",
      "BOOTS/SHOES     _    _       _          GLOVES             _            _",
      "HELMET          _    _       _          SPECIAL EQUIPMENT  _    _       _",
      "================================================================================",
      "", "", "", "", "", "", "", "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
}

// There are four pairs: 10/20, 30/40, 50/60 and 70/80. Three F5 reach the last and a fourth wraps
// to the first. F6 steps back one pair, so F5 F5 F6 ends on 30, but on the first pair it stays
// there instead of wrapping to 70.
TEST(FireServiceEntry, SymptomPagesGoRoundWithF5AndStopWithF6) {
  CasualtyData d;
  d.FireServiceUntil(ToSymptom() + "<F3><F5><F5><F5>");
  EXPECT_TRUE(TextAt(d.vc, 14, 1, " 70"));
  EXPECT_TRUE(TextAt(d.vc, 14, 42, " 80"));
  d.FireServiceUntil(ToSymptom() + "<F3><F5><F5><F5><F5>");
  EXPECT_TRUE(TextAt(d.vc, 14, 1, " 10"));
  EXPECT_TRUE(TextAt(d.vc, 14, 42, " 20"));
  d.FireServiceUntil(ToSymptom() + "<F3><F5><F5><F6>");
  EXPECT_TRUE(TextAt(d.vc, 14, 1, " 30"));
  d.FireServiceUntil(ToSymptom() + "<F3><F6>");
  EXPECT_TRUE(TextAt(d.vc, 14, 1, " 10"));
  EXPECT_TRUE(TextAt(d.vc, 14, 42, " 20"));
  EXPECT_EQ(d.At(), (Cursor{4, 50}));
}

// The first digit of the part of body picks the table that F3 shows for the second. With 0 the
// right-hand table starts at 00, and 03 is accepted as a code from it, which moves entry on to
// taken to at row 5, column 10.
TEST(FireServiceEntry, PartOfBodyZeroSelectsItsXTable) {
  CasualtyData d;
  d.FireServiceUntil(ToSymptom() +
                     "11"
                     "0<F3>");
  EXPECT_TRUE(TextAt(d.vc, 14, 42, " 00 PART"));
  d.FireServiceUntil(ToSymptom() +
                     "11"
                     "03");
  EXPECT_EQ(d.At(), (Cursor{5, 10}));
}

// Backspace on the field after a two-digit code goes back to its first digit.
TEST(FireServiceEntry, BackspaceAfterATwoDigitCodeGoesToItsFirstDigit) {
  const FireServiceKeys k;
  const std::string toTakenTo = ToSymptom() + k.symptom + k.bodyPart;
  const std::string toWhere = toTakenTo + k.takenTo + k.assignmentToStatus + k.activity;
  const std::string toCause = toWhere + k.where;
  const std::string toCare = toCause + k.cause;
  const std::string toGloves =
      ToEquipment() + k.coat + k.trousers + k.boots + k.helmet + k.face + k.breathing;
  // Each key string ends just as the named field begins to wait, so the one Backspace is pressed
  // at its first position. The expected cursor is the first digit of the field before: for gloves
  // that is column 73, not the second problem digit at column 75.
  const struct {
    const char* field;
    std::string keys;
    Cursor back;
  } cases[] = {
      {"taken to", toTakenTo, {4, 76}},             // part of body
      {"where injury occurred", toWhere, {6, 33}},  // activity
      {"cause of injury", toCause, {6, 60}},        // where injury occurred
      {"care provided", toCare, {7, 17}},           // cause of injury
      {"gloves worn", toGloves, {10, 73}},          // breathing apparatus problem
  };
  for (const auto& c : cases) {
    CasualtyData d;
    d.FireServiceUntil(c.keys + "<BS>");
    EXPECT_EQ(d.At(), c.back) << c.field;
  }
}

TEST(FireServiceEntry, MorgueCheck) {
  struct Case {
    const char* severity;
    const char* takenTo;
    bool refused;
  };
  // Severities 5 and 6 count as death, and taken to 4 and 5 are the morgue and the funeral home.
  // The check fires only when the place is one of those two and the severity is not a death: 2
  // with 5 is refused, 2 with 1 passes.
  const Case cases[] = {
      {"5", "5", false}, {"6", "4", false}, {"2", "5", true}, {"4", "4", true}, {"2", "1", false}};
  for (const Case& c : cases) {
    FireServiceKeys k;
    k.severity = c.severity;
    const std::string keys = "1" + k.date + k.time + k.name + k.type + k.age + k.sex + k.severity +
                             k.symptom + k.bodyPart + c.takenTo;
    CasualtyData d;
    d.FireServiceUntil(keys);
    const std::string what = std::string("severity ") + c.severity + ", taken to " + c.takenTo;
    if (c.refused) {
      EXPECT_EQ(d.At(), (Cursor{5, 10})) << what;
      EXPECT_TRUE(TextAt(d.vc, 18, 25, "Fire Fighter Taken to Morgue or")) << what;
      EXPECT_TRUE(TextAt(d.vc, 19, 23, "Funeral Home and Severity not Death")) << what;
      // The box goes with the next entry.
      d.FireServiceUntil(keys + "2");
      EXPECT_TRUE(RowIs(d.vc, 18, "")) << what;
      EXPECT_EQ(d.At(), (Cursor{5, 21})) << what;
    } else {
      EXPECT_EQ(d.At(), (Cursor{5, 21})) << what;
    }
  }
}

// The two checks follow each other: activity is judged when its second digit is in, then where the
// injury occurred. A refusal returns to the first digit of that field, so both digits must be
// typed again. Neighbouring codes, 81 beside 82 and 71 beside 72, show that the second digit
// decides.
TEST(FireServiceEntry, FireResponseChecksAtAFire) {
  FireServiceKeys k;
  const std::string head = ToSymptom() + k.symptom + k.bodyPart + k.takenTo + k.assignmentToStatus;
  CasualtyData d;
  d.FireServiceUntil(head + "82");  // a fire prevention inspection at a fire
  EXPECT_EQ(d.At(), (Cursor{6, 33}));
  EXPECT_TRUE(TextAt(d.vc, 18, 28, "Activity at Time of Injury"));
  CasualtyData e;
  e.FireServiceUntil(head + "81");  // fire cause investigation
  EXPECT_EQ(e.At(), (Cursor{6, 60}));
  CasualtyData f;
  f.FireServiceUntil(head +
                     "21"
                     "72");  // station duties
  EXPECT_EQ(f.At(), (Cursor{6, 60}));
  EXPECT_TRUE(TextAt(f.vc, 18, 28, "Where Injury Occurred not"));
  CasualtyData g;
  g.FireServiceUntil(head +
                     "21"
                     "71");
  EXPECT_EQ(g.At(), (Cursor{7, 17}));
}

// The situation found must be changed before the keys run, because it decides whether the checks
// apply. With 31 in place of a fire, activity 82, which is refused at a fire, passes, and so does
// 82 for the place; the cursor reaches the cause of injury.
TEST(FireServiceEntry, FireResponseChecksDoNotHoldAwayFromAFire) {
  CasualtyData d;
  records::IncidentRecord inc = d.Incident(1);
  inc.situationFound1 = 3;  // a rescue call
  inc.situationFound2 = 1;
  d.SetIncident(inc);
  FireServiceKeys k;
  const std::string head = ToSymptom() + k.symptom + k.bodyPart + k.takenTo + k.assignmentToStatus;
  d.FireServiceUntil(head +
                     "82"
                     "82");
  EXPECT_EQ(d.At(), (Cursor{7, 17}));
}

// The cause has three digits: the first chooses the table and the other two are typed at column
// 19. Since head already ends with the "1", adding "12" makes 112. A refusal goes back to column
// 19 and keeps the first digit.
TEST(FireServiceEntry, CausePagesOfItsFirstDigit) {
  CasualtyData d;
  const FireServiceKeys k;
  const std::string head = ToSymptom() + k.symptom + k.bodyPart + k.takenTo + k.assignmentToStatus +
                           k.activity + k.where + "1";
  // 112 is on the cause's second page: refused until F5 shows it.
  d.FireServiceUntil(head + "12");
  EXPECT_EQ(d.At(), (Cursor{7, 19}));
  EXPECT_TRUE(TextAt(d.vc, 14, 42, "100"));
  d.FireServiceUntil(head + "<F3><F5>");
  EXPECT_TRUE(TextAt(d.vc, 14, 42, "110"));
  d.FireServiceUntil(head + "<F3><F5>12");
  EXPECT_EQ(d.At(), (Cursor{7, 38}));
  // F5 past the last page, and F6 before the first, show the first again.
  d.FireServiceUntil(head + "<F3><F5><F5>");
  EXPECT_TRUE(TextAt(d.vc, 14, 42, "100"));
  d.FireServiceUntil(head + "<F3><F6>");
  EXPECT_TRUE(TextAt(d.vc, 14, 42, "100"));
}

struct NotWornCase {
  const char* name;
  std::string keys;  // from coat worn on
  Cursor cursor;     // where entry waits next
  // Each entry gives the position of the first character and the text expected there. The list
  // stays empty where the code fills nothing and entry just goes on to the next field of the same
  // item.
  std::vector<std::pair<Cursor, const char*>> shown;
};

TEST(FireServiceEntry, NotWornFillsAndPassesOver) {
  // For coat and trousers 9 means not worn: status and problem become 8 and entry jumps to the
  // next item. An 8 for coat or boots is an ordinary answer, and the status is asked next. From
  // the helmet on, 8 is the not-worn code. Breathing apparatus differs again, as its two-digit
  // problem is filled with 98, shown with a gap as "9 8".
  const std::vector<NotWornCase> cases = {
      {"coat 9", "9", {10, 17}, {{{9, 22}, "8"}, {{9, 30}, "8"}}},
      {"coat 8", "8", {9, 22}, {}},
      {"trousers 9",
       "123"
       "9",
       {11, 17},
       {{{10, 22}, "8"}, {{10, 30}, "8"}}},
      {"boots 8",
       "123"
       "123"
       "8",
       {11, 22},
       {}},
      {"helmet 8",
       "123"
       "123"
       "123"
       "8",
       {9, 60},
       {{{12, 22}, "8"}, {{12, 30}, "8"}}},
      {"face 8",
       "123"
       "123"
       "123"
       "123"
       "8",
       {10, 60},
       {{{9, 73}, "8"}}},
      {"breathing 8",
       "123"
       "123"
       "123"
       "123"
       "12"
       "8",
       {11, 60},
       {{{10, 65}, "8"}, {{10, 73}, "9 8"}}},
      {"gloves 8",
       "123"
       "123"
       "123"
       "123"
       "12"
       "1211"
       "8",
       {12, 60},
       {{{11, 73}, "8"}}},
      {"special 8",
       "123"
       "123"
       "123"
       "123"
       "12"
       "1211"
       "12"
       "8",
       {24, 50},
       {{{12, 65}, "8"}, {{12, 73}, "8"}}},
  };
  for (const NotWornCase& c : cases) {
    CasualtyData d;
    d.FireServiceUntil(ToEquipment() + c.keys);
    EXPECT_EQ(d.At(), c.cursor) << c.name;
    for (const auto& [at, text] : c.shown) {
      EXPECT_TRUE(TextAt(d.vc, at.row, at.col, text)) << c.name;
    }
  }
  // Saved: the filled fields are in the record.
  CasualtyData d;
  // Boots get three typed digits because their 8 fills nothing, while every other item needs only
  // its worn code. Nine groups of keys, with "Y" to confirm, therefore produce all 23 bytes
  // checked below, where the breathing problem is stored without its gap as 98.
  EXPECT_EQ(d.FireService(ToEquipment() + "9"
                                          "9"
                                          "888"
                                          "8"
                                          "8"
                                          "8"
                                          "8"
                                          "8"
                                          "Y"
                                          "<F1>"),
            "RPTHUB");
  // The slice starts at the coat's worn code and ends with the problem of the special equipment,
  // 74 + 23 = 97.
  EXPECT_EQ(d.dir.Record("KVR04004.DAT", 100, 1).substr(74, 23),
            "988"
            "988"
            "888"
            "888"
            "88"
            "8898"
            "88"
            "888");
}

// The record has to be saved first, since "21<ENTER>" chooses change with "2" and then asks for
// casualty 1. Unlike in adding, F3 passes over a field that already holds a value: five of them
// cover month, day, year, time and name, and so arrive at the type.
TEST(FireServiceEntry, KeysWhenChanging) {
  CasualtyData d;
  EXPECT_EQ(d.FireService("1" + FireServiceKeys{}.All() + "<F1>"), "RPTHUB");
  d.FireServiceUntil("21<ENTER>");
  // clang-format off
  EXPECT_TRUE(ScreenIs(d.vc, {
      "KVS04015    NO     42-00       INCIDENT REPORTING          FIRE SERVICE CASUALTY",
      "",
      "CASUALTY NO   1 DATE 07-04-88  TIME OF INJURY 1015  NAME JOHN SMITH",
      "TYPE 1  AGE 34  SEX M  SEV 4  PRIME APP. SYMPTOM 11   PRIMARY PART OF BODY 3 2",
      "TAKEN TO 2  ASSIGN. 1  NO. RESPONSES PRIOR TO INJURY 1  PHYSICAL CONDITION 1",
      "STATUS BEFORE ALARM 1  ACTIVITY 2 1  WHERE INJURY OCCURRED 1 1",
      "CAUSE OF INJURY 1 03   CARE PROVIDED 1",
      "              WORN STATUS PROBLEM                        WORN STATUS PROBLEM",
      "PROT COAT       1    2       3          FACE PROT          1            2",
      "PROT TROUSERS   1    2       3          BREATHING APP.     1    2       1 1",
      "BOOTS/SHOES     1    2       3          GLOVES             1            2",
      "HELMET          1    2       3          SPECIAL EQUIPMENT  1    2       3",
      "================================================================================",
      "", "", "", "", "", "", "", "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
  // F4 on the type skips it; on the symptom too; F7 leaves the symptom
  // unvalidated.
  d.FireServiceUntil(
      "21<ENTER>"
      "<F3><F3><F3><F3><F3>"
      "<F4>");
  EXPECT_EQ(d.At(), (Cursor{4, 13}));
  d.FireServiceUntil(
      "21<ENTER>"
      "<F2>");
  EXPECT_EQ(d.At(), (Cursor{24, 50}));
  // After the type is skipped, two F3 pass age and sex, F4 skips the severity, and F7 is then
  // pressed on the symptom. Ending on the part of body at column 76 proves the count; a field
  // added before the symptom would shift these keys.
  d.FireServiceUntil(
      "21<ENTER>"
      "<F3><F3><F3><F3><F3>"
      "<F4><F3><F3><F4>"
      "<F7>");
  EXPECT_EQ(d.At(), (Cursor{4, 76}));
}

}  // namespace

namespace {

// F1 leaves the entry from every field without saving, also from a coded
// field that is empty or whose digit was just refused: the casualty menu,
// whose F1 goes back to RPTHUB.
TEST(FireServiceEntry, F1LeavesFromACodedFieldEmptyOrJustRefused) {
  const FireServiceKeys k;
  const std::string toType = "1" + k.date + k.time + k.name;
  const std::string toTakenTo = ToSymptom() + k.symptom + k.bodyPart;
  struct Case {
    const char* what;
    std::string keys;
  };
  // Each case stops at a different kind of wait. The first F1 must be taken as a key of the field
  // itself; if the field swallowed it, the second would only reach the casualty menu and the run
  // would not end in RPTHUB.
  for (const Case& c : {
           Case{"type, empty", toType},
           Case{"severity, empty", toType + k.type + k.age + k.sex},
           Case{"assignment, empty", toTakenTo + k.takenTo},
           // Severity 4 is no death: taken to 4 (morgue) is refused.
           Case{"taken to, refused by the morgue check", toTakenTo + "4"},
           Case{"sex, empty", toType + k.type + k.age},
       }) {
    CasualtyData d;
    EXPECT_EQ(d.FireService(c.keys + "<F1><F1>"), "RPTHUB") << c.what;
    // The count is taken after the program has ended, so it also rules out a partly filled record
    // written on the way out.
    EXPECT_EQ(d.Records("KVR04004.DAT", 100), 0) << c.what;
  }
}

}  // namespace
