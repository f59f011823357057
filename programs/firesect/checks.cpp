/*
 * Holds the rules of the fire section that need nothing but the incident record: checks that
 * refuse a code, and rules that say which field comes next. Digit pairs of the record are joined
 * into two-digit numbers, which the rules then compare. FIRESECT asks for the first failing check
 * while a typed digit is being validated, and passes the number of the next field through
 * FieldReached going forward or FieldReachedBack going back. Only the two Blank functions change
 * the record.
 */
#include "programs/firesect/checks.h"

#include <array>
#include <initializer_list>

namespace firesect {

namespace {

using records::IncidentRecord;

// Joins two digits into one number: 1 and 3 give 13. A leading zero drops out, so code 08 is
// compared as 8 and 00 as 0, and the code lists below are written that way.
int Code(int first, int second) { return first * 10 + second; }

int Situation(const IncidentRecord& r) { return Code(r.situationFound1, r.situationFound2); }
// The first two digits of the three-digit fixed property use.
int PropertyUse(const IncidentRecord& r) { return Code(r.propertyUse1, r.propertyUse2); }
int Ignition(const IncidentRecord& r) { return Code(r.ignitionFactor1, r.ignitionFactor2); }
int Complex(const IncidentRecord& r) { return Code(r.complex1, r.complex2); }
int MobileProperty(const IncidentRecord& r) { return Code(r.mobileProperty1, r.mobileProperty2); }
int Equipment(const IncidentRecord& r) { return Code(r.equipmentInvolved1, r.equipmentInvolved2); }
int FormOfHeat(const IncidentRecord& r) { return Code(r.formOfHeat1, r.formOfHeat2); }
int MaterialType(const IncidentRecord& r) { return Code(r.materialType1, r.materialType2); }
int MaterialForm(const IncidentRecord& r) { return Code(r.materialForm1, r.materialForm2); }

bool OneOf(int value, std::initializer_list<int> codes) {
  for (int c : codes) {
    if (value == c) return true;
  }
  return false;
}

// Ignition factors of an intentionally set fire: incendiary (11, 12) and
// suspicious (21, 22).
bool IntentionallySet(const IncidentRecord& r) { return OneOf(Ignition(r), {11, 12, 21, 22}); }

// A rule hangs on the field that completes the last entered of the codes it compares, so the
// others are already in the record. Order within a field decides which message appears: form of
// heat 97 with ignition factor 34 fails both the incendiary and the open fire rule, and the
// incendiary box is shown because it stands first. The size must match the list: a larger one
// would leave a value-initialised rule at the end.
const std::array<EditCheck, 19> kChecks = {{
    {kComplex2, "Property used primarily as a 1 or 2 family", "dwelling and Complex not compatible",
     [](const IncidentRecord& r) {
       // Property use 411 is read as 41 here; complex 41 then passes, complex 58 is refused.
       return PropertyUse(r) == 41 && !OneOf(Complex(r), {40, 41, 47});
     }},

    {kMobileProperty2, "Situation Found is Vehicle Fire and",
     "Mobile Property Type is Not Applicable",
     [](const IncidentRecord& r) { return Situation(r) == 13 && MobileProperty(r) == 8; }},

    // An outside fire cannot start in a structural area: the structural
    // groups 2, 3 and 7, or a means of egress (0 with a second digit; 00 is
    // the group with no more information).
    {kAreaOfOrigin2, "Fire Outside Structure and", "Area of Origin Structural",
     [](const IncidentRecord& r) {
       return Situation(r) == 12 &&
              (OneOf(r.areaOfOrigin1, {2, 3, 7}) || (r.areaOfOrigin1 == 0 && r.areaOfOrigin2 != 0));
     }},
    {kAreaOfOrigin2, "Fire Situation Found Outside of", "Structure and Area of Origin is Vehicle",
     [](const IncidentRecord& r) { return Situation(r) == 12 && r.areaOfOrigin1 == 8; }},

    {kFormOfHeat2, "Form of Heat of Ignition is Torch and", "Equipment Involved is not a Torch",
     [](const IncidentRecord& r) {
       // Heat 41 with equipment 25 is refused, with 80 or 87 it passes. The rule for equipment 87
       // further down tests the other direction and also accepts the general heat code 40.
       return OneOf(FormOfHeat(r), {41, 42, 43}) && !OneOf(Equipment(r), {80, 87});
     }},
    {kFormOfHeat2, "Form of Heat of Ignition is Incendiary or multiple",
     "form and Ignition Factor is not Intentionally Set",
     [](const IncidentRecord& r) {
       return OneOf(FormOfHeat(r), {66, 97}) && !IntentionallySet(r);
     }},
    {kFormOfHeat2, "Ignition Factor is Inadequate Control of Open Fire",
     "and Form of Heat of Ignition is not Open Fire",
     [](const IncidentRecord& r) {
       return Ignition(r) == 34 && !OneOf(FormOfHeat(r), {40, 47});
     }},
    {kFormOfHeat2, "Form of Heat of Ignition is Lightning", "and Ignition Factor is not Lightning",
     [](const IncidentRecord& r) {
       // Works as a pair with the rule for ignition factor 84 below. Each side accepts the other's
       // general code: heat 73 goes with factor 80, and factor 84 goes with heat 70.
       return FormOfHeat(r) == 73 && !OneOf(Ignition(r), {80, 84});
     }},
    {kFormOfHeat2, "Ignition Factor is Welding Too Close and",
     "Form of Heat of Ignition is not Welding",
     [](const IncidentRecord& r) {
       return Ignition(r) == 35 && !OneOf(FormOfHeat(r), {40, 41, 42});
     }},
    {kFormOfHeat2, "Exposure number greater than zero and",
     "Form of Heat of Ignition is not Exposure",
     [](const IncidentRecord& r) { return r.exposureNo > 0 && r.formOfHeat1 != 8; }},
    {kFormOfHeat2, "Ignition Factor is Lightning and Form", "of Heat of Ignition is not Lightning",
     [](const IncidentRecord& r) {
       return Ignition(r) == 84 && !OneOf(FormOfHeat(r), {70, 73});
     }},
    {kFormOfHeat2, "Equipment Involved in Ignition is a Torch",
     "and Form of Heat of Ignition is not a Torch",
     [](const IncidentRecord& r) {
       return Equipment(r) == 87 && !OneOf(FormOfHeat(r), {40, 41, 42, 43});
     }},
    {kFormOfHeat2, "Form of Heat of Ignition is Exposure", "Fire and Exposure Number is 0",
     [](const IncidentRecord& r) { return r.exposureNo == 0 && r.formOfHeat1 == 8; }},

    {kMaterialType2, "Type of Material Ignited is Multiple Ignitions",
     "and Ignition Factor is not of Incendiary Origin",
     [](const IncidentRecord& r) { return MaterialType(r) == 97 && !IntentionallySet(r); }},

    {kMaterialForm2, "Form of Material Ignited is Multiple Ignition",
     "and Ignition Factor is not Intentionally Set",
     [](const IncidentRecord& r) { return MaterialForm(r) == 97 && !IntentionallySet(r); }},
    {kMaterialForm2, "Type Material Ignited is Gas and Form Material",
     "Ignited is Structural Component, Finish",
     [](const IncidentRecord& r) { return r.materialForm1 == 1 && r.materialType1 == 1; }},
    {kMaterialForm2, "Type Material Ignited is Liquid and Form Material",
     "Ignited is Structural Component, Finish",
     [](const IncidentRecord& r) { return r.materialForm1 == 1 && r.materialType1 == 2; }},

    {kExtinguishment, "Fire Self-extinguished and Type of Action",
     "Taken reflects Fire Department Extinguished",
     [](const IncidentRecord& r) { return r.actionTaken == 1 && r.extinguishment == 1; }},

    {kLevelOfOrigin, "Situation Found is Structure Fire", "and Level of Origin is In Flight",
     [](const IncidentRecord& r) { return Situation(r) == 11 && r.levelOfOrigin == 7; }},
}};

}  // namespace

std::span<const EditCheck> EditChecks() { return kChecks; }

const EditCheck* FirstFailingCheck(int field, const IncidentRecord& rec) {
  return records::FirstFailingRule(EditChecks(), field, rec);
}

int FieldAfterCounts(const IncidentRecord& rec) {
  // The second digit matters only after a first digit of 1: 11 leads to the complex code, 14 to
  // the confirmation, and 32 to the confirmation whatever its second digit.
  const bool fire =
      rec.situationFound1 == 1 && rec.situationFound2 != 4 && rec.situationFound2 != 5;
  return fire ? kComplex1 : kConfirm;
}

bool NoMobileProperty(const IncidentRecord& rec) { return OneOf(MobileProperty(rec), {0, 8}); }

bool NoEquipment(const IncidentRecord& rec) { return OneOf(Equipment(rec), {0, 98}); }

// The order of the two tests lets one skip run into the next: with mobile property 08 and
// equipment 98, field 22 becomes 27 and then 31. With equipment 25 it stops at 27. Only the first
// field of each group is tested, as the forward path enters a group there.
int FieldReached(int field, const IncidentRecord& rec) {
  if (field == kMobileYear && NoMobileProperty(rec)) field = kEquipmentYear;
  if (field == kEquipmentYear && NoEquipment(rec)) field = kConfirm;
  return field;
}

// The tests run from the last group to the first, each working on the result of the one before.
// With equipment 98 and mobile property 08, field 30 becomes 26, which lies in the mobile group,
// and then 21. If the report is no fire, 21 becomes 4. In the opposite order the walk would stop
// at 26, a field that is left out. The confirmation itself is never moved.
int FieldReachedBack(int field, const IncidentRecord& rec) {
  if (field >= kEquipmentYear && field < kConfirm && NoEquipment(rec)) field = kEquipmentYear - 1;
  if (field >= kMobileYear && field < kEquipmentYear && NoMobileProperty(rec)) field = kLoss;
  if (field > kFatalitiesOther && field < kConfirm && FieldAfterCounts(rec) == kConfirm) {
    field = kFatalitiesOther;
  }
  return field;
}

// Called once the second digit of the mobile property type is accepted as 00 or 08, so that
// details typed under an earlier code are not saved with the report. The values are gone for good:
// choosing another type later means typing them again. The screen is not touched; the caller draws
// the underscores.
void BlankMobileDetails(IncidentRecord& rec) {
  rec.mobileYear = 0;
  rec.mobileMake.clear();
  rec.mobileModel.clear();
  rec.mobileSerial.clear();
  rec.mobileLicence.clear();
}

// The counterpart for equipment involved 00 or 98. There is no licence number here, so four
// members are emptied instead of five.
void BlankEquipmentDetails(IncidentRecord& rec) {
  rec.equipmentYear = 0;
  rec.equipmentMake.clear();
  rec.equipmentModel.clear();
  rec.equipmentSerial.clear();
}

}  // namespace firesect
