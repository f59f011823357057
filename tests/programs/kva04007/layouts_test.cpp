// The printed reports, each pinned byte for byte against a golden printout
// of a small fixture (tests/programs/kva04007/golden/). A golden printout is
// the text a line printer receives: lines ended by LF, trailing blanks kept.
#include "programs/kva04007/layouts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "records/codec.h"
#include "records/incident.h"
#include "tests/support/master_fixture.h"

namespace {

using kva04007::CodeTables;
using platform::LinePrinter;
using testsupport::FixtureTable;

// Code tables in memory, built from the fixture's images.
class FixtureCodeTables : public CodeTables {
 public:
  explicit FixtureCodeTables(const std::vector<FixtureTable>& tables) {
    for (const FixtureTable& t : tables) {
      tables_[t.key] = records::UnpackCodeTable(testsupport::CodeTableImage(t));
    }
  }
  const records::CodeTable* Find(std::string_view key) override {
    looked_.emplace_back(key);
    const auto it = tables_.find(std::string(key));
    return it == tables_.end() ? nullptr : &it->second;
  }
  const std::vector<std::string>& Looked() const { return looked_; }

 private:
  std::map<std::string, records::CodeTable> tables_;
  std::vector<std::string> looked_;
};

std::string Golden(const std::string& name) {
  const std::string path = std::string(KVA04007_GOLDEN_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Compares with the golden printout; EMBERLINK_WRITE_GOLDEN=1 writes the
// printout instead, for a new fixture (to be checked line by line against
// the layout before it is kept).
void ExpectGolden(const std::string& name, const std::string& printed) {
  if (const char* w = std::getenv("EMBERLINK_WRITE_GOLDEN"); w != nullptr && std::string(w) == "1") {
    std::ofstream(std::string(KVA04007_GOLDEN_DIR) + "/" + name, std::ios::binary) << printed;
  }
  const std::string golden = Golden(name);
  ASSERT_FALSE(golden.empty()) << name << " is missing";
  EXPECT_EQ(printed, golden) << name;
}

records::DepartmentRecord Department() {
  return records::MakeDepartment("12345", "NORTH COUNTY FIRE DISTRICT");
}

// The code tables of the fixtures. Two tables are missing on purpose:
// 1172100 (avenue of smoke travel), right after a table that holds a code
// ending in the same digit, and the sprinkler table 1153100 lacks the
// code 8 that the structure fire holds.
std::vector<FixtureTable> Tables() {
  return {
      {"1052100", {{"1", "FIRE, EXPLOSION"}, {"3", "RESCUE CALL"}}},
      {"1052110", {{"11", "STRUCTURE FIRE"}, {"14", "FIRE, NO VEGETATION"}}},
      {"1052130", {{"32", "EMERGENCY MEDICAL CALL"}}},
      {"1061100", {{"1", "EXTINGUISHMENT"}, {"4", "RESCUE, EMS"}}},
      {"1091410", {{"411", "ONE FAMILY DWELLING"}, {"419", "DWELLING, OTHER"}}},
      {"1091960", {{"962", "RESIDENTIAL STREET"}}},
      {"1123120", {{"21", "SHORT CIRCUIT, GROUND FAULT"}}},
      {"1123130", {{"31", "ABANDONED MATERIAL"}}},
      {"1051100", {{"1", "TELEPHONE"}, {"3", "ALARM BOX"}}},
      {"1085110", {{"11", "SHOPPING CENTER"}}},
      {"10921X0", {{"00", "NOT MOBILE PROPERTY"}}},
      {"1101120", {{"21", "BEDROOM"}}},
      {"1111120", {{"23", "ELECTRICAL WIRING"}}},
      {"1112130", {{"31", "SPARK, EMBER"}}},
      {"1121140", {{"41", "WOOD, PAPER"}}},
      {"1122150", {{"52", "FURNITURE, UPHOLSTERY AND OTHER SOF"}}},
      {"1181100", {{"3", "HAND LINE"}}},
      {"1102100", {{"1", "GROUND FLOOR"}}},
      {"1103100", {{"2", "TWO STORIES"}}},
      {"1132100", {{"5", "WOOD FRAME"}}},
      {"1141100", {{"3", "CONFINED TO ROOM"}}},
      {"1142100", {{"4", "CONFINED TO FLOOR"}}},
      {"1152100", {{"1", "DETECTOR OPERATED"}}},
      {"1153100", {{"1", "SPRINKLER OPERATED"}}},
      {"1171160", {{"62", "PLASTICS"}}},
      {"1122170", {{"73", "INTERIOR WALL COVERING"}}},
  };
}

// A structure fire with every section filled.
records::IncidentRecord StructureFire() {
  records::IncidentRecord r = records::NewIncident(records::ReportKey(4711, 0), ' ');
  r.incidentMonth = "07";
  r.incidentDay = "04";
  r.incidentYear = "88";
  r.dayOfWeek = 2;
  r.alarmTime = 905;
  r.arrivalTime = 912;
  r.inServiceTime = 1130;
  r.situationFound1 = 1;
  r.situationFound2 = 1;
  r.actionTaken = 1;
  r.mutualAid = "R";
  r.propertyUse1 = 4;
  r.propertyUse2 = 1;
  r.propertyUse3 = 9;
  r.ignitionFactor1 = 2;
  r.ignitionFactor2 = 1;
  r.address = "1200 OAK STREET";
  r.zipCode = 2134;
  r.censusTract = 1250;
  r.occupantName = "JONES, MARY";
  r.occupantArea = 617;
  r.occupantExchange = 55;
  r.occupantNumber = 123;
  r.room = "2B";
  r.ownerName = "OAK STREET REALTY";
  r.ownerAddress = "40 MAIN ST";
  r.ownerArea = 617;
  r.ownerExchange = 555;
  r.ownerNumber = 9876;
  r.alarmMethod = 1;
  r.district = "A12";
  r.shift = "B";
  r.alarmCount = 2;
  r.personnel = 24;
  r.engines = 3;
  r.aerials = 1;
  r.otherVehicles = 2;
  r.officerInCharge = "CAPT. R. SMITH";
  r.officerMonth = "07";
  r.officerDay = "05";
  r.officerYear = "88";
  r.reportMadeBy = "FF J. DOE";
  r.reportMonth = "07";
  r.reportDay = "06";
  r.reportYear = "88";
  r.injuriesFireService = 1;
  r.injuriesOther = 0;
  r.fatalitiesFireService = 0;
  r.fatalitiesOther = 1;
  r.complex1 = 1;
  r.complex2 = 1;
  r.mobileProperty1 = 0;
  r.mobileProperty2 = 0;
  r.mobileYear = 0;
  r.areaOfOrigin1 = 2;
  r.areaOfOrigin2 = 1;
  r.equipmentInvolved1 = 2;
  r.equipmentInvolved2 = 3;
  r.formOfHeat1 = 3;
  r.formOfHeat2 = 1;
  r.materialType1 = 4;
  r.materialType2 = 1;
  r.materialForm1 = 5;
  r.materialForm2 = 2;
  r.extinguishment = 3;
  r.levelOfOrigin = 1;
  records::SetEstimatedLoss(r, 1234567);
  r.equipmentYear = 79;
  r.equipmentMake = "ACME";
  r.equipmentModel = "HEATWAVE 2";
  r.equipmentSerial = "SN-000417";
  r.stories = 2;
  r.constructionType = 5;
  r.flameDamage = 3;
  r.smokeDamage = 4;
  r.detectorPerformance = 1;
  r.sprinklerPerformance = 8;
  r.smokeMaterialType1 = 6;
  r.smokeMaterialType2 = 2;
  r.smokeTravel = 2;
  r.smokeMaterialForm1 = 7;
  r.smokeMaterialForm2 = 3;
  r.civilianCasualties = 1;
  r.fireServiceCasualties = 1;
  r.commentSections = 7;
  return r;
}

std::string IncidentPrintout(const records::IncidentRecord& r) {
  FixtureCodeTables tables(Tables());
  LinePrinter lp;
  kva04007::PrintIncidentReport(lp, r, Department(), tables);
  return lp.Bytes();
}

TEST(IncidentReportTest, AStructureFirePrintsEveryLine) {
  ExpectGolden("incident_structure_fire.txt", IncidentPrintout(StructureFire()));
}

TEST(IncidentReportTest, ANonFireReportPrintsTheFireAndStructureLabelsAlone) {
  records::IncidentRecord r = records::NewIncident(records::ReportKey(123456, 1), ' ');
  r.incidentMonth = "12";
  r.incidentDay = "31";
  r.incidentYear = "87";
  r.dayOfWeek = 5;
  r.alarmTime = 2359;
  r.arrivalTime = 2400;
  r.inServiceTime = 1;
  r.situationFound1 = 3;
  r.situationFound2 = 2;
  r.actionTaken = 4;
  r.propertyUse1 = 9;
  r.propertyUse2 = 6;
  r.propertyUse3 = 2;
  r.ignitionFactor1 = 3;  // left out: not a fire
  r.ignitionFactor2 = 1;
  r.address = "ROUTE 9 AT MILE 12";
  r.alarmMethod = 3;
  r.personnel = 4;
  r.engines = 1;
  r.complex1 = 1;  // fire details stored in a report that is not a fire
  r.complex2 = 1;
  r.stories = 2;
  ExpectGolden("incident_not_fire.txt", IncidentPrintout(r));
}

TEST(IncidentReportTest, MutualAidGivenLeavesOutTheFireAndStructureDetails) {
  records::IncidentRecord r = StructureFire();
  r.mutualAid = "G";
  ExpectGolden("incident_mutual_aid_given.txt", IncidentPrintout(r));
}

TEST(IncidentReportTest, AChangeTransactionIsMarkedAndSituation14KeepsItsIgnitionFactor) {
  records::IncidentRecord r = StructureFire();
  r.transactionType = "C";
  r.situationFound2 = 4;
  r.ignitionFactor1 = 3;
  r.ignitionFactor2 = 1;
  r.estimatedLoss = std::string(9, ' ');
  ExpectGolden("incident_change.txt", IncidentPrintout(r));
}

TEST(IncidentReportTest, AMissingTableNeverLendsAnotherTablesDescription) {
  FixtureCodeTables tables(Tables());
  // 1171160 holds 62, whose last digit is the avenue of smoke travel's 2.
  EXPECT_EQ(kva04007::Description(tables, "1171160", "2"), records::codec::PadText("PLASTICS", 35));
  EXPECT_EQ(kva04007::Description(tables, "1172100", "2"), "");
  EXPECT_EQ(kva04007::Description(tables, "1153100", "8"), "");
  const std::string printed = IncidentPrintout(StructureFire());
  EXPECT_NE(printed.find("\n  AVENUE OF SMOKE TRAVEL   2\n"), std::string::npos);
  EXPECT_NE(printed.find("\n SPRINKLER PERFORMANCE     8\n"), std::string::npos);
}

TEST(IncidentReportTest, FormatsOfTheReports) {
  EXPECT_EQ(kva04007::TimeText(905), "09:05");
  EXPECT_EQ(kva04007::TimeText(2400), "24:00");
  EXPECT_EQ(kva04007::DateText("07", "04", "88"), "07-04-88");
  EXPECT_EQ(kva04007::DateText("", "  ", " "), "  -  -  ");
  EXPECT_EQ(kva04007::TelephoneText(617, 55, 123), "617-055-0123");
  EXPECT_EQ(kva04007::AsNumber(2134), " 2134 ");
  EXPECT_EQ(kva04007::AsNumber(0), " 0 ");
  struct Dollars {
    double value;
    const char* text;
  };
  for (const Dollars& d : std::vector<Dollars>{{0, "          0"},
                                               {999, "        999"},
                                               {1000, "      1,000"},
                                               {1234567, "  1,234,567"},
                                               {999999999, "999,999,999"}}) {
    EXPECT_EQ(kva04007::DollarText(d.value), d.text) << d.value;
  }
  EXPECT_EQ(kva04007::Mark('C'), "CHANGE");
  EXPECT_EQ(kva04007::Mark('D'), "DELETE");
  EXPECT_EQ(kva04007::Mark(' '), "");
  EXPECT_EQ(kva04007::Mark('X'), "");
}

}  // namespace
