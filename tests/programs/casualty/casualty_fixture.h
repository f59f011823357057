// A data directory as RPTHUB leaves it when it starts CIVSECT or FSVCSECT:
// the shipped code tables, report 42-00 (a structure fire on 07-04-88 with
// ignition factor 31) as record 1 of KVR04001.DAT, the control record and the
// hand-over record naming the report; and the key scripts of a whole
// civilian and fire-service casualty.
#pragma once

#include <string>
#include <string_view>

#include "records/civilian_casualty.h"
#include "records/fire_service_casualty.h"
#include "records/incident.h"
#include "tests/support/program_run.h"

namespace casualtytest {

inline constexpr std::string_view kReportKey = "42    00";

// The shared program harness (testsupport::ProgramRun) on that directory,
// running CIVSECT or FSVCSECT as each call names; its hand-over record,
// incident records, console and write faults are the harness's.
struct CasualtyData : testsupport::ProgramRun {
  CasualtyData();

  // Runs CIVSECT or FSVCSECT with the keys added; returns the program it
  // starts (the script must not run out).
  std::string Civilian(std::string_view keys);
  std::string FireService(std::string_view keys);
  // The same until the keys run out (they must).
  void CivilianUntil(std::string_view keys);
  void FireServiceUntil(std::string_view keys);

  // Rewrites record 1 of KVR04001.DAT, report 42-00 (read with Incident(1)).
  void SetIncident(const records::IncidentRecord& rec) const;
  // Record n of KVR04002.DAT or KVR04004.DAT.
  records::CivilianCasualty CivilianRecord(long n) const;
  records::FireServiceCasualty FireServiceRecord(long n) const;
  long Records(std::string_view file, int length) const;
  // Appends a casualty record with its index entry (unsorted, after the
  // control record's count).
  void AddCivilian(const records::CivilianCasualty& c) const;
  void AddFireService(const records::FireServiceCasualty& c) const;
};

// A civilian casualty as the keys type it on KVS04005, field group by field
// group (the age is computed from the date of birth and passed over).
struct CivilianKeys {
  std::string names = "DOE<ENTER>JANE<ENTER>Q";
  std::string birth = "051050";
  std::string age;  // typed only when no age is computed
  std::string time = "0930";
  std::string address = "1 MAIN ST<ENTER>";
  std::string phone = "5551234567";
  std::string sex = "F";
  std::string typeSeverityAffiliation = "113";
  std::string codes = "111111111";  // fields 17 to 25
  std::string additional = "N";
  std::string confirm = "Y";

  std::string All() const {
    return names + birth + age + time + address + phone + sex + typeSeverityAffiliation + codes +
           additional + confirm;
  }
};

// A fire-service casualty as the keys type it on KVS04015.
struct FireServiceKeys {
  std::string date = "070488";
  std::string time = "1015";
  std::string name = "JOHN SMITH<ENTER>";
  std::string type = "1";
  std::string age = "34";
  std::string sex = "M";
  std::string severity = "4";
  std::string symptom = "11";
  std::string bodyPart = "32";
  std::string takenTo = "2";
  std::string assignmentToStatus = "1111";  // fields 14 to 17
  std::string activity = "21";
  std::string where = "11";
  std::string cause = "103";  // first digit and second part
  std::string care = "1";
  std::string coat = "123";
  std::string trousers = "123";
  std::string boots = "123";
  std::string helmet = "123";
  std::string face = "12";
  std::string breathing = "1211";
  std::string gloves = "12";
  std::string special = "123";
  std::string confirm = "Y";

  std::string All() const {
    return date + time + name + type + age + sex + severity + symptom + bodyPart + takenTo +
           assignmentToStatus + activity + where + cause + care + coat + trousers + boots + helmet +
           face + breathing + gloves + special + confirm;
  }
};

}  // namespace casualtytest
