// The field table of the entry screen KVS04015: the one map from its fields
// to the members of the fire-service casualty record, and the numbers of its
// fields, by name, for the table and the rules.
#pragma once

#include <span>

#include "kernel/form.h"
#include "records/fire_service_casualty.h"

namespace fsvcsect {

// The fields of KVS04015 in the order they are entered.
enum Field : int {
  kInjuryMonth = 1,
  kInjuryDay,
  kInjuryYear,
  kInjuryTime,
  kName,
  kType,
  kAge,
  kSex,
  kSeverity,
  kSymptom,
  kBodyPart1,
  kBodyPart2,
  kTakenTo,
  kAssignment,
  kResponses,
  kPhysicalCondition,
  kStatusBeforeAlarm,
  kActivity1,
  kActivity2,
  kWhere1,
  kWhere2,
  kCause1,
  kCause2,
  kMedicalCare,
  kCoatWorn,
  kCoatStatus,
  kCoatProblem,
  kTrousersWorn,
  kTrousersStatus,
  kTrousersProblem,
  kBootsWorn,
  kBootsStatus,
  kBootsProblem,
  kHelmetWorn,
  kHelmetStatus,
  kHelmetProblem,
  kFaceWorn,
  kFaceProblem,
  kBreathingWorn,
  kBreathingStatus,
  kBreathingProblem1,
  kBreathingProblem2,
  kGlovesWorn,
  kGlovesProblem,
  kSpecialWorn,
  kSpecialStatus,
  kSpecialProblem,
  kConfirm,
};

// The field table, field n at index n - 1.
std::span<const kernel::FormField<records::FireServiceCasualty>> Fields();

}  // namespace fsvcsect
