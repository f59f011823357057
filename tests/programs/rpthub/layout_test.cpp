// The layout of RPTHUB's screens, row by row: the function menu, the
// section menu, the basic incident screen of a new report, and of a stored
// report with every field shown in its place.
#include <gtest/gtest.h>

#include "programs/rpthub/rpthub.h"
#include "tests/programs/rpthub/entry_fixture.h"
#include "tests/support/screen_match.h"

namespace {

using rpthubtest::Entry;
using testsupport::ScreenIs;

// The run ends with no key typed, so this is the menu as first painted. The strings stand for rows
// from 1 down, blank ones included: the fifteenth is row 15, where SELECT FUNCTION waits, and
// dropping one would shift every row after it.
TEST(RptHubLayout, FunctionMenu) {
  Entry e;
  e.RunOut("");
  // clang-format off
  EXPECT_TRUE(ScreenIs(e.vc, {
      " KVS04007                      INCIDENT REPORTING                     F1 = MENU",
      "",
      "",
      "",
      "                             1 - ADD A NEW REPORT",
      "",
      "                             2 - CREATE A CHANGE TRANSACTION",
      "",
      "                             3 - CREATE A DELETE TRANSACTION",
      "",
      "                             4 - CHANGE A REPORT",
      "",
      "                             5 - PRINT A REPORT",
      "",
      "                             _ - SELECT FUNCTION",
      "",
      "",
      "",
      "                             ENTER REPORT NO ______",
      "                                   EXPOSURE NO   __",
  }));
  // clang-format on
}

// Reaches the menu through a save and not through function 4, so the number in row 3 comes from
// the report just added. Exposure 1 shows as 01, and report 42 is right-justified in six columns.
TEST(RptHubLayout, SectionMenuOfTheReportInHand) {
  Entry e;
  rpthubtest::ReportKeys r;
  r.situation = "21";  // no fire: the section menu, not FIRESECT
  // The keys include the answer to DATA CORRECT. They run out once the report is saved, which
  // leaves the section menu waiting for a choice.
  e.RunOut(rpthubtest::AddKeys(42, 1) + r.All());
  // clang-format off
  EXPECT_TRUE(ScreenIs(e.vc, {
      " KVS04000                    INCIDENT REPORT ENTRY                    F1 = MENU",
      "",
      "                                 FOR NO     42-01",
      "",
      "                             1 - ALL INCIDENTS",
      "",
      "                             2 - FIRE/CASUALTY",
      "",
      "                             3 - STRUCTURE FIRES ONLY",
      "",
      "                             4 - CIVILIAN CASUALTY",
      "",
      "                             5 - FIRE SERVICE CASUALTY",
      "",
      "                             6 - COMMENTS",
      "",
      "",
      "                             _ - SELECT FUNCTION",
  }));
  // clang-format on
}

// The keys end with the exposure number, so no field has been typed yet and each shows its full
// width in underscores. The ten empty strings cover rows 14 to 23 and put DATA CORRECT on row 24.
TEST(RptHubLayout, BasicIncidentScreenOfANewReport) {
  Entry e;
  e.RunOut(rpthubtest::AddKeys(42, 1));
  // clang-format off
  EXPECT_TRUE(ScreenIs(e.vc, {
      " KVS04001   NO     42-01       INCIDENT REPORTING                 ALL INCIDENTS",
      "",
      "DATE __-__-__  DAY _           TIME: ALARM ____   ARRIVAL ____   IN SERVICE ____",
      "SIT FOUND _ _  ACTION _ MUT AID(R/G) _ PROPERTY USE _ _ _  IGNITION FACTOR _ _",
      "ADDRESS: ________________________________________ ZIP _____     CENSUS ____.__",
      "OCCUPANT NAME ____________________  TELEPHONE ___-___-____  ROOM OR APT _____",
      "OWNER NAME    ____________________  ADDRESS  _________________________",
      "TELEPHONE  ___-___-____",
      "ALARM METHOD _  COMP INSP DIST ___  SHIFT _____ NUMBER OF ALARMS _",
      "PERSONNEL RESP ___  ENGINES RESP ___  AERIAL APP RESP ___ OTHER VEHICLES ___",
      "OFFICER IN CHARGE ______________________________ DATE __/__/__",
      "REPORT BY:        ______________________________ DATE __/__/__",
      "================================================================================",
      "", "", "", "", "", "", "", "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
}

// Texts as stored, dates, telephone parts and the census tract with leading
// zeros, times and other numbers right-justified, the day name beside the
// day; a report date never entered keeps its underscores.
TEST(RptHubLayout, BasicIncidentScreenOfAStoredReport) {
  Entry e;
  // The heading of a stored report shows the number left-justified, as in its key: 7 and 02 give
  // "7     -02", where a new report 42-01 shows "    42-01". The type C appears nowhere on this
  // screen.
  records::IncidentRecord rec = records::NewIncident(records::ReportKey(7, 2), 'C');
  rec.incidentMonth = "07";
  rec.incidentDay = "04";
  rec.incidentYear = "88";
  // Day 2 is shown as 2 MON, which agrees with the date above: July 4, 1988 was a Monday.
  rec.dayOfWeek = 2;
  // Times are hours and minutes in one number. 905 fills four columns as " 905", with a blank and
  // no leading zero.
  rec.alarmTime = 905;
  rec.arrivalTime = 910;
  rec.inServiceTime = 1100;
  rec.situationFound1 = 1;
  rec.situationFound2 = 1;
  rec.actionTaken = 1;
  rec.mutualAid = "R";
  // Three different digits, so that a swapped pair would show on the screen.
  rec.propertyUse1 = 4;
  rec.propertyUse2 = 1;
  rec.propertyUse3 = 9;
  rec.ignitionFactor1 = 3;
  rec.ignitionFactor2 = 1;
  rec.address = "1 MAIN ST";
  // The ZIP code is padded with a blank too: 1234 in five columns is " 1234".
  rec.zipCode = 1234;
  // The tract is held in hundredths: 1250 is 12.50, shown as 0012.50.
  rec.censusTract = 1250;
  rec.occupantName = "JONES";
  rec.occupantArea = 12;
  rec.occupantExchange = 345;
  rec.occupantNumber = 6789;
  rec.room = "4B";
  rec.ownerName = "SMITH";
  rec.ownerAddress = "2 HIGH ST";
  // One-digit parts show the zero padding of each part by its own width: 1, 2 and 3 become
  // 001-002-0003.
  rec.ownerArea = 1;
  rec.ownerExchange = 2;
  rec.ownerNumber = 3;
  rec.alarmMethod = 1;
  rec.district = "D1";
  rec.shift = "A";
  rec.alarmCount = 1;
  rec.personnel = 12;
  rec.engines = 3;
  rec.aerials = 1;
  // A stored zero is shown as a right-justified 0, unlike the underscores of a new report.
  rec.otherVehicles = 0;
  rec.officerInCharge = "CHIEF";
  // This date is shown with slashes, 07/05/88, while the incident date in row 3 has hyphens.
  rec.officerMonth = "07";
  rec.officerDay = "05";
  rec.officerYear = "88";
  rec.reportMadeBy = "CLERK";
  e.AddIncident(rec, true);
  // Function 4, report 7, exposure 02, then section 1. The two digits fill the exposure field, so
  // no ENTER follows them, and the 1 is already read by the section menu. The keys end there,
  // before any field is changed.
  e.RunOut(
      "47<ENTER>02"
      "1");
  // clang-format off
  EXPECT_TRUE(ScreenIs(e.vc, {
      " KVS04001   NO 7     -02       INCIDENT REPORTING                 ALL INCIDENTS",
      "",
      "DATE 07-04-88  DAY 2 MON       TIME: ALARM  905   ARRIVAL  910   IN SERVICE 1100",
      "SIT FOUND 1 1  ACTION 1 MUT AID(R/G) R PROPERTY USE 4 1 9  IGNITION FACTOR 3 1",
      "ADDRESS: 1 MAIN ST                                ZIP  1234     CENSUS 0012.50",
      "OCCUPANT NAME JONES                 TELEPHONE 012-345-6789  ROOM OR APT 4B",
      "OWNER NAME    SMITH                 ADDRESS  2 HIGH ST",
      "TELEPHONE  001-002-0003",
      "ALARM METHOD 1  COMP INSP DIST D1   SHIFT A     NUMBER OF ALARMS 1",
      "PERSONNEL RESP  12  ENGINES RESP   3  AERIAL APP RESP   1 OTHER VEHICLES   0",
      "OFFICER IN CHARGE CHIEF                          DATE 07/05/88",
      "REPORT BY:        CLERK                          DATE __/__/__",
      "================================================================================",
      "", "", "", "", "", "", "", "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
}

}  // namespace
