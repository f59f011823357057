/*
 * Describes the entry screen as constant data: each entry ties a field number to a screen place, a
 * range or code table, a member of the incident record and the field that Backspace leads to.
 * Small builders fill in what fields of one kind share. The form in FIRESECT walks these entries
 * and reads and writes the record through the member pointers, so the table itself holds no report
 * data.
 */
#include "programs/firesect/fields.h"

#include <array>

#include "records/code_keys.h"

namespace firesect {

namespace {

namespace keys = records::code_keys;

using R = records::IncidentRecord;
using kernel::FormField;
using kernel::Shown;

// The fields of KVS04002 in entry order. back: where Backspace at the first
// position leads (from a first digit, the first digit of the previous code).
constexpr FormField<R> Count(int no, int col, int R::*member) {
  // Field 1 has no field before it, so its way back leads to itself; the other counts go back to
  // the number before their own.
  return kernel::NumberField(no, 3, col, 3, 0, 999, Shown::kNumber, member, no > 1 ? no - 1 : 1);
}
constexpr FormField<R> Digit(int no, int row, int col, std::string_view key, int digits, int digit,
                             int R::*member, int back) {
  // The last argument is the field a skip key would lead to; the codes of this screen give none,
  // hence 0.
  return kernel::CodeDigitField(no, row, col, key, digits, digit, member, back, 0);
}
constexpr FormField<R> Year(int no, int row, int R::*member) {
  // Going back from the equipment year gives 26, the licence number. Where the mobile details are
  // left out, FieldReachedBack turns that into the loss field.
  return kernel::NumberField(no, row, 19, 2, 0, 99, Shown::kNumber, member, no - 1);
}
constexpr FormField<R> Text(int no, int row, int col, int width, std::string R::*member) {
  // The width is also the number of underscores FIRESECT draws when the field is left out.
  return kernel::TextField(no, row, col, width, member, no - 1);
}

// Entries follow the order of the Field enumeration. A second digit goes back to its own first
// digit, but a field after a two-digit code goes back to that code's first digit: from area of
// origin (9) Backspace leads to 7, not 8, so the code is entered again as a whole.
constexpr FormField<R> kFields[] = {
    Count(kInjuriesFireService, 24, &R::injuriesFireService),
    Count(kInjuriesOther, 35, &R::injuriesOther),
    Count(kFatalitiesFireService, 67, &R::fatalitiesFireService),
    Count(kFatalitiesOther, 77, &R::fatalitiesOther),
    Digit(kComplex1, 5, 9, keys::kComplex, 2, 1, &R::complex1, kFatalitiesOther),
    Digit(kComplex2, 5, 11, keys::kComplex, 2, 2, &R::complex2, kComplex1),
    Digit(kMobileProperty1, 5, 29, keys::kMobilePropertyType, 2, 1, &R::mobileProperty1, kComplex1),
    Digit(kMobileProperty2, 5, 31, keys::kMobilePropertyType, 2, 2, &R::mobileProperty2,
          kMobileProperty1),
    Digit(kAreaOfOrigin1, 5, 52, keys::kAreaOfOrigin, 2, 1, &R::areaOfOrigin1, kMobileProperty1),
    Digit(kAreaOfOrigin2, 5, 54, keys::kAreaOfOrigin, 2, 2, &R::areaOfOrigin2, kAreaOfOrigin1),
    Digit(kEquipment1, 5, 78, keys::kEquipmentInvolved, 2, 1, &R::equipmentInvolved1,
          kAreaOfOrigin1),
    Digit(kEquipment2, 5, 80, keys::kEquipmentInvolved, 2, 2, &R::equipmentInvolved2, kEquipment1),
    Digit(kFormOfHeat1, 6, 14, keys::kFormOfHeat, 2, 1, &R::formOfHeat1, kEquipment1),
    Digit(kFormOfHeat2, 6, 16, keys::kFormOfHeat, 2, 2, &R::formOfHeat2, kFormOfHeat1),
    Digit(kMaterialType1, 6, 46, keys::kTypeOfMaterialIgnited, 2, 1, &R::materialType1,
          kFormOfHeat1),
    Digit(kMaterialType2, 6, 48, keys::kTypeOfMaterialIgnited, 2, 2, &R::materialType2,
          kMaterialType1),
    Digit(kMaterialForm1, 6, 78, keys::kFormOfMaterial, 2, 1, &R::materialForm1, kMaterialType1),
    Digit(kMaterialForm2, 6, 80, keys::kFormOfMaterial, 2, 2, &R::materialForm2, kMaterialForm1),
    Digit(kExtinguishment, 7, 26, keys::kMethodOfExtinguishment, 1, 1, &R::extinguishment,
          kMaterialForm1),
    Digit(kLevelOfOrigin, 7, 52, keys::kLevelOfOrigin, 1, 1, &R::levelOfOrigin, kExtinguishment),
    // The estimated loss is taken in double precision by its own handler;
    // the table gives its place, its range and how a stored loss is shown
    // (its 9 characters as stored).
    kernel::NumberField(kLoss, 7, 72, kLossWidth, 0, 999'999'999, Shown::kText, &R::estimatedLoss,
                        kLevelOfOrigin),
    Year(kMobileYear, 9, &R::mobileYear),
    Text(kMobileMake, 9, 28, 15, &R::mobileMake),
    Text(kMobileModel, 9, 50, 15, &R::mobileModel),
    Text(kMobileSerial, 10, 28, 20, &R::mobileSerial),
    Text(kMobileLicence, 10, 65, 10, &R::mobileLicence),
    Year(kEquipmentYear, 11, &R::equipmentYear),
    Text(kEquipmentMake, 11, 28, 15, &R::equipmentMake),
    Text(kEquipmentModel, 11, 50, 15, &R::equipmentModel),
    Text(kEquipmentSerial, 12, 28, 20, &R::equipmentSerial),
    kernel::ConfirmField<R>(kConfirm, 24, 50),
};

}  // namespace

// The span refers to a constant array with static storage, so it stays valid for the whole run.
std::span<const kernel::FormField<R>> Fields() { return kFields; }

}  // namespace firesect
