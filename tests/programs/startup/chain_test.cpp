// A whole start of the system in process: title, main menu, an application
// and back, sign-off.
#include <gtest/gtest.h>

#include "platform/virtual_console.h"
#include "programs/accmnt04/accmnt04.h"
#include "programs/appmenu/appmenu.h"
#include "programs/incident/incident.h"
#include "programs/rptmenu/rptmenu.h"
#include "programs/standins/standin.h"
#include "tests/programs/startup/security_fixture.h"
#include "tests/support/chain.h"
#include "tests/support/temp_dir.h"
#include "tools/setup.h"

namespace {

const testsupport::Registry kStartup = {
    {"INCIDENT", incident::Run},
    {"APPMENU", appmenu::Run},
    {"RPTMENU", rptmenu::Run},
    {"UTLMENU", standin::RunUtilities},
};

TEST(StartupChain, ReportsAndUtilitiesComeBackToTheMenuAndF1SignsOff) {
  testsupport::TempDir dir;
  ASSERT_TRUE(setup::EnsureSecurityMaster(dir.path()).ok);
  platform::VirtualConsole vc("2<F1>3x<F1>");
  platform::Session s{vc, dir.path()};
  const auto result = testsupport::RunChain(s, kStartup, "INCIDENT");
  EXPECT_TRUE(result.signedOff);
  EXPECT_EQ(result.visited, (std::vector<std::string>{"INCIDENT", "APPMENU", "RPTMENU", "APPMENU",
                                                       "UTLMENU", "APPMENU"}));
  EXPECT_EQ(vc.KeysLeft(), 0u);
}

// The administrator assigns a code to entry with ACCMNT04; from then on the
// main menu asks for it.
TEST(StartupChain, ACodeSetWithAccmnt04GuardsEntry) {
  testsupport::TempDir dir;
  ASSERT_TRUE(setup::EnsureSecurityMaster(dir.path()).ok);
  {
    platform::VirtualConsole vc("1K9X2CAPTAIN<ENTER><F2>Y<F1>");
    platform::Session s{vc, dir.path()};
    EXPECT_EQ(accmnt04::Run(s), "");
  }
  {
    // A wrong code is refused; the assigned one opens entry.
    platform::VirtualConsole vc("1ABCD1K9X2");
    platform::Session s{vc, dir.path()};
    EXPECT_EQ(testsupport::RunChain(s, kStartup, "APPMENU").missing, "ENTRYCHK");
    EXPECT_EQ(vc.KeysLeft(), 0u);
  }
}

}  // namespace
