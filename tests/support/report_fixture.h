// A small data directory of reports over two months (March and April 2026)
// with every problem the monthly edit list knows, planted once each, and the
// code tables the lists describe the codes with.
#pragma once

#include <string>
#include <vector>

#include "records/incident.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

// One incident record to file: a complete, clean report unless changed.
struct FixtureIncident {
  long reportNo = 0;
  int exposure = 0;
  std::string date;  // "MMDDYY", or "" for never entered
  int alarm = 0;
  int arrival = 0;
  int situation = 0;  // two digits
  char type = ' ';
  std::string mutualAid = " ";
  bool fireSection = false;
  bool structureSection = false;
  long loss = 0;
  std::string address = "100 MAIN ST";
  std::string officer = "CAPT A BAKER";
  std::string reportBy = "FF C DALE";
  int propertyUse = 419;
  int action = 1;
  int civilianCasualties = 0, fireServiceCasualties = 0;
  int injuriesOther = 0, fatalitiesOther = 0, injuriesFireService = 0, fatalitiesFireService = 0;
  // The record as entry makes a delete transaction: the key, its exposure
  // and the type, nothing else (no date).
  bool keyOnly = false;
};

// A delete transaction as entry files it: key and "D" only, no date.
FixtureIncident DeleteTransaction(long reportNo, int exposure = 0);

records::IncidentRecord MakeIncident(const FixtureIncident& f);

// The fixture's incident records, in the order they are filed (record 1
// first).
std::vector<FixtureIncident> TwoMonthIncidents();

// Writes the incident records as KVR04001.DAT (no index: the reports read
// the data file).
void WriteIncidents(const TempDir& dir, const std::vector<FixtureIncident>& incidents);

// The casualty reports of the fixture: civilian casualty 1 of reports 100
// and 112 (injuries) and of report 900, which is not on file (a death);
// fire-service casualty 1 of report 104 (an injury, symptom 41).
void WriteCasualties(const TempDir& dir);

// Comment page 1, section 1 of report 100 (two lines, with quotes and a
// comma) and of report 901, which is not on file.
void WriteComments(const TempDir& dir);

// The code tables of the situation found, action taken and property use
// (first digits and the second digits the fixture uses), and two pages of
// the fire-service symptom table (3030200 and 3030203, which holds 41).
void WriteReportTables(const TempDir& dir);

}  // namespace testsupport
