// Screen KVS04004 as it is painted.
#include <gtest/gtest.h>

#include "kernel/kernel.h"
#include "kernel/screen.h"
#include "programs/strusect/strusect.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_match.h"

namespace {

TEST(StructureSectionScreen, PaintsKVS04004) {
  // The program itself is not run; its run object supplies the session and the console that the
  // kernel paints on.
  testsupport::ProgramRun run(strusect::Run);
  kernel::Kernel k(run.session, strusect::Screens(), kernel::Variant::A);
  kernel::LoadScreen(k, 1);
  EXPECT_EQ(k.ntext, 10);
  // The underscores below account for all 12 fields: three each on rows 3, 4 and 8, two on row 9
  // and the confirmation on row 24. Loading fills in no values, so the space after NO in the
  // heading stays blank.
  EXPECT_EQ(k.nfields, 12);
  // clang-format off
  EXPECT_TRUE(testsupport::ScreenIs(run.vc, {
      " KVS04004   NO                 INCIDENT REPORTING          STRUCTURE FIRES ONLY",
      "",
      "NUMBER OF STORIES _         CONSTRUCTION TYPE _         EXTENT OF FLAME DAMAGE _",
      "EXTENT OF SMOKE DAMAGE _    DETECTOR PERFORMANCE _      SPRINKLER PERFORMANCE _",
      "", "",
      "IF SMOKE SPREAD:",
      "TYPE OF MATERIAL GENERATING MOST SMOKE _ _     AVENUE OF SMOKE TRAVEL _",
      "FORM OF MATERIAL GENERATING MOST SMOKE _ _",
      "", "", "",
      "================================================================================",
      "", "", "", "", "", "", "", "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
}

}  // namespace
