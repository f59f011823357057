// Casualties through the real programs on a pseudo-terminal, with the
// shipped code tables: a new structure fire, from its section menu a
// civilian casualty (CIVSECT) and a fire-service casualty (FSVCSECT) with its
// symptom found on the second pair of pages and its coat not worn; the
// civilian changed at the next entry start; leaving entry has KVSORT sort
// both casualty indexes, and the start after that lists and opens both.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/mbf.h"
#include "platform/random_file.h"
#include "records/casualty.h"
#include "records/civilian_casualty.h"
#include "records/fire_service_casualty.h"
#include "records/incident.h"
#include "tests/e2e/entry_keys.h"
#include "tests/e2e/pty_screen.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace e2e::keys;
using e2e::EnterIncidentEntry;

namespace fs = std::filesystem;
using e2e::PtyScreen;

// A screen row without its trailing blanks.
std::string Trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

class CasualtyEndToEnd : public ::testing::Test {
 protected:
  // A data directory with report 7-00 on file and one casualty of each kind
  // for it, all sorted: the casualties of 42-00 are appended behind them
  // and must sort before them.
  void SetUp() override {
    ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
    for (const char* name : {"INCIDENT", "APPMENU", "ENTRYCHK", "RPTHUB", "KVSORT", "FIRESECT",
                             "STRUSECT", "CIVSECT", "FSVCSECT"}) {
      ASSERT_TRUE(fs::exists(e2e::BinDir() / name)) << name;
    }
    ASSERT_EQ(e2e::RunProgram(e2e::BinDir() / "kvsetup", {data_.path().string()}, data_.path()), 0);
    platform::RandomFile incidents;
    ASSERT_TRUE(incidents.Open(data_.path(), "KVR04001.DAT", 450));
    records::IncidentRecord rec = records::NewIncident("7     00", ' ');
    rec.civilianCasualties = 1;
    rec.fireServiceCasualties = 1;
    ASSERT_TRUE(records::WriteIncident(incidents, 1, rec));
    data_.Write("KVR04001.IDX", "7     00000001  ");

    records::CivilianCasualty civilian =
        records::NewCivilianCasualty(records::CasualtyKey("7     00", 1));
    civilian.lastName = "EARLIER";
    data_.Write("KVR04002.DAT", records::PackCivilianCasualty(civilian));
    data_.Write("KVR04002.IDX", "7     00001000001  ");
    records::FireServiceCasualty fireService =
        records::NewFireServiceCasualty(records::CasualtyKey("7     00", 2));
    fireService.name = "EARLIER";
    data_.Write("KVR04004.DAT", records::PackFireServiceCasualty(fireService));
    data_.Write("KVR04004.IDX", "7     00002000001  ");

    std::string control = data_.Read("EOD04.DAT");
    ASSERT_EQ(control.size(), 75u);
    for (int count : {1, 2, 4}) control.replace((count - 1) * 4, 4, platform::MbfString(1));
    data_.Write("EOD04.DAT", control);
  }

  // From the function menu: the section menu of report 42-00, then the
  // casualty menu of section 4 or 5.
  static ::testing::AssertionResult OpenCasualties(PtyScreen& pty, const char* section) {
    pty.Send(std::string("442") + kEnter + kEnter);
    auto r = pty.WaitFor(1, 2, "KVS04000");
    if (!r) return r;
    if (!(r = pty.WaitForCursor(18, 30))) return r;
    pty.Send(section);
    if (!(r = pty.WaitFor(1, 2, "KVS04008   NO     42-00"))) return r;
    return pty.WaitForCursor(23, 31);
  }

  // From a casualty menu back to the main menu, through the leaving chain.
  static ::testing::AssertionResult LeaveEntry(PtyScreen& pty) {
    pty.Send(kF1);
    auto r = pty.WaitFor(1, 2, "KVS04000");
    if (!r) return r;
    if (!(r = pty.WaitForCursor(18, 30))) return r;
    pty.Send(kF1);
    if (!(r = pty.WaitFor(1, 2, "KVS04007"))) return r;
    if (!(r = pty.WaitForCursor(15, 30))) return r;
    pty.Send(kF1);
    if (!(r = pty.WaitFor(1, 1, "KVS040"))) return r;
    return pty.WaitForCursor(3, 51);
  }

  testsupport::TempDir data_;
};

TEST_F(CasualtyEndToEnd, ACasualtyOfEachKindIsAddedChangedSortedAndFoundAgain) {
  PtyScreen pty(e2e::BinDir() / "INCIDENT", data_.path());
  ASSERT_TRUE(pty.Started());
  ASSERT_TRUE(EnterIncidentEntry(pty));

  // Report 42-00, a structure fire, through FIRESECT and STRUSECT.
  pty.Send(std::string("142") + kEnter + kEnter);
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04001   NO     42-00"));
  pty.Send(
      "070488"
      "2"
      "1000"
      "1010"
      "1100"
      "11"
      "1"
      " "
      "419"
      "31");
  ASSERT_TRUE(pty.WaitForCursor(5, 10));
  pty.Send(std::string("1 MAIN ST") + kEnter +
           "12345"
           "001250" +
           std::string(10, '\r') + "1" + kEnter + kEnter + "1" + std::string(4, '\r') + "SMITH" +
           kEnter + "070488" + std::string(4, '\r'));
  ASSERT_TRUE(pty.WaitForCursor(24, 50));
  pty.Send("Y");
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04002   NO     42-00"));
  ASSERT_TRUE(pty.WaitForCursor(3, 24));
  pty.Send(std::string("1") + kEnter + "1" + kEnter + kEnter + kEnter +
           "41"
           "08"
           "21"
           "21"
           "44"
           "61"
           "21"
           "2"
           "2"
           "12500" +
           kEnter +
           "79"
           "ACME" +
           kEnter + kEnter + "S-9" + kEnter);
  ASSERT_TRUE(pty.WaitForCursor(24, 50));
  pty.Send("Y");
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04004   NO     42-00"));
  ASSERT_TRUE(pty.WaitForCursor(3, 19));
  pty.Send(
      "15338821221"
      "Y");
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04000"));
  ASSERT_TRUE(pty.WaitForCursor(18, 30));

  // A civilian casualty: number 1, the age from the date of birth.
  pty.Send("4");
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04008   NO     42-00"));
  ASSERT_TRUE(pty.WaitForCursor(23, 31));
  EXPECT_EQ(Trimmed(pty.Row(5)), "");  // 7-00's casualty is not listed
  pty.Send("1");
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04005   NO     42-00"));
  ASSERT_TRUE(pty.WaitForCursor(3, 28));
  EXPECT_EQ(pty.Text(3, 13, 3), "  1");
  pty.Send(std::string("DOE") + kEnter + "JANE" + kEnter +
           "Q"
           "051050");
  ASSERT_TRUE(pty.WaitForCursor(4, 48));
  EXPECT_EQ(pty.Text(4, 29, 2), "38");
  pty.Send(std::string("0930"
                       "1 MAIN ST") +
           kEnter +
           "5551234567"
           "F"
           "113"
           "111111111"
           "N");
  ASSERT_TRUE(pty.WaitForCursor(24, 50));
  pty.Send("Y");
  ASSERT_TRUE(pty.WaitFor(3, 24, "CASUALTY REPORTS ALREADY EXIST FOR:"));
  ASSERT_TRUE(pty.WaitForCursor(23, 31));
  EXPECT_EQ(Trimmed(pty.Row(5)), "                           1  DOE         JANE       Q");

  // A fire-service casualty: number 2.
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForCursor(18, 30));
  pty.Send("5");
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04008   NO     42-00"));
  ASSERT_TRUE(pty.WaitForCursor(23, 31));
  pty.Send("1");
  ASSERT_TRUE(pty.WaitFor(1, 1, "KVS04015    NO     42-00"));
  ASSERT_TRUE(pty.WaitForCursor(3, 22));
  EXPECT_EQ(pty.Text(3, 13, 3), "  2");
  pty.Send(std::string("070488"
                       "1015"
                       "JOHN SMITH") +
           kEnter +
           "1"
           "34"
           "M"
           "4");
  // The symptom: the page keys blink on row 24; fracture (41) is on the
  // second pair of pages.
  ASSERT_TRUE(pty.WaitForCursor(4, 50));
  ASSERT_TRUE(pty.WaitFor(24, 21, "F5 = NEXT SCREEN     F6 = PRIOR SCREEN"));
  EXPECT_TRUE(pty.Cell(24, 21).blink);
  pty.Send(kF3);
  // (Column 1 of row 14 is left out: ncurses sends the rule of row 13 as
  // "=", a repeat of 78 and "=", and the terminal emulator of the tests
  // (libvterm 0.1) puts a character that follows a repeat ending in column
  // 79 on the next row, so its last "=" stands at row 14, column 1.)
  ASSERT_TRUE(pty.WaitFor(14, 2, "10 BURNS, INSUFF INFO"));
  pty.Send(kF5);
  ASSERT_TRUE(pty.WaitFor(15, 42, " 41 FRACTURE"));
  pty.Send("41");
  ASSERT_TRUE(pty.WaitForCursor(4, 76));
  EXPECT_EQ(Trimmed(pty.Row(15)), "");
  EXPECT_EQ(Trimmed(pty.Row(24)), "                              DATA CORRECT (Y/N) _");
  // Coat not worn (9): its status and problem are 8 and passed over.
  pty.Send(
      "32"
      "2"
      "1111"
      "21"
      "11"
      "1"
      "03"
      "1"
      "9");
  ASSERT_TRUE(pty.WaitForCursor(10, 17));
  EXPECT_EQ(pty.Text(9, 17, 14), "9    8       8");
  pty.Send(
      "123"
      "123"
      "123"
      "12"
      "1211"
      "12"
      "123");
  ASSERT_TRUE(pty.WaitForCursor(24, 50));
  pty.Send("Y");
  ASSERT_TRUE(pty.WaitFor(5, 28, "2  JOHN SMITH"));
  ASSERT_TRUE(pty.WaitForCursor(23, 31));
  ASSERT_TRUE(LeaveEntry(pty));

  // The civilian casualty changed at the next entry start.
  ASSERT_TRUE(EnterIncidentEntry(pty));
  ASSERT_TRUE(OpenCasualties(pty, "4"));
  pty.Send("2");
  ASSERT_TRUE(pty.WaitFor(24, 29, "___ - ENTER CASUALTY NO"));
  pty.Send(std::string("1") + kEnter);
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04005   NO     42-00"));
  ASSERT_TRUE(pty.WaitForCursor(3, 28));
  EXPECT_EQ(Trimmed(pty.Row(4)), "DATE OF BIRTH 05/10/50  AGE 38  TIME OF INJURY  930");
  pty.Send(std::string("DOE-SMITH") + kEnter + kF2);
  ASSERT_TRUE(pty.WaitForCursor(24, 50));
  pty.Send("Y");
  ASSERT_TRUE(pty.WaitFor(5, 28, "1  DOE-SMITH   JANE       Q"));
  ASSERT_TRUE(pty.WaitForCursor(23, 31));
  ASSERT_TRUE(LeaveEntry(pty));

  // Both casualty indexes sorted, each entry naming its own record.
  EXPECT_EQ(data_.Read("KVR04002.IDX"), "42    00001000002  7     00001000001  ");
  EXPECT_EQ(data_.Read("KVR04004.IDX"), "42    00002000002  7     00002000001  ");
  const std::string control = data_.Read("EOD04.DAT");
  ASSERT_EQ(control.size(), 75u);
  EXPECT_EQ(control.substr(4, 4), platform::MbfString(2));
  EXPECT_EQ(control.substr(12, 4), platform::MbfString(2));
  EXPECT_EQ(data_.Read("KVR04002.DAT").substr(110, 32), "42    0000142    00001DOE-SMITH ");
  EXPECT_EQ(data_.Read("KVR04004.DAT").substr(174, 23),
            "988"
            "123"
            "123"
            "123"
            "12"
            "1211"
            "12"
            "123");
  EXPECT_EQ(data_.Read("KVR04001.DAT").substr(450 + 435, 2), "11");

  // And both found again through the sorted indexes.
  ASSERT_TRUE(EnterIncidentEntry(pty));
  ASSERT_TRUE(OpenCasualties(pty, "5"));
  EXPECT_EQ(Trimmed(pty.Row(5)), "                           2  JOHN SMITH");
  pty.Send(std::string("2") + "2" + kEnter);
  ASSERT_TRUE(pty.WaitFor(1, 1, "KVS04015    NO     42-00"));
  ASSERT_TRUE(pty.WaitForCursor(3, 22));
  EXPECT_EQ(Trimmed(pty.Row(9)),
            "PROT COAT       9    8       8          FACE PROT          1            2");
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForCursor(23, 31));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForCursor(18, 30));
  pty.Send("4");
  ASSERT_TRUE(pty.WaitFor(5, 28, "1  DOE-SMITH   JANE       Q"));
  ASSERT_TRUE(pty.WaitForCursor(23, 31));
  ASSERT_TRUE(LeaveEntry(pty));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForExit());
  EXPECT_EQ(pty.ExitStatus(), 0);
}

}  // namespace
