// The rules of the fire/casualty section that are pure functions of the
// incident record in memory: the nineteen cross-field edit checks of the
// NFPA 901 codes, the skip rules of the field loop, the blanking of the
// mobile property and equipment details.
//
// Every check reads the basic section (situation found, action taken,
// property use, ignition factor, exposure number) and the codes entered so
// far on this screen, as they are held in memory when the check runs: the
// caller stores the digit just typed into the record before it asks.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "programs/firesect/fields.h"
#include "records/code_field.h"
#include "records/incident.h"

namespace firesect {

// One edit check: the field it is made on, the two lines of its message box
// and when it fails (the codes disagree).
using EditCheck = records::CodeRule<const records::IncidentRecord&>;

// All nineteen checks, by field and, within a field, in the order they are
// made.
std::span<const EditCheck> EditChecks();

// The first check of field that applies to rec, or nullptr when the codes
// agree (or the field has no checks).
const EditCheck* FirstFailingCheck(int field, const records::IncidentRecord& rec);

// The field that follows the four casualty counts: 5 (complex) for a fire,
// or straight to the confirmation when the situation found is not a fire
// (first digit other than 1) or is 14 or 15.
int FieldAfterCounts(const records::IncidentRecord& rec);
// Mobile property type 00 or 08: no mobile property details (fields 22 to
// 26 are passed over).
bool NoMobileProperty(const records::IncidentRecord& rec);
// Equipment involved 00 or 98: no equipment details (fields 27 to 30 are
// passed over).
bool NoEquipment(const records::IncidentRecord& rec);
// The field the loop goes on with when it reaches field: field itself, or
// the first field after the details that the codes leave out (22 -> 27 or
// 31, 27 -> 31).
int FieldReached(int field, const records::IncidentRecord& rec);
// The same going back: the field itself, or the last field before the
// details or fields that the codes leave out (back from the confirmation
// of a report that is no fire: the last casualty count).
int FieldReachedBack(int field, const records::IncidentRecord& rec);

// Takes the mobile property details (year, make, model, serial and licence
// number) or the equipment details (year, make, model, serial number) out of
// rec.
void BlankMobileDetails(records::IncidentRecord& rec);
void BlankEquipmentDetails(records::IncidentRecord& rec);

}  // namespace firesect
