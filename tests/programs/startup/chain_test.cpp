// A whole start of the system in process: title, main menu, an application
// and back, sign-off.
#include <gtest/gtest.h>

#include "platform/programs.h"
#include "programs/accmnt04/accmnt04.h"
#include "programs/appmenu/appmenu.h"
#include "programs/incident/incident.h"
#include "programs/rptmenu/rptmenu.h"
#include "programs/utlmenu/utlmenu.h"
#include "tests/programs/startup/security_fixture.h"
#include "tests/support/program_run.h"
#include "tools/setup.h"

namespace {

const testsupport::Registry kStartup = {
    {std::string(platform::kIncident), incident::Run},
    {std::string(platform::kAppMenu), appmenu::Run},
    {std::string(platform::kRptMenu), rptmenu::Run},
    {std::string(platform::kUtlMenu), utlmenu::Run},
};

TEST(StartupChain, ReportsAndUtilitiesComeBackToTheMenuAndF1SignsOff) {
  testsupport::ProgramRun run(incident::Run);
  ASSERT_TRUE(setup::EnsureSecurityMaster(run.dir.path()).ok);
  const auto result = run.Chain(kStartup, "INCIDENT", "2<F1>3<F1><F1>");
  EXPECT_TRUE(result.signedOff);
  EXPECT_EQ(result.visited, (std::vector<std::string>{"INCIDENT", "APPMENU", "RPTMENU", "APPMENU",
                                                      "UTLMENU", "APPMENU"}));
  EXPECT_EQ(run.vc.KeysLeft(), 0u);
}

// The administrator assigns a code to entry with ACCMNT04; from then on the
// main menu asks for it.
TEST(StartupChain, ACodeSetWithAccmnt04GuardsEntry) {
  testsupport::ProgramRun run(accmnt04::Run);
  ASSERT_TRUE(setup::EnsureSecurityMaster(run.dir.path()).ok);
  EXPECT_EQ(run.Run("1K9X2CAPTAIN<ENTER><F2>Y<F1>"), "");
  EXPECT_EQ(run.vc.KeysLeft(), 0u);
  // A wrong code is refused; the assigned one opens entry.
  EXPECT_EQ(run.Chain(kStartup, "APPMENU", "1ABCD1K9X2").missing, "ENTRYCHK");
  EXPECT_EQ(run.vc.KeysLeft(), 0u);
}

}  // namespace
