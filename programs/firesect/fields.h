// The field table of the entry screen KVS04002: the one map from its fields to
// the members of the record, and the numbers of its fields, by name, for the
// table, the rules and the flow.
#pragma once

#include <span>

#include "kernel/form.h"
#include "records/incident.h"

namespace firesect {

// The fields of KVS04002 in the order they are entered.
enum Field : int {
  kInjuriesFireService = 1,
  kInjuriesOther,
  kFatalitiesFireService,
  kFatalitiesOther,
  kComplex1,
  kComplex2,
  kMobileProperty1,
  kMobileProperty2,
  kAreaOfOrigin1,
  kAreaOfOrigin2,
  kEquipment1,
  kEquipment2,
  kFormOfHeat1,
  kFormOfHeat2,
  kMaterialType1,
  kMaterialType2,
  kMaterialForm1,
  kMaterialForm2,
  kExtinguishment,
  kLevelOfOrigin,
  kLoss,
  kMobileYear,
  kMobileMake,
  kMobileModel,
  kMobileSerial,
  kMobileLicence,
  kEquipmentYear,
  kEquipmentMake,
  kEquipmentModel,
  kEquipmentSerial,
  kConfirm,
};

// The estimated loss is typed as whole dollars in 9 digits; the record
// keeps it as 9 characters (records::EstimatedLoss, SetEstimatedLoss).
inline constexpr int kLossWidth = 9;
inline constexpr double kLossMax = 1'000'000'000.0;

// The field table.
std::span<const kernel::FormField<records::IncidentRecord>> Fields();

}  // namespace firesect
