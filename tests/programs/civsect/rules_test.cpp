/*
 * Checks the civilian casualty rules by direct calls, with no screen: the age worked out from a
 * date of birth, and the checks between fields. Both run through tables of cases and name the case
 * that fails. A check case starts from a casualty that passes, changes a few fields and asks
 * FailedCheck about one field number, which gives back the failing check or null. The last test
 * pins the order of the check table.
 */
#include "programs/civsect/rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using civsect::Date;
using records::CivilianCasualty;

struct AgeCase {
  const char* name;
  Date birth;
  Date incident;
  // Empty when no age can be worked out and it has to be typed.
  std::optional<int> age;
};

TEST(CivilianAge, FromDateOfBirth) {
  // Dates are month, day and two-digit year. The years are subtracted, less one while the birthday
  // is to come: 5/10/50 at 5/9/88 gives 38 - 1 = 37. A birth that would fall after the incident
  // belongs to the century before, so 95 at 05 gives 105 - 95 = 10, and 5/10/05 at 5/9/05 gives
  // 99. An age of 0 becomes 1.
  const std::vector<AgeCase> cases = {
      {"birthday tomorrow", {5, 10, 50}, {5, 9, 88}, 37},
      {"birthday today", {5, 10, 50}, {5, 10, 88}, 38},
      {"a later month", {6, 1, 50}, {5, 31, 88}, 37},
      {"an earlier month", {4, 30, 50}, {5, 1, 88}, 38},
      {"under a year is 1", {3, 1, 88}, {6, 1, 88}, 1},
      {"born the same day", {6, 1, 88}, {6, 1, 88}, 1},
      {"born 95, incident 05: the century before", {7, 1, 95}, {7, 1, 5}, 10},
      {"born 95, incident 05, birthday to come", {7, 2, 95}, {7, 1, 5}, 9},
      {"born in 99, incident 00 the next day", {12, 31, 99}, {1, 1, 0}, 1},
      {"99 years, the most two digits hold", {5, 10, 5}, {5, 9, 5}, 99},
      {"no incident date: typed", {5, 10, 50}, {0, 0, 0}, std::nullopt},
      {"incident day missing: typed", {5, 10, 50}, {5, 0, 88}, std::nullopt},
  };
  for (const AgeCase& c : cases) {
    EXPECT_EQ(civsect::AgeFromBirthDate(c.birth, c.incident), c.age) << c.name;
  }
}

// A casualty that passes every check, and one change that makes exactly one
// check fail (or, as its twin, one that still passes).
CivilianCasualty Passing() {
  // The values lean on each other: escape 5 (clothing burning) needs location 1 and nature 1 or 2,
  // and activity 6 (sleeping) needs condition 1. Changing one of them here can make cases below
  // fail on a second check.
  CivilianCasualty c;
  c.severity = 1;
  c.affiliation = 3;
  c.locationAtIgnition = 1;
  c.conditionBefore = 1;
  c.conditionPreventing = 5;
  c.activity = 6;
  c.natureOfInjury = 1;
  c.partOfBody = 7;
  c.disposition = 1;
  return c;
}

struct CheckCase {
  const char* name;
  void (*change)(CivilianCasualty&);
  // Both ignition factor digits as one number: 33 is factor 3 and 3.
  int ignition;
  int field;
  const char* line1;  // nullptr: passes
};

TEST(CivilianChecks, EachCheckFailsOnItsOwnCondition) {
  const std::vector<CheckCase> cases = {
      {"ignition 33, condition 2",
       [](CivilianCasualty& c) {
         c.conditionBefore = 2;
         // Condition 2 would also fail the sleeping check of field 21, so the activity is changed
         // as well.
         c.activity = 1;
       },
       33, 19, "Ignition Factor is Falling Asleep and"},
      {"ignition 33, condition 1", [](CivilianCasualty&) {}, 33, 19, nullptr},
      {"ignition 32, condition 2", [](CivilianCasualty& c) { c.conditionBefore = 2; }, 32, 19,
       nullptr},
      {"clothing burning, location 2", [](CivilianCasualty& c) { c.locationAtIgnition = 2; }, 0, 20,
       "Condition Preventing Escape is Clothing Burning and"},
      {"escape 4, location 2",
       [](CivilianCasualty& c) {
         c.conditionPreventing = 4;
         c.locationAtIgnition = 2;
       },
       0, 20, nullptr},
      {"sleeping, condition 2", [](CivilianCasualty& c) { c.conditionBefore = 2; }, 0, 21,
       "Activity is sleeping and Condition"},
      {"civilian responding", [](CivilianCasualty& c) { c.activity = 4; }, 0, 21,
       "Affiliation is Civilian and Activity"},
      {"civilian cleaning up", [](CivilianCasualty& c) { c.activity = 5; }, 0, 21,
       "Affiliation is Civilian and Activity"},
      {"emergency personnel responding",
       [](CivilianCasualty& c) {
         c.activity = 4;
         c.affiliation = 2;
       },
       0, 21, nullptr},
      {"clothing burning, nature 2", [](CivilianCasualty& c) { c.natureOfInjury = 2; }, 0, 23,
       nullptr},
      {"clothing burning, nature 3", [](CivilianCasualty& c) { c.natureOfInjury = 3; }, 0, 23,
       "Condition Preventing Escape is Clothing"},
      {"asphyxia, part 6",
       [](CivilianCasualty& c) {
         c.natureOfInjury = 3;
         // Nature 3 with clothing burning would fail on field 23 too; escape 1 leaves only the
         // check on the part of body.
         c.conditionPreventing = 1;
         c.partOfBody = 6;
       },
       0, 24, "Nature of Injury is Asphyxia and"},
      {"asphyxia, internal",
       [](CivilianCasualty& c) {
         c.natureOfInjury = 3;
         c.conditionPreventing = 1;
       },
       0, 24, nullptr},
      {"died, severity injury", [](CivilianCasualty& c) { c.disposition = 6; }, 0, 25,
       "Disposition is Died and"},
      {"died, severity death",
       [](CivilianCasualty& c) {
         c.disposition = 6;
         c.severity = 2;
       },
       0, 25, nullptr},
  };
  for (const CheckCase& tc : cases) {
    CivilianCasualty c = Passing();
    tc.change(c);
    const civsect::CrossCheck* failed = civsect::FailedCheck(tc.field, c, tc.ignition);
    if (tc.line1 == nullptr) {
      // The message is built only when the expectation fails, so line1 is not read through a null
      // pointer.
      EXPECT_EQ(failed, nullptr) << tc.name << ": " << failed->line1;
    } else {
      ASSERT_NE(failed, nullptr) << tc.name;
      EXPECT_EQ(failed->line1, tc.line1) << tc.name;
    }
    // A check belongs to its own field only.
    for (int other : {17, 18, 22})
      EXPECT_EQ(civsect::FailedCheck(other, c, tc.ignition), nullptr) << tc.name;
  }
}

TEST(CivilianChecks, SevenChecksOnTheirFieldsWithBothLines) {
  std::vector<int> fields;
  for (const civsect::CrossCheck& c : civsect::CrossChecks()) {
    fields.push_back(c.field);
    EXPECT_FALSE(c.line2.empty());
  }
  // Field 21 stands twice because it has two checks, sleeping and civilian.
  EXPECT_EQ(fields, (std::vector<int>{19, 20, 21, 21, 23, 24, 25}));
}

}  // namespace
