// The field table of the entry screen KVS04005: the one map from its fields to
// the members of the record, and the numbers of its fields, by name, for the
// table, the rules and the flow.
#pragma once

#include <span>

#include "kernel/form.h"
#include "records/civilian_casualty.h"

namespace civsect {

// The fields of KVS04005 in the order they are entered.
enum Field : int {
  kLastName = 1,
  kFirstName,
  kMiddleInitial,
  kBirthMonth,
  kBirthDay,
  kBirthYear,
  kAge,
  kInjuryTime,
  kAddress,
  kPhoneArea,
  kPhoneExchange,
  kPhoneNumber,
  kSex,
  kCasualtyType,
  kSeverity,
  kAffiliation,
  kFamiliarity,
  kLocationAtIgnition,
  kConditionBefore,
  kConditionPreventing,
  kActivity,
  kCauseOfInjury,
  kNatureOfInjury,
  kPartOfBody,
  kDisposition,
  kSeeAdditional,
  kConfirm,
};

// The field table.
std::span<const kernel::FormField<records::CivilianCasualty>> Fields();

}  // namespace civsect
