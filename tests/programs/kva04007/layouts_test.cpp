// The printed reports, each pinned byte for byte against a golden printout
// of a small fixture (tests/programs/kva04007/golden/). A golden printout is
// the text a line printer receives: lines ended by LF, trailing blanks kept.
#include "programs/kva04007/layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "records/casualty.h"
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
      // civilian casualty
      {"2041100", {{"1", "FAMILIAR"}, {"2", "NOT FAMILIAR"}}},
      {"2042100", {{"3", "IN ROOM OF ORIGIN, NOT INVOLVED"}}},
      {"2043100", {{"1", "ASLEEP"}}},
      {"2051100", {{"4", "FIRE BETWEEN PERSON AND EXIT"}}},
      {"2052100", {{"2", "ESCAPING"}}},
      {"2053100", {{"1", "CAUGHT OR TRAPPED"}}},
      {"2061100", {{"2", "BURNS AND SMOKE INHALATION"}}},
      // 2062100 holds no code 5
      {"2062100", {{"1", "HEAD"}, {"4", "HANDS"}}},
      {"2063100", {{"3", "TAKEN TO HOSPITAL"}}},
      // fire-service casualty
      {"3020100", {{"1", "INJURY"}, {"2", "DEATH"}}},
      {"3030100", {{"2", "MODERATE"}}},
      {"3030200", {{"01", "BURNS"}, {"02", "SMOKE INHALATION"}}},
      {"3030201", {{"11", "CUT, LACERATION"}}},
      {"3030203", {{"31", "STRAIN, SPRAIN"}, {"32", "DISLOCATION"}}},
      {"3040130", {{"31", "SHOULDER"}, {"33", "BACK"}}},
      {"3040200", {{"2", "HOSPITAL"}}},
      {"3050100", {{"1", "ENGINE COMPANY"}}},
      {"3050200", {{"2", "TWO RESPONSES"}}},
      {"3050300", {{"1", "RESTED"}}},
      {"3050400", {{"3", "ON DUTY"}}},
      {"3060140", {{"42", "ADVANCING HOSE LINE"}}},
      {"3060230", {{"31", "INSIDE STRUCTURE"}}},
      {"3070100", {{"0", "CAUGHT OR TRAPPED"}, {"4", "FELL, SLIPPED"}}},
      {"30701X0", {{"001", "COLLAPSE"}, {"002", "FLASHOVER"}}},
      {"30701X1", {{"012", "CAUGHT IN BACKDRAFT"}}},
      {"3070200", {{"2", "FIRST AID"}}},
      {"3080100", {{"1", "WORN"}, {"2", "NOT WORN"}}},
      {"3080200", {{"1", "FAILED"}}},
      {"3080300", {{"3", "BURNED THROUGH"}}},
      {"3090100", {{"1", "WORN"}}},
      {"3100100", {{"1", "WORN"}}},
      {"3110100", {{"1", "WORN"}}},
      {"3110200", {{"2", "DISLODGED"}}},
      {"3120100", {{"2", "NOT WORN"}}},
      {"3130100", {{"1", "WORN"}}},
      {"3130200", {{"1", "FAILED"}}},
      {"3130350", {{"54", "REGULATOR FAILURE"}}},
      {"3140100", {{"1", "WORN"}}},
      {"3150100", {{"2", "NOT WORN"}}},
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

// --- casualty reports -------------------------------------------------------------

records::IncidentRecord FixtureIncident() { return StructureFire(); }

records::CivilianCasualty Civilian() {
  records::CivilianCasualty c =
      records::NewCivilianCasualty(records::CasualtyKey(records::ReportKey(4711, 0), 1));
  c.lastName = "JONES";
  c.firstName = "MARY";
  c.middleInitial = "K";
  c.birthMonth = 3;
  c.birthDay = 15;
  c.birthYear = 52;
  c.age = 36;
  c.injuryTime = 915;
  c.address = "1200 OAK STREET APT 2B";
  c.phoneArea = 617;
  c.phoneExchange = 55;
  c.phoneNumber = 123;
  c.sex = "F";
  c.casualtyType = 1;
  c.severity = 1;
  c.affiliation = 3;
  c.familiarity = 1;
  c.locationAtIgnition = 3;
  c.conditionBefore = 1;
  c.conditionPreventing = 4;
  c.activity = 2;
  c.causeOfInjury = 1;
  c.natureOfInjury = 2;
  c.partOfBody = 5;  // not in its table
  c.disposition = 3;
  c.seeAdditional = "Y";
  c.transactionType = " ";
  return c;
}

records::FireServiceCasualty FireFighter() {
  records::FireServiceCasualty s =
      records::NewFireServiceCasualty(records::CasualtyKey(records::ReportKey(4711, 0), 2));
  s.injuryDate = 70488;
  s.injuryTime = 1010;
  s.name = "LT. A. BROWN";
  s.type = 1;
  s.age = 41;
  s.sex = "M";
  s.severity = 2;
  s.symptom = 32;  // on the fourth page of the symptoms
  s.bodyPart1 = 3;
  s.bodyPart2 = 3;
  s.takenTo = 2;
  s.assignment = 1;
  s.responses = 2;
  s.physicalCondition = 1;
  s.statusBeforeAlarm = 3;
  s.activity1 = 4;
  s.activity2 = 2;
  s.where1 = 3;
  s.where2 = 1;
  s.cause1 = 0;
  s.cause2 = 12;  // on the second page of the X0 table
  s.medicalCare = 2;
  s.coatWorn = 1;
  s.coatStatus = 1;
  s.coatProblem = 3;
  s.trousersWorn = 1;
  s.bootsWorn = 1;
  s.helmetWorn = 1;
  s.helmetStatus = 2;
  s.faceWorn = 2;
  s.breathingWorn = 1;
  s.breathingStatus = 1;
  s.breathingProblem1 = 5;
  s.breathingProblem2 = 4;
  s.glovesWorn = 1;
  s.specialWorn = 2;
  s.transactionType = " ";
  return s;
}

TEST(CasualtyReportTest, ACivilianCasualtyPrintsItsIncidentDateAndEndsInThirteenBlankLines) {
  FixtureCodeTables tables(Tables());
  const records::IncidentRecord incident = FixtureIncident();
  LinePrinter lp;
  kva04007::PrintCivilianCasualtyReport(lp, Civilian(), &incident, Department(), tables);
  ExpectGolden("civilian_casualty.txt", lp.Bytes());
  EXPECT_TRUE(lp.Bytes().ends_with("\n  DISPOSITION" + std::string(21, ' ') + "3     " +
                                   records::codec::PadText("TAKEN TO HOSPITAL", 35) + "\n" +
                                   std::string(13, '\n')));
}

TEST(CasualtyReportTest, ACivilianCasualtyWithoutItsIncidentPrintsTheDateBlank) {
  FixtureCodeTables tables(Tables());
  records::CivilianCasualty c = Civilian();
  c.transactionType = "D";
  c.casualtyType = 9;  // outside the values: no text
  c.severity = 0;
  c.affiliation = 1;
  c.birthMonth = c.birthDay = c.birthYear = 0;
  LinePrinter lp;
  kva04007::PrintCivilianCasualtyReport(lp, c, nullptr, Department(), tables);
  ExpectGolden("civilian_casualty_no_incident.txt", lp.Bytes());
}

TEST(CasualtyReportTest, AFireServiceCasualtyFindsItsSymptomAndCauseOnTheirPages) {
  FixtureCodeTables tables(Tables());
  LinePrinter lp;
  kva04007::PrintFireServiceCasualtyReport(lp, FireFighter(), Department(), tables);
  ExpectGolden("fire_service_casualty.txt", lp.Bytes());
}

TEST(CasualtyReportTest, AFireServiceChangeWhoseSymptomAndCauseAreOnNoPage) {
  FixtureCodeTables tables(Tables());
  records::FireServiceCasualty s = FireFighter();
  s.transactionType = "C";
  s.symptom = 99;
  s.cause1 = 4;
  s.cause2 = 5;
  LinePrinter lp;
  kva04007::PrintFireServiceCasualtyReport(lp, s, Department(), tables);
  ExpectGolden("fire_service_casualty_change.txt", lp.Bytes());
  // The pages of the symptom and of the cause were looked up in turn.
  const auto& looked = tables.Looked();
  for (const char* key : {"3030200", "3030203", "3030207", "3070140", "3070141", "3070142"}) {
    EXPECT_NE(std::find(looked.begin(), looked.end(), key), looked.end()) << key;
  }
  EXPECT_EQ(std::find(looked.begin(), looked.end(), "3030208"), looked.end());
  EXPECT_EQ(std::find(looked.begin(), looked.end(), "3070143"), looked.end());
}

TEST(CasualtyReportTest, EachReportPrintsAtItsOwnColumnsWhateverCameBefore) {
  FixtureCodeTables tables(Tables());
  const records::IncidentRecord incident = FixtureIncident();
  LinePrinter lp;
  kva04007::PrintCivilianCasualtyReport(lp, Civilian(), &incident, Department(), tables);
  kva04007::PrintFireServiceCasualtyReport(lp, FireFighter(), Department(), tables);
  kva04007::PrintIncidentReport(lp, StructureFire(), Department(), tables);
  EXPECT_EQ(lp.Bytes(), Golden("civilian_casualty.txt") + Golden("fire_service_casualty.txt") +
                            Golden("incident_structure_fire.txt"));
}

// --- comment page -----------------------------------------------------------------

TEST(CommentHeadingTest, TheHeadingOfACommentPage) {
  const records::IncidentRecord incident = FixtureIncident();
  LinePrinter lp;
  kva04007::PrintCommentHeading(lp, incident.reportKey, &incident, ' ', Department());
  kva04007::PrintCommentHeading(lp, records::ReportKey(98765, 12), nullptr, 'C', Department());
  ExpectGolden("comment_headings.txt", lp.Bytes());
}

}  // namespace
