#include "programs/fsvcsect/rules.h"

#include "records/code_field.h"
#include "records/code_keys.h"

namespace fsvcsect {

namespace keys = records::code_keys;

std::string SymptomPageKey(int page) { return keys::PageKey(keys::kSymptomFirstPage, page); }

SymptomPair NextSymptomPair(int rightShown) {
  if (rightShown + 2 >= kSymptomPages) return kFirstSymptomPair;
  return {rightShown + 1, rightShown + 2};
}

SymptomPair PriorSymptomPair(int rightShown) {
  if (rightShown - 3 < 0) return kFirstSymptomPair;
  return {rightShown - 3, rightShown - 2};
}

namespace {

constexpr records::CodeField kCause{keys::kFireFighterCause, 2};

// The page whose last key character is last + step, within 0 to 9.
std::optional<std::string> StepPage(std::string_view page, int step) {
  if (page.size() != 7 || page.back() < '0' || page.back() > '9') return std::nullopt;
  const int last = page.back() - '0' + step;
  if (last < 0 || last > 9) return std::nullopt;
  std::string key(page);
  key.back() = static_cast<char>('0' + last);
  return key;
}

}  // namespace

std::string CauseFirstPage(int firstDigit) { return records::DigitKey(kCause, 2, firstDigit, 0); }

std::optional<std::string> NextCausePage(std::string_view page) { return StepPage(page, 1); }
std::optional<std::string> PriorCausePage(std::string_view page) { return StepPage(page, -1); }

namespace {

constexpr std::array<NotWornRule, 7> kNotWorn = {{
    {25, 9, {{{26, 8}, {27, 8}, {}}}, 2},       // coat
    {28, 9, {{{29, 8}, {30, 8}, {}}}, 2},       // trousers
    {34, 8, {{{35, 8}, {36, 8}, {}}}, 2},       // helmet
    {37, 8, {{{38, 8}, {}, {}}}, 1},            // face protection
    {39, 8, {{{40, 8}, {41, 9}, {42, 8}}}, 3},  // breathing apparatus
    {43, 8, {{{44, 8}, {}, {}}}, 1},            // gloves
    {45, 8, {{{46, 8}, {47, 8}, {}}}, 2},       // special equipment
}};

using records::FireServiceCasualty;

// Every numeric field of the screen by its number; 5 (the name) and 8 (the
// sex) are texts.
int FireServiceCasualty::*Member(int field) {
  using C = FireServiceCasualty;
  static constexpr std::array<int C::*, 48> members = {
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      &C::injuryTime,
      nullptr,
      &C::type,
      &C::age,
      nullptr,
      &C::severity,
      &C::symptom,
      &C::bodyPart1,
      &C::bodyPart2,
      &C::takenTo,
      &C::assignment,
      &C::responses,
      &C::physicalCondition,
      &C::statusBeforeAlarm,
      &C::activity1,
      &C::activity2,
      &C::where1,
      &C::where2,
      &C::cause1,
      &C::cause2,
      &C::medicalCare,
      &C::coatWorn,
      &C::coatStatus,
      &C::coatProblem,
      &C::trousersWorn,
      &C::trousersStatus,
      &C::trousersProblem,
      &C::bootsWorn,
      &C::bootsStatus,
      &C::bootsProblem,
      &C::helmetWorn,
      &C::helmetStatus,
      &C::helmetProblem,
      &C::faceWorn,
      &C::faceProblem,
      &C::breathingWorn,
      &C::breathingStatus,
      &C::breathingProblem1,
      &C::breathingProblem2,
      &C::glovesWorn,
      &C::glovesProblem,
      &C::specialWorn,
      &C::specialStatus,
      &C::specialProblem,
  };
  if (field < 1 || field > 47) return nullptr;
  return members[static_cast<std::size_t>(field)];
}

}  // namespace

std::span<const NotWornRule> NotWornRules() { return kNotWorn; }

const NotWornRule* NotWorn(int field, int value) {
  for (const NotWornRule& rule : kNotWorn) {
    if (rule.wornField == field && rule.value == value) return &rule;
  }
  return nullptr;
}

int FieldValue(const FireServiceCasualty& c, int field) {
  int FireServiceCasualty::*m = Member(field);
  return m == nullptr ? 0 : c.*m;
}

void SetFieldValue(FireServiceCasualty& c, int field, int value) {
  if (int FireServiceCasualty::*m = Member(field)) c.*m = value;
}

namespace {

constexpr std::array<FieldCheck, 3> kChecks = {{
    {13, "Fire Fighter Taken to Morgue or", "Funeral Home and Severity not Death",
     [](const FireServiceCasualty& c, bool) {
       return (c.takenTo == 4 || c.takenTo == 5) && c.severity != 5 && c.severity != 6;
     },
     13},
    {19, "Activity at Time of Injury", "not response related to Fire",
     [](const FireServiceCasualty& c, bool fire) {
       return fire && ((c.activity1 == 8 && c.activity2 != 1) ||
                       (c.activity1 == 9 && c.activity2 != 1 && c.activity2 != 9));
     },
     18},
    {21, "Where Injury Occurred not", "response related to Fire",
     [](const FireServiceCasualty& c, bool fire) {
       return fire && (c.where1 == 8 || (c.where1 == 7 && c.where2 != 1));
     },
     20},
}};

}  // namespace

std::span<const FieldCheck> FieldChecks() { return kChecks; }

const FieldCheck* FailedCheck(int field, const FireServiceCasualty& c, bool fireRelated) {
  return records::FirstFailingRule(FieldChecks(), field, c, fireRelated);
}

bool FireRelated(int situationFound1) { return situationFound1 == 1; }

}  // namespace fsvcsect
