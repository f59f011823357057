/*
 * Describes the fire service casualty screen as constant data, one entry for each field, up to the
 * confirmation. Each entry joins a screen place, a range or code table and a member of the
 * casualty record with the fields that Backspace and, for codes, F4 lead to. The builders at the
 * top supply what fields of one kind have in common, and the wrappers for letters and key lines
 * adjust single entries. Three date entries share one number in the record; the other fields have
 * a member of their own.
 */
#include "programs/fsvcsect/fields.h"

#include <array>

#include "records/code_keys.h"

namespace fsvcsect {

namespace {

namespace keys = records::code_keys;

using kernel::Shown;
using R = records::FireServiceCasualty;

constexpr kernel::FormField<R> Number(int no, int row, int col, int width, long min, long max,
                                      Shown shown, int R::*m, int back) {
  // The limits apply to the number as a whole: injury time runs from 1 to 2400, so 0 is outside
  // its range, and age runs from 13 to 60. Symptom and the second cause are also built here, so
  // their two digits are one number from 0 to 99, not two code digits.
  return kernel::NumberField<R>(no, row, col, width, min, max, shown, m, back);
}

// A part of the date of injury, held in the record as the number MMDDYY.
constexpr kernel::FormField<R> DatePart(int no, int col, long max, long divisor, int back) {
  // Month, day and year differ only in column, upper limit and divisor; all three point to the
  // same member. Zero padding shows month 7 as 07.
  kernel::FormField<R> f = Number(no, 3, col, 2, 0, max, Shown::kZeroPadded, &R::injuryDate, back);
  // The divisor moves the wanted part to the last two digits. For July 4, 1996 the record holds
  // 70496: divided by 10000 it gives 7, by 100 it gives 704, and by 1 it stays 70496.
  f.divisor = divisor;
  // The modulus then cuts off the parts to the left: 704 leaves day 4 and 70496 leaves year 96.
  // For the month nothing is left to cut. Without it the day field would take in the month as
  // well.
  f.modulus = 100;
  return f;
}

constexpr kernel::FormField<R> Text(int no, int row, int col, int width, std::string R::*m) {
  // Backspace leads to the field numbered just before, so a text field placed after a two-digit
  // code would land on that code's second digit; the text fields here do not stand there.
  return kernel::TextField<R>(no, row, col, width, m, no - 1);
}

// Digit `digit` of a code of `digits` digits with base table key; back:
// where Backspace leads, skipTo: where F4 leads when it skips the code.
constexpr kernel::FormField<R> Code(int no, int row, int col, std::string_view key, int digits,
                                    int digit, int R::*m, int back, int skipTo) {
  // In the table the first digit of a two-digit code skips over both digits: from the first body
  // part digit F4 leads to the field for where the patient was taken. The second digit names
  // itself as the target, so a skip there does not move on.
  return kernel::CodeDigitField<R>(no, row, col, key, digits, digit, m, back, skipTo);
}

// A one-digit code.
constexpr kernel::FormField<R> Code1(int no, int row, int col, std::string_view key, int R::*m,
                                     int back = 0) {
  // A back value of 0 stands for the field just before. Fields that follow a two-digit code pass
  // its first digit instead, as medical care does with the first cause digit; the default would
  // lead to the second digit. F4 goes to the next number, so the numbering must follow the entry
  // order.
  return Code(no, row, col, key, 1, 1, m, back == 0 ? no - 1 : back, no + 1);
}

// The keys of the two fields whose code list has pages.
constexpr std::string_view kPagedKeys = "F3 CODE LIST  F5 NEXT PAGE  F6 PRIOR PAGE";

// The fields of KVS04015 in the order they are entered.
constexpr std::array<kernel::FormField<R>, kConfirm> kFields = {{
    DatePart(kInjuryMonth, 22, 12, 10000, kInjuryMonth),
    DatePart(kInjuryDay, 25, 31, 100, kInjuryMonth),
    DatePart(kInjuryYear, 28, 99, 1, kInjuryDay),
    Number(kInjuryTime, 3, 47, 4, 1, 2400, Shown::kNumber, &R::injuryTime, kInjuryYear),
    Text(kName, 3, 58, 20, &R::name),
    Code1(kType, 4, 6, keys::kCasualtyType, &R::type),
    Number(kAge, 4, 13, 2, 13, 60, Shown::kNumber, &R::age, kType),
    kernel::WithLetters(Text(kSex, 4, 21, 1, &R::sex), "MF", "M MALE  F FEMALE"),
    Code1(kSeverity, 4, 28, keys::kCaseSeverity, &R::severity),
    kernel::WithKeys(Number(kSymptom, 4, 50, 2, 0, 99, Shown::kZeroPadded, &R::symptom, kSeverity),
                     kPagedKeys),
    Code(kBodyPart1, 4, 76, keys::kPrimaryPartOfBody, 2, 1, &R::bodyPart1, kSymptom, kTakenTo),
    Code(kBodyPart2, 4, 78, keys::kPrimaryPartOfBody, 2, 2, &R::bodyPart2, kBodyPart1, kBodyPart2),
    Code1(kTakenTo, 5, 10, keys::kPatientTakenTo, &R::takenTo, kBodyPart1),
    Code1(kAssignment, 5, 21, keys::kAssignment, &R::assignment),
    Code1(kResponses, 5, 54, keys::kResponsesPrior, &R::responses),
    Code1(kPhysicalCondition, 5, 76, keys::kPhysicalCondition, &R::physicalCondition),
    Code1(kStatusBeforeAlarm, 6, 21, keys::kStatusBeforeAlarm, &R::statusBeforeAlarm),
    Code(kActivity1, 6, 33, keys::kFireFighterActivity, 2, 1, &R::activity1, kStatusBeforeAlarm,
         kWhere1),
    Code(kActivity2, 6, 35, keys::kFireFighterActivity, 2, 2, &R::activity2, kActivity1,
         kActivity2),
    Code(kWhere1, 6, 60, keys::kWhereInjuryOccurred, 2, 1, &R::where1, kActivity1, kCause1),
    Code(kWhere2, 6, 62, keys::kWhereInjuryOccurred, 2, 2, &R::where2, kWhere1, kWhere2),
    Code(kCause1, 7, 17, keys::kFireFighterCause, 2, 1, &R::cause1, kWhere1, kMedicalCare),
    kernel::WithKeys(Number(kCause2, 7, 19, 2, 0, 99, Shown::kZeroPadded, &R::cause2, kCause1),
                     kPagedKeys),
    Code1(kMedicalCare, 7, 38, keys::kMedicalCare, &R::medicalCare, kCause1),
    Code1(kCoatWorn, 9, 17, keys::kCoatWorn, &R::coatWorn),
    Code1(kCoatStatus, 9, 22, keys::kCoatStatus, &R::coatStatus),
    Code1(kCoatProblem, 9, 30, keys::kCoatProblem, &R::coatProblem),
    Code1(kTrousersWorn, 10, 17, keys::kTrousersWorn, &R::trousersWorn),
    Code1(kTrousersStatus, 10, 22, keys::kTrousersStatus, &R::trousersStatus),
    Code1(kTrousersProblem, 10, 30, keys::kTrousersProblem, &R::trousersProblem),
    Code1(kBootsWorn, 11, 17, keys::kBootsWorn, &R::bootsWorn),
    Code1(kBootsStatus, 11, 22, keys::kBootsStatus, &R::bootsStatus),
    Code1(kBootsProblem, 11, 30, keys::kBootsProblem, &R::bootsProblem),
    Code1(kHelmetWorn, 12, 17, keys::kHelmetWorn, &R::helmetWorn),
    Code1(kHelmetStatus, 12, 22, keys::kHelmetStatus, &R::helmetStatus),
    Code1(kHelmetProblem, 12, 30, keys::kHelmetProblem, &R::helmetProblem),
    Code1(kFaceWorn, 9, 60, keys::kFaceWorn, &R::faceWorn),
    Code1(kFaceProblem, 9, 73, keys::kFaceProblem, &R::faceProblem),
    Code1(kBreathingWorn, 10, 60, keys::kBreathingWorn, &R::breathingWorn),
    Code1(kBreathingStatus, 10, 65, keys::kBreathingStatus, &R::breathingStatus),
    Code(kBreathingProblem1, 10, 73, keys::kBreathingProblem, 2, 1, &R::breathingProblem1,
         kBreathingStatus, kGlovesWorn),
    Code(kBreathingProblem2, 10, 75, keys::kBreathingProblem, 2, 2, &R::breathingProblem2,
         kBreathingProblem1, kBreathingProblem2),
    Code1(kGlovesWorn, 11, 60, keys::kGlovesWorn, &R::glovesWorn, kBreathingProblem1),
    Code1(kGlovesProblem, 11, 73, keys::kGlovesProblem, &R::glovesProblem),
    Code1(kSpecialWorn, 12, 60, keys::kSpecialWorn, &R::specialWorn),
    Code1(kSpecialStatus, 12, 65, keys::kSpecialStatus, &R::specialStatus),
    Code1(kSpecialProblem, 12, 73, keys::kSpecialProblem, &R::specialProblem),
    kernel::ConfirmField<R>(kConfirm, 24, 50),
}};

}  // namespace

// The array is sized by the number of the confirmation field, which is its last entry. A field
// added to the numbering before it therefore needs an entry at the same position here; otherwise
// the array would end in a value-initialised field.
std::span<const kernel::FormField<R>> Fields() { return kFields; }

}  // namespace fsvcsect
