// The screens of CIVSECT as they are painted, row by row.
#include <gtest/gtest.h>

#include "kernel/screen.h"
#include "platform/virtual_console.h"
#include "programs/civsect/civsect.h"
#include "tests/support/screen_match.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::RowIs;

struct Painted {
  testsupport::TempDir dir;
  platform::VirtualConsole vc;
  platform::Session session{vc, dir.path()};
  kernel::Kernel k{session, civsect::Screens(), kernel::Variant::A};
};

TEST(CivilianScreens, MenuKVS04008) {
  Painted p;
  kernel::LoadScreen(p.k, 1);
  EXPECT_EQ(p.k.nfields, 1);
  EXPECT_TRUE(RowIs(p.vc, 1, " KVS04008   NO                 INCIDENT REPORTING                   CASUALTY"));
  for (int row = 2; row <= 20; ++row) EXPECT_TRUE(RowIs(p.vc, row, "")) << row;
  EXPECT_TRUE(RowIs(p.vc, 21, "                              1 - ADD A NEW CASUALTY"));
  EXPECT_TRUE(RowIs(p.vc, 22, "                              2 - CHANGE A REPORT"));
  EXPECT_TRUE(RowIs(p.vc, 23, "                              _ - SELECT FUNCTION"));
  EXPECT_TRUE(RowIs(p.vc, 24, ""));
}

TEST(CivilianScreens, EntryKVS04005) {
  Painted p;
  kernel::LoadScreen(p.k, 2);
  EXPECT_EQ(p.k.nfields, 27);
  const char* rows[] = {
      " KVS04005   NO                 INCIDENT REPORTING                   CASUALTY",
      "",
      "CASUALTY NO      LAST NAME __________   FIRST NAME _________    MI _",
      "DATE OF BIRTH __/__/__  AGE __  TIME OF INJURY ____",
      "ADDRESS _________________________       TELEPHONE ___-___-____",
      " SEX _  CASUALTY _ 1-FIRE    SEVERITY _ 1-INJURY    AFFILIATION _ 2-OTH EMG PERS",
      " (M/F)    TYPE     2-ACTION             2-DEATH                   3-CIVILIAN",
      "                   3-EMS",
      "",
      "FAMILIARITY WITH STRUCT _  LOC AT IGNITION _  COND BEFORE INJ _",
      "COND PREVENTING ESCAPE _  ACTIVITY AT TIME _  CAUSE OF INJ _  NATURE OF INJ _",
      "PART OF BODY INJURED _  DISPOSITION _  SEE ADDITIONAL REPORT (Y/N) _",
      "================================================================================",
  };
  for (int row = 1; row <= 13; ++row) EXPECT_TRUE(RowIs(p.vc, row, rows[row - 1])) << row;
  for (int row = 14; row <= 23; ++row) EXPECT_TRUE(RowIs(p.vc, row, "")) << row;
  EXPECT_TRUE(RowIs(p.vc, 24, "                              DATA CORRECT (Y/N) _"));
}

}  // namespace
