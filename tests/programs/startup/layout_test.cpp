// The layout of the start-up screens, row by row: the title, the main menu
// and the security master screen.
#include <gtest/gtest.h>

#include "kernel/screen.h"
#include "programs/accmnt04/accmnt04.h"
#include "programs/appmenu/appmenu.h"
#include "programs/incident/incident.h"
#include "tests/programs/startup/security_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_match.h"

namespace {

using testsupport::ScreenIs;

// An image with no slot filled in. It stands for an application that has no code assigned, and the
// tests below use it wherever the content of a record does not matter to the screen.
const std::string kOpen = testsupport::SecurityImage({});

// The program clears the screen before it hands over, so the title is
// painted here from the program's own screen table.
TEST(StartupLayout, TitleScreen) {
  testsupport::ProgramRun run(incident::Run);
  // The kernel is put together over the session of the run, so what LoadScreen paints lands on
  // run.vc, where ScreenIs looks for it. The incident::Run handed to ProgramRun is not started
  // here, since neither Run nor RunOut follows; the test needs the object for its session and its
  // console.
  kernel::Kernel k(run.session, incident::Screens(), kernel::Variant::B);
  kernel::LoadScreen(k, 1);
  // clang-format off
  EXPECT_TRUE(ScreenIs(run.vc, {
      "",
      "                                                                      TM",
      "            ##### #   # ####  ##### ####  #     ##### #   # #   #",
      "            #     ## ## #   # #     #   # #       #   ##  # #  #",
      "            #     # # # #   # #     #   # #       #   # # # # #",
      "            ####  #   # ####  ####  ####  #       #   #  ## ##",
      "            #     #   # #   # #     # #   #       #   #   # # #",
      "            #     #   # #   # #     #  #  #       #   #   # #  #",
      "            ##### #   # ####  ##### #   # ##### ##### #   # #   #",
      "",
      "",
      "",
      "                              E M B E R L I N K  II",
      "",
      "",
      "",
      "                         FIRE INCIDENT REPORTING SYSTEM",
      "",
      "",
      "",
      "",
      "",
      "",
      "EMBERLINK II - incident reporting in the coding of NFPA 901",
  }));
  // clang-format on
}

TEST(StartupLayout, MainMenu) {
  testsupport::ProgramRun run(appmenu::Run);
  // Record 1 is application 1, so the three blank images cover the three applications of the menu.
  // The file has to be there before the program starts.
  testsupport::WriteSecurityMaster(run.dir, {kOpen, kOpen, kOpen});
  // No key is typed: the program paints its menu and is left waiting for the application number.
  // The underscore in row 3 is that empty field, compared like the rest of the screen.
  run.RunOut("");
  // clang-format off
  EXPECT_TRUE(ScreenIs(run.vc, {
      "KVS040                   FIRE INCIDENT REPORTING SYSTEM             F1=SIGN OFF",
      "",
      "                             ENTER APPLICATION NO _",
      "",
      " 1. ENTRY:",
      "      all incidents",
      "      fire/casualty",
      "      structure fires only",
      "      civilian casualty",
      "      fire service casualty",
      "      comments",
      "                        2. REPORTS:",
      "                             incident list by dates",
      "                             monthly incident edit list",
      "                             create monthly report file",
      "                             print monthly reports",
      "                             update report summaries",
      "                                                3. UTILITIES:",
      "                                                     master information",
      "                                                     backup/restore master files",
      "                                                     month-end processing",
      "                                                     delete incident record",
      "                                                     restore history diskette",
      "                                                     print history reports",
  }));
  // clang-format on
}

TEST(StartupLayout, SecurityMasterWithTheSlotsOfApplication1) {
  testsupport::ProgramRun run(accmnt04::Run);
  // Record 1 has its first slot taken, code AAAA for ANNE, and records 2 and 3 are blank. Row 8
  // must show that pair, and the rows below it stay empty down to the question.
  testsupport::WriteSecurityMaster(run.dir,
                                   {testsupport::SecurityImage({{"AAAA", "ANNE"}}), kOpen, kOpen});
  // The 1 is the application number. One digit fills the field, so no Enter follows, and the
  // program goes on to show the slots and wait at DATA CORRECT.
  run.RunOut("1");
  // clang-format off
  EXPECT_TRUE(ScreenIs(run.vc, {
      "KVS049                   S E C U R I T Y   M A S T E R                F1=MENU",
      "",
      "                            1  APPLICATION NUMBER",
      "",
      "",
      "  CODE  ASSIGNED TO:                      CODE  ASSIGNED TO:",
      "",
      "  AAAA  ANNE",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
}

}  // namespace
