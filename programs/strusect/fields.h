// The field table of the entry screen KVS04004: the one map from its fields to
// the members of the record, and the numbers of its fields, by name, for the
// table, the rules and the flow.
#pragma once

#include <span>

#include "kernel/form.h"
#include "records/incident.h"

namespace strusect {

// The fields of KVS04004 in the order they are entered.
enum Field : int {
  kStories = 1,
  kConstructionType,
  kFlameDamage,
  kSmokeDamage,
  kDetectorPerformance,
  kSprinklerPerformance,
  kSmokeMaterialType1,
  kSmokeMaterialType2,
  kSmokeTravel,
  kSmokeMaterialForm1,
  kSmokeMaterialForm2,
  kConfirm,
};

// The field table.
std::span<const kernel::FormField<records::IncidentRecord>> Fields();

}  // namespace strusect
