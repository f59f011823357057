/*
 * Works out a casualty's age from two dates and holds the table of cross-field checks, both
 * without touching a screen. FailedCheck searches that table for the field just entered, passing
 * along the casualty and the ignition factor of the incident.
 */
#include "programs/civsect/rules.h"

#include <array>

#include "programs/civsect/fields.h"

namespace civsect {

std::optional<int> AgeFromBirthDate(Date birth, Date incident) {
  // Only the incident date is tested here. A birth month of 0, which the entry field accepts,
  // counts as a birthday already past.
  if (incident.month < 1 || incident.month > 12 || incident.day < 1) return std::nullopt;
  int age = incident.year - birth.year;
  if (birth.month > incident.month || (birth.month == incident.month && birth.day > incident.day)) {
    --age;
  }
  // This must follow the birthday step: born 6/15/80, incident 3/10/04 gives -76, then -77, then
  // 23.
  if (age < 0) age += 100;
  if (age == 0) age = 1;
  // Two-digit years always pass by now; a four-digit year on one side only, such as 1999 - 50 =
  // 1949, ends here.
  if (age < 1 || age > 99) return std::nullopt;
  return age;
}

namespace {

using records::CivilianCasualty;

// Each check hangs on the later entered of the fields it compares, so the other value is already
// there.
constexpr std::array<CrossCheck, 7> kChecks = {{
    {kConditionBefore, "Ignition Factor is Falling Asleep and",
     "Condition Before Injury is not Asleep",
     [](const CivilianCasualty& c, int ignition) {
       return ignition == 33 && c.conditionBefore != 1;
     }},
    {kConditionPreventing, "Condition Preventing Escape is Clothing Burning and",
     "Location indicates Casualty Not Involved With Ignition",
     [](const CivilianCasualty& c, int) {
       return c.conditionPreventing == 5 && c.locationAtIgnition != 1;
     }},
    {kActivity, "Activity is sleeping and Condition", "Before Injury is not Asleep",
     [](const CivilianCasualty& c, int) { return c.activity == 6 && c.conditionBefore != 1; }},
    {kActivity, "Affiliation is Civilian and Activity", "is Response, Clean-up, Salvage, Mop-up",
     [](const CivilianCasualty& c, int) {
       return c.affiliation == 3 && (c.activity == 4 || c.activity == 5);
     }},
    {kNatureOfInjury, "Condition Preventing Escape is Clothing",
     "Burning and Nature of Injury is not Burns",
     [](const CivilianCasualty& c, int) {
       // Either burn code, 1 or 2, satisfies the check.
       return c.conditionPreventing == 5 && c.natureOfInjury != 1 && c.natureOfInjury != 2;
     }},
    {kPartOfBody, "Nature of Injury is Asphyxia and", "Part of Body Injured is not Internal",
     [](const CivilianCasualty& c, int) { return c.natureOfInjury == 3 && c.partOfBody != 7; }},
    {kDisposition, "Disposition is Died and", "Severity is not Death",
     [](const CivilianCasualty& c, int) { return c.disposition == 6 && c.severity != 2; }},
}};

}  // namespace

std::span<const CrossCheck> CrossChecks() { return kChecks; }

const CrossCheck* FailedCheck(int field, const CivilianCasualty& c, int ignitionFactor) {
  return records::FirstFailingRule(CrossChecks(), field, c, ignitionFactor);
}

}  // namespace civsect
