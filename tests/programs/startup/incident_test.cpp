/*
 * The title is checked in two ways: its screen table is painted directly through the kernel, and
 * the whole program is run to see what it leaves behind. The full run needs no keys and ends by
 * naming the main menu as the next program.
 */
#include "programs/incident/incident.h"

#include <gtest/gtest.h>

#include "kernel/screen.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_match.h"

namespace {

using testsupport::TextAt;

// The program clears the screen before it hands over, so the title is
// painted here from the program's own screen table.
TEST(Incident, TitleScreenTextsStandWhereUsersExpectThem) {
  testsupport::ProgramRun run(incident::Run);
  const platform::VirtualConsole& vc = run.vc;
  kernel::Kernel k(run.session, incident::Screens(), kernel::Variant::B);
  kernel::LoadScreen(k, 1);
  EXPECT_EQ(k.nfields, 0);
  // One text each for TM, the seven logo rows, the product name, the subtitle and the bottom line
  // makes 11.
  EXPECT_EQ(k.ntext, 11);
  EXPECT_TRUE(TextAt(vc, 2, 71, "TM"));
  EXPECT_TRUE(TextAt(vc, 13, 31, "E M B E R L I N K  II"));
  EXPECT_TRUE(TextAt(vc, 17, 26, "FIRE INCIDENT REPORTING SYSTEM"));
  for (int row = 3; row <= 9; ++row) {
    EXPECT_EQ(vc.Text(row, 1, 12), std::string(12, ' ')) << "logo row " << row;
    EXPECT_NE(vc.Text(row, 13, 1), " ") << "logo row " << row;
  }
  EXPECT_NE(vc.Text(24, 1, 1), " ");
}

TEST(Incident, PausesRemovesALeftoverSortTicketAndStartsTheMenu) {
  testsupport::ProgramRun run(incident::Run);
  run.dir.Write("KVSORTK.DAT", std::string(50, 'X'));
  EXPECT_EQ(run.Run(), "APPMENU");
  EXPECT_FALSE(run.dir.Exists("KVSORTK.DAT"));
  // Only a lower bound is checked, so a longer pause still passes.
  EXPECT_GE(run.vc.Paused().count(), 1000);
  EXPECT_EQ(run.vc.Dump(), std::string(25, '\n'));  // cleared before the hand-over
  EXPECT_FALSE(run.vc.Screen().CursorVisible());
}

// A missing ticket is no error, and the program must not create one.
TEST(Incident, StartsWithoutASortTicket) {
  testsupport::ProgramRun run(incident::Run);
  EXPECT_EQ(run.Run(), "APPMENU");
  EXPECT_FALSE(run.dir.Exists("KVSORTK.DAT"));
}

}  // namespace
