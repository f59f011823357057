// A data directory with the report in hand for a section program: the code
// tables of the entry screens, the control record, a hand-over record naming
// record 1 of KVR04001.DAT, and that record. Runs FIRESECT or STRUSECT on
// it with a key script on the program harness.
#pragma once

#include <string>
#include <string_view>

#include "platform/session.h"
#include "records/incident.h"
#include "tests/support/program_run.h"

namespace firesecttest {

// Report 42-00 as RPTHUB has just saved it: a structure fire (situation
// found 11) in a one-family dwelling (property use 419), action taken 1,
// ignition factor 31, the fire and structure bytes empty.
records::IncidentRecord StructureFire();
// The same report with the situation found given (10 x first + second).
records::IncidentRecord Report(int situation, int exposure = 0);

// The fire/casualty section as the keys type it, field group by field
// group. The defaults make a structure fire that passes every edit check on
// StructureFire(): no mobile property (08, its details passed over),
// equipment 51 with its details.
struct FireKeys {
  std::string counts = "1<ENTER><ENTER><ENTER><ENTER>";  // fire service injured 1
  std::string complex = "41";
  std::string mobile = "08";
  std::string area = "21";
  std::string equipment = "51";
  std::string heat = "47";
  std::string type = "35";
  std::string form = "21";
  std::string extinguishment = "2";
  std::string level = "2";
  std::string loss = "12500<ENTER>";
  std::string mobileDetails;  // typed only for a mobile property other than 00 and 08
  std::string equipmentDetails = "79ACME<ENTER><ENTER>S-9<ENTER>";
  std::string confirm = "Y";

  std::string All() const {
    return counts + complex + mobile + area + equipment + heat + type + form + extinguishment +
           level + loss + mobileDetails + equipmentDetails + confirm;
  }
};

// Bytes 274 to 424 that the default FireKeys save.
std::string FireBytes();

// The structure-fire section: eleven digits and DATA CORRECT.
inline constexpr std::string_view kStructureKeys = "15332821421Y";
inline constexpr std::string_view kStructureBytes = "15332821421";  // bytes 425 to 435

// A report with every byte in use: StructureFire with the fire bytes of
// FireBytes, the structure bytes of kStructureBytes, 3 civilian and 1 fire
// service casualty, 2 comment sections, transaction type "C", and bytes 440
// to 450 that no program writes.
std::string FullImage();

// A run of FIRESECT or STRUSECT (testsupport::ProgramRun) on the report
// given, as record 1 of KVR04001.DAT with a hand-over record naming it.
struct Section : testsupport::ProgramRun {
  // function: hand-over field 4 (1 add, 4 change, ...).
  Section(platform::ProgramFn fn, const records::IncidentRecord& rec, int function = 1);
  // The report's record as these bytes.
  Section(platform::ProgramFn fn, std::string_view image, int function = 1);

  std::string Bytes() const { return IncidentBytes(1); }
};

}  // namespace firesecttest
