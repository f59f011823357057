// The keys of the code tables of the master file KVR06001.DAT that the
// programs name: one constant per coded field's base table (the first digit
// of a code is validated against it; the keys of the tables of its later
// digits are derived from it, see records/code_field.h), and the first page
// of a table that runs over several pages.
//
// The entry screens, the printed reports, the export and the reports
// application all name a table by these constants, so that a key is written
// once.
#pragma once

#include <string>
#include <string_view>

namespace records::code_keys {

// --- basic incident ------------------------------------------------------------
inline constexpr std::string_view kMethodOfAlarm = "1051100";
inline constexpr std::string_view kSituationFound = "1052100";
inline constexpr std::string_view kActionTaken = "1061100";
// Three digits: the third digit's table is derived from the first two.
inline constexpr std::string_view kFixedPropertyUse = "1091000";
inline constexpr std::string_view kIgnitionFactor = "1123100";

// --- fire section ----------------------------------------------------------------
inline constexpr std::string_view kComplex = "1085100";
inline constexpr std::string_view kMobilePropertyType = "1092100";
inline constexpr std::string_view kAreaOfOrigin = "1101100";
inline constexpr std::string_view kLevelOfOrigin = "1102100";
inline constexpr std::string_view kEquipmentInvolved = "1111100";
inline constexpr std::string_view kFormOfHeat = "1112100";
inline constexpr std::string_view kTypeOfMaterialIgnited = "1121100";
// The form of the material ignited (fire section) and of the material
// generating most smoke (structure section).
inline constexpr std::string_view kFormOfMaterial = "1122100";
inline constexpr std::string_view kMethodOfExtinguishment = "1181100";

// --- structure section -------------------------------------------------------------
inline constexpr std::string_view kNumberOfStories = "1103100";
inline constexpr std::string_view kConstructionType = "1132100";
inline constexpr std::string_view kFlameDamage = "1141100";
inline constexpr std::string_view kSmokeDamage = "1142100";
inline constexpr std::string_view kDetectorPerformance = "1152100";
inline constexpr std::string_view kSprinklerPerformance = "1153100";
inline constexpr std::string_view kSmokeMaterialType = "1171100";
inline constexpr std::string_view kSmokeTravel = "1172100";

// --- civilian casualty ---------------------------------------------------------------
inline constexpr std::string_view kFamiliarity = "2041100";
inline constexpr std::string_view kLocationAtIgnition = "2042100";
inline constexpr std::string_view kConditionBeforeInjury = "2043100";
inline constexpr std::string_view kConditionPreventingEscape = "2051100";
inline constexpr std::string_view kCivilianActivity = "2052100";
inline constexpr std::string_view kCivilianCause = "2053100";
inline constexpr std::string_view kNatureOfInjury = "2061100";
inline constexpr std::string_view kPartOfBodyInjured = "2062100";
inline constexpr std::string_view kDisposition = "2063100";

// --- fire-service casualty -------------------------------------------------------------
inline constexpr std::string_view kCasualtyType = "3020100";
inline constexpr std::string_view kCaseSeverity = "3030100";
// The primary apparent symptom: two-digit codes over the pages 3030200 to
// 3030207 (kSymptomPages pages), the page of a code found by looking.
inline constexpr std::string_view kSymptomFirstPage = "3030200";
inline constexpr int kSymptomPages = 8;
inline constexpr std::string_view kPrimaryPartOfBody = "3040100";
inline constexpr std::string_view kPatientTakenTo = "3040200";
inline constexpr std::string_view kAssignment = "3050100";
inline constexpr std::string_view kResponsesPrior = "3050200";
inline constexpr std::string_view kPhysicalCondition = "3050300";
inline constexpr std::string_view kStatusBeforeAlarm = "3050400";
inline constexpr std::string_view kFireFighterActivity = "3060100";
inline constexpr std::string_view kWhereInjuryOccurred = "3060200";
// The cause of a fire fighter's injury: its first digit in this table, the
// second part in the pages reached through that digit.
inline constexpr std::string_view kFireFighterCause = "3070100";
// The pages of the second part reached through one first digit.
inline constexpr int kFireFighterCausePages = 3;
inline constexpr std::string_view kMedicalCare = "3070200";

// The protective equipment: worn, status, type of problem (face protection
// and gloves have no status).
inline constexpr std::string_view kCoatWorn = "3080100";
inline constexpr std::string_view kCoatStatus = "3080200";
inline constexpr std::string_view kCoatProblem = "3080300";
inline constexpr std::string_view kTrousersWorn = "3090100";
inline constexpr std::string_view kTrousersStatus = "3090200";
inline constexpr std::string_view kTrousersProblem = "3090300";
inline constexpr std::string_view kBootsWorn = "3100100";
inline constexpr std::string_view kBootsStatus = "3100200";
inline constexpr std::string_view kBootsProblem = "3100300";
inline constexpr std::string_view kHelmetWorn = "3110100";
inline constexpr std::string_view kHelmetStatus = "3110200";
inline constexpr std::string_view kHelmetProblem = "3110300";
inline constexpr std::string_view kFaceWorn = "3120100";
inline constexpr std::string_view kFaceProblem = "3120200";
inline constexpr std::string_view kBreathingWorn = "3130100";
inline constexpr std::string_view kBreathingStatus = "3130200";
inline constexpr std::string_view kBreathingProblem = "3130300";
inline constexpr std::string_view kGlovesWorn = "3140100";
inline constexpr std::string_view kGlovesProblem = "3140300";
inline constexpr std::string_view kSpecialWorn = "3150100";
inline constexpr std::string_view kSpecialStatus = "3150200";
inline constexpr std::string_view kSpecialProblem = "3150300";

// The key of page `page` (0 to 9 less the first page's last digit) of a
// table that runs over several pages: each page's key is one more than the
// one before in its last digit.
inline std::string PageKey(std::string_view firstPage, int page) {
  std::string key(firstPage);
  key.back() = static_cast<char>(key.back() + page);
  return key;
}

}  // namespace records::code_keys
