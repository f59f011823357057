// Screen KVS04004 as it is painted.
#include <gtest/gtest.h>

#include <string>

#include "kernel/kernel.h"
#include "kernel/screen.h"
#include "platform/virtual_console.h"
#include "programs/strusect/strusect.h"
#include "tests/support/screen_match.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(StructureSectionScreen, PaintsKVS04004) {
  testsupport::TempDir dir;
  platform::VirtualConsole vc;
  platform::Session session{vc, dir.path()};
  kernel::Kernel k(session, strusect::Screens(), kernel::Variant::A);
  kernel::LoadScreen(k, 1);
  EXPECT_EQ(k.ntext, 10);
  EXPECT_EQ(k.nfields, 12);
  const std::string rows[25] = {
      // clang-format off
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
      "",
      // clang-format on
  };
  for (int row = 1; row <= 25; ++row) {
    EXPECT_TRUE(testsupport::RowIs(vc, row, rows[row - 1])) << "row " << row;
  }
}

}  // namespace
