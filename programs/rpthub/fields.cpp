/*
 * Lays out the basic incident screen as a compile-time table that ties each input to its screen
 * position, its range and display form, its record member and the field Backspace returns to.
 * BasicFields() lends the rows to BasicScreen, which builds its form from them and enters the
 * values into its own copy of the record. The rows follow the order of BasicField, but the two
 * census rows share one number, so 47 rows carry 46 numbers and a row's position stops being its
 * number minus one after the tract.
 */
#include "programs/rpthub/fields.h"

#include <array>

#include "records/code_keys.h"

namespace rpthub {

namespace {

namespace keys = records::code_keys;

using R = records::IncidentRecord;
using kernel::Shown;
using F = kernel::FormField<R>;

// Sunday comes first, matching kDayWords in basic_screen.cpp, where day n is entry n - 1: 1 is
// Sunday and 7 is Saturday. Both lists must keep this order, or the name beside the digit and the
// one in the warning would disagree.
constexpr std::array<std::string_view, 7> kDayNames = {"SUN", "MON", "TUE", "WED",
                                                       "THU", "FRI", "SAT"};

// Built in a function because the name settings are added after NumberField has made the row;
// constexpr lets the result stand in the constexpr table.
constexpr F DayOfWeek() {
  F f = kernel::NumberField(kDayOfWeek, 3, 20, 1, 1, 7, Shown::kNumber, &R::dayOfWeek,
                            kIncidentYear, Shown::kDigit);
  f.names = kDayNames;
  // The digit sits in column 20, so the three letters fill columns 22 to 24 after one blank and
  // end well before the TIME text at column 32.
  f.nameCol = 22;
  return f;
}

// The census tract in two parts: the tract (the value / 100) and its suffix (the
// value % 100); Backspace at the start of the suffix goes back to the tract.
constexpr F CensusPart(int col, int width, long max, long divisor, long modulus, int back) {
  // Both parts carry the same field number and the same member; the limit is that of the part, not
  // of the whole tract. Columns 72 and 77 leave column 76 to the point printed by the screen text.
  F f = kernel::NumberField(kCensusTract, 5, col, width, 0, max, Shown::kZeroPadded,
                            &R::censusTract, back);
  // With 123456 stored, the tract's divisor of 100 gives 1234, and the suffix's divisor of 1
  // leaves the number whole for the modulus.
  f.divisor = divisor;
  // For the suffix, 123456 % 100 gives 56. The tract passes 0 because it needs no remainder: even
  // 999999 / 100 is 9999, which fits its four columns.
  f.modulus = modulus;
  return f;
}

// The fields in loop order. Times are shown with leading zeros after entry
// and without them when a stored report is shown.
constexpr F kFields[] = {
    // no  row col width min  max  shown after entry   member   back  (stored / code)
    kernel::NumberField(kIncidentMonth, 3, 6, 2, 1, 12, Shown::kZeroPadded, &R::incidentMonth,
                        kIncidentMonth),
    kernel::NumberField(kIncidentDay, 3, 9, 2, 1, 31, Shown::kZeroPadded, &R::incidentDay,
                        kIncidentMonth),
    kernel::NumberField(kIncidentYear, 3, 12, 2, 0, 99, Shown::kZeroPadded, &R::incidentYear,
                        kIncidentDay),
    DayOfWeek(),
    kernel::NumberField(kAlarmTime, 3, 44, 4, 1, 2400, Shown::kZeroPadded, &R::alarmTime,
                        kDayOfWeek, Shown::kNumber),
    kernel::NumberField(kArrivalTime, 3, 59, 4, 1, 2400, Shown::kZeroPadded, &R::arrivalTime,
                        kAlarmTime, Shown::kNumber),
    kernel::NumberField(kInServiceTime, 3, 77, 4, 1, 2400, Shown::kZeroPadded, &R::inServiceTime,
                        kArrivalTime, Shown::kNumber),
    //                      no row col table    digits digit member        back skipTo
    kernel::CodeDigitField(kSituationFound1, 4, 11, keys::kSituationFound, 2, 1,
                           &R::situationFound1, kInServiceTime, kActionTaken),
    kernel::CodeDigitField(kSituationFound2, 4, 13, keys::kSituationFound, 2, 2,
                           &R::situationFound2, kSituationFound1, kSituationFound2),
    kernel::CodeDigitField(kActionTaken, 4, 23, keys::kActionTaken, 1, 1, &R::actionTaken,
                           kSituationFound1, kMutualAid),
    kernel::WithLetters(kernel::TextField(kMutualAid, 4, 38, 1, &R::mutualAid, kActionTaken), "RG ",
                        "R RECEIVED  G GIVEN  SPACE NONE"),
    kernel::CodeDigitField(kPropertyUse1, 4, 53, keys::kFixedPropertyUse, 3, 1, &R::propertyUse1,
                           kMutualAid, kIgnitionFactor1),
    kernel::CodeDigitField(kPropertyUse2, 4, 55, keys::kFixedPropertyUse, 3, 2, &R::propertyUse2,
                           kPropertyUse1, kPropertyUse2),
    kernel::CodeDigitField(kPropertyUse3, 4, 57, keys::kFixedPropertyUse, 3, 3, &R::propertyUse3,
                           kPropertyUse2, kPropertyUse3),
    kernel::CodeDigitField(kIgnitionFactor1, 4, 76, keys::kIgnitionFactor, 2, 1,
                           &R::ignitionFactor1, kPropertyUse1, kAddress),
    kernel::CodeDigitField(kIgnitionFactor2, 4, 78, keys::kIgnitionFactor, 2, 2,
                           &R::ignitionFactor2, kIgnitionFactor1, kIgnitionFactor2),
    kernel::TextField(kAddress, 5, 10, 40, &R::address, kIgnitionFactor1),
    kernel::NumberField(kZipCode, 5, 55, 5, 0, 99999, Shown::kNumber, &R::zipCode, kAddress),
    CensusPart(72, 4, 9999, 100, 0, kZipCode),
    CensusPart(77, 2, 99, 1, 100, kCensusTract),
    kernel::TextField(kOccupantName, 6, 15, 20, &R::occupantName, kCensusTract),
    kernel::NumberField(kOccupantArea, 6, 47, 3, 0, 999, Shown::kZeroPadded, &R::occupantArea,
                        kOccupantName),
    kernel::NumberField(kOccupantExchange, 6, 51, 3, 0, 999, Shown::kZeroPadded,
                        &R::occupantExchange, kOccupantArea),
    kernel::NumberField(kOccupantNumber, 6, 55, 4, 0, 9999, Shown::kZeroPadded, &R::occupantNumber,
                        kOccupantExchange),
    kernel::TextField(kRoom, 6, 73, 5, &R::room, kOccupantNumber),
    kernel::TextField(kOwnerName, 7, 15, 20, &R::ownerName, kRoom),
    kernel::TextField(kOwnerAddress, 7, 46, 25, &R::ownerAddress, kOwnerName),
    kernel::NumberField(kOwnerArea, 8, 12, 3, 0, 999, Shown::kZeroPadded, &R::ownerArea,
                        kOwnerAddress),
    kernel::NumberField(kOwnerExchange, 8, 16, 3, 0, 999, Shown::kZeroPadded, &R::ownerExchange,
                        kOwnerArea),
    kernel::NumberField(kOwnerNumber, 8, 20, 4, 0, 9999, Shown::kZeroPadded, &R::ownerNumber,
                        kOwnerExchange),
    kernel::CodeDigitField(kAlarmMethod, 9, 14, keys::kMethodOfAlarm, 1, 1, &R::alarmMethod,
                           kOwnerNumber, kDistrict),
    kernel::TextField(kDistrict, 9, 32, 3, &R::district, kAlarmMethod),
    kernel::TextField(kShift, 9, 43, 5, &R::shift, kDistrict),
    kernel::NumberField(kAlarmCount, 9, 66, 1, 0, 9, Shown::kNumber, &R::alarmCount, kShift),
    kernel::NumberField(kPersonnel, 10, 16, 3, 0, 999, Shown::kNumber, &R::personnel, kAlarmCount),
    kernel::NumberField(kEngines, 10, 34, 3, 0, 999, Shown::kNumber, &R::engines, kPersonnel),
    kernel::NumberField(kAerials, 10, 55, 3, 0, 999, Shown::kNumber, &R::aerials, kEngines),
    kernel::NumberField(kOtherVehicles, 10, 74, 3, 0, 999, Shown::kNumber, &R::otherVehicles,
                        kAerials),
    kernel::TextField(kOfficerInCharge, 11, 19, 30, &R::officerInCharge, kOtherVehicles),
    kernel::NumberField(kOfficerMonth, 11, 55, 2, 1, 12, Shown::kZeroPadded, &R::officerMonth,
                        kOfficerInCharge),
    kernel::NumberField(kOfficerDay, 11, 58, 2, 1, 31, Shown::kZeroPadded, &R::officerDay,
                        kOfficerMonth),
    kernel::NumberField(kOfficerYear, 11, 61, 2, 1, 99, Shown::kZeroPadded, &R::officerYear,
                        kOfficerDay),
    kernel::TextField(kReportMadeBy, 12, 19, 30, &R::reportMadeBy, kOfficerYear),
    kernel::NumberField(kReportMonth, 12, 55, 2, 0, 12, Shown::kZeroPadded, &R::reportMonth,
                        kReportMadeBy),
    kernel::NumberField(kReportDay, 12, 58, 2, 0, 31, Shown::kZeroPadded, &R::reportDay,
                        kReportMonth),
    kernel::NumberField(kReportYear, 12, 61, 2, 0, 99, Shown::kZeroPadded, &R::reportYear,
                        kReportDay),
    kernel::ConfirmField<R>(kBasicConfirm, 24, 50),
};

}  // namespace

// The span owns nothing, but the array lives as long as the program, so a form may keep it. Ranges
// here cover one value at a time; rules across values belong to BasicScreen::Field. An alarm time
// of 1275 is within 1 to 2400 and is refused there for its 75 minutes, and 02-31 passes the month
// and day ranges but fails the date check after the year.
std::span<const kernel::FormField<R>> BasicFields() { return kFields; }

}  // namespace rpthub
