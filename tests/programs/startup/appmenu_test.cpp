#include "programs/appmenu/appmenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/virtual_console.h"
#include "tests/programs/startup/security_fixture.h"
#include "tests/support/key_line_walk.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_match.h"

namespace {

using testsupport::SecurityImage;
using testsupport::TextAt;

// With every slot blank there is no code to ask for, so choosing the application starts its
// program at once.
const std::string kOpen = SecurityImage({});

struct Menu : testsupport::ProgramRun {
  explicit Menu(const std::vector<std::string>& security) : ProgramRun(appmenu::Run) {
    testsupport::WriteSecurityMaster(dir, security);
  }
};

TEST(AppMenu, PaintsTheMainMenu) {
  Menu painted({kOpen, kOpen, kOpen});
  EXPECT_THROW(painted.Run(""), platform::ScriptExhausted);
  EXPECT_TRUE(TextAt(painted.vc, 1, 1, "KVS040"));
  EXPECT_TRUE(TextAt(painted.vc, 1, 26, "FIRE INCIDENT REPORTING SYSTEM"));
  EXPECT_TRUE(TextAt(painted.vc, 1, 69, "F1=SIGN OFF"));
  EXPECT_TRUE(TextAt(painted.vc, 3, 30, "ENTER APPLICATION NO _"));
  EXPECT_TRUE(TextAt(painted.vc, 12, 25, "2. REPORTS:"));
  EXPECT_TRUE(TextAt(painted.vc, 24, 54, "print history reports"));
  // The cursor waits on the underscore: the prompt starts at column 30 and has 21 characters
  // before it, giving column 51.
  EXPECT_EQ(painted.vc.Screen().CursorRow(), 3);
  EXPECT_EQ(painted.vc.Screen().CursorCol(), 51);
}

// Applications without assigned codes start right after the number.
TEST(AppMenu, StartsTheProgramOfAnOpenApplication) {
  struct Case {
    std::string_view keys;
    std::string_view program;
  };
  // In the last two cases 5, 0, F3, 4 and F5 start nothing, and the field stays open until a digit
  // from 1 to 3 arrives.
  for (const Case& c : {Case{"1", "ENTRYCHK"}, Case{"2", "RPTMENU"}, Case{"3", "UTLMENU"},
                        Case{"5<ENTER>0<F3>3", "UTLMENU"}, Case{"4<F5>2", "RPTMENU"}}) {
    Menu m({kOpen, kOpen, kOpen});
    EXPECT_EQ(m.Run(c.keys), c.program) << c.keys;
    EXPECT_EQ(m.vc.KeysLeft(), 0u) << c.keys;
  }
}

TEST(AppMenu, SignsOffWithF1InEitherField) {
  const std::string guarded = SecurityImage({{"1234", "CHIEF"}});
  // The keys press F1 in the empty number field, in the untouched code field and after two
  // characters of a code. The 25 bare line ends in the dump are a cleared screen.
  for (std::string_view keys : {"<F1>", "1<F1>", "1AB<F1>"}) {
    Menu m({guarded, kOpen, kOpen});
    EXPECT_EQ(m.Run(keys), "") << keys;
    EXPECT_EQ(m.vc.Dump(), std::string(25, '\n')) << keys;
  }
}

TEST(AppMenu, AcceptsAnAssignedCodeTypedInvisibly) {
  Menu m({SecurityImage({{"NONE", ""}, {"    ", ""}, {"1234", "CHIEF"}}), kOpen, kOpen});
  m.vc.AddKeys("112");
  EXPECT_THROW(appmenu::Run(m.session), platform::ScriptExhausted);
  // The first 1 chooses the application, so 1 and 2 of the code land in columns 56 and 57. Equal
  // foreground and background colours hide them.
  for (int col = 56; col <= 57; ++col) {
    EXPECT_EQ(m.vc.At(3, col).fg, 0);
    EXPECT_EQ(m.vc.At(3, col).bg, 0);
  }
  EXPECT_FALSE(m.vc.Screen().CursorVisible());
  // The code sits in the third slot, so the search must pass NONE and a blank slot. The fourth
  // character completes the entry without Enter.
  Menu again({SecurityImage({{"NONE", ""}, {"    ", ""}, {"1234", "CHIEF"}}), kOpen, kOpen});
  EXPECT_EQ(again.Run("11234"), "ENTRYCHK");
}

TEST(AppMenu, RefusesWrongCodesWithInvalidSecurity) {
  const std::string guarded = SecurityImage({{"NONE", ""}, {"    ", ""}, {"1234", "CHIEF"}});
  // Enter alone keeps "NONE"; "NONE" and four blanks are never codes; a short
  // entry cannot equal a four-character code.
  for (std::string_view code : {"<ENTER>", "NONE", "    ", "123<ENTER>", "4321"}) {
    Menu m({guarded, kOpen, kOpen});
    m.vc.AddKeys("1");
    m.vc.AddKeys(code);
    EXPECT_THROW(appmenu::Run(m.session), platform::ScriptExhausted) << code;
    EXPECT_TRUE(TextAt(m.vc, 5, 29, "   INVALID SECURITY    ")) << code;
    // The message starts at column 29 with three blanks, so column 32 is its first letter.
    EXPECT_EQ(m.vc.At(5, 32).fg, 16);
    EXPECT_EQ(m.vc.At(5, 32).bg, 7);
    EXPECT_TRUE(TextAt(m.vc, 1, 1, "KVS040"));
    // The application number was set back to 0, so Enter alone cannot leave
    // the field: only a new number does.
    Menu again({guarded, kOpen, kOpen});
    // If the number were still 1, Enter would accept it again and the 2 would go into the code
    // field instead of starting the reports.
    EXPECT_EQ(again.Run("1" + std::string(code) + "<ENTER>2"), "RPTMENU") << code;
  }
}

// The key line names what the field in hand takes; a refused code rings the
// bell, an accepted one does not.
TEST(AppMenu, TheKeyLineAndTheBell) {
  const std::string guarded = SecurityImage({{"1234", "CHIEF"}});
  Menu m({guarded, kOpen, kOpen});
  m.RunOut("");
  EXPECT_EQ(m.vc.KeyLine(), "1 ENTRY  2 REPORTS  3 UTILITIES  F1 SIGN OFF");
  m.RunOut("1");
  EXPECT_EQ(m.vc.KeyLine(),
            "TYPE THE ACCESS CODE (IT IS NOT SHOWN)  F1 SIGN OFF  BACKSPACE APPLICATION NO");
  EXPECT_EQ(m.vc.Bells(), 0);
  // Back from the code, Enter gives the application again, which the field
  // does not show; after a refused code the application is asked anew.
  m.RunOut("1<BS>");
  EXPECT_EQ(m.vc.KeyLine(), "1 ENTRY  2 REPORTS  3 UTILITIES  F1 SIGN OFF  ENTER = 1 AGAIN");
  m.RunOut("14321");
  EXPECT_EQ(m.vc.KeyLine(), "1 ENTRY  2 REPORTS  3 UTILITIES  F1 SIGN OFF");
  EXPECT_EQ(m.vc.Bells(), 1);
  Menu right({guarded, kOpen, kOpen});
  EXPECT_EQ(right.Run("11234"), "ENTRYCHK");
  EXPECT_EQ(right.vc.Bells(), 0);
}

TEST(AppMenu, ANewNumberRemovesTheInvalidSecurityMessage) {
  Menu m({SecurityImage({{"1234", "CHIEF"}}), kOpen, kOpen});
  m.vc.AddKeys("1<ENTER>1");
  EXPECT_THROW(appmenu::Run(m.session), platform::ScriptExhausted);
  // The 23 blanks cover the whole width of the refusal text, including its padding.
  EXPECT_TRUE(TextAt(m.vc, 5, 29, std::string(23, ' ')));
}

TEST(AppMenu, BackspaceInTheCodeFieldReturnsToTheNumber) {
  Menu m({SecurityImage({{"1234", "CHIEF"}}), kOpen, kOpen});
  EXPECT_EQ(m.Run("1<BS>3"), "UTLMENU");
}

TEST(AppMenu, AMissingSecurityRecordLetsNobodyIn) {
  Menu m({kOpen});  // only application 1 has its record
  m.vc.AddKeys("2");
  EXPECT_THROW(appmenu::Run(m.session), platform::ScriptExhausted);
  // On a row of its own: the menu text of row 24 stays as it is.
  EXPECT_TRUE(
      testsupport::RowIs(m.vc, 4, std::string(16, ' ') + std::string(appmenu::kNoSecurityMaster)));
  EXPECT_TRUE(testsupport::RowIs(m.vc, 24, std::string(53, ' ') + "print history reports"));
  EXPECT_EQ(m.vc.Screen().CursorRow(), 3);
  EXPECT_EQ(m.vc.Screen().CursorCol(), 51);
  // The refusal is not final: in the same session, application 1 still starts because its record
  // exists.
  m.vc.AddKeys("1");
  EXPECT_EQ(appmenu::Run(m.session), "ENTRYCHK");

  Menu none({});
  EXPECT_THROW(none.Run("1"), platform::ScriptExhausted);
  EXPECT_TRUE(TextAt(none.vc, 4, 17, appmenu::kNoSecurityMaster));

  // No security master at all: none is created.
  Menu missing({});
  // The case before had an empty file; here the file itself is gone, and the answer must be the
  // same.
  std::filesystem::remove(missing.dir.path() / "MST0400.DAT");
  EXPECT_THROW(missing.Run("1"), platform::ScriptExhausted);
  EXPECT_TRUE(TextAt(missing.vc, 4, 17, appmenu::kNoSecurityMaster));
  EXPECT_FALSE(missing.dir.Exists("MST0400.DAT"));
}

TEST(AppMenu, RemovesALeftoverSortTicket) {
  Menu m({kOpen, kOpen, kOpen});
  m.dir.Write("KVSORTK.DAT", std::string(50, '1'));
  EXPECT_EQ(m.Run("2"), "RPTMENU");
  EXPECT_FALSE(m.dir.Exists("KVSORTK.DAT"));
}

// Every key a key line names does something where it is named: the
// application number (first, and back from the code when Enter gives it
// again) and the access code of a guarded application.
TEST(AppMenu, EveryKeyTheKeyLineNamesDoesSomething) {
  for (const char* start : {"", "1<BS>"}) {
    const testsupport::KeyLineWalk walk{[] {
                                          return std::make_unique<Menu>(std::vector<std::string>{
                                              SecurityImage({{"1234", "CHIEF"}}), kOpen, kOpen});
                                        },
                                        start,
                                        {"1"},
                                        {3, 56}};
    EXPECT_EQ(testsupport::KeysThatDoNothing(walk), std::vector<std::string>{}) << start;
  }
}

}  // namespace
