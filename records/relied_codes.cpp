#include "records/relied_codes.h"

#include <array>
#include <string>

#include "records/code_field.h"
#include "records/code_keys.h"
#include "records/code_pages.h"

namespace records {

namespace {

// A code of a coded field: the field's base table and number of digits, and
// the code (its first digits for the group of a longer code) as the table
// holds it, blanks around it left out.
struct Relied {
  std::string_view base;
  int digits;
  std::string_view code;
  std::string_view why;
};

// The table that holds the code: the base table for one digit, otherwise the
// table derived from its first digit.
std::string TableOf(const Relied& r) {
  if (r.code.size() == 1) return std::string(r.base);
  return DigitKey(CodeField{r.base, r.digits}, 2, r.code[0] - '0', 0);
}

constexpr std::string_view kFireSection = "IT LEADS INTO THE FIRE SECTION";
constexpr std::string_view kStructure = "IT LEADS INTO THE STRUCTURE FIRE SECTION";
constexpr std::string_view kPassOver = "IT LEADS PAST FIELDS OF THE FIRE SECTION";
constexpr std::string_view kFireCheck = "AN EDIT CHECK OF THE FIRE SECTION USES IT";
constexpr std::string_view kCivilianCheck = "AN EDIT CHECK OF THE CIVILIAN CASUALTY USES IT";
constexpr std::string_view kFireServiceCheck = "AN EDIT CHECK OF THE FIRE SERVICE CASUALTY USES IT";

constexpr std::array kRelied = {
    // Situation found: a fire (first digit 1) has a fire section, 11 a
    // structure-fire section, 14 and 15 none; 12 and 13 have edit checks.
    Relied{code_keys::kSituationFound, 2, "1", kFireSection},
    Relied{code_keys::kSituationFound, 2, "11", kStructure},
    Relied{code_keys::kSituationFound, 2, "12", kFireCheck},
    Relied{code_keys::kSituationFound, 2, "13", kFireCheck},
    Relied{code_keys::kSituationFound, 2, "14", kPassOver},
    Relied{code_keys::kSituationFound, 2, "15", kPassOver},
    // Action taken 1 against method of extinguishment 1.
    Relied{code_keys::kActionTaken, 1, "1", kFireCheck},
    // Property use 41 (1 or 2 family dwelling) against complex 40, 41, 47.
    Relied{code_keys::kFixedPropertyUse, 3, "41", kFireCheck},
    Relied{code_keys::kComplex, 2, "40", kFireCheck},
    Relied{code_keys::kComplex, 2, "41", kFireCheck},
    Relied{code_keys::kComplex, 2, "47", kFireCheck},
    // Mobile property 00 and 08, equipment 00 and 98: no details to give.
    Relied{code_keys::kMobilePropertyType, 2, "00", kPassOver},
    Relied{code_keys::kMobilePropertyType, 2, "08", kPassOver},
    Relied{code_keys::kEquipmentInvolved, 2, "00", kPassOver},
    Relied{code_keys::kEquipmentInvolved, 2, "98", kPassOver},
    Relied{code_keys::kEquipmentInvolved, 2, "87", kFireCheck},
    // Area of origin first digits 2, 3, 7, 8 and 0 against situation 12.
    Relied{code_keys::kAreaOfOrigin, 2, "2", kFireCheck},
    Relied{code_keys::kAreaOfOrigin, 2, "3", kFireCheck},
    Relied{code_keys::kAreaOfOrigin, 2, "7", kFireCheck},
    Relied{code_keys::kAreaOfOrigin, 2, "8", kFireCheck},
    Relied{code_keys::kAreaOfOrigin, 2, "0", kFireCheck},
    // Ignition factors: intentionally set (11, 12, 21, 22), 33, 34, 35, 80, 84.
    Relied{code_keys::kIgnitionFactor, 2, "11", kFireCheck},
    Relied{code_keys::kIgnitionFactor, 2, "12", kFireCheck},
    Relied{code_keys::kIgnitionFactor, 2, "21", kFireCheck},
    Relied{code_keys::kIgnitionFactor, 2, "22", kFireCheck},
    Relied{code_keys::kIgnitionFactor, 2, "33", kCivilianCheck},
    Relied{code_keys::kIgnitionFactor, 2, "34", kFireCheck},
    Relied{code_keys::kIgnitionFactor, 2, "35", kFireCheck},
    Relied{code_keys::kIgnitionFactor, 2, "80", kFireCheck},
    Relied{code_keys::kIgnitionFactor, 2, "84", kFireCheck},
    // Form of heat of ignition 40 to 43, 47, 70, 73 and first digit 8.
    Relied{code_keys::kFormOfHeat, 2, "40", kFireCheck},
    Relied{code_keys::kFormOfHeat, 2, "41", kFireCheck},
    Relied{code_keys::kFormOfHeat, 2, "42", kFireCheck},
    Relied{code_keys::kFormOfHeat, 2, "43", kFireCheck},
    Relied{code_keys::kFormOfHeat, 2, "47", kFireCheck},
    Relied{code_keys::kFormOfHeat, 2, "70", kFireCheck},
    Relied{code_keys::kFormOfHeat, 2, "73", kFireCheck},
    Relied{code_keys::kFormOfHeat, 2, "8", kFireCheck},
    // Material ignited: type 97 and first digits 1, 2; form 97 and first digit 1.
    Relied{code_keys::kTypeOfMaterialIgnited, 2, "97", kFireCheck},
    Relied{code_keys::kTypeOfMaterialIgnited, 2, "1", kFireCheck},
    Relied{code_keys::kTypeOfMaterialIgnited, 2, "2", kFireCheck},
    Relied{code_keys::kFormOfMaterial, 2, "97", kFireCheck},
    Relied{code_keys::kFormOfMaterial, 2, "1", kFireCheck},
    // Method of extinguishment 1, level of origin 7.
    Relied{code_keys::kMethodOfExtinguishment, 1, "1", kFireCheck},
    Relied{code_keys::kLevelOfOrigin, 1, "7", kFireCheck},
    // Civilian casualty.
    Relied{code_keys::kLocationAtIgnition, 1, "1", kCivilianCheck},
    Relied{code_keys::kConditionBeforeInjury, 1, "1", kCivilianCheck},
    Relied{code_keys::kConditionPreventingEscape, 1, "5", kCivilianCheck},
    Relied{code_keys::kCivilianActivity, 1, "4", kCivilianCheck},
    Relied{code_keys::kCivilianActivity, 1, "5", kCivilianCheck},
    Relied{code_keys::kCivilianActivity, 1, "6", kCivilianCheck},
    Relied{code_keys::kNatureOfInjury, 1, "1", kCivilianCheck},
    Relied{code_keys::kNatureOfInjury, 1, "2", kCivilianCheck},
    Relied{code_keys::kNatureOfInjury, 1, "3", kCivilianCheck},
    Relied{code_keys::kPartOfBodyInjured, 1, "7", kCivilianCheck},
    Relied{code_keys::kDisposition, 1, "6", kCivilianCheck},
    // Fire-service casualty.
    Relied{code_keys::kCaseSeverity, 1, "5", kFireServiceCheck},
    Relied{code_keys::kCaseSeverity, 1, "6", kFireServiceCheck},
    Relied{code_keys::kPatientTakenTo, 1, "4", kFireServiceCheck},
    Relied{code_keys::kPatientTakenTo, 1, "5", kFireServiceCheck},
    Relied{code_keys::kFireFighterActivity, 2, "8", kFireServiceCheck},
    Relied{code_keys::kFireFighterActivity, 2, "9", kFireServiceCheck},
    Relied{code_keys::kFireFighterActivity, 2, "81", kFireServiceCheck},
    Relied{code_keys::kFireFighterActivity, 2, "91", kFireServiceCheck},
    Relied{code_keys::kFireFighterActivity, 2, "99", kFireServiceCheck},
    Relied{code_keys::kWhereInjuryOccurred, 2, "7", kFireServiceCheck},
    Relied{code_keys::kWhereInjuryOccurred, 2, "8", kFireServiceCheck},
    Relied{code_keys::kWhereInjuryOccurred, 2, "71", kFireServiceCheck},
};

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

bool IsPagedTable(std::string_view key) {
  const auto within = [key](const PagedTable& t) {
    for (int page = 0; page < t.pages; ++page) {
      if (key == code_keys::PageKey(t.firstKey, page)) return true;
    }
    return false;
  };
  if (within(SymptomPages())) return true;
  for (int digit = 0; digit <= 9; ++digit) {
    if (within(CausePages(digit))) return true;
  }
  return false;
}

std::string_view ReliedOn(std::string_view key, std::string_view code) {
  if (IsPagedTable(key)) return "IT IS IN A TABLE THAT IS LOOKED UP PAGE BY PAGE";
  const std::string_view c = Trimmed(code);
  for (const Relied& r : kRelied) {
    if (r.code == c && TableOf(r) == key) return r.why;
  }
  return {};
}

}  // namespace records
