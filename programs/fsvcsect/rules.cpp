/*
 * Decides, without drawing anything, which code-table page comes next, which equipment fields a
 * not-worn answer fills, and which digits contradict the rest of the record. Constant tables hold
 * the equipment rules and the checks. The entry screen asks for a failed check before a digit is
 * accepted and for a not-worn rule after it; SetFieldValue alone changes the record.
 */
#include "programs/fsvcsect/rules.h"

#include "records/code_field.h"
#include "records/code_keys.h"

namespace fsvcsect {

namespace keys = records::code_keys;

std::string SymptomPageKey(int page) { return keys::PageKey(keys::kSymptomFirstPage, page); }

SymptomPair NextSymptomPair(int rightShown) {
  // With eight pages, right page 5 gives 7 and so the pair 6 and 7; right page 7 gives 9 and wraps
  // to the first pair.
  if (rightShown + 2 >= kSymptomPages) return kFirstSymptomPair;
  return {rightShown + 1, rightShown + 2};
}

SymptomPair PriorSymptomPair(int rightShown) {
  // Right page 5 steps back to 2 and 3; right page 1 would give -2, so the first pair stays.
  if (rightShown - 3 < 0) return kFirstSymptomPair;
  return {rightShown - 3, rightShown - 2};
}

namespace {

constexpr records::CodeField kCauseCode{keys::kFireFighterCause, 2};

// The page whose last key character is last + step, within 0 to 9.
std::optional<std::string> StepPage(std::string_view page, int step) {
  // Only the last digit moves, so paging cannot carry into another cause: a key ending in 30 runs
  // up to 39, and a further step yields nullopt.
  if (page.size() != 7 || page.back() < '0' || page.back() > '9') return std::nullopt;
  const int last = page.back() - '0' + step;
  if (last < 0 || last > 9) return std::nullopt;
  std::string key(page);
  key.back() = static_cast<char>('0' + last);
  return key;
}

}  // namespace

std::string CauseFirstPage(int firstDigit) {
  return records::DigitKey(kCauseCode, 2, firstDigit, 0);
}

std::optional<std::string> NextCausePage(std::string_view page) { return StepPage(page, 1); }
std::optional<std::string> PriorCausePage(std::string_view page) { return StepPage(page, -1); }

namespace {

// The last fill in use must be the item's last field, because Next() adds one to it: the coat's
// ends at kCoatProblem, so entry resumes at kTrousersWorn.
constexpr std::array<NotWornRule, 7> kNotWorn = {{
    {kCoatWorn, 9, {{{kCoatStatus, 8}, {kCoatProblem, 8}, {}}}, 2},
    {kTrousersWorn, 9, {{{kTrousersStatus, 8}, {kTrousersProblem, 8}, {}}}, 2},
    {kHelmetWorn, 8, {{{kHelmetStatus, 8}, {kHelmetProblem, 8}, {}}}, 2},
    {kFaceWorn, 8, {{{kFaceProblem, 8}, {}, {}}}, 1},
    {kBreathingWorn,
     8,
     {{{kBreathingStatus, 8}, {kBreathingProblem1, 9}, {kBreathingProblem2, 8}}},
     3},
    {kGlovesWorn, 8, {{{kGlovesProblem, 8}, {}, {}}}, 1},
    {kSpecialWorn, 8, {{{kSpecialStatus, 8}, {kSpecialProblem, 8}, {}}}, 2},
}};

using records::FireServiceCasualty;

}  // namespace

std::span<const NotWornRule> NotWornRules() { return kNotWorn; }

const NotWornRule* NotWorn(int field, int value) {
  for (const NotWornRule& rule : kNotWorn) {
    if (rule.wornField == field && rule.value == value) return &rule;
  }
  return nullptr;
}

void SetFieldValue(FireServiceCasualty& c, int field, int value) {
  for (const kernel::FormField<FireServiceCasualty>& f : Fields()) {
    if (f.no == field) kernel::Form<FireServiceCasualty>::SetValueIn(c, f, value);
  }
}

namespace {

// Two-digit codes are checked at their second field, once both digits are known, but send entry
// back to the first.
constexpr std::array<FieldCheck, 3> kChecks = {{
    {kTakenTo, "Fire Fighter Taken to Morgue or", "Funeral Home and Severity not Death",
     [](const FireServiceCasualty& c, bool) {
       return (c.takenTo == 4 || c.takenTo == 5) && c.severity != 5 && c.severity != 6;
     },
     kTakenTo},
    {kActivity2, "Activity at Time of Injury", "not response related to Fire",
     [](const FireServiceCasualty& c, bool fire) {
       // At a fire, 8 then 2 is refused and 8 then 1 passes; 9 also passes with 9.
       return fire && ((c.activity1 == 8 && c.activity2 != 1) ||
                       (c.activity1 == 9 && c.activity2 != 1 && c.activity2 != 9));
     },
     kActivity1},
    {kWhere2, "Where Injury Occurred not", "response related to Fire",
     [](const FireServiceCasualty& c, bool fire) {
       return fire && (c.where1 == 8 || (c.where1 == 7 && c.where2 != 1));
     },
     kWhere1},
}};

}  // namespace

std::span<const FieldCheck> FieldChecks() { return kChecks; }

const FieldCheck* FailedCheck(int field, const FireServiceCasualty& c, bool fireRelated) {
  return records::FirstFailingRule(FieldChecks(), field, c, fireRelated);
}

bool FireRelated(int situationFound1) { return situationFound1 == 1; }

}  // namespace fsvcsect
