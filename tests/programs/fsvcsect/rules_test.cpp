/*
 * Checks the rules behind the fire service casualty screen without painting it: paging through
 * symptom and cause tables, the fields filled when protective equipment is not worn, and the edit
 * checks that depend on the kind of incident. The rule functions are called directly with field
 * numbers and a casualty record, and their results are compared with tables of cases. Field
 * numbers count from 0 in entry order, so the 48 fields of the entry screen run from 0 to 47. Each
 * test builds its own data, so their order does not matter.
 */
#include "programs/fsvcsect/rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using fsvcsect::SymptomPair;
using records::FireServiceCasualty;

// The page number becomes the last character of the key, so page 7 gives 3030207. Two pages are
// shown side by side, and both paging functions take the number of the right-hand one.
TEST(SymptomPaging, FiveGoesRoundSixStopsAtTheFirstPair) {
  EXPECT_EQ(fsvcsect::SymptomPageKey(0), "3030200");
  EXPECT_EQ(fsvcsect::SymptomPageKey(7), "3030207");
  // F5 from the first pair to the fourth and round again.
  std::vector<SymptomPair> shown = {fsvcsect::kFirstSymptomPair};
  // The right-hand pages passed in are 1, 3, 5 and 7, and 7 leads round to the pair 0 and 1.
  for (int i = 0; i < 4; ++i) shown.push_back(fsvcsect::NextSymptomPair(shown.back().right));
  EXPECT_EQ(shown, (std::vector<SymptomPair>{{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 1}}));
  // F6 back from the fourth pair, and on the first pair the first again.
  std::vector<SymptomPair> back = {{6, 7}};
  // Going back, the pages passed in are 7, 5, 3 and 1, and 1 gives the first pair again instead of
  // wrapping to 6 and 7.
  for (int i = 0; i < 4; ++i) back.push_back(fsvcsect::PriorSymptomPair(back.back().right));
  EXPECT_EQ(back, (std::vector<SymptomPair>{{6, 7}, {4, 5}, {2, 3}, {0, 1}, {0, 1}}));
}

// The next to last character of the key is the cause and the last one the page. Cause 0 is written
// X, as in 30701X0.
TEST(CausePaging, PagesOfOneCauseOnly) {
  EXPECT_EQ(fsvcsect::CauseFirstPage(1), "3070110");
  EXPECT_EQ(fsvcsect::CauseFirstPage(9), "3070190");
  EXPECT_EQ(fsvcsect::CauseFirstPage(0), "30701X0");
  EXPECT_EQ(fsvcsect::NextCausePage("3070110"), "3070111");
  EXPECT_EQ(fsvcsect::NextCausePage("30701X0"), "30701X1");
  EXPECT_EQ(fsvcsect::PriorCausePage("3070111"), "3070110");
  // Not into the pages of the cause before or after.
  EXPECT_EQ(fsvcsect::PriorCausePage("3070120"), std::nullopt);
  // Plain counting would lead from 3070119 to 3070120, the first page of cause 2. An empty result
  // marks the end of the cause instead.
  EXPECT_EQ(fsvcsect::NextCausePage("3070119"), std::nullopt);
}

// One value typed in a worn field, with the field and value pairs the rule must fill in, in field
// order.
struct NotWornCase {
  int field;
  int value;
  std::vector<std::pair<int, int>> fills;  // none: no rule
};

// The value that means not worn differs by item: 9 for coat and trousers, 8 for helmet, face
// protection, breathing apparatus, gloves and special equipment. The neighbouring values are
// listed with no fills, so a rule that takes the wrong digit is noticed.
TEST(NotWorn, EachItemFillsAndPassesItsOwnFields) {
  const std::vector<NotWornCase> cases = {
      {25, 9, {{26, 8}, {27, 8}}},
      {25, 8, {}},
      {28, 9, {{29, 8}, {30, 8}}},
      {28, 8, {}},
      {31, 8, {}},  // boots and shoes have no rule
      {31, 9, {}},
      {34, 8, {{35, 8}, {36, 8}}},
      {34, 9, {}},
      {37, 8, {{38, 8}}},
      {39, 8, {{40, 8}, {41, 9}, {42, 8}}},
      {43, 8, {{44, 8}}},
      {45, 8, {{46, 8}, {47, 8}}},
      {45, 1, {}},
      {26, 9, {}},  // a status field is no worn field
  };
  for (const NotWornCase& c : cases) {
    const fsvcsect::NotWornRule* rule = fsvcsect::NotWorn(c.field, c.value);
    const std::string what = std::to_string(c.field) + " = " + std::to_string(c.value);
    if (c.fills.empty()) {
      EXPECT_EQ(rule, nullptr) << what;
      continue;
    }
    // The rule is read below, so a missing one has to end the test here.
    ASSERT_NE(rule, nullptr) << what;
    std::vector<std::pair<int, int>> fills;
    // Only the first nfills entries of the rule count, since items fill from one to three fields.
    for (int i = 0; i < rule->nfills; ++i) {
      fills.emplace_back(rule->fills[static_cast<std::size_t>(i)].field,
                         rule->fills[static_cast<std::size_t>(i)].value);
    }
    EXPECT_EQ(fills, c.fills) << what;
    // Entry goes on at the field after the last one filled. Coat value 9 in field 25 fills 26 and
    // 27 and continues at 28; special equipment continues at 48, one past the last field.
    EXPECT_EQ(rule->Next(), c.fills.back().first + 1) << what;
  }
}

// All rules are applied to one record, so a field number that leads to the wrong member shows up
// as a wrong or missing value. The boots members must keep their initial 0 because no rule fills
// them, and the first breathing problem is the one member that gets 9.
TEST(NotWorn, FilledFieldsLandInTheirOwnRecordPlaces) {
  FireServiceCasualty c;
  for (const fsvcsect::NotWornRule& rule : fsvcsect::NotWornRules()) {
    for (int i = 0; i < rule.nfills; ++i) {
      const fsvcsect::Fill& f = rule.fills[static_cast<std::size_t>(i)];
      fsvcsect::SetFieldValue(c, f.field, f.value);
    }
  }
  EXPECT_EQ(c.coatStatus, 8);
  EXPECT_EQ(c.coatProblem, 8);
  EXPECT_EQ(c.trousersStatus, 8);
  EXPECT_EQ(c.trousersProblem, 8);
  EXPECT_EQ(c.bootsStatus, 0);
  EXPECT_EQ(c.bootsProblem, 0);
  EXPECT_EQ(c.helmetStatus, 8);
  EXPECT_EQ(c.helmetProblem, 8);
  EXPECT_EQ(c.faceProblem, 8);
  EXPECT_EQ(c.breathingStatus, 8);
  EXPECT_EQ(c.breathingProblem1, 9);
  EXPECT_EQ(c.breathingProblem2, 8);
  EXPECT_EQ(c.glovesProblem, 8);
  EXPECT_EQ(c.specialStatus, 8);
  EXPECT_EQ(c.specialProblem, 8);
}

// The field whose entry triggers the check, the record values, whether the incident is a fire, and
// the outcome: the first message line and the field to return to.
struct CheckCase {
  const char* name;
  int field;
  void (*set)(FireServiceCasualty&);
  bool fire;
  const char* line1;  // nullptr: passes
  int backTo;
};

// A morgue or funeral home is accepted with severity 5 or 6 and refused with 2 or 4, at a fire or
// not. The activity and place checks run at the second digit, when both are known, and lead back
// to the first: 19 to 18 and 21 to 20. The same digits pass when there is no fire.
TEST(FireServiceChecks, MorgueAndFireResponse) {
  const std::vector<CheckCase> cases = {
      {"morgue, severity 5", 13,
       [](FireServiceCasualty& c) {
         c.takenTo = 5;
         c.severity = 5;
       },
       true, nullptr, 0},
      {"funeral home, severity 6", 13,
       [](FireServiceCasualty& c) {
         c.takenTo = 4;
         c.severity = 6;
       },
       true, nullptr, 0},
      {"morgue, severity 2", 13,
       [](FireServiceCasualty& c) {
         c.takenTo = 5;
         c.severity = 2;
       },
       true, "Fire Fighter Taken to Morgue or", 13},
      {"funeral home, severity 4, no fire", 13,
       [](FireServiceCasualty& c) {
         c.takenTo = 4;
         c.severity = 4;
       },
       false, "Fire Fighter Taken to Morgue or", 13},
      {"hospital, severity 2", 13,
       [](FireServiceCasualty& c) {
         c.takenTo = 3;
         c.severity = 2;
       },
       true, nullptr, 0},
      {"inspection at a fire", 19,
       [](FireServiceCasualty& c) {
         c.activity1 = 8;
         c.activity2 = 2;
       },
       true, "Activity at Time of Injury", 18},
      {"cause investigation at a fire", 19,
       [](FireServiceCasualty& c) {
         c.activity1 = 8;
         c.activity2 = 1;
       },
       true, nullptr, 0},
      {"inspection, no fire", 19,
       [](FireServiceCasualty& c) {
         c.activity1 = 8;
         c.activity2 = 2;
       },
       false, nullptr, 0},
      {"training at a fire", 19,
       [](FireServiceCasualty& c) {
         c.activity1 = 9;
         c.activity2 = 3;
       },
       true, "Activity at Time of Injury", 18},
      {"returning from fire", 19,
       [](FireServiceCasualty& c) {
         c.activity1 = 9;
         c.activity2 = 1;
       },
       true, nullptr, 0},
      {"other activity n.c.", 19,
       [](FireServiceCasualty& c) {
         c.activity1 = 9;
         c.activity2 = 9;
       },
       true, nullptr, 0},
      {"hose at a fire", 19,
       [](FireServiceCasualty& c) {
         c.activity1 = 2;
         c.activity2 = 2;
       },
       true, nullptr, 0},
      {"non-fire incident at a fire", 21,
       [](FireServiceCasualty& c) {
         c.where1 = 8;
         c.where2 = 1;
       },
       true, "Where Injury Occurred not", 20},
      {"station duties at a fire", 21,
       [](FireServiceCasualty& c) {
         c.where1 = 7;
         c.where2 = 2;
       },
       true, "Where Injury Occurred not", 20},
      {"station, responding", 21,
       [](FireServiceCasualty& c) {
         c.where1 = 7;
         c.where2 = 1;
       },
       true, nullptr, 0},
      {"non-fire incident, no fire", 21,
       [](FireServiceCasualty& c) {
         c.where1 = 8;
         c.where2 = 1;
       },
       false, nullptr, 0},
      {"in structure", 21,
       [](FireServiceCasualty& c) {
         c.where1 = 1;
         c.where2 = 1;
       },
       true, nullptr, 0},
  };
  for (const CheckCase& tc : cases) {
    // A new record for each case keeps digits set by an earlier one from reaching this check. The
    // severity starts at 1 and the case may replace it.
    FireServiceCasualty c;
    c.severity = 1;
    tc.set(c);
    const fsvcsect::FieldCheck* failed = fsvcsect::FailedCheck(tc.field, c, tc.fire);
    if (tc.line1 == nullptr) {
      EXPECT_EQ(failed, nullptr) << tc.name;
      continue;
    }
    ASSERT_NE(failed, nullptr) << tc.name;
    EXPECT_EQ(failed->line1, tc.line1) << tc.name;
    EXPECT_EQ(failed->backTo, tc.backTo) << tc.name;
  }
}

TEST(FireServiceChecks, FireRelatedWhenTheSituationFoundIsAFire) {
  EXPECT_TRUE(fsvcsect::FireRelated(1));
  // Every digit other than 1 is tried, including 0, the value of a field not yet entered.
  for (int d : {0, 2, 3, 4, 5, 6, 7, 8, 9}) EXPECT_FALSE(fsvcsect::FireRelated(d)) << d;
}

}  // namespace
