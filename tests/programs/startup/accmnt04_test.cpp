#include "programs/accmnt04/accmnt04.h"
#include "platform/codec.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "kernel/text.h"
#include "platform/virtual_console.h"
#include "records/security.h"
#include "tests/programs/startup/security_fixture.h"
#include "tests/support/key_line_walk.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_match.h"

namespace {

using testsupport::SecurityImage;
using testsupport::TextAt;

struct Maintenance : testsupport::ProgramRun {
  explicit Maintenance(const std::vector<std::string>& security) : ProgramRun(accmnt04::Run) {
    testsupport::WriteSecurityMaster(dir, security);
  }
  records::SecurityRecord Record(int n) const {
    return records::UnpackSecurity(dir.Record("MST0400.DAT", records::kSecurityLength, n));
  }
};

const std::string kFour = SecurityImage(
    {{"AAAA", "ANNE"}, {"BBBB", "BERT"}, {"CCCC", "CARL"}, {"DDDD", "DORA"}, {"NONE", "NOBODY"}},
    '*');

// The keys that walk from the application number to slot n's code field:
// Enter keeps each value.
std::string ToSlotCode(int slot) {
  std::string keys;
  for (int i = 1; i < slot; ++i) keys += "<ENTER><ENTER>";
  return keys;
}

TEST(Accmnt04, ShowsTheSlotsOfTheChosenApplication) {
  Maintenance m({kFour, kFour, kFour});
  EXPECT_THROW(m.Run("1"), platform::ScriptExhausted);
  EXPECT_TRUE(TextAt(m.vc, 1, 1, "KVS049"));
  EXPECT_TRUE(TextAt(m.vc, 1, 26, "S E C U R I T Y   M A S T E R"));
  EXPECT_TRUE(TextAt(m.vc, 3, 29, "1  APPLICATION NUMBER"));
  EXPECT_TRUE(TextAt(m.vc, 8, 3, "AAAA  ANNE"));
  EXPECT_TRUE(TextAt(m.vc, 12, 3, "NONE  NOBODY"));
  EXPECT_TRUE(TextAt(m.vc, 8, 43, "      " + std::string(30, ' ')));
  EXPECT_TRUE(TextAt(m.vc, 18, 31, "DATA CORRECT (Y/N) _"));
  EXPECT_EQ(m.vc.Screen().CursorRow(), 8);
  EXPECT_EQ(m.vc.Screen().CursorCol(), 3);
}

TEST(Accmnt04, ErasingASlotMovesTheLaterSlotsUp) {
  Maintenance m({kFour, kFour, kFour});
  // Slot 3's code becomes four blanks; F2 jumps to the confirmation.
  EXPECT_EQ(m.Run("1" + ToSlotCode(3) + "    <F2>Y<F1>"), "");
  const auto rec = m.Record(1);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"AAAA", "ANNE"}, {"BBBB", "BERT"}, {"DDDD", "DORA"}, {"NONE", "NOBODY"}};
  for (std::size_t i = 0; i < records::kSecuritySlots; ++i) {
    const std::string code = i < expected.size() ? expected[i].first : "    ";
    const std::string name = i < expected.size() ? expected[i].second : "";
    EXPECT_EQ(rec.slots[i].code, code) << "slot " << i + 1;
    EXPECT_EQ(rec.slots[i].name, platform::codec::PadText(name, records::kSecurityNameWidth))
        << "slot " << i + 1;
  }
  // The unused tail of the record and the other applications are untouched.
  EXPECT_EQ(m.dir.Record("MST0400.DAT", records::kSecurityLength, 1).substr(544),
            std::string(100, '*'));
  EXPECT_EQ(m.dir.Record("MST0400.DAT", records::kSecurityLength, 2), kFour);
}

TEST(Accmnt04, AShortCodeIsStoredPaddedAndNoneStays) {
  Maintenance m({kFour, kFour, kFour});
  EXPECT_EQ(m.Run("2" + ToSlotCode(6) + "AB<ENTER>JO<ENTER><F2>Y<F1>"), "");
  const auto rec = m.Record(2);
  EXPECT_EQ(rec.slots[4].code, "NONE");
  EXPECT_EQ(rec.slots[5].code, "AB  ");
  EXPECT_EQ(rec.slots[5].name.substr(0, 3), "JO ");
}

TEST(Accmnt04, NothingIsWrittenWithoutYes) {
  // F1 in any field; "N" at the confirmation returns to the number; F2 then N.
  for (std::string_view keys :
       {"1XXXX<F1>", "1XXXX<F2>N<F1>", "1XXXX<F2>Q<ENTER>N<F1>", "<F2>Y<F1>"}) {
    Maintenance m({kFour, kFour, kFour});
    EXPECT_EQ(m.Run(keys), "") << keys;
    EXPECT_EQ(m.dir.Read("MST0400.DAT"), kFour + kFour + kFour) << keys;
  }
}

TEST(Accmnt04, AfterSavingTheSameApplicationIsOffered) {
  Maintenance m({kFour, kFour, kFour});
  // After "Y" the screen is painted again; Enter keeps application 3.
  EXPECT_THROW(m.Run("3ZZZZ<F2>Y<ENTER>"), platform::ScriptExhausted);
  EXPECT_EQ(m.Record(3).slots[0].code, "ZZZZ");
  EXPECT_TRUE(TextAt(m.vc, 3, 29, "3"));
  EXPECT_TRUE(TextAt(m.vc, 8, 3, "ZZZZ  ANNE"));
}

// A save that does not land says so on the screen painted after it; the
// record stays as it was, and the same answer saves once the cause is mended.
TEST(Accmnt04, ASaveThatDoesNotLandSaysSo) {
  for (const auto& [kind, message] :
       {std::pair{testsupport::WriteFault::Kind::kDiskFull, "NOT SAVED - THE DISK IS FULL"},
        std::pair{testsupport::WriteFault::Kind::kReadOnly, "NOT SAVED - CANNOT WRITE FILE"}}) {
    Maintenance m({kFour, kFour, kFour});
    std::optional<testsupport::WriteFault> fault;
    fault.emplace(m.faults, "MST0400.DAT", kind);
    m.vc.Then([&, message = message] {
      EXPECT_TRUE(TextAt(m.vc, 24, 1, message));
      EXPECT_EQ(m.dir.Read("MST0400.DAT"), kFour + kFour + kFour) << message;
      fault->Mend();
      m.vc.AddKeys("ZZZZ<F2>Y<ENTER>");
    });
    EXPECT_THROW(m.Run("3ZZZZ<F2>Y<ENTER>"), platform::ScriptExhausted);
    EXPECT_EQ(m.Record(3).slots[0].code, "ZZZZ") << message;
    // The message goes with the screen painted after the save that landed.
    EXPECT_TRUE(TextAt(m.vc, 24, 1, std::string(30, ' '))) << message;
  }
}

TEST(Accmnt04, EndsWhenTheApplicationHasNoRecord) {
  Maintenance m({kFour});
  EXPECT_EQ(m.Run("2"), "");
  EXPECT_EQ(m.vc.Dump(), std::string(25, '\n'));
  EXPECT_EQ(m.dir.Read("MST0400.DAT"), kFour);
}

}  // namespace

namespace {

// The application number stays after a save while the screen painted anew
// shows "_": the key line says what Enter gives. A small "y" at DATA
// CORRECT is refused with the bell, and the key line says why.
TEST(Accmnt04, TheKeyLineSaysWhatEnterGivesAndWhyASmallLetterIsRefused) {
  struct Case {
    const char* keys;
    const char* line;
    int bells;
  };
  for (const Case& c : {
           Case{"", "1 ENTRY  2 REPORTS  3 UTILITIES  F1 LEAVE", 0},
           Case{"3<F2>Y", "1 ENTRY  2 REPORTS  3 UTILITIES  F1 LEAVE  ENTER = 3 AGAIN", 0},
           Case{"3<F2>", "Y SAVES  N GOES BACK TO THE FIRST FIELD", 0},
           Case{"3<F2>y", "CAPITAL LETTERS ONLY - IS CAPS LOCK OFF?", 1},
           Case{"3<F2>yX", "Y SAVES  N GOES BACK TO THE FIRST FIELD", 2},
       }) {
    Maintenance m({kFour, kFour, kFour});
    EXPECT_THROW(m.Run(c.keys), platform::ScriptExhausted) << c.keys;
    EXPECT_EQ(m.vc.KeyLine(), c.line) << c.keys;
    EXPECT_EQ(m.vc.Bells(), c.bells) << c.keys;
  }
}

}  // namespace

namespace {

// Every key a key line names does something where it is named: the
// application number (first and after a save, when Enter gives it again),
// each slot's code and name, and DATA CORRECT.
TEST(Accmnt04, EveryKeyTheKeyLineNamesDoesSomething) {
  std::vector<std::string> fields = {"1"};
  // Enter keeps each code and name.
  fields.insert(fields.end(), 2 * records::kSecuritySlots, "<ENTER>");
  for (const char* start : {"", "3<F2>Y"}) {
    const testsupport::KeyLineWalk walk{
        [] {
          return std::make_unique<Maintenance>(std::vector<std::string>{kFour, kFour, kFour});
        },
        start,
        fields,
        {18, 50}};
    EXPECT_EQ(testsupport::KeysThatDoNothing(walk), std::vector<std::string>{}) << start;
  }
}

}  // namespace
