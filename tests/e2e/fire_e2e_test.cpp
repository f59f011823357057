// A structure fire through the real programs on a pseudo-terminal, with the
// shipped code tables: the basic incident screen of RPTHUB starts FIRESECT,
// which starts STRUSECT, which hands back to RPTHUB's section menu; leaving
// sorts the incident index; at the next entry start the report is changed
// and both sections show what was saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/entry_keys.h"
#include "tests/e2e/pty_screen.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace e2e::keys;
using e2e::EnterIncidentEntry;

namespace fs = std::filesystem;
using e2e::PtyScreen;
using namespace std::chrono_literals;

class FireEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
    for (const char* name :
         {"INCIDENT", "APPMENU", "ENTRYCHK", "RPTHUB", "KVSORT", "FIRESECT", "STRUSECT"}) {
      ASSERT_TRUE(fs::exists(e2e::BinDir() / name)) << name;
    }
    ASSERT_EQ(e2e::RunProgram(e2e::BinDir() / "kvsetup", {data_.path().string()}, data_.path()), 0)
        << "kvsetup could not make the data directory";
  }

  testsupport::TempDir data_;
};

TEST_F(FireEndToEnd, AStructureFireGoesThroughBothSectionsAndIsShownAgainWhenChanged) {
  PtyScreen pty(e2e::BinDir() / "INCIDENT", data_.path());
  ASSERT_TRUE(pty.Started());
  ASSERT_TRUE(EnterIncidentEntry(pty));

  // The basic incident screen: a structure fire in a one-family dwelling,
  // ignition factor 31 (abandoned material).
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

  // FIRESECT starts by itself.
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04002   NO     42-00"));
  ASSERT_TRUE(pty.WaitForCursor(3, 24));
  pty.Send(std::string("1") + kEnter + kEnter + kEnter + kEnter);
  ASSERT_TRUE(pty.WaitForCursor(5, 9));
  EXPECT_TRUE(pty.WaitFor(2, 29, "PRESS F3 FOR ASSISTANCE"));
  pty.Send(kF3);
  ASSERT_TRUE(pty.WaitFor(17, 1, "  4 RESIDENTIAL"));
  // Complex 41, no mobile property (08), bedroom, range, then a form of
  // heat that the ignition factor contradicts.
  pty.Send(
      "41"
      "08"
      "21"
      "21"
      "66");
  ASSERT_TRUE(pty.WaitForText("Form of Heat of Ignition is Incendiary or multiple"));
  EXPECT_TRUE(pty.WaitForText("form and Ignition Factor is not Intentionally Set"));
  ASSERT_TRUE(pty.WaitForCursor(6, 14));
  // A match passes; the box goes once the first digit is entered again.
  pty.Send("4");
  ASSERT_TRUE(pty.WaitForCursor(6, 16));
  EXPECT_EQ(pty.Row(18).find("Incendiary"), std::string::npos);
  pty.Send(
      "4"
      "61"
      "21"
      "2"
      "2"
      "12500" +
      std::string(kEnter));
  // The mobile property details are passed over.
  ASSERT_TRUE(pty.WaitForCursor(11, 19));
  EXPECT_EQ(pty.Text(7, 72, 9), "000012500");
  pty.Send(std::string("79"
                       "ACME") +
           kEnter + kEnter + "S-9" + kEnter);
  ASSERT_TRUE(pty.WaitForCursor(24, 50));
  pty.Send("Y");

  // STRUSECT follows for a new structure fire; F1 cannot leave it.
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04004   NO     42-00"));
  ASSERT_TRUE(pty.WaitForCursor(3, 19));
  EXPECT_TRUE(pty.WaitFor(2, 30, "PRESS F3 FOR ASSISTANCE"));
  pty.Send(kF1);
  pty.Settle();
  EXPECT_EQ(pty.CursorRow(), 3);
  EXPECT_EQ(pty.CursorCol(), 19);
  pty.Send("15338821221");
  ASSERT_TRUE(pty.WaitForCursor(24, 50));
  pty.Send("Y");

  // Back on the section menu of the report; leaving sorts the index.
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04000"));
  EXPECT_TRUE(pty.WaitFor(3, 34, "FOR NO     42-00"));
  const std::string record = data_.Read("KVR04001.DAT");
  ASSERT_EQ(record.size(), 450u);
  EXPECT_EQ(record.substr(273, 18), "001000000000410800");
  EXPECT_EQ(record.substr(291, 60), std::string(60, ' '));
  EXPECT_EQ(record.substr(351, 23), "21214461212200001250079");
  EXPECT_EQ(record.substr(374, 50), "ACME" + std::string(26, ' ') + "S-9" + std::string(17, ' '));
  EXPECT_EQ(record.substr(424, 15), "15338821221000 ");
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForCursor(15, 30));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitFor(1, 1, "KVS040"));
  ASSERT_TRUE(pty.WaitForCursor(3, 51));
  EXPECT_FALSE(data_.Exists("INCSTAT.DAT"));
  EXPECT_EQ(data_.Read("KVR04001.IDX"), "42    00000001  ");

  // Changing the report: both sections show the stored values, and F1
  // leaves each without saving.
  ASSERT_TRUE(EnterIncidentEntry(pty));
  pty.Send(std::string("442") + kEnter + kEnter);
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04000"));
  pty.Send("2");
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04002   NO     42-00"));
  ASSERT_TRUE(pty.WaitForCursor(3, 24));
  EXPECT_EQ(pty.Text(3, 1, 79),
            "INJURIES: FIRE SERVICE   1  OTHER   0    FATALITIES: FIRE SERVICE   0 OTHER   0");
  EXPECT_EQ(pty.Row(5),
            "COMPLEX 4 1     MOBILE PROP 0 8     AREA OF ORIGIN 2 1    EQUIPMENT INVOLVED 2 1");
  EXPECT_EQ(pty.Row(7),
            "METHOD OF EXTINGUISHMENT 2         LEVEL OF ORIGIN 2        EST $ LOSS 000012500");
  EXPECT_EQ(pty.Text(11, 1, 32), "EQUIPMENT:   YEAR 79  MAKE ACME ");
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04000"));
  ASSERT_TRUE(pty.WaitForCursor(18, 30));
  pty.Send("3");
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04004   NO     42-00"));
  ASSERT_TRUE(pty.WaitForCursor(3, 19));
  EXPECT_EQ(pty.Row(3),
            "NUMBER OF STORIES 1         CONSTRUCTION TYPE 5         EXTENT OF FLAME DAMAGE 3");
  EXPECT_EQ(pty.Text(8, 1, 71),
            "TYPE OF MATERIAL GENERATING MOST SMOKE 2 1     AVENUE OF SMOKE TRAVEL 2");
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04000"));
  ASSERT_TRUE(pty.WaitForCursor(18, 30));
  EXPECT_EQ(data_.Read("KVR04001.DAT"), record);

  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForCursor(15, 30));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitFor(1, 1, "KVS040"));
  ASSERT_TRUE(pty.WaitForCursor(3, 51));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForExit());
  EXPECT_EQ(pty.ExitStatus(), 0);
}

}  // namespace
