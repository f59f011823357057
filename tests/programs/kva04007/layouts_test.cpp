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

#include "platform/codec.h"
#include "records/casualty.h"
#include "records/incident.h"
#include "tests/programs/kva04007/print_fixture.h"
#include "tests/support/master_fixture.h"

namespace {

using printtest::ExpectGolden;
using printtest::FixtureCodeTables;
using printtest::Golden;
using platform::LinePrinter;
using testsupport::FixtureTable;

// The casualties of report 4711: civilian 1, fire service 2.
records::CivilianCasualty Casualty1() {
  return printtest::Civilian(records::ReportKey(4711, 0), 1);
}
records::FireServiceCasualty Casualty2() {
  return printtest::FireFighter(records::ReportKey(4711, 0), 2);
}

records::DepartmentRecord Department() {
  return records::MakeDepartment("12345", "NORTH COUNTY FIRE DISTRICT");
}

// Each call gets its own code tables and its own printer, so neither the list of lookups nor any
// bytes of an earlier printout reach the next comparison.
std::string IncidentPrintout(const records::IncidentRecord& r) {
  FixtureCodeTables tables(printtest::Tables());
  LinePrinter lp;
  kva04007::PrintIncidentReport(lp, r, Department(), tables);
  return lp.Bytes();
}

TEST(IncidentReportTest, AStructureFirePrintsEveryLine) {
  ExpectGolden("incident_structure_fire.txt", IncidentPrintout(testsupport::FilledIncident(4711)));
}

TEST(IncidentReportTest, ANonFireReportPrintsTheFireAndStructureLabelsAlone) {
  records::IncidentRecord r = records::NewIncident(records::ReportKey(123456, 1), ' ');
  r.incidentMonth = "12";
  r.incidentDay = "31";
  r.incidentYear = "87";
  r.dayOfWeek = 5;
  // The times cross midnight: 2359, then 2400, which TimeText writes as 24:00 rather than 00:00,
  // then 1, a time with no hour digits at all.
  r.alarmTime = 2359;
  r.arrivalTime = 2400;
  r.inServiceTime = 1;
  // The digits of a code are stored apart. Situation 3 and 2 make 32, EMERGENCY MEDICAL CALL in
  // table 1052130; property use 9, 6 and 2 make 962, RESIDENTIAL STREET in table 1091960.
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
  records::IncidentRecord r = testsupport::FilledIncident(4711);
  // The other fields of the filled incident stay as they are, so lines missing from this printout
  // are left out because of the G and not for want of data.
  r.mutualAid = "G";
  ExpectGolden("incident_mutual_aid_given.txt", IncidentPrintout(r));
}

TEST(IncidentReportTest, AChangeTransactionIsMarkedAndSituation14KeepsItsIgnitionFactor) {
  records::IncidentRecord r = testsupport::FilledIncident(4711);
  r.transactionType = "C";
  // Only the second digit changes; the first stays as FilledIncident set it. Ignition factor 3 and
  // 1 is 31, ABANDONED MATERIAL in table 1123130.
  r.situationFound2 = 4;
  r.ignitionFactor1 = 3;
  r.ignitionFactor2 = 1;
  r.estimatedLoss = std::string(9, ' ');
  ExpectGolden("incident_change.txt", IncidentPrintout(r));
}

TEST(IncidentReportTest, AMissingTableNeverLendsAnotherTablesDescription) {
  FixtureCodeTables tables(printtest::Tables());
  // 1171160 holds 62, whose last digit is the avenue of smoke travel's 2.
  EXPECT_EQ(kva04007::Description(tables, "1171160", "2"),
            platform::codec::PadText("PLASTICS", 35));
  // Two ways of finding nothing give the same empty text: 1172100 is not in the fixture, while
  // 1153100 is there but holds only code 1. A code that is found comes back padded to 35
  // characters.
  EXPECT_EQ(kva04007::Description(tables, "1172100", "2"), "");
  EXPECT_EQ(kva04007::Description(tables, "1153100", "8"), "");
  const std::string printed = IncidentPrintout(testsupport::FilledIncident(4711));
  EXPECT_NE(printed.find("\n  AVENUE OF SMOKE TRAVEL   2\n"), std::string::npos);
  EXPECT_NE(printed.find("\n SPRINKLER PERFORMANCE     8\n"), std::string::npos);
}

TEST(IncidentReportTest, FormatsOfTheReports) {
  EXPECT_EQ(kva04007::TimeText(905), "09:05");
  EXPECT_EQ(kva04007::TimeText(2400), "24:00");
  EXPECT_EQ(kva04007::DateText("07", "04", "88"), "07-04-88");
  // An empty, a two-blank and a one-blank part each fill two columns, so the dashes keep their
  // places.
  EXPECT_EQ(kva04007::DateText("", "  ", " "), "  -  -  ");
  EXPECT_EQ(kva04007::TelephoneText(617, 55, 123), "617-055-0123");
  EXPECT_EQ(kva04007::AsNumber(2134), " 2134 ");
  EXPECT_EQ(kva04007::AsNumber(0), " 0 ");
  struct Dollars {
    double value;
    const char* text;
  };
  // 999 and 1000 lie on either side of the first comma. Every text is 11 wide: 999,999,999 fills
  // it with nine digits and two commas, and smaller amounts are right-aligned.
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

TEST(CasualtyReportTest, ACivilianCasualtyPrintsItsIncidentDateAndEndsInThirteenBlankLines) {
  FixtureCodeTables tables(printtest::Tables());
  const records::IncidentRecord incident = testsupport::FilledIncident(4711);
  LinePrinter lp;
  kva04007::PrintCivilianCasualtyReport(lp, Casualty1(), &incident, Department(), tables);
  ExpectGolden("civilian_casualty.txt", lp.Bytes());
  // The end of the report is spelled out here as well, so a golden file rewritten from a wrong
  // printout would not hide a lost line. The label and its blanks take 2 + 11 + 21 = 34 columns,
  // the code stands in column 35 and the description starts in column 41.
  EXPECT_TRUE(lp.Bytes().ends_with("\n  DISPOSITION" + std::string(21, ' ') + "3     " +
                                   platform::codec::PadText("TAKEN TO HOSPITAL", 35) + "\n" +
                                   std::string(13, '\n')));
}

TEST(CasualtyReportTest, ACivilianCasualtyWithoutItsIncidentPrintsTheDateBlank) {
  FixtureCodeTables tables(printtest::Tables());
  records::CivilianCasualty c = Casualty1();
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
  FixtureCodeTables tables(printtest::Tables());
  LinePrinter lp;
  kva04007::PrintFireServiceCasualtyReport(lp, Casualty2(), Department(), tables);
  ExpectGolden("fire_service_casualty.txt", lp.Bytes());
}

TEST(CasualtyReportTest, AFireServiceChangeWhoseSymptomAndCauseAreOnNoPage) {
  FixtureCodeTables tables(printtest::Tables());
  records::FireServiceCasualty s = Casualty2();
  s.transactionType = "C";
  // Symptom 99 is in no table of the fixture, and cause 4 with 5 leads to pages the fixture lacks,
  // so both searches run to their last page.
  s.symptom = 99;
  s.cause1 = 4;
  s.cause2 = 5;
  LinePrinter lp;
  kva04007::PrintFireServiceCasualtyReport(lp, s, Department(), tables);
  ExpectGolden("fire_service_casualty_change.txt", lp.Bytes());
  // The pages of the symptom and of the cause were looked up in turn.
  const auto& looked = tables.Looked();
  // Find notes a key before it searches, so missing pages count as looked up too. With the first
  // cause digit 4 the cause keys run from 3070140 to 3070142; of the symptom pages the first, one
  // in the middle and the last are checked.
  for (const char* key : {"3030200", "3030203", "3030207", "3070140", "3070141", "3070142"}) {
    EXPECT_NE(std::find(looked.begin(), looked.end(), key), looked.end()) << key;
  }
  // The keys just past the last pages must not be asked for: the searches stop at 3030207 and
  // 3070142 even when nothing was found.
  EXPECT_EQ(std::find(looked.begin(), looked.end(), "3030208"), looked.end());
  EXPECT_EQ(std::find(looked.begin(), looked.end(), "3070143"), looked.end());
}

TEST(CasualtyReportTest, EachReportPrintsAtItsOwnColumnsWhateverCameBefore) {
  FixtureCodeTables tables(printtest::Tables());
  const records::IncidentRecord incident = testsupport::FilledIncident(4711);
  LinePrinter lp;
  kva04007::PrintCivilianCasualtyReport(lp, Casualty1(), &incident, Department(), tables);
  kva04007::PrintFireServiceCasualtyReport(lp, Casualty2(), Department(), tables);
  kva04007::PrintIncidentReport(lp, testsupport::FilledIncident(4711), Department(), tables);
  // All three reports go to one printer without a reset, so the joined golden files match only if
  // no column position or other state of one report shifts the next.
  EXPECT_EQ(lp.Bytes(), Golden("civilian_casualty.txt") + Golden("fire_service_casualty.txt") +
                            Golden("incident_structure_fire.txt"));
}

// --- comment page -----------------------------------------------------------------

TEST(CommentHeadingTest, TheHeadingOfACommentPage) {
  const records::IncidentRecord incident = testsupport::FilledIncident(4711);
  LinePrinter lp;
  kva04007::PrintCommentHeading(lp, incident.reportKey, &incident, ' ', Department());
  kva04007::PrintCommentHeading(lp, records::ReportKey(98765, 12), nullptr, 'C', Department());
  ExpectGolden("comment_headings.txt", lp.Bytes());
}

}  // namespace
