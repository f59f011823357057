// The rules of the fire-service casualty screen that need no screen: the
// paging of the symptom and cause-of-injury tables, the not-worn rule of the
// protective-equipment grid, the morgue check and the fire-response checks.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "programs/fsvcsect/fields.h"
#include "records/code_field.h"
#include "records/code_keys.h"
#include "records/fire_service_casualty.h"

namespace fsvcsect {

// --- primary apparent symptom (kSymptom) -------------------------------------
// The pages of ten codes from records::code_keys::kSymptomFirstPage on,
// shown two at a time: pages 0 and 1, 2 and 3, 4 and 5, 6 and 7.
inline constexpr int kSymptomPages = records::code_keys::kSymptomPages;

struct SymptomPair {
  int left = 0;
  int right = 1;
  bool operator==(const SymptomPair&) const = default;
};

std::string SymptomPageKey(int page);
// F3: the first pair.
inline constexpr SymptomPair kFirstSymptomPair{0, 1};
// F5: the pair after the one whose right page is shown; after the last pair
// the first again.
SymptomPair NextSymptomPair(int rightShown);
// F6: the pair before; on the first pair the first again.
SymptomPair PriorSymptomPair(int rightShown);

// --- cause of injury, second part (kCause2) -----------------------------------
// The pages of a cause are the table reached through its first digit d
// (records::code_keys::kFireFighterCause cut to five characters, then d x 10, or X0 for 0) and the
// tables whose keys follow it, one more in the last character each: ten pages at most, all of the
// same cause.
std::string CauseFirstPage(int firstDigit);
// The key after and before page; none past the cause's own pages (the first
// page is then shown again).
std::optional<std::string> NextCausePage(std::string_view page);
std::optional<std::string> PriorCausePage(std::string_view page);

// --- not-worn rule ---------------------------------------------------------------
// When the worn field of an item is accepted with its not-worn value, the
// item's other fields are filled in with the given values and passed over.
struct Fill {
  int field;
  int value;
};

struct NotWornRule {
  int wornField;
  int value;
  std::array<Fill, 3> fills;
  int nfills;
  // The field that follows the item.
  int Next() const { return fills[static_cast<std::size_t>(nfills - 1)].field + 1; }
};

std::span<const NotWornRule> NotWornRules();
// The rule of a worn field accepted with value, or none.
const NotWornRule* NotWorn(int field, int value);

// Sets the casualty's value of a screen field (a field of the table,
// Fields()).
void SetFieldValue(records::FireServiceCasualty& c, int field, int value);

// --- checks before validation ------------------------------------------------------
// A check of a coded field, run with the digit just typed in its place
// before the digit is validated: it fails given the casualty and whether the
// injury is related to a fire. On failure its two lines are shown in the
// message box and entry goes on at field backTo.
using FieldCheck = records::CodeRule<const records::FireServiceCasualty&, bool>;

std::span<const FieldCheck> FieldChecks();
const FieldCheck* FailedCheck(int field, const records::FireServiceCasualty& c, bool fireRelated);

// Whether the injuries of a report are related to a fire: the situation
// found of its incident is a fire (first digit 1). The activity and
// where-injury-occurred checks hold only then; at any other incident (a
// rescue, a false alarm) or away from one (training, station duties) those
// codes are what the form expects.
bool FireRelated(int situationFound1);

}  // namespace fsvcsect
