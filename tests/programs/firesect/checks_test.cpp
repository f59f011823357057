// The edit checks, skip rules and blanking of the fire/casualty section, as
// functions of the incident record in memory.
#include "programs/firesect/checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using records::IncidentRecord;

// The record keeps a two-digit code as two separate digits, so 42 becomes 4 and 2, and 5 becomes 0
// and 5. The code has to lie between 0 and 99: 100 would put 10 into the first digit.
void SetCode(int& first, int& second, int code) {
  first = code / 10;
  second = code % 10;
}

// A structure fire on exposure 0 whose codes agree with each other: property
// use 41x with complex 41, ignition factor 11, no mobile property, no
// equipment, form of heat 10, type of material 30, form of material 20,
// action taken 2, extinguishment 2, level of origin 1.
IncidentRecord Agreeing() {
  // The key is the report number padded with blanks to six characters, followed by the two-digit
  // exposure: "42", four blanks, "00".
  IncidentRecord r = records::NewIncident("42    00", ' ');
  SetCode(r.situationFound1, r.situationFound2, 11);
  r.actionTaken = 2;
  // The three digits give property use 419, the dwelling that the complex cases of kCases rely on.
  // No member of Codes can change it.
  r.propertyUse1 = 4;
  r.propertyUse2 = 1;
  r.propertyUse3 = 9;
  SetCode(r.ignitionFactor1, r.ignitionFactor2, 11);
  SetCode(r.complex1, r.complex2, 41);
  SetCode(r.areaOfOrigin1, r.areaOfOrigin2, 14);
  SetCode(r.formOfHeat1, r.formOfHeat2, 10);
  SetCode(r.materialType1, r.materialType2, 30);
  SetCode(r.materialForm1, r.materialForm2, 20);
  r.extinguishment = 2;
  r.levelOfOrigin = 1;
  return r;
}

// The codes a case sets differently from Agreeing(). A member left at -1 keeps the agreeing value;
// zero could not serve as that mark, because area 00, situation 0 and exposure 0 are values the
// cases set on purpose.
struct Codes {
  // Designated initialisers must follow the order of declaration, so reordering these members
  // breaks the tables and calls below that name several of them.
  int situation = -1, ignition = -1, complex = -1, mobile = -1, area = -1, equipment = -1,
      heat = -1, type = -1, form = -1, action = -1, extinguishment = -1, level = -1, exposure = -1;
};

// Starts from a new agreeing record on each call, so cases share no state and whatever a check
// reports comes from the codes named in the case. With({.situation = 13, .mobile = 8}), for
// example, changes just the situation digits to 1 and 3 and the mobile property digits to 0 and 8.
IncidentRecord With(const Codes& c) {
  IncidentRecord r = Agreeing();
  if (c.situation >= 0) SetCode(r.situationFound1, r.situationFound2, c.situation);
  if (c.ignition >= 0) SetCode(r.ignitionFactor1, r.ignitionFactor2, c.ignition);
  if (c.complex >= 0) SetCode(r.complex1, r.complex2, c.complex);
  if (c.mobile >= 0) SetCode(r.mobileProperty1, r.mobileProperty2, c.mobile);
  if (c.area >= 0) SetCode(r.areaOfOrigin1, r.areaOfOrigin2, c.area);
  if (c.equipment >= 0) SetCode(r.equipmentInvolved1, r.equipmentInvolved2, c.equipment);
  if (c.heat >= 0) SetCode(r.formOfHeat1, r.formOfHeat2, c.heat);
  if (c.type >= 0) SetCode(r.materialType1, r.materialType2, c.type);
  if (c.form >= 0) SetCode(r.materialForm1, r.materialForm2, c.form);
  // Action, extinguishment, level and exposure are single numbers in the record, so they are
  // stored whole and not split by SetCode.
  if (c.action >= 0) r.actionTaken = c.action;
  if (c.extinguishment >= 0) r.extinguishment = c.extinguishment;
  if (c.level >= 0) r.levelOfOrigin = c.level;
  if (c.exposure >= 0) r.exposureNo = c.exposure;
  return r;
}

// One row of the edit check table: the field whose checks are run, the codes that differ from the
// agreeing report, and the message expected.
struct CheckCase {
  const char* name;
  // The number of the entry field, as FirstFailingCheck takes it; just the checks tied to that
  // field are tried.
  int field;
  Codes codes;
  // The message box; both empty when the codes pass.
  std::string line1;
  std::string line2;
};

// Failing rows stand beside passing rows that differ in a code or two, which pins down where a
// rule ends: complex 42 in a dwelling fails, while 40 and 47 pass. As the first failing check is
// the one reported, a failing row must not also trip an earlier check of the same field, unless
// the order itself is being tested. A new check needs at least one failing row here, or the
// coverage test below fails.
const CheckCase kCases[] = {
    {"complex 42 in a 1 or 2 family dwelling",
     6,
     {.complex = 42},
     "Property used primarily as a 1 or 2 family",
     "dwelling and Complex not compatible"},
    {"complex 47 in a dwelling", 6, {.complex = 47}, "", ""},
    {"complex 40 in a dwelling", 6, {.complex = 40}, "", ""},

    {"vehicle fire, mobile property not applicable",
     8,
     {.situation = 13, .mobile = 8},
     "Situation Found is Vehicle Fire and",
     "Mobile Property Type is Not Applicable"},
    {"structure fire, mobile property not applicable", 8, {.situation = 11, .mobile = 8}, "", ""},

    {"outside fire, structural area 31",
     10,
     {.situation = 12, .area = 31},
     "Fire Outside Structure and",
     "Area of Origin Structural"},
    {"outside fire, means of egress 05",
     10,
     {.situation = 12, .area = 5},
     "Fire Outside Structure and",
     "Area of Origin Structural"},
    {"outside fire, area 00", 10, {.situation = 12, .area = 0}, "", ""},
    {"structure fire, structural area 31", 10, {.situation = 11, .area = 31}, "", ""},
    {"outside fire, vehicle area 81",
     10,
     {.situation = 12, .area = 81},
     "Fire Situation Found Outside of",
     "Structure and Area of Origin is Vehicle"},
    {"outside fire, area 51", 10, {.situation = 12, .area = 51}, "", ""},

    {"torch heat, no torch equipment",
     14,
     {.equipment = 50, .heat = 42},
     "Form of Heat of Ignition is Torch and",
     "Equipment Involved is not a Torch"},
    {"torch heat, torch equipment 80", 14, {.equipment = 80, .heat = 41}, "", ""},
    {"incendiary heat, accidental ignition",
     14,
     {.ignition = 31, .heat = 66},
     "Form of Heat of Ignition is Incendiary or multiple",
     "form and Ignition Factor is not Intentionally Set"},
    {"multiple heat, suspicious ignition", 14, {.ignition = 22, .heat = 97}, "", ""},
    {"open fire ignition, heat 30",
     14,
     {.ignition = 34, .heat = 30},
     "Ignition Factor is Inadequate Control of Open Fire",
     "and Form of Heat of Ignition is not Open Fire"},
    {"open fire ignition, heat 47", 14, {.ignition = 34, .heat = 47}, "", ""},
    {"lightning heat, ignition 31",
     14,
     {.ignition = 31, .heat = 73},
     "Form of Heat of Ignition is Lightning",
     "and Ignition Factor is not Lightning"},
    {"lightning heat, ignition 80", 14, {.ignition = 80, .heat = 73}, "", ""},
    {"welding ignition, heat 50",
     14,
     {.ignition = 35, .heat = 50},
     "Ignition Factor is Welding Too Close and",
     "Form of Heat of Ignition is not Welding"},
    {"welding ignition, heat 40", 14, {.ignition = 35, .heat = 40}, "", ""},
    {"exposure 1, heat 10",
     14,
     {.heat = 10, .exposure = 1},
     "Exposure number greater than zero and",
     "Form of Heat of Ignition is not Exposure"},
    {"exposure 1, exposure heat 81", 14, {.heat = 81, .exposure = 1}, "", ""},
    {"lightning ignition, heat 10",
     14,
     {.ignition = 84, .heat = 10},
     "Ignition Factor is Lightning and Form",
     "of Heat of Ignition is not Lightning"},
    {"lightning ignition, lightning heat", 14, {.ignition = 84, .heat = 73}, "", ""},
    {"torch equipment, heat 10",
     14,
     {.equipment = 87, .heat = 10},
     "Equipment Involved in Ignition is a Torch",
     "and Form of Heat of Ignition is not a Torch"},
    {"torch equipment, torch heat 43", 14, {.equipment = 87, .heat = 43}, "", ""},
    {"exposure 0, exposure heat 81",
     14,
     {.heat = 81, .exposure = 0},
     "Form of Heat of Ignition is Exposure",
     "Fire and Exposure Number is 0"},
    {"exposure 0, heat 71", 14, {.heat = 71, .exposure = 0}, "", ""},
    // The checks of one field are made in their order: torch before
    // exposure.
    {"torch heat on exposure 1 without torch",
     14,
     {.equipment = 50, .heat = 41, .exposure = 1},
     "Form of Heat of Ignition is Torch and",
     "Equipment Involved is not a Torch"},

    {"multiple ignitions material, accidental ignition",
     16,
     {.ignition = 31, .type = 97},
     "Type of Material Ignited is Multiple Ignitions",
     "and Ignition Factor is not of Incendiary Origin"},
    {"multiple ignitions material, incendiary ignition", 16, {.ignition = 12, .type = 97}, "", ""},

    {"multiple ignition form, accidental ignition",
     18,
     {.ignition = 31, .form = 97},
     "Form of Material Ignited is Multiple Ignition",
     "and Ignition Factor is not Intentionally Set"},
    {"multiple ignition form, suspicious ignition", 18, {.ignition = 21, .form = 97}, "", ""},
    {"gas material, structural form",
     18,
     {.type = 13, .form = 14},
     "Type Material Ignited is Gas and Form Material",
     "Ignited is Structural Component, Finish"},
    {"gas material, form 24", 18, {.type = 13, .form = 24}, "", ""},
    {"liquid material, structural form",
     18,
     {.type = 25, .form = 11},
     "Type Material Ignited is Liquid and Form Material",
     "Ignited is Structural Component, Finish"},
    {"solid material 35, structural form", 18, {.type = 35, .form = 11}, "", ""},

    {"self-extinguished, action extinguishment",
     19,
     {.action = 1, .extinguishment = 1},
     "Fire Self-extinguished and Type of Action",
     "Taken reflects Fire Department Extinguished"},
    {"extinguishment 2, action extinguishment", 19, {.action = 1, .extinguishment = 2}, "", ""},

    {"structure fire in flight",
     20,
     {.situation = 11, .level = 7},
     "Situation Found is Structure Fire",
     "and Level of Origin is In Flight"},
    {"outside fire in flight", 20, {.situation = 12, .level = 7}, "", ""},
};

// Runs the whole table through FirstFailingCheck, which returns a null pointer when the field's
// checks all pass and otherwise the check whose two lines are to be shown.
TEST(EditChecks, EachShowsItsMessageWhenTheCodesDisagreeAndPassesWhenTheyAgree) {
  for (const CheckCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const firesect::EditCheck* failing = firesect::FirstFailingCheck(c.field, With(c.codes));
    if (c.line1.empty()) {
      // The message is added to the output just when there is a check to read it from; the
      // condition keeps a null pointer from being followed.
      EXPECT_EQ(failing, nullptr) << (failing ? failing->line1 : "");
    } else {
      // An ASSERT and not an EXPECT, since the next lines read through the pointer. It ends the
      // test at this row, so later rows are not tried after such a failure.
      ASSERT_NE(failing, nullptr);
      EXPECT_EQ(failing->line1, c.line1);
      EXPECT_EQ(failing->line2, c.line2);
    }
  }
}

// Works from the program's list back to the table: the messages expected in kCases are collected
// first, then each check must find its own among them. A check added without a case, or a message
// reworded on one side, is caught here.
TEST(EditChecks, NineteenChecksAndEveryOneShownByACase) {
  const auto checks = firesect::EditChecks();
  EXPECT_EQ(checks.size(), 19u);
  // A set, because two messages are expected by two rows each: areas 31 and 05 share one, and the
  // torch message returns in the row on exposure 1. The 21 failing rows thus give 19 different
  // messages.
  std::set<std::string> shown;
  for (const CheckCase& c : kCases) {
    // Both lines make up the identity of a message, as one line may be shared: the gas and liquid
    // checks have the same second line.
    if (!c.line1.empty()) shown.insert(c.line1 + "|" + c.line2);
  }
  for (const firesect::EditCheck& check : checks) {
    EXPECT_TRUE(shown.count(std::string(check.line1) + "|" + std::string(check.line2)))
        << check.line1;
    // Both lines fit the message box.
    EXPECT_LE(check.line1.size(), 60u);
    EXPECT_LE(check.line2.size(), 60u);
  }
}

// Guards against false alarms in two ways: an agreeing report must pass on fields 1 to 31, and a
// badly disagreeing one must still pass on fields that own no check.
TEST(EditChecks, TheAgreeingReportPassesEveryFieldAndAFieldWithoutChecksNeverFails) {
  const IncidentRecord agreeing = Agreeing();
  for (int field = 1; field <= 31; ++field) {
    EXPECT_EQ(firesect::FirstFailingCheck(field, agreeing), nullptr) << field;
  }
  // Codes that fail every check there is still fail none on a field
  // without checks (the first digits, the counts, the texts).
  const IncidentRecord wrong = With({.situation = 12,
                                     .ignition = 84,
                                     .complex = 42,
                                     .area = 81,
                                     .equipment = 87,
                                     .heat = 66,
                                     .type = 97,
                                     .form = 97,
                                     .action = 1,
                                     .extinguishment = 1,
                                     .exposure = 1});
  // Fields 6, 8, 10, 14, 16, 18, 19 and 20 are left out because kCases ties checks to them. The
  // first digit of a code, such as 5 or 13, must stay silent, since the code is complete only at
  // the field after it.
  for (int field : {1, 5, 7, 9, 11, 12, 13, 15, 17, 21, 22, 31}) {
    EXPECT_EQ(firesect::FirstFailingCheck(field, wrong), nullptr) << field;
  }
}

// After the counts, entry goes on to field 5 for situations 10 to 13 and 16, and straight to the
// confirmation, field 31, for the others listed. Situation 0, a code not filled in, counts as not
// a fire.
TEST(SkipRules, NotAFireOrSituation14Or15GoesFromTheCountsToTheConfirmation) {
  struct Case {
    int situation;
    int next;
  };
  for (const Case& c : {Case{11, 5}, Case{12, 5}, Case{13, 5}, Case{16, 5}, Case{10, 5},
                        Case{14, 31}, Case{15, 31}, Case{21, 31}, Case{32, 31}, Case{0, 31}}) {
    EXPECT_EQ(firesect::FieldAfterCounts(With({.situation = c.situation})), c.next) << c.situation;
  }
}

// Fields 22 to 26 hold the mobile property details and 27 to 30 those of the equipment. The two
// skips chain: with mobile 8 and equipment 98, field 22 leads to 27, which is itself passed over,
// so the result is 31. With mobile 8 and equipment 50 it stops at 27.
TEST(SkipRules, MobilePropertyAndEquipmentDetailsArePassedOverForTheirNoneCodes) {
  struct Case {
    int mobile;
    int equipment;
    int from22;  // where the loop goes on when it reaches field 22
    int from27;
  };
  // The last row, 80 and 9, shows that both digits count: 80 is not the none code 8, and 9 is not
  // the none code 98.
  const Case cases[] = {
      {0, 0, 31, 31},  {8, 98, 31, 31},  {8, 50, 27, 27},  {0, 87, 27, 27},
      {11, 0, 22, 31}, {11, 98, 22, 31}, {11, 50, 22, 27}, {80, 9, 22, 27},
  };
  for (const Case& c : cases) {
    const IncidentRecord r = With({.mobile = c.mobile, .equipment = c.equipment});
    SCOPED_TRACE(std::to_string(c.mobile) + "/" + std::to_string(c.equipment));
    EXPECT_EQ(firesect::NoMobileProperty(r), c.mobile == 0 || c.mobile == 8);
    EXPECT_EQ(firesect::NoEquipment(r), c.equipment == 0 || c.equipment == 98);
    EXPECT_EQ(firesect::FieldReached(22, r), c.from22);
    EXPECT_EQ(firesect::FieldReached(27, r), c.from27);
    // Other fields are never passed over.
    for (int field : {5, 21, 23, 26, 28, 30, 31})
      EXPECT_EQ(firesect::FieldReached(field, r), field);
  }
}

// The mirror of the forward skips: a field that would have been passed over gives way to the
// nearest lower one that is reached. From 30 with mobile 11 and equipment 98 that is 26; with
// mobile 8 as well it is 21, as both blocks drop out. For situation 32 or 14, fields 5 to 30 are
// all skipped, so 30 falls back to 4, the last of the counts. A field that is reached, such as 3
// or 21, stays as it is.
TEST(SkipRules, GoingBackLandsOnTheLastFieldThatGoingForwardReaches) {
  struct Case {
    int situation, mobile, equipment;
    int field;  // where Backspace leads
    int lands;
  };
  const Case cases[] = {
      {11, 11, 50, 30, 30}, {11, 11, 98, 30, 26}, {11, 8, 98, 30, 21}, {11, 0, 50, 26, 21},
      {11, 0, 50, 30, 30},  {11, 0, 0, 27, 21},   {11, 8, 50, 22, 21}, {11, 11, 0, 22, 22},
      {32, 11, 50, 30, 4},  {14, 0, 0, 30, 4},    {32, 11, 50, 5, 4},  {32, 11, 50, 3, 3},
      {11, 0, 0, 21, 21},   {11, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    const IncidentRecord r =
        With({.situation = c.situation, .mobile = c.mobile, .equipment = c.equipment});
    EXPECT_EQ(firesect::FieldReachedBack(c.field, r), c.lands)
        << c.situation << " " << c.mobile << "/" << c.equipment << " from " << c.field;
  }
}

// Compares packed records and not members, so a blanking that touched a neighbouring field would
// show up as a changed byte outside its own range.
TEST(Blanking, TakesOutOnlyTheDetailsOfTheMobilePropertyOrTheEquipment) {
  IncidentRecord r = Agreeing();
  // Each detail gets a value that differs from its blank form, so one left standing would be seen
  // in the packed bytes.
  r.mobileYear = 84;
  r.mobileMake = "FORD";
  r.mobileModel = "F150";
  r.mobileSerial = "1FT123";
  r.mobileLicence = "ABC123";
  r.equipmentYear = 79;
  r.equipmentMake = "ACME";
  r.equipmentModel = "HEATER";
  r.equipmentSerial = "S-9";
  // The packed record before any blanking, the reference for the bytes that must not change.
  const std::string packed = records::PackIncident(r);

  // Each blanking works on its own copy of r, so the equipment half starts with the mobile details
  // still filled in and can prove that they survive.
  IncidentRecord mobile = r;
  firesect::BlankMobileDetails(mobile);
  const std::string m = records::PackIncident(mobile);
  // A blanked year packs as the digits "00", the texts as blanks: 2 + 60 = 62 bytes. substr counts
  // from 0, so offset 289 is byte 290.
  EXPECT_EQ(m.substr(289, 62), "00" + std::string(60, ' '));  // bytes 290 to 351
  EXPECT_EQ(m.substr(0, 289), packed.substr(0, 289));
  // Offset 351 is 289 + 62, the first byte behind the mobile details; the equipment details lie in
  // this tail and must be intact.
  EXPECT_EQ(m.substr(351), packed.substr(351));

  IncidentRecord equipment = r;
  firesect::BlankEquipmentDetails(equipment);
  const std::string e = records::PackIncident(equipment);
  // Again the year and then the texts, 2 + 50 = 52 bytes from offset 372, ending before 424. The
  // 21 bytes between the two blocks, offsets 351 to 371, belong to neither and are covered by the
  // unchanged parts of both halves.
  EXPECT_EQ(e.substr(372, 52), "00" + std::string(50, ' '));  // bytes 373 to 424
  EXPECT_EQ(e.substr(0, 372), packed.substr(0, 372));
  EXPECT_EQ(e.substr(424), packed.substr(424));
}

}  // namespace
