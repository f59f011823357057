// The rules of the civilian casualty screen that need no screen: the age
// from the date of birth and the cross-field checks of the coded fields.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "records/civilian_casualty.h"
#include "records/code_field.h"

namespace civsect {

struct Date {
  int month = 0;
  int day = 0;
  int year = 0;  // two digits
};

// The age in years of someone born on birth at the incident date, both with
// two-digit years: the difference of the years, one less when the birthday
// of the incident year is still to come, 0 recorded as 1. A difference that
// comes out negative (born 95, incident 05) can only mean a birth in the
// century before: 100 years are added. No value when the age cannot be
// computed or held in two digits (the incident date was never entered): the
// age is then typed.
std::optional<int> AgeFromBirthDate(Date birth, Date incident);

// One cross-field check of a coded field: it fails for the casualty as
// entered so far (the field holding the digit just typed) and the incident's
// ignition factor (first digit x 10 + second).
using CrossCheck = records::CodeRule<const records::CivilianCasualty&, int>;

// Every cross-field check, in the order they run.
std::span<const CrossCheck> CrossChecks();

// The first check of field that fails, or none.
const CrossCheck* FailedCheck(int field, const records::CivilianCasualty& c, int ignitionFactor);

}  // namespace civsect
