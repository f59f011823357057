// The field table of the basic incident screen KVS04001: the one map from its fields to
// the members of the record, and the numbers of its fields, by name, for the
// table, the rules and the flow.
#pragma once

#include <span>

#include "kernel/form.h"
#include "records/incident.h"

namespace rpthub {

// KVS04001 is screen 3 of the program's table (Screens()).
inline constexpr int kBasicScreen = 3;

// The fields of KVS04001 in the order they are entered.
enum BasicField : int {
  kIncidentMonth = 1,
  kIncidentDay,
  kIncidentYear,
  kDayOfWeek,
  kAlarmTime,
  kArrivalTime,
  kInServiceTime,
  kSituationFound1,
  kSituationFound2,
  kActionTaken,
  kMutualAid,
  kPropertyUse1,
  kPropertyUse2,
  kPropertyUse3,
  kIgnitionFactor1,
  kIgnitionFactor2,
  kAddress,
  kZipCode,
  kCensusTract,
  kOccupantName,
  kOccupantArea,
  kOccupantExchange,
  kOccupantNumber,
  kRoom,
  kOwnerName,
  kOwnerAddress,
  kOwnerArea,
  kOwnerExchange,
  kOwnerNumber,
  kAlarmMethod,
  kDistrict,
  kShift,
  kAlarmCount,
  kPersonnel,
  kEngines,
  kAerials,
  kOtherVehicles,
  kOfficerInCharge,
  kOfficerMonth,
  kOfficerDay,
  kOfficerYear,
  kReportMadeBy,
  kReportMonth,
  kReportDay,
  kReportYear,
  kBasicConfirm,
};

// The field table of KVS04001.
std::span<const kernel::FormField<records::IncidentRecord>> BasicFields();

}  // namespace rpthub
