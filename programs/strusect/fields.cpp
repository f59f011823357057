/*
 * Ties each position of the entry screen to one member of the incident record, in a table built at
 * compile time. Digit describes a code position: the key of its code, which digit of the code it
 * holds, and the fields that Backspace and F4 lead to. StructureSection hands the table to its
 * form together with the record in hand, and looks its fields up by number.
 */
#include "programs/strusect/fields.h"

#include <array>

#include "records/code_keys.h"

namespace strusect {

namespace {

namespace keys = records::code_keys;

using R = records::IncidentRecord;
using kernel::FormField;

// The fields of KVS04004 in entry order. back: where Backspace at the first
// position leads; skipTo: where F4 leads when changing (past the second
// digit of a two-digit code).
constexpr FormField<R> Digit(int no, int row, int col, std::string_view key, int digits, int digit,
                             int R::*member, int back, int skipTo) {
  return kernel::CodeDigitField(no, row, col, key, digits, digit, member, back, skipTo);
}

// The rows keep the order of the Field enum, so a new field changes both, and the back and skipTo
// links of its neighbours too. F4 on kSmokeMaterialType1 (7) leads to kSmokeTravel (9), past the
// second digit (8); Backspace on kStories stays there.
constexpr FormField<R> kFields[] = {
    Digit(kStories, 3, 19, keys::kNumberOfStories, 1, 1, &R::stories, kStories, kConstructionType),
    Digit(kConstructionType, 3, 47, keys::kConstructionType, 1, 1, &R::constructionType, kStories,
          kFlameDamage),
    Digit(kFlameDamage, 3, 80, keys::kFlameDamage, 1, 1, &R::flameDamage, kConstructionType,
          kSmokeDamage),
    Digit(kSmokeDamage, 4, 24, keys::kSmokeDamage, 1, 1, &R::smokeDamage, kFlameDamage,
          kDetectorPerformance),
    Digit(kDetectorPerformance, 4, 50, keys::kDetectorPerformance, 1, 1, &R::detectorPerformance,
          kSmokeDamage, kSprinklerPerformance),
    Digit(kSprinklerPerformance, 4, 79, keys::kSprinklerPerformance, 1, 1, &R::sprinklerPerformance,
          kDetectorPerformance, kSmokeMaterialType1),
    Digit(kSmokeMaterialType1, 8, 40, keys::kSmokeMaterialType, 2, 1, &R::smokeMaterialType1,
          kSprinklerPerformance, kSmokeTravel),
    Digit(kSmokeMaterialType2, 8, 42, keys::kSmokeMaterialType, 2, 2, &R::smokeMaterialType2,
          kSmokeMaterialType1, 0),
    Digit(kSmokeTravel, 8, 71, keys::kSmokeTravel, 1, 1, &R::smokeTravel, kSmokeMaterialType1,
          kSmokeMaterialForm1),
    Digit(kSmokeMaterialForm1, 9, 40, keys::kFormOfMaterial, 2, 1, &R::smokeMaterialForm1,
          kSmokeTravel, kConfirm),
    Digit(kSmokeMaterialForm2, 9, 42, keys::kFormOfMaterial, 2, 2, &R::smokeMaterialForm2,
          kSmokeMaterialForm1, 0),
    kernel::ConfirmField<R>(kConfirm, 24, 50),
};

}  // namespace

// The span points into a constant table that lives as long as the program, so a caller may keep
// it.
std::span<const kernel::FormField<R>> Fields() { return kFields; }

}  // namespace strusect
