/*
 * Builds a set of incident, casualty, comment and code table files for report tests. MakeIncident
 * expands a short FixtureIncident into a full record, and WriteIncidents packs a list of them,
 * usually a test's own or that of TwoMonthIncidents, into the incident file. The casualty and
 * comment writers use report numbers from TwoMonthIncidents, so their data must be changed
 * together with that list. The writers fill different files and do not depend on the order in
 * which they are called.
 */
#include "tests/support/report_fixture.h"

#include "records/casualty.h"
#include "records/civilian_casualty.h"
#include "records/comment.h"
#include "records/fire_service_casualty.h"
#include "tests/support/master_fixture.h"

namespace testsupport {

// Starts from NewIncident, so whatever is not set here keeps the value a new record has. With
// keyOnly set, just the report key and the type are filled in.
records::IncidentRecord MakeIncident(const FixtureIncident& f) {
  records::IncidentRecord r =
      records::NewIncident(records::ReportKey(f.reportNo, f.exposure), f.type);
  if (f.keyOnly) return r;
  // The date is month, day and two-digit year: 030226 gives 03, 02 and 26. A date of any other
  // length, such as the empty one of record 15, leaves the three fields as NewIncident made them.
  if (f.date.size() == 6) {
    r.incidentMonth = f.date.substr(0, 2);
    r.incidentDay = f.date.substr(2, 2);
    r.incidentYear = f.date.substr(4, 2);
  }
  r.dayOfWeek = 3;
  r.alarmTime = f.alarm;
  r.arrivalTime = f.arrival;
  // An arrival of 0 stands for no arrival, so the in-service time stays 0 as well.
  r.inServiceTime = f.arrival ? f.arrival + 30 : 0;
  // The record keeps the digits of a code apart: situation 74 becomes 7 and 4, and situation 0
  // becomes 0 and 0.
  r.situationFound1 = f.situation / 10;
  r.situationFound2 = f.situation % 10;
  r.actionTaken = f.action;
  r.mutualAid = f.mutualAid;
  // One field a digit, as above: 599 gives 5, then 59 % 10 = 9, then 9.
  r.propertyUse1 = f.propertyUse / 100;
  r.propertyUse2 = f.propertyUse / 10 % 10;
  r.propertyUse3 = f.propertyUse % 10;
  r.address = f.address;
  r.zipCode = 12345;
  // The name holds double quotes and a comma, the characters that need quoting in comma-separated
  // text.
  r.occupantName = "J \"JACK\" SMITH, JR";
  r.officerInCharge = f.officer;
  r.reportMadeBy = f.reportBy;
  r.personnel = 12;
  r.engines = 2;
  // Injuries, fatalities and loss reach the record only with this flag; set in the fixture without
  // it, they are dropped.
  if (f.fireSection) {
    r.injuriesOther = f.injuriesOther;
    r.fatalitiesOther = f.fatalitiesOther;
    r.injuriesFireService = f.injuriesFireService;
    r.fatalitiesFireService = f.fatalitiesFireService;
    r.areaOfOrigin1 = 2;
    r.areaOfOrigin2 = 1;
    records::SetEstimatedLoss(r, static_cast<double>(f.loss));
  }
  if (f.structureSection) {
    r.stories = 2;
    r.constructionType = 5;
    r.flameDamage = 3;
  }
  // These counts lie outside the section blocks on purpose of the data: record 14 of
  // TwoMonthIncidents has no fire section and still carries its count of 2.
  r.civilianCasualties = f.civilianCasualties;
  r.fireServiceCasualties = f.fireServiceCasualties;
  return r;
}

// A delete transaction with nothing but its key. Record 7 of TwoMonthIncidents also has type D but
// carries a full report.
FixtureIncident DeleteTransaction(long reportNo, int exposure) {
  FixtureIncident f;
  f.reportNo = reportNo;
  f.exposure = exposure;
  f.type = 'D';
  f.keyOnly = true;
  return f;
}

// The place in the list is the record number in the file WriteIncidents makes, so a new entry
// belongs at the end; one put in the middle renumbers all that follow. The records are not in date
// order: record 12 is of April 2, after record 11 of April 10. Records 1 to 10 fall in March 2026
// and 11, 12 and 14 in April; 13 and 15 belong to neither month.
std::vector<FixtureIncident> TwoMonthIncidents() {
  std::vector<FixtureIncident> v;
  // 1: a clean structure fire with one civilian injured, on file.
  FixtureIncident a{.reportNo = 100,
                    .date = "030226",
                    .alarm = 830,
                    .arrival = 836,
                    .situation = 11,
                    .fireSection = true,
                    .structureSection = true,
                    .loss = 5000};
  // Count and injury agree with the one civilian report WriteCasualties files for report 100.
  a.civilianCasualties = 1;
  a.injuriesOther = 1;
  v.push_back(a);
  // 2: the same day, earlier alarm: listed before record 1.
  v.push_back({.reportNo = 101,
               .date = "030226",
               .alarm = 715,
               .arrival = 720,
               .situation = 32,
               .action = 2});
  // 3: a vehicle fire without its fire/casualty section; arrival after midnight.
  v.push_back({.reportNo = 102, .date = "030526", .alarm = 2355, .arrival = 4, .situation = 13});
  // 4: a structure fire without its structure-fire section.
  v.push_back({.reportNo = 103,
               .date = "030926",
               .alarm = 1200,
               .arrival = 1210,
               .situation = 11,
               .fireSection = true,
               .loss = 0});
  // 5: two fire-service injuries reported, one casualty report on file.
  FixtureIncident e{.reportNo = 104,
                    .date = "031226",
                    .alarm = 1400,
                    .arrival = 1404,
                    .situation = 11,
                    .fireSection = true,
                    .structureSection = true,
                    .loss = 125000};
  // WriteCasualties files one report for 104, which matches this count but not the two injuries in
  // the next line.
  e.fireServiceCasualties = 1;
  e.injuriesFireService = 2;
  v.push_back(e);
  // 6, 7: change and delete transactions of reports sent on earlier.
  v.push_back({.reportNo = 105,
               .exposure = 1,
               .date = "031526",
               .alarm = 900,
               .arrival = 905,
               .situation = 52,
               .type = 'C'});
  v.push_back({.reportNo = 106,
               .date = "031626",
               .alarm = 1000,
               .arrival = 1003,
               .situation = 74,
               .type = 'D'});
  // 8: a report key filed twice (record 8 in March, record 12 in April).
  v.push_back({.reportNo = 107, .date = "032026", .alarm = 1100, .arrival = 1108, .situation = 41});
  // 9: fields a report must have left empty.
  v.push_back({.reportNo = 108,
               .date = "032526",
               .alarm = 0,
               .arrival = 1530,
               .situation = 0,
               .address = "",
               .officer = ""});
  // 10: mutual aid given: no sections needed.
  v.push_back({.reportNo = 109,
               .date = "032826",
               .alarm = 300,
               .arrival = 322,
               .situation = 11,
               .mutualAid = "G",
               .propertyUse = 599});
  // 11: April, clean, mutual aid received.
  v.push_back({.reportNo = 110,
               .date = "041026",
               .alarm = 1830,
               .arrival = 1841,
               .situation = 13,
               .mutualAid = "R",
               .fireSection = true,
               .loss = 800});
  // 12: the second record of key 107.
  v.push_back({.reportNo = 107, .date = "040226", .alarm = 1115, .arrival = 1120, .situation = 41});
  // 13: a report of 1999 (two-digit year 99), in no month of 2026.
  v.push_back({.reportNo = 111, .date = "040199", .alarm = 1000, .arrival = 1010, .situation = 62});
  // 14: civilian casualty count 2 with one casualty report on file.
  FixtureIncident n{.reportNo = 112,
                    .date = "041126",
                    .alarm = 2000,
                    .arrival = 2006,
                    .situation = 32,
                    .action = 2};
  // One more than the single report WriteCasualties files for 112.
  n.civilianCasualties = 2;
  v.push_back(n);
  // 15: a record whose date was never entered.
  v.push_back({.reportNo = 113, .date = "", .alarm = 1000, .arrival = 1010, .situation = 62});
  return v;
}

// Writes the data file alone; no index entry is made and no control count is set here.
void WriteIncidents(const TempDir& dir, const std::vector<FixtureIncident>& incidents) {
  std::string bytes;
  for (const FixtureIncident& f : incidents) bytes += records::PackIncident(MakeIncident(f));
  dir.Write("KVR04001.DAT", bytes);
}

void WriteCasualties(const TempDir& dir) {
  std::string civilians;
  // Pairs of report number and severity. Reports 100 and 112 are in TwoMonthIncidents; 900 is not,
  // which makes its casualty one without an incident.
  for (auto [report, severity] : {std::pair{100L, 1}, {112L, 1}, {900L, 2}}) {
    records::CivilianCasualty c =
        records::NewCivilianCasualty(records::CasualtyKey(records::ReportKey(report, 0), 1));
    c.lastName = "O'HARA, \"RED\"";
    c.firstName = "ANN";
    c.birthMonth = 7;
    c.birthDay = 4;
    c.birthYear = 41;  // born 1941, not 2041
    // The age fits the incident dates: 2026 - 1941 is 85, less 1 because the birthday in July is
    // still to come in March and April.
    c.age = 84;
    c.sex = "F";
    c.casualtyType = 1;
    c.severity = severity;
    c.affiliation = 3;
    c.natureOfInjury = 2;
    c.seeAdditional = "N";
    c.transactionType = " ";
    civilians += records::PackCivilianCasualty(c);
  }
  dir.Write("KVR04002.DAT", civilians);
  records::FireServiceCasualty f =
      records::NewFireServiceCasualty(records::CasualtyKey(records::ReportKey(104, 0), 1));
  // The date is a number here, so the leading zero of 031226, the date of record 5, is gone. The
  // time lies after that record's arrival at 1404.
  f.injuryDate = 31226;
  f.injuryTime = 1420;
  f.name = "FF E FROST";
  f.type = 1;
  f.severity = 2;
  f.symptom = 41;
  f.cause1 = 1;
  f.cause2 = 12;
  f.transactionType = " ";
  dir.Write("KVR04004.DAT", records::PackFireServiceCasualty(f));
}

void WriteComments(const TempDir& dir) {
  std::string bytes;
  // Report 100 is record 1 of TwoMonthIncidents; 901 is not in that list, so its comment has no
  // incident.
  for (long report : {100L, 901L}) {
    records::CommentRecord c =
        records::NewComment(records::CommentKey(records::ReportKey(report, 0), 11));
    c.lines[0] = "SMOKE SHOWING ON ARRIVAL, \"HEAVY\"";
    c.lines[1] = "KNOCKDOWN AT 0850";
    c.transactionType = " ";
    bytes += records::PackComment(c);
  }
  dir.Write("KVR04003.DAT", bytes);
}

// The tables follow the digits of a code, with each table holding the code as far as it is known.
// Situation 32 is code 3 in 1052100 and code 32 in 1052130; property use 599 is 5 in 1091000, 59
// in 1091500 and 599 in 1091590. Every situation in TwoMonthIncidents other than 0 has its rows
// here, so a new situation there needs rows in both levels to have a description.
void WriteReportTables(const TempDir& dir) {
  WriteMasterFile(
      dir, {
               {"1052100",
                {{"1", "FIRE, EXPLOSION"},
                 {"3", "RESCUE CALL"},
                 {"4", "HAZARDOUS CONDITION"},
                 {"5", "SERVICE CALL"},
                 {"6", "GOOD INTENT CALL"},
                 {"7", "FALSE CALL"}}},
               {"1052110", {{"11", "STRUCTURE FIRE"}, {"13", "VEHICLE FIRE"}}},
               {"1052130", {{"32", "EMERGENCY MEDICAL CALL"}}},
               {"1052140", {{"41", "SPILL, LEAK WITH NO IGNITION"}}},
               {"1052150", {{"52", "SMOKE, ODOR REMOVAL"}}},
               {"1052160", {{"62", "WRONG LOCATION"}}},
               {"1052170", {{"74", "SYSTEM MALFUNCTION"}}},
               {"1061100",
                {{"1", "EXTINGUISHMENT BY FIRE DEPT"}, {"2", "RESCUE, EMERGENCY MEDICAL CARE"}}},
               {"1091000", {{"4", "RESIDENTIAL"}, {"5", "STORES, OFFICES"}}},
               {"1091400", {{"41", "ONE-, TWO-FAMILY DWELLING"}}},
               {"1091410", {{"419", "ONE-, TWO-FAMILY DWELLING, OTHER"}}},
               {"1091500", {{"59", "OFFICE, OTHER"}}},
               {"1091590", {{"599", "BUSINESS OFFICE"}}},
               {"3030200", {{"10", "SMOKE INHALATION"}, {"11", "BURNS"}}},
               {"3030203", {{"41", "FRACTURE"}}},
               {"3070100", {{"1", "FELL, SLIPPED, JUMPED"}}},
               {"3070110", {{"100", "FALL, INSUFF INFO"}}},
               {"3070111", {{"112", "SLIPPED ON ICE, SNOW"}}},
           });
}

}  // namespace testsupport
