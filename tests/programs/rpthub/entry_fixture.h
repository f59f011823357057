// RPTHUB's tests: RPTHUB on a data directory as ENTRYCHK leaves it for it,
// and the key script of a whole basic incident screen.
#pragma once

#include <string>

#include "records/incident.h"
#include "tests/support/program_run.h"

namespace rpthubtest {

// The shared harness (tests/support/program_run.h) by the names these tests
// use.
using testsupport::PrinterStandIn;
using testsupport::SectionStandIn;
using testsupport::SteppedConsole;
using testsupport::StructureSectionStandIn;
using testsupport::WriteFault;

// RPTHUB on a data directory as ENTRYCHK leaves it.
struct Entry : testsupport::ProgramRun {
  Entry();
};

// A report as the keys type it on the basic incident screen, field group by
// field group. The defaults make a valid structure fire on 07-04-88.
struct ReportKeys {
  std::string date = "070488";
  std::string dayOfWeek = "2";
  std::string alarm = "1000";
  std::string arrival = "1010";
  std::string inService = "1100";
  std::string situation = "11";
  std::string action = "1";
  std::string mutualAid = " ";
  std::string propertyUse = "419";
  std::string ignition = "31";  // not typed when the situation is 20 or more
  std::string address = "1 MAIN ST<ENTER>";
  std::string zip = "12345";
  std::string census = "001250";
  std::string occupant = "<ENTER><ENTER><ENTER><ENTER><ENTER>";  // name, phone, room
  std::string owner = "<ENTER><ENTER><ENTER><ENTER><ENTER>";     // name, address, phone
  std::string alarmMethod = "1";
  std::string district = "<ENTER><ENTER>";  // district and shift
  std::string alarms = "1";
  std::string apparatus = "<ENTER><ENTER><ENTER><ENTER>";
  std::string officer = "SMITH<ENTER>";
  std::string officerDate = "070488";
  std::string reportBy = "<ENTER>";
  std::string reportDate = "<ENTER><ENTER><ENTER>";
  std::string confirm = "Y";

  // Fields 1 to 46 in order.
  std::string All() const;
  // Fields 1 to 7 only.
  std::string Times() const { return date + dayOfWeek + alarm + arrival + inService; }
};

// A structure fire report of reportNo and exposure (a transaction of type
// type), no mutual aid given: the report the hub's tests file.
records::IncidentRecord FireReport(long reportNo, int exposure, char type = ' ');

// Function 1 for a report number and exposure, as typed on the function menu.
std::string AddKeys(long reportNo, int exposure);

}  // namespace rpthubtest
