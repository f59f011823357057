// A month of a dozen reports exported as NERIS submissions: every line passes
// the NERIS schema, by the export's own check and, apart from it, by Python's
// jsonschema; the structure fire carries its casualties, alarms and
// suppression; a change transaction gives its latest values, a delete
// transaction withdraws its report; the report file names every report left
// out and why; two reports stand as golden lines.
#include "records/reports/neris_export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "records/casualty.h"
#include "records/civilian_casualty.h"
#include "records/comment.h"
#include "records/fire_service_casualty.h"
#include "records/incident.h"
#include "records/reports/export.h"
#include "records/reports/neris_map.h"
#include "records/reports/neris_settings.h"
#include "tests/e2e/pty_screen.h"
#include "tests/support/csv_reader.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One report of the fixture month, March 2026 in America/Chicago (daylight
// saving begins on the 8th at 02:00).
struct Report {
  long number;
  char type = ' ';
  std::string date = "";  // MMDDYY, or "" for a record without a date
  int alarm = 0, arrival = 0, inService = 0;
  int situation = 0, action = 0, propertyUse = 0;
  std::string address = "";
  std::string aid = " ";
  // Fire/casualty section (saved when fire is set).
  bool fire = false;
  int area = 0, equipment = 0, heat = 0, factor = 0, mobile = 0, extinguishment = 0, level = 0;
  // Structure-fire section.
  int flame = 0, detector = 0, sprinkler = 0;
  int civilians = 0, fireService = 0;
};

records::IncidentRecord Make(const Report& r) {
  records::IncidentRecord rec = records::NewIncident(records::ReportKey(r.number, 0), r.type);
  if (r.date.size() == 6) {
    rec.incidentMonth = r.date.substr(0, 2);
    rec.incidentDay = r.date.substr(2, 2);
    rec.incidentYear = r.date.substr(4, 2);
  }
  rec.alarmTime = r.alarm;
  rec.arrivalTime = r.arrival;
  rec.inServiceTime = r.inService;
  rec.situationFound1 = r.situation / 10;
  rec.situationFound2 = r.situation % 10;
  rec.actionTaken = r.action;
  rec.mutualAid = r.aid;
  rec.propertyUse1 = r.propertyUse / 100;
  rec.propertyUse2 = r.propertyUse / 10 % 10;
  rec.propertyUse3 = r.propertyUse % 10;
  rec.address = r.address;
  rec.zipCode = 60601;
  rec.room = r.number == 101 ? "2B" : "";
  rec.personnel = 9;
  rec.officerInCharge = "CAPT A BAKER";
  rec.reportMadeBy = "FF C DALE";
  if (r.fire) {
    rec.areaOfOrigin1 = r.area / 10;
    rec.areaOfOrigin2 = r.area % 10;
    rec.equipmentInvolved1 = r.equipment / 10;
    rec.equipmentInvolved2 = r.equipment % 10;
    rec.formOfHeat1 = r.heat / 10;
    rec.formOfHeat2 = r.heat % 10;
    rec.ignitionFactor1 = r.factor / 10;
    rec.ignitionFactor2 = r.factor % 10;
    rec.mobileProperty1 = r.mobile / 10;
    rec.mobileProperty2 = r.mobile % 10;
    rec.extinguishment = r.extinguishment;
    rec.levelOfOrigin = r.level;
    records::SetEstimatedLoss(rec, 2500);
  }
  rec.flameDamage = r.flame;
  rec.detectorPerformance = r.detector;
  rec.sprinklerPerformance = r.sprinkler;
  rec.civilianCasualties = r.civilians;
  rec.fireServiceCasualties = r.fireService;
  return rec;
}

std::vector<Report> Month() {
  std::vector<Report> v;
  // 101: a structure fire in a kitchen that spread through the room, one
  // civilian and one fire fighter injured; alarm before midnight, arrival
  // and in service after it.
  v.push_back({.number = 101,
               .date = "030526",
               .alarm = 2350,
               .arrival = 4,
               .inService = 130,
               .situation = 11,
               .action = 1,
               .propertyUse = 421,
               .address = "1200 N LAKE SHORE DR",
               .fire = true,
               .area = 24,
               .equipment = 21,
               .heat = 11,
               .factor = 73,
               .extinguishment = 6,
               .level = 3,
               .flame = 3,
               .detector = 1,
               .sprinkler = 8,
               .civilians = 1,
               .fireService = 1});
  // 102: a vehicle fire (a freight road vehicle), no structure section.
  v.push_back({.number = 102,
               .date = "030626",
               .alarm = 830,
               .arrival = 841,
               .inService = 930,
               .situation = 13,
               .action = 1,
               .propertyUse = 952,
               .address = "I-90 AT EXIT 51",
               .fire = true,
               .area = 83,
               .equipment = 0,
               .heat = 12,
               .factor = 53,
               .mobile = 21,
               .extinguishment = 5});
  // 103: a grass fire from a trash fire out of control.
  v.push_back({.number = 103,
               .date = "030726",
               .alarm = 1515,
               .arrival = 1522,
               .inService = 1610,
               .situation = 14,
               .action = 1,
               .propertyUse = 942,
               .address = "4400 W 63RD ST",
               .fire = true,
               .area = 93,
               .heat = 47,
               .factor = 34,
               .extinguishment = 5});
  // 104: an EMS call at 02:30 on the night the clocks skip 02:00 to 03:00.
  v.push_back({.number = 104,
               .date = "030826",
               .alarm = 230,
               .arrival = 309,
               .inService = 340,
               .situation = 32,
               .action = 2,
               .propertyUse = 419,
               .address = "77 W WACKER DR"});
  // 105: a false alarm in daylight time, no action required.
  v.push_back({.number = 105,
               .date = "032026",
               .alarm = 1100,
               .arrival = 1106,
               .inService = 1120,
               .situation = 74,
               .action = 8,
               .propertyUse = 599,
               .address = "233 S WACKER DR"});
  // 106: a spill, corrected by a change transaction to a power line down.
  v.push_back({.number = 106,
               .date = "031026",
               .alarm = 900,
               .arrival = 907,
               .inService = 1000,
               .situation = 41,
               .action = 3,
               .propertyUse = 951,
               .address = "100 MAIN ST"});
  // 107: a report withdrawn by a delete transaction.
  v.push_back({.number = 107,
               .date = "031126",
               .alarm = 1000,
               .arrival = 1010,
               .inService = 1030,
               .situation = 62,
               .action = 6,
               .propertyUse = 419,
               .address = "5 ELM ST"});
  // 108: situation found 10, a fire of no known kind: left out.
  v.push_back({.number = 108,
               .date = "031226",
               .alarm = 1300,
               .arrival = 1305,
               .inService = 1400,
               .situation = 10,
               .action = 1,
               .propertyUse = 419,
               .address = "9 OAK AVE"});
  // 109: a confined cooking fire put out by the hood's system.
  v.push_back({.number = 109,
               .date = "031326",
               .alarm = 1800,
               .arrival = 1804,
               .inService = 1830,
               .situation = 11,
               .action = 4,
               .propertyUse = 161,
               .address = "12 E GRAND AVE",
               .fire = true,
               .area = 24,
               .equipment = 23,
               .heat = 11,
               .factor = 32,
               .extinguishment = 4,
               .level = 2,
               .flame = 1,
               .detector = 1,
               .sprinkler = 8});
  // 110: a structure fire whose detector performance is not known: left out.
  v.push_back({.number = 110,
               .date = "031426",
               .alarm = 400,
               .arrival = 409,
               .inService = 600,
               .situation = 11,
               .action = 1,
               .propertyUse = 419,
               .address = "300 PINE RD",
               .fire = true,
               .area = 21,
               .heat = 31,
               .factor = 33,
               .extinguishment = 6,
               .level = 2,
               .flame = 5,
               .detector = 0,
               .sprinkler = 8});
  // 111: a lock-out, mutual aid received.
  v.push_back({.number = 111,
               .date = "031526",
               .alarm = 1945,
               .arrival = 1955,
               .inService = 2005,
               .situation = 51,
               .action = 7,
               .propertyUse = 419,
               .address = "18B BIRCH LN",
               .aid = "R"});
  // 112: wrong location, at a crossing.
  v.push_back({.number = 112,
               .date = "031626",
               .alarm = 2200,
               .arrival = 2210,
               .inService = 2215,
               .situation = 62,
               .action = 6,
               .propertyUse = 951,
               .address = "MAIN ST & 1ST AVE"});
  // A report of April: not in the month.
  v.push_back({.number = 113,
               .date = "040126",
               .alarm = 1000,
               .arrival = 1010,
               .inService = 1030,
               .situation = 74,
               .action = 8,
               .propertyUse = 599,
               .address = "1 STATE ST"});
  // The transactions, filed after the reports.
  Report change = v[5];
  change.type = 'C';
  change.situation = 44;
  change.address = "102 MAIN ST";
  v.push_back(change);
  // A delete transaction holds only its key and "D": it waits to be sent
  // with the next month. Of report 107 of the month, and of report 90 of
  // February, sent before.
  v.push_back({.number = 107, .type = 'D'});
  v.push_back({.number = 90, .type = 'D'});
  return v;
}

class NerisMonthExport : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string incidents;
    for (const Report& r : Month()) incidents += records::PackIncident(Make(r));
    dir_.Write("KVR04001.DAT", incidents);
    dir_.Write("EOD04.DAT", std::string(75, ' '));

    records::CivilianCasualty c =
        records::NewCivilianCasualty(records::CasualtyKey(records::ReportKey(101, 0), 1));
    c.casualtyNo = 1;
    c.lastName = "DOE";
    c.firstName = "JANE";
    c.birthMonth = 6;
    c.birthDay = 14;
    c.birthYear = 72;
    c.age = 53;
    c.sex = "F";
    c.casualtyType = 1;
    c.severity = 1;
    c.affiliation = 3;
    c.causeOfInjury = 2;
    c.transactionType = " ";
    dir_.Write("KVR04002.DAT", records::PackCivilianCasualty(c));

    records::FireServiceCasualty f =
        records::NewFireServiceCasualty(records::CasualtyKey(records::ReportKey(101, 0), 2));
    f.casualtyNo = 2;
    f.name = "FF R ROE";
    f.sex = "M";
    f.age = 34;
    f.severity = 2;
    f.cause1 = 4;
    f.transactionType = " ";
    dir_.Write("KVR04004.DAT", records::PackFireServiceCasualty(f));

    records::CommentRecord n =
        records::NewComment(records::CommentKey(records::ReportKey(101, 0), 11));
    n.lines[0] = "GREASE FIRE ON THE STOVE SPREAD TO THE CABINETS.";
    n.lines[1] = "OCCUPANT \"JANE\" TREATED FOR SMOKE INHALATION.";
    dir_.Write("KVR04003.DAT", records::PackComment(n));

    ASSERT_EQ(reports::WriteNerisSettings(dir_.path(), {"FD17000001", "IL", "America/Chicago"}),
              "");
  }

  // The submissions by incident number.
  std::map<std::string, json> Submissions() {
    std::map<std::string, json> out;
    std::istringstream in(dir_.Read("EXPORT/2026-03-neris.jsonl"));
    for (std::string line; std::getline(in, line);) {
      const json j = json::parse(line);
      out[j["base"]["incident_number"].get<std::string>().substr(5)] = j;  // without the year
    }
    return out;
  }

  std::string Line(const std::string& number) {
    std::istringstream in(dir_.Read("EXPORT/2026-03-neris.jsonl"));
    for (std::string line; std::getline(in, line);) {
      if (line.find("\"incident_number\":\"2026-" + number + "\"") != std::string::npos) {
        return line;
      }
    }
    return "";
  }

  // Python's jsonschema over a JSON Lines file: its exit status.
  int PythonCheck(const fs::path& file) {
    // Debian's Python with its jsonschema (scripts/deps.sh), when there.
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string command = python + " " + EMBERLINK_NERIS_CHECK + " " +
                                EMBERLINK_DATA "/neris/incident_payload.schema.json " +
                                file.string() + " > " + (dir_.path() / "python.out").string() +
                                " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  testsupport::TempDir dir_;
};

TEST_F(NerisMonthExport, EveryLinePassesTheSchemaAndTheReportFileTellsTheRest) {
  const reports::ExportResult r = reports::ExportRange(dir_.path(), reports::MonthRange(2026, 3));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.nerisProblem, "");
  EXPECT_EQ(r.nerisWritten, 9);
  EXPECT_EQ(r.nerisLeftOut, 2);  // 108 and 110
  EXPECT_EQ(r.nerisDeleted, 2);  // 107 and 90
  std::vector<std::string> names;
  for (const fs::path& p : r.files) names.push_back(p.filename().string());
  EXPECT_NE(std::find(names.begin(), names.end(), "2026-03-neris.jsonl"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "2026-03-neris-report.txt"), names.end());

  // Apart from the export's own check: Python's jsonschema, every line.
  EXPECT_EQ(PythonCheck(dir_.path() / "EXPORT/2026-03-neris.jsonl"), 0) << dir_.Read("python.out");

  const auto subs = Submissions();
  std::vector<std::string> numbers;
  for (const auto& [n, j] : subs) numbers.push_back(n);
  EXPECT_EQ(numbers, (std::vector<std::string>{"101-00", "102-00", "103-00", "104-00", "105-00",
                                               "106-00", "109-00", "111-00", "112-00"}));

  // The structure fire carries its casualties, alarms and suppression.
  const json& fire = subs.at("101-00");
  ASSERT_EQ(fire["casualty_rescues"].size(), 2u);
  EXPECT_EQ(fire["casualty_rescues"][0]["type"], "NONFF");
  EXPECT_EQ(fire["casualty_rescues"][0]["birth_month_year"], "06/1972");
  EXPECT_EQ(fire["casualty_rescues"][1]["type"], "FF");
  for (const char* module : {"smoke_alarm", "fire_alarm", "other_alarm", "fire_suppression"}) {
    EXPECT_TRUE(fire.contains(module)) << module;
  }
  // Alarm before midnight, arrival and in service on the next day.
  EXPECT_EQ(fire["dispatch"]["call_create"], "2026-03-05T23:50:00-06:00");
  EXPECT_EQ(fire["dispatch"]["unit_responses"][0]["on_scene"], "2026-03-06T00:04:00-06:00");
  EXPECT_EQ(fire["dispatch"]["incident_clear"], "2026-03-06T01:30:00-06:00");
  // The confined cooking fire also has its cooking suppression.
  EXPECT_EQ(subs.at("109-00")["incident_types"][0]["type"],
            "FIRE||STRUCTURE_FIRE||CONFINED_COOKING_APPLIANCE_FIRE");
  EXPECT_EQ(subs.at("109-00")["cooking_fire_suppression"]["presence"]["type"], "PRESENT");
  // Daylight time after the 8th; 02:30 on the 8th does not exist.
  EXPECT_EQ(subs.at("105-00")["dispatch"]["call_create"], "2026-03-20T11:00:00-05:00");
  EXPECT_EQ(subs.at("104-00")["dispatch"]["call_create"], "2026-03-08T03:00:00-05:00");
  // The change transaction's values.
  EXPECT_EQ(subs.at("106-00")["incident_types"][0]["type"],
            "HAZSIT||HAZARD_NONCHEM||ELEC_POWER_LINE_DOWN_ARCHING_MALFUNC");
  EXPECT_EQ(subs.at("106-00")["base"]["location"]["number"], 102);
  // The other kinds of report.
  EXPECT_EQ(subs.at("102-00")["incident_types"][0]["type"],
            "FIRE||TRANSPORTATION_FIRE||VEHICLE_FIRE_COMMERCIAL");
  EXPECT_EQ(subs.at("102-00")["fire_detail"]["location_detail"]["cause"], "EQUIPMENT_VEHICLE_USE");
  EXPECT_EQ(subs.at("103-00")["incident_types"][0]["type"],
            "FIRE||OUTSIDE_FIRE||VEGETATION_GRASS_FIRE");
  EXPECT_EQ(subs.at("103-00")["fire_detail"]["location_detail"]["cause"], "DEBRIS_OPEN_BURNING");
  EXPECT_EQ(subs.at("105-00")["actions_tactics"]["action_noaction"]["noaction_type"],
            "NO_INCIDENT_FOUND");
  EXPECT_EQ(subs.at("112-00")["base"]["location"]["street"], "MAIN ST & 1ST AVE");
  EXPECT_FALSE(subs.at("112-00")["base"]["location"].contains("number"));
  EXPECT_EQ(subs.at("111-00")["base"]["location"]["number_suffix"], "B");

  const std::string report = dir_.Read("EXPORT/2026-03-neris-report.txt");
  for (const char* text : {
           "WRITTEN   9\n",
           "LEFT OUT  2\n",
           "DELETED   2\n",
           "  108-00: situation found 10 (fire, insufficient information) does not say what "
           "burned\n",
           "  110-00: detector performance not known: NERIS needs the smoke alarm of a structure "
           "fire\n",
           "DELETED (a delete transaction withdraws the report: not written)\n  107-00\n  90-00: a "
           "report of an earlier month; withdraw its submission in NERIS\n",
           "the alarm time is given as the call's creation, answer and arrival at dispatch",
           "a local time that the clocks skipped (daylight saving began) is given as the first "
           "moment after the gap (alarm time 02:30): 1 report\n    104-00\n",
           "mutual aid is not written into the submission",
           "an address of a crossing is given whole as the street: 1 report\n    112-00\n",
       }) {
    EXPECT_NE(report.find(text), std::string::npos) << text << "\n---\n" << report;
  }
  EXPECT_EQ(report.find("113-00"), std::string::npos);
}

// Two whole submissions, as a NERIS account receives them.
TEST_F(NerisMonthExport, GoldenLines) {
  ASSERT_TRUE(reports::ExportRange(dir_.path(), reports::MonthRange(2026, 3), {},
                                   reports::ExportParts::kNerisOnly)
                  .ok);
  EXPECT_EQ(
      Line("101-00"),
      R"({"base":{"department_neris_id":"FD17000001","incident_number":"2026-101-00","location":{"number)"
      R"(":1200,"street_prefix_direction":"N","street_postfix":"DRIVE","street":"LAKE SHORE","unit_)"
      R"(value":"2B","state":"IL","postal_code":"60601"},"location_use":{"use_type":"RESIDENTIAL||M)"
      R"(ULTI_FAMILY_LOWRISE_DWELLING"},"outcome_narrative":"GREASE FIRE ON THE STOVE SPREAD TO THE)"
      R"( CABINETS.\nOCCUPANT \"JANE\" TREATED FOR SMOKE INHALATION."},"incident_types":[{"type":"F)"
      R"(IRE||STRUCTURE_FIRE||ROOM_AND_CONTENTS_FIRE","primary":true}],"actions_tactics":{"action_n)"
      R"(oaction":{"type":"ACTION","actions":["SUPPRESSION||STRUCTURAL_FIRE_SUPPRESSION||EXTERIOR_A)"
      R"(ND_INTERIOR"]}},"dispatch":{"incident_number":"2026-101-00","incident_clear":"2026-03-06T01:30:)"
      R"(00-06:00","call_arrival":"2026-03-05T23:50:00-06:00","call_answered":"2026-03-05T23:50:00-)"
      R"(06:00","call_create":"2026-03-05T23:50:00-06:00","location":{"number":1200,"street_prefix_)"
      R"(direction":"N","street_postfix":"DRIVE","street":"LAKE SHORE","unit_value":"2B","state":"I)"
      R"(L","postal_code":"60601"},"unit_responses":[{"reported_unit_id":"ALL UNITS","staffing":9,")"
      R"(dispatch":"2026-03-05T23:50:00-06:00","on_scene":"2026-03-06T00:04:00-06:00","unit_clear":)"
      R"("2026-03-06T01:30:00-06:00"}]},"casualty_rescues":[{"type":"NONFF","casualty":{"injury_or_)"
      R"(noninjury":{"type":"INJURED_NONFATAL","cause":"EXPOSURE"}},"birth_month_year":"06/1972","g)"
      R"(ender":"FEMALE"},{"type":"FF","casualty":{"injury_or_noninjury":{"type":"INJURED_NONFATAL")"
      R"(,"cause":"EXPOSURE"}},"gender":"MALE"}],"fire_detail":{"location_detail":{"type":"STRUCTUR)"
      R"(E","floor_of_origin":2,"arrival_condition":"SMOKE_FIRE_SHOWING","damage_type":"MODERATE_DA)"
      R"(MAGE","room_of_origin_type":"KITCHEN","cause":"COOKING"},"water_supply":"TANK_WATER","inve)"
      R"(stigation_needed":"NOT_EVALUATED","investigation_types":[]},"smoke_alarm":{"presence":{"ty)"
      R"(pe":"PRESENT","operation":{"alerted_failed_other":{"type":"OPERATED_ALERTED_OCCUPANT"}}}},)"
      R"("fire_alarm":{"presence":{"type":"PRESENT","operation_type":"OPERATED_ALERTED_OCCUPANT"}},)"
      R"("other_alarm":{"presence":{"type":"NOT_APPLICABLE"}},"fire_suppression":{"presence":{"type)"
      R"(":"NOT_PRESENT"}}})");
  EXPECT_EQ(
      Line("104-00"),
      R"({"base":{"department_neris_id":"FD17000001","incident_number":"2026-104-00","location":{"number)"
      R"(":77,"street_prefix_direction":"W","street_postfix":"DRIVE","street":"WACKER","state":"IL")"
      R"(,"postal_code":"60601"},"location_use":{"use_type":"RESIDENTIAL||DETATCHED_SINGLE_FAMILY_D)"
      R"(WELLING"}},"incident_types":[{"type":"MEDICAL||ILLNESS||UNKNOWN_PROBLEM","primary":true}],)"
      R"("actions_tactics":{"action_noaction":{"type":"ACTION","actions":["EMERGENCY_MEDICAL_CARE||)"
      R"(PATIENT_ASSESSMENT","EMERGENCY_MEDICAL_CARE||PROVIDE_BASIC_LIFE_SUPPORT"]}},"dispatch":{"i)"
      R"(ncident_number":"2026-104-00","incident_clear":"2026-03-08T03:40:00-05:00","call_arrival":"2026)"
      R"(-03-08T03:00:00-05:00","call_answered":"2026-03-08T03:00:00-05:00","call_create":"2026-03-)"
      R"(08T03:00:00-05:00","location":{"number":77,"street_prefix_direction":"W","street_postfix":)"
      R"("DRIVE","street":"WACKER","state":"IL","postal_code":"60601"},"unit_responses":[{"reported)"
      R"(_unit_id":"ALL UNITS","staffing":9,"dispatch":"2026-03-08T03:00:00-05:00","on_scene":"2026)"
      R"(-03-08T03:09:00-05:00","unit_clear":"2026-03-08T03:40:00-05:00"}]}})");
}

// Both checkers refuse what NERIS refuses: a check that cannot fail would
// pass anything.
TEST_F(NerisMonthExport, TheChecksRefuseASubmissionNerisRefuses) {
  ASSERT_TRUE(reports::ExportRange(dir_.path(), reports::MonthRange(2026, 3), {},
                                   reports::ExportParts::kNerisOnly)
                  .ok);
  const std::string good = Line("105-00");
  ASSERT_FALSE(good.empty());
  reports::NerisSchema schema;
  std::string error;
  ASSERT_TRUE(schema.Load(EMBERLINK_DATA "/neris/incident_payload.schema.json", error)) << error;
  EXPECT_EQ(schema.Check(good), "");
  struct Case {
    std::string what;
    std::function<void(json&)> spoil;
  };
  const std::vector<Case> cases = {
      {"department id", [](json& j) { j["base"]["department_neris_id"] = "FD1234"; }},
      {"unknown member", [](json& j) { j["base"]["fdid"] = "12345"; }},
      {"no dispatch", [](json& j) { j.erase("dispatch"); }},
      {"incident type", [](json& j) { j["incident_types"][0]["type"] = "FIRE||KITCHEN"; }},
      // The members of an enumeration are exact strings: not in small
      // letters, not a number, not null.
      {"incident type in small letters",
       [](json& j) { j["incident_types"][0]["type"] = "medical||illness||unknown_problem"; }},
      {"incident type a number", [](json& j) { j["incident_types"][0]["type"] = 32; }},
      {"incident type null", [](json& j) { j["incident_types"][0]["type"] = nullptr; }},
      {"state", [](json& j) { j["base"]["location"]["state"] = "ZZ"; }},
      {"house number", [](json& j) { j["base"]["location"]["number"] = "233"; }},
      {"street suffix", [](json& j) { j["base"]["location"]["street_postfix"] = "DR"; }},
      {"time without offset",
       [](json& j) { j["dispatch"]["call_create"] = "2026-03-20T11:00:00"; }},
      {"casualty",
       [](json& j) {
         j["casualty_rescues"] = json::array({{{"type", "CIVILIAN"}}});
       }},
  };
  std::string spoiled;
  for (const Case& c : cases) {
    json j = json::parse(good);
    c.spoil(j);
    EXPECT_NE(schema.Check(j.dump()), "") << c.what;
    spoiled += j.dump() + "\n";
  }
  dir_.Write("spoiled.jsonl", spoiled);
  EXPECT_EQ(PythonCheck(dir_.path() / "spoiled.jsonl"), 1);
  const std::string out = dir_.Read("python.out");
  for (int line = 1; line <= static_cast<int>(cases.size()); ++line) {
    EXPECT_NE(out.find("line " + std::to_string(line) + ":"), std::string::npos) << out;
  }
}

// A submission the schema refuses is left out, with the schema's words for
// it, and the others are written: against a schema that also requires the
// fire module, every report without one is left out with the words the
// check of its line gives.
TEST_F(NerisMonthExport, ASubmissionTheSchemaRefusesIsLeftOutWithTheSchemasWords) {
  json schemaDoc = json::parse(dir_.Read(EMBERLINK_DATA "/neris/incident_payload.schema.json"));
  schemaDoc["required"].push_back("fire_detail");
  dir_.Write("strict.schema.json", schemaDoc.dump());
  const std::string strict = (dir_.path() / "strict.schema.json").string();
  reports::NerisSchema schema;
  std::string error;
  ASSERT_TRUE(schema.Load(strict, error)) << error;

  const reports::IncidentScan scan =
      reports::ScanIncidents(dir_.path(), reports::MonthRange(2026, 3));
  std::vector<reports::FiledIncident> month = scan.dated;
  for (const auto& f : scan.pendingDeletes) month.push_back(f);
  const reports::CivilianByKey civilians;
  const reports::FireServiceByKey fireService;
  const reports::CommentsByKey comments;
  reports::NerisOutput out =
      reports::WriteNerisFiles(dir_.path(), "2026-03", {month, civilians, fireService, comments},
                               {EMBERLINK_DATA "/neris.map", strict});
  ASSERT_TRUE(out.written) << out.problem;
  ASSERT_TRUE(out.jsonl.Commit());
  ASSERT_TRUE(out.report.Commit());

  // What the schema says of each report's line, one at a time.
  std::vector<std::string> errors;
  const reports::NerisMap map = reports::NerisMap::Load(EMBERLINK_DATA "/neris.map", errors);
  ASSERT_TRUE(errors.empty());
  const auto settings = reports::ReadNerisSettings(dir_.path());
  ASSERT_TRUE(settings.settings.has_value());
  std::map<std::string, std::string> refused;  // label -> the schema's words
  std::set<std::string> withdrawn;             // the keys of delete transactions
  for (const auto& f : month) {
    if (f.rec.transactionType == "D") withdrawn.insert(f.rec.reportKey);
  }
  for (const auto& f : scan.dated) {
    if (withdrawn.count(f.rec.reportKey)) continue;
    const auto s = reports::BuildNerisSubmission(f, {}, {}, {}, *settings.settings, map);
    if (s.json.empty()) continue;
    const std::string words = schema.Check(s.json);
    if (!words.empty()) refused[s.label] = words;
  }
  // The reports without a fire module: all but the fires 101, 102, 103
  // and 109 that have one.
  EXPECT_EQ(refused.size(), 5u);
  const std::string report = dir_.Read("EXPORT/2026-03-neris-report.txt");
  for (const auto& [label, words] : refused) {
    EXPECT_NE(report.find("  " + label +
                          ": the submission does not pass the NERIS schema: " + words + "\n"),
              std::string::npos)
        << label << " " << words << "\n"
        << report;
    EXPECT_EQ(dir_.Read("EXPORT/2026-03-neris.jsonl").find("\"2026-" + label + "\""),
              std::string::npos)
        << label;
  }
  EXPECT_EQ(out.counts.leftOut, 2 + static_cast<long>(refused.size()));
}

// A month of many reports, made in parts at once, is written in the order of
// the month: the fixture's reports (but the structure fire 101, whose
// casualties and comments belong to it alone) filed again under 39 other
// numbers each, copy after copy, give each copy's lines beside the original
// ones, in the place its date puts them, and the report file counts and
// lists them the same way.
// The times of a submission are checked as the schema's date-time: each
// part of a date and a time of day in its range, a fraction of a second
// only with digits, an offset or Z at the end and nothing after it.
TEST_F(NerisMonthExport, TheCheckTakesTheTimesTheSchemaTakes) {
  ASSERT_TRUE(reports::ExportRange(dir_.path(), reports::MonthRange(2026, 3), {},
                                   reports::ExportParts::kNerisOnly)
                  .ok);
  const std::string good = Line("105-00");
  ASSERT_FALSE(good.empty());
  reports::NerisSchema schema;
  std::string error;
  ASSERT_TRUE(schema.Load(EMBERLINK_DATA "/neris/incident_payload.schema.json", error)) << error;
  struct Case {
    const char* time;
    bool passes;
  };
  for (const Case& c : {
           Case{"2026-03-20T11:00:00-05:00", true},   Case{"2026-03-20t23:59:60+14:30", true},
           Case{"2026-03-20T11:00:00.25Z", true},     Case{"12026-12-31T00:00:00z", true},
           Case{"2026-03-20T11:00:00|05:00", true},  // the schema's offset sign takes "|"
           Case{"2026-03-20T11:00:00", false},        Case{"2026-03-20 11:00:00-05:00", false},
           Case{"2026-13-20T11:00:00-05:00", false},  Case{"2026-00-20T11:00:00-05:00", false},
           Case{"2026-03-32T11:00:00-05:00", false},  Case{"2026-03-00T11:00:00-05:00", false},
           Case{"2026-03-20T24:00:00-05:00", false},  Case{"2026-03-20T11:60:00-05:00", false},
           Case{"2026-03-20T11:00:61-05:00", false},  Case{"2026-03-20T11:00:00.-05:00", false},
           Case{"2026-03-20T11:00:00-24:00", false},  Case{"2026-03-20T11:00:00-05:60", false},
           Case{"2026-03-20T11:00:00-05:00 ", false}, Case{"2026-03-20T11:00:00ZZ", false},
           Case{"-03-20T11:00:00-05:00", false},      Case{"2026-3-20T11:00:00-05:00", false},
       }) {
    json j = json::parse(good);
    j["dispatch"]["call_create"] = c.time;
    EXPECT_EQ(schema.Check(j.dump()).empty(), c.passes) << c.time;
  }
}

TEST_F(NerisMonthExport, AMonthOfManyReportsIsWrittenInTheOrderOfTheMonth) {
  ASSERT_TRUE(reports::ExportRange(dir_.path(), reports::MonthRange(2026, 3)).ok);
  std::vector<std::string> once;  // the NERIS lines of the fixture, in order
  {
    std::istringstream in(dir_.Read("EXPORT/2026-03-neris.jsonl"));
    for (std::string line; std::getline(in, line);) once.push_back(line);
  }
  const auto csvOnce = testsupport::ParseCsv(dir_.Read("EXPORT/2026-03-incidents.csv"));
  ASSERT_TRUE(csvOnce.has_value());
  constexpr long kCopies = 40;
  const auto renumbered = [](std::string text, long from, long to) {
    const std::string a = "\"2026-" + std::to_string(from) + "-00\"";
    const std::string b = "\"2026-" + std::to_string(to) + "-00\"";
    for (std::size_t at = text.find(a); at != std::string::npos; at = text.find(a, at + b.size())) {
      text.replace(at, a.size(), b);
    }
    return text;
  };
  std::string incidents;
  for (long copy = 0; copy < kCopies; ++copy) {
    for (Report r : Month()) {
      if (copy > 0 && r.number == 101) continue;
      r.number += 1000 * copy;
      incidents += records::PackIncident(Make(r));
    }
  }
  dir_.Write("KVR04001.DAT", incidents);
  const reports::ExportResult r = reports::ExportRange(dir_.path(), reports::MonthRange(2026, 3));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.nerisWritten, 1 + 8 * kCopies);
  EXPECT_EQ(r.nerisLeftOut, 2 * kCopies);
  EXPECT_EQ(r.nerisDeleted, 2 * kCopies);

  // Each date holds one report of the fixture: its copies follow it.
  std::vector<std::string> expected;
  for (const std::string& line : once) {
    const long number = std::stol(line.substr(line.find("\"2026-") + 6));
    for (long copy = 0; copy < (number == 101 ? 1 : kCopies); ++copy) {
      expected.push_back(renumbered(line, number, number + 1000 * copy));
    }
  }
  std::vector<std::string> lines;
  {
    std::istringstream in(dir_.Read("EXPORT/2026-03-neris.jsonl"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  EXPECT_EQ(lines, expected);

  // The reports left out, in the same order: 108 and its copies, then 110.
  const std::string report = dir_.Read("EXPORT/2026-03-neris-report.txt");
  std::vector<std::string> leftOut;
  std::istringstream in(report.substr(report.find("LEFT OUT (not written")));
  std::string title;
  std::getline(in, title);
  for (std::string line; std::getline(in, line) && !line.empty();) {
    const std::string label = line.substr(2, line.find(':') - 2);
    if (leftOut.empty() || leftOut.back() != label) leftOut.push_back(label);
  }
  std::vector<std::string> expectedLeftOut;
  for (long number : {108, 110}) {
    for (long copy = 0; copy < kCopies; ++copy) {
      expectedLeftOut.push_back(std::to_string(number + 1000 * copy) + "-00");
    }
  }
  EXPECT_EQ(leftOut, expectedLeftOut);
  EXPECT_NE(report.find("WRITTEN   " + std::to_string(1 + 8 * kCopies) + "\n"), std::string::npos);

  // The CSV rows and JSON Lines objects the same way: each copy's rows are
  // the original's under its own number. The records of one date and alarm
  // time (a report and its change transaction; the delete transactions
  // without a date) are in the order they were filed: copy after copy.
  const auto csv = testsupport::ParseCsv(dir_.Read("EXPORT/2026-03-incidents.csv"));
  ASSERT_TRUE(csv.has_value());
  std::vector<std::vector<std::string>> expectedRows = {csvOnce->front()};
  for (std::size_t first = 1, end = 1; first < csvOnce->size(); first = end) {
    const auto when = [&](std::size_t row) {
      return (*csvOnce)[row][3] + " " + (*csvOnce)[row][5];  // incident_date, alarm_time
    };
    while (end < csvOnce->size() && when(end) == when(first)) ++end;
    const bool once101 = (*csvOnce)[first][0] == "101";
    for (long copy = 0; copy < (once101 ? 1 : kCopies); ++copy) {
      for (std::size_t row = first; row < end; ++row) {
        expectedRows.push_back((*csvOnce)[row]);
        expectedRows.back()[0] = std::to_string(std::stol((*csvOnce)[row][0]) + 1000 * copy);
      }
    }
  }
  EXPECT_EQ(*csv, expectedRows);
  std::istringstream objects(dir_.Read("EXPORT/2026-03.jsonl"));
  std::size_t row = 1;
  for (std::string line; std::getline(objects, line); ++row) {
    const auto o = nlohmann::ordered_json::parse(line);
    // Written as nlohmann-json writes the same object.
    EXPECT_EQ(o.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), line);
    ASSERT_LT(row, expectedRows.size());
    EXPECT_EQ(std::to_string(o.at("report_number").get<long>()), expectedRows[row][0]);
  }
  EXPECT_EQ(row, expectedRows.size());
}

TEST_F(NerisMonthExport, WithoutTheSettingsTheOtherFilesAreStillWritten) {
  fs::remove(dir_.path() / "NERIS.DAT");
  const reports::ExportResult all = reports::ExportRange(dir_.path(), reports::MonthRange(2026, 3));
  ASSERT_TRUE(all.ok) << all.error;
  EXPECT_NE(all.nerisProblem.find("NERIS settings are not set"), std::string::npos);
  EXPECT_TRUE(dir_.Exists("EXPORT/2026-03-incidents.csv"));
  EXPECT_FALSE(dir_.Exists("EXPORT/2026-03-neris.jsonl"));
  const reports::ExportResult only = reports::ExportRange(dir_.path(), reports::MonthRange(2026, 3),
                                                          {}, reports::ExportParts::kNerisOnly);
  EXPECT_FALSE(only.ok);
  EXPECT_NE(only.error.find("NERIS settings are not set"), std::string::npos);
}

TEST_F(NerisMonthExport, KvExportWritesTheNerisFilesAloneOnRequest) {
  ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
  EXPECT_EQ(
      e2e::RunProgram(e2e::BinDir() / "kvexport",
                      {dir_.path().string(), "--month", "2026-03", "--neris-only"}, dir_.path()),
      0);
  std::vector<std::string> onDisk;
  for (const auto& e : fs::directory_iterator(dir_.path() / "EXPORT")) {
    onDisk.push_back(e.path().filename());
  }
  std::sort(onDisk.begin(), onDisk.end());
  EXPECT_EQ(onDisk, (std::vector<std::string>{"2026-03-neris-report.txt", "2026-03-neris.jsonl"}));
  fs::remove(dir_.path() / "NERIS.DAT");
  EXPECT_EQ(
      e2e::RunProgram(e2e::BinDir() / "kvexport",
                      {dir_.path().string(), "--month", "2026-03", "--neris-only"}, dir_.path()),
      1);
}

}  // namespace
