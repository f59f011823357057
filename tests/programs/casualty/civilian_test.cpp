// CIVSECT's entry screen KVS04005: the date-of-birth rule, the keys by mode,
// the cross-field checks as the screen shows them, and the record it saves.
#include <gtest/gtest.h>

#include <string>

#include "tests/programs/casualty/casualty_fixture.h"
#include "tests/support/screen_match.h"

namespace {

using casualtytest::CasualtyData;
using casualtytest::CivilianKeys;
using testsupport::ScreenIs;
using testsupport::TextAt;
using testsupport::Cursor;

TEST(CivilianEntry, SavesTheRecordByteForByte) {
  CasualtyData d;
  EXPECT_EQ(d.Civilian("1" + CivilianKeys{}.All() + "<F1>"), "RPTHUB");
  EXPECT_EQ(d.dir.Record("KVR04002.DAT", 110, 1),
            "42    00001"
            "42    00"
            "001"
            "DOE       "
            "JANE     "
            "Q"
            "05"
            "10"
            "50"
            "38"
            "0930"
            "1 MAIN ST                "
            "555"
            "123"
            "4567"
            "F"
            "113"
            "111111111"
            "N"
            " "
            "      ");
  EXPECT_EQ(d.Incident(1).civilianCasualties, 1);
  EXPECT_EQ(d.Incident(1).fireServiceCasualties, 0);
}

TEST(CivilianEntry, TheTransactionTypeOfTheReportGoesIntoTheRecord) {
  CasualtyData d;
  records::HandOverRecord ho = d.HandOver();
  ho.transactionType = "C";
  d.SetHandOver(ho);
  EXPECT_EQ(d.Civilian("1" + CivilianKeys{}.All() + "<F1>"), "RPTHUB");
  EXPECT_EQ(d.CivilianRecord(1).transactionType, "C");
}

// The age computed from the date of birth at the incident date 07-04-88 is
// shown and passed over; no date leaves it to be typed; an impossible date
// goes back to the month.
TEST(CivilianEntry, DateOfBirthRule) {
  struct Case {
    const char* birth;
    const char* ageShown;  // nullptr: the cursor waits on the age
    Cursor cursor;
  };
  const Case cases[] = {
      {"070488", " 1", {4, 48}},  // born on the incident day
      {"070550", "37", {4, 48}},    {"070450", "38", {4, 48}},
      {"070595", "92", {4, 48}},  // 95 is 1895 at an incident of 88
      {"000000", nullptr, {4, 29}}, {"022988", " 1", {4, 48}},
      {"022987", nullptr, {4, 15}}, {"043150", nullptr, {4, 15}},
  };
  for (const Case& c : cases) {
    CasualtyData d;
    d.CivilianUntil(std::string("1DOE<ENTER>JANE<ENTER>Q") + c.birth);
    EXPECT_EQ(d.At(), c.cursor) << c.birth;
    if (c.ageShown != nullptr) {
      EXPECT_TRUE(TextAt(d.vc, 4, 29, c.ageShown)) << c.birth;
    }
  }
}

TEST(CivilianEntry, AnAgeTypedWithoutADateOfBirthIsOneTo99) {
  CasualtyData d;
  d.CivilianUntil(
      "1DOE<ENTER>JANE<ENTER>Q000000"
      "<ENTER>00");
  EXPECT_EQ(d.At(), (Cursor{4, 29}));
  d.CivilianUntil(
      "1DOE<ENTER>JANE<ENTER>Q000000"
      "42");
  EXPECT_EQ(d.At(), (Cursor{4, 48}));
}

TEST(CivilianEntry, SexTakesOnlyCapitalMOrF) {
  CivilianKeys k;
  k.sex = "m";
  k.typeSeverityAffiliation = "";
  k.codes = k.additional = k.confirm = "";
  CasualtyData d;
  d.CivilianUntil("1" + k.All());
  EXPECT_EQ(d.At(), (Cursor{6, 6}));
  EXPECT_EQ(d.vc.Bells(), 1);  // the small letter is refused with the bell, and says why
  EXPECT_EQ(d.vc.KeyLine(), "CAPITAL LETTERS ONLY - IS CAPS LOCK OFF?");
  d.CivilianUntil("1" + k.All() + "<F4>");  // a key takes effect only with a letter
  EXPECT_EQ(d.At(), (Cursor{6, 6}));
  d.CivilianUntil("1" + k.All() + "F");
  EXPECT_EQ(d.At(), (Cursor{6, 18}));
}

TEST(CivilianEntry, SeeAdditionalReportSaysItsLettersOnTheKeyLine) {
  CivilianKeys k;
  k.additional = k.confirm = "";
  CasualtyData d;
  d.CivilianUntil("1" + k.All());
  EXPECT_EQ(d.At(), (Cursor{12, 68}));
  EXPECT_EQ(d.vc.KeyLine(), "Y YES  N NO  F1 LEAVE  BACKSPACE PREVIOUS FIELD");
}

TEST(CivilianEntry, TimeOfInjuryZeroIsRefused) {
  CivilianKeys k;
  k.time = "0000";
  k.address = k.phone = k.sex = k.typeSeverityAffiliation = k.codes = k.additional = k.confirm = "";
  CasualtyData d;
  d.CivilianUntil("1" + k.All());
  EXPECT_EQ(d.At(), (Cursor{4, 48}));
  d.CivilianUntil("1" + k.All() + "2400");
  EXPECT_EQ(d.At(), (Cursor{5, 9}));
}

TEST(CivilianEntry, KeysWhenAdding) {
  CasualtyData d;
  // F2, F3 and F5 ask the field again; F4 leaves it as it is.
  d.CivilianUntil("1<F2><F3><F5><F10>");
  EXPECT_EQ(d.At(), (Cursor{3, 28}));
  d.CivilianUntil("1<F4>");
  EXPECT_EQ(d.At(), (Cursor{3, 52}));
  // Backspace at the first position goes back one field.
  d.CivilianUntil("1DOE<ENTER><BS>");
  EXPECT_EQ(d.At(), (Cursor{3, 28}));
  // On a coded field F4 asks again while adding.
  CivilianKeys k;
  k.codes = "<F4>";
  k.additional = k.confirm = "";
  d.CivilianUntil("1" + k.All());
  EXPECT_EQ(d.At(), (Cursor{10, 25}));
}

TEST(CivilianEntry, KeysWhenChanging) {
  CasualtyData d;
  EXPECT_EQ(d.Civilian("1" + CivilianKeys{}.All() + "<F1>"), "RPTHUB");
  // Every stored value in its place.
  d.CivilianUntil("21<ENTER>");
  // clang-format off
  EXPECT_TRUE(ScreenIs(d.vc, {
      " KVS04005   NO     42-00       INCIDENT REPORTING                   CASUALTY",
      "",
      "CASUALTY NO   1  LAST NAME DOE          FIRST NAME JANE         MI Q",
      "DATE OF BIRTH 05/10/50  AGE 38  TIME OF INJURY  930",
      "ADDRESS 1 MAIN ST                       TELEPHONE 555-123-4567",
      " SEX F  CASUALTY 1 1-FIRE    SEVERITY 1 1-INJURY    AFFILIATION 3 2-OTH EMG PERS",
      " (M/F)    TYPE     2-ACTION             2-DEATH                   3-CIVILIAN",
      "                   3-EMS",
      "",
      "FAMILIARITY WITH STRUCT 1  LOC AT IGNITION 1  COND BEFORE INJ 1",
      "COND PREVENTING ESCAPE 1  ACTIVITY AT TIME 1  CAUSE OF INJ 1  NATURE OF INJ 1",
      "PART OF BODY INJURED 1  DISPOSITION 1  SEE ADDITIONAL REPORT (Y/N) N",
      "================================================================================",
      "", "", "", "", "", "", "", "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
  // F2 goes to DATA CORRECT; "N" back to the last name with the values kept.
  d.CivilianUntil("21<ENTER><F2>");
  EXPECT_EQ(d.At(), (Cursor{24, 50}));
  d.CivilianUntil("21<ENTER><F2>N");
  EXPECT_EQ(d.At(), (Cursor{3, 28}));
  EXPECT_TRUE(TextAt(d.vc, 3, 52, "JANE"));
  // F5 acts as Enter; F4 skips the codes of fields 17, 18 and 22 only.
  d.CivilianUntil("21<ENTER><F5>");
  EXPECT_EQ(d.At(), (Cursor{3, 52}));
  std::string f5;
  for (int i = 0; i < 15; ++i) f5 += "<F5>";  // fields 1 to 16, the computed age passed over
  d.CivilianUntil("21<ENTER>" + f5 + "<F4><F4>");
  EXPECT_EQ(d.At(), (Cursor{10, 63}));
  d.CivilianUntil("21<ENTER>" + f5 + "<F4><F4><F4>");
  EXPECT_EQ(d.At(), (Cursor{10, 63}));  // field 19 asks again
}

TEST(CivilianEntry, ACrossFieldCheckShowsItsBoxAndAsksAgain) {
  CasualtyData d;
  records::IncidentRecord inc = d.Incident(1);
  inc.ignitionFactor1 = 3;
  inc.ignitionFactor2 = 3;  // falling asleep
  d.SetIncident(inc);
  CivilianKeys k;
  k.codes = "112";  // condition before injury 2: not asleep
  k.additional = k.confirm = "";
  d.CivilianUntil("1" + k.All());
  EXPECT_EQ(d.At(), (Cursor{10, 63}));
  // clang-format off
  EXPECT_TRUE(ScreenIs(d.vc, {
      " KVS04005   NO     42-00       INCIDENT REPORTING                   CASUALTY",
      "                             PRESS F3 FOR ASSISTANCE",
      "CASUALTY NO   1  LAST NAME DOE          FIRST NAME JANE         MI Q",
      "DATE OF BIRTH 05/10/50  AGE 38  TIME OF INJURY  930",
      "ADDRESS 1 MAIN ST                       TELEPHONE 555-123-4567",
      " SEX F  CASUALTY 1 1-FIRE    SEVERITY 1 1-INJURY    AFFILIATION 3 2-OTH EMG PERS",
      " (M/F)    TYPE     2-ACTION             2-DEATH                   3-CIVILIAN",
      "                   3-EMS",
      "",
      "FAMILIARITY WITH STRUCT 1  LOC AT IGNITION 1  COND BEFORE INJ 2",
      "COND PREVENTING ESCAPE _  ACTIVITY AT TIME _  CAUSE OF INJ _  NATURE OF INJ _",
      "PART OF BODY INJURED _  DISPOSITION _  SEE ADDITIONAL REPORT (Y/N) _",
      "================================================================================",
      "", "", "",
      "        ****************************************************************",
      "        *            Ignition Factor is Falling Asleep and             *",
      "        *            Condition Before Injury is not Asleep             *",
      "        ****************************************************************",
      "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
  // The box goes with the next entry of the digit; asleep passes.
  d.CivilianUntil("1" + k.All() + "1");
  EXPECT_EQ(d.At(), (Cursor{11, 24}));
  // clang-format off
  EXPECT_TRUE(ScreenIs(d.vc, {
      " KVS04005   NO     42-00       INCIDENT REPORTING                   CASUALTY",
      "                             PRESS F3 FOR ASSISTANCE",
      "CASUALTY NO   1  LAST NAME DOE          FIRST NAME JANE         MI Q",
      "DATE OF BIRTH 05/10/50  AGE 38  TIME OF INJURY  930",
      "ADDRESS 1 MAIN ST                       TELEPHONE 555-123-4567",
      " SEX F  CASUALTY 1 1-FIRE    SEVERITY 1 1-INJURY    AFFILIATION 3 2-OTH EMG PERS",
      " (M/F)    TYPE     2-ACTION             2-DEATH                   3-CIVILIAN",
      "                   3-EMS",
      "",
      "FAMILIARITY WITH STRUCT 1  LOC AT IGNITION 1  COND BEFORE INJ 1",
      "COND PREVENTING ESCAPE _  ACTIVITY AT TIME _  CAUSE OF INJ _  NATURE OF INJ _",
      "PART OF BODY INJURED _  DISPOSITION _  SEE ADDITIONAL REPORT (Y/N) _",
      "================================================================================",
      "", "", "", "", "", "", "", "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
}

TEST(CivilianEntry, DisposedDiedNeedsSeverityDeath) {
  CivilianKeys k;
  k.codes =
      "11111111"
      "6";
  k.additional = k.confirm = "";
  CasualtyData d;
  d.CivilianUntil("1" + k.All());
  EXPECT_EQ(d.At(), (Cursor{12, 37}));
  EXPECT_TRUE(TextAt(d.vc, 18, 29, "Disposition is Died and"));
  k.typeSeverityAffiliation = "123";  // severity 2: death
  CasualtyData e;
  e.CivilianUntil("1" + k.All());
  EXPECT_EQ(e.At(), (Cursor{12, 68}));
}

TEST(CivilianEntry, F3ShowsTheCodeTableOfACodedField) {
  CivilianKeys k;
  k.codes = "<F3>";
  k.additional = k.confirm = "";
  CasualtyData d;
  d.CivilianUntil("1" + k.All());
  EXPECT_TRUE(TextAt(d.vc, 2, 30, "PRESS F3 FOR ASSISTANCE"));
  EXPECT_TRUE(TextAt(d.vc, 14, 1, "  1 VERY FAMILIAR: LIVED, WORKED THERE"));
  EXPECT_EQ(d.At(), (Cursor{10, 25}));
}

}  // namespace

namespace {

// F1 leaves the entry from every field without saving, also from a coded
// field that is empty or whose digit was just refused: the casualty menu,
// whose F1 goes back to RPTHUB.
TEST(CivilianEntry, F1LeavesFromACodedFieldEmptyOrJustRefused) {
  const CivilianKeys k;
  const std::string toSex = "1" + k.names + k.birth + k.time + k.address + k.phone;
  const std::string toCodes = toSex + k.sex + k.typeSeverityAffiliation;
  struct Case {
    const char* what;
    std::string keys;
  };
  for (const Case& c : {
           Case{"familiarity, empty", toCodes},
           // Disposition 6 (died) with severity 1 (injury) is refused.
           Case{"disposition, refused by its check", toCodes + "11111111" + "6"},
           Case{"sex, empty", toSex},
           Case{"see additional report, empty", toCodes + k.codes},
       }) {
    CasualtyData d;
    EXPECT_EQ(d.Civilian(c.keys + "<F1><F1>"), "RPTHUB") << c.what;
    EXPECT_EQ(d.Records("KVR04002.DAT", 110), 0) << c.what;
  }
}

}  // namespace
