/*
 * Builds the constant table that ties each field of KVS04005 to its screen position, its accepted
 * values and its member of the record. Three local helpers derive the neighbouring field numbers
 * from a field's own number, so the table depends on the numbering in fields.h being consecutive.
 * Fields() hands the finished table out as a read-only view.
 */
#include "programs/civsect/fields.h"

#include <array>

#include "records/code_keys.h"

namespace civsect {

namespace {

namespace keys = records::code_keys;

using kernel::Shown;
using R = records::CivilianCasualty;

// The last argument is the number of the field before this one. Field 1 has none, so it passes 1
// instead of 0.
constexpr kernel::FormField<R> Text(int no, int row, int col, int width, std::string R::*m) {
  return kernel::TextField<R>(no, row, col, width, m, no > 1 ? no - 1 : 1);
}

// Unlike Text, this has no special case for field 1: a number field must have a field before it.
// The first one in the table is kBirthMonth, 4, which passes 3.
constexpr kernel::FormField<R> Number(int no, int row, int col, int width, long min, long max,
                                      Shown shown, int R::*m) {
  return kernel::NumberField<R>(no, row, col, width, min, max, shown, m, no - 1);
}

// A one-digit code (always in the left panel); F4, where it skips the code,
// leads to the next field.
constexpr kernel::FormField<R> Code(int no, int row, int col, std::string_view key, int R::*m) {
  // Both neighbours must exist: the codes run from kFamiliarity, 17, to kDisposition, 25, so the
  // numbers passed stay within 16 to 26.
  return kernel::CodeDigitField<R>(no, row, col, key, 1, 1, m, no - 1, no + 1);
}

// The fields of KVS04005 in the order they are entered.
constexpr std::array<kernel::FormField<R>, kConfirm> kFields = {{
    Text(kLastName, 3, 28, 10, &R::lastName),
    Text(kFirstName, 3, 52, 9, &R::firstName),
    Text(kMiddleInitial, 3, 68, 1, &R::middleInitial),
    Number(kBirthMonth, 4, 15, 2, 0, 12, Shown::kZeroPadded, &R::birthMonth),
    Number(kBirthDay, 4, 18, 2, 0, 31, Shown::kZeroPadded, &R::birthDay),
    Number(kBirthYear, 4, 21, 2, 0, 99, Shown::kZeroPadded, &R::birthYear),
    Number(kAge, 4, 29, 2, 1, 99, Shown::kNumber, &R::age),
    Number(kInjuryTime, 4, 48, 4, 1, 2400, Shown::kNumber, &R::injuryTime),
    Text(kAddress, 5, 9, 25, &R::address),
    Number(kPhoneArea, 5, 51, 3, 0, 999, Shown::kZeroPadded, &R::phoneArea),
    Number(kPhoneExchange, 5, 55, 3, 0, 999, Shown::kZeroPadded, &R::phoneExchange),
    Number(kPhoneNumber, 5, 59, 4, 0, 9999, Shown::kZeroPadded, &R::phoneNumber),
    kernel::WithLetters(Text(kSex, 6, 6, 1, &R::sex), "MF", "M MALE  F FEMALE"),
    Number(kCasualtyType, 6, 18, 1, 1, 3, Shown::kNumber, &R::casualtyType),
    Number(kSeverity, 6, 39, 1, 1, 2, Shown::kNumber, &R::severity),
    Number(kAffiliation, 6, 65, 1, 2, 3, Shown::kNumber, &R::affiliation),
    Code(kFamiliarity, 10, 25, keys::kFamiliarity, &R::familiarity),
    Code(kLocationAtIgnition, 10, 44, keys::kLocationAtIgnition, &R::locationAtIgnition),
    Code(kConditionBefore, 10, 63, keys::kConditionBeforeInjury, &R::conditionBefore),
    Code(kConditionPreventing, 11, 24, keys::kConditionPreventingEscape, &R::conditionPreventing),
    Code(kActivity, 11, 44, keys::kCivilianActivity, &R::activity),
    Code(kCauseOfInjury, 11, 60, keys::kCivilianCause, &R::causeOfInjury),
    Code(kNatureOfInjury, 11, 77, keys::kNatureOfInjury, &R::natureOfInjury),
    Code(kPartOfBody, 12, 22, keys::kPartOfBodyInjured, &R::partOfBody),
    Code(kDisposition, 12, 37, keys::kDisposition, &R::disposition),
    kernel::WithLetters(Text(kSeeAdditional, 12, 68, 1, &R::seeAdditional), "YN", "Y YES  N NO"),
    kernel::ConfirmField<R>(kConfirm, 24, 50),
}};
}  // namespace

// The view stays valid for the whole run because the array is static. Field n stands at index n -
// 1, so a new field needs its enum name and its row at the same place.
std::span<const kernel::FormField<R>> Fields() { return kFields; }

}  // namespace civsect
