/*
 * Builds what the RPTHUB tests start from: a prepared data directory, the key script of a
 * filled-in incident screen, a ready report record and the menu keys leading to that screen.
 */
#include "tests/programs/rpthub/entry_fixture.h"

#include "programs/rpthub/rpthub.h"

namespace rpthubtest {

Entry::Entry() : ProgramRun(rpthub::Run) { testsupport::MakeEntryDirectory(dir); }

std::string ReportKeys::All() const {
  std::string keys = Times() + situation + action + mutualAid + propertyUse;
  // Needs two digits in situation: "11" gives 11 and types ignition, "31" gives 31 and leaves it
  // out.
  const int found = (situation[0] - '0') * 10 + (situation[1] - '0');
  if (found < 20) keys += ignition;
  return keys + address + zip + census + occupant + owner + alarmMethod + district + alarms +
         apparatus + officer + officerDate + reportBy + reportDate + confirm;
}

records::IncidentRecord FireReport(long reportNo, int exposure, char type) {
  records::IncidentRecord rec = records::NewIncident(records::ReportKey(reportNo, exposure), type);
  // With situation 12 the section menu refuses section 3.
  rec.situationFound1 = 1;
  rec.situationFound2 = 1;
  rec.mutualAid = " ";
  return rec;
}

std::string AddKeys(long reportNo, int exposure) {
  // A field typed to its width ends without Enter.
  const std::string report = std::to_string(reportNo);
  const std::string exp = std::to_string(exposure);
  // Report 42, exposure 0 gives 142<ENTER>0<ENTER>; 123456 and 10 give 112345610.
  return "1" + report + (report.size() < 6 ? "<ENTER>" : "") + exp +
         (exp.size() < 2 ? "<ENTER>" : "");
}

}  // namespace rpthubtest
