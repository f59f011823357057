// The screens of FSVCSECT as they are painted, row by row.
#include <gtest/gtest.h>

#include "kernel/screen.h"
#include "platform/virtual_console.h"
#include "programs/fsvcsect/fsvcsect.h"
#include "tests/support/screen_match.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::RowIs;

struct Painted {
  testsupport::TempDir dir;
  platform::VirtualConsole vc;
  platform::Session session{vc, dir.path()};
  kernel::Kernel k{session, fsvcsect::Screens(), kernel::Variant::A};
};

TEST(FireServiceScreens, MenuIsKVS04008) {
  Painted p;
  kernel::LoadScreen(p.k, 1);
  EXPECT_EQ(p.k.nfields, 1);
  EXPECT_TRUE(RowIs(p.vc, 1, " KVS04008   NO                 INCIDENT REPORTING                   CASUALTY"));
  EXPECT_TRUE(RowIs(p.vc, 23, "                              _ - SELECT FUNCTION"));
}

TEST(FireServiceScreens, EntryKVS04015) {
  Painted p;
  kernel::LoadScreen(p.k, 2);
  EXPECT_EQ(p.k.nfields, 48);
  const char* rows[] = {
      "KVS04015    NO                 INCIDENT REPORTING          FIRE SERVICE CASUALTY",
      "",
      "CASUALTY NO ___ DATE __-__-__  TIME OF INJURY ____  NAME ____________________",
      "TYPE _  AGE __  SEX _  SEV _  PRIME APP. SYMPTOM __   PRIMARY PART OF BODY _ _",
      "TAKEN TO _  ASSIGN. _  NO. RESPONSES PRIOR TO INJURY _  PHYSICAL CONDITION _",
      "STATUS BEFORE ALARM _  ACTIVITY _ _  WHERE INJURY OCCURRED _ _",
      "CAUSE OF INJURY _ __   CARE PROVIDED _",
      "              WORN STATUS PROBLEM                        WORN STATUS PROBLEM",
      "PROT COAT       _    _       _          FACE PROT          _            _",
      "PROT TROUSERS   _    _       _          BREATHING APP.     _    _       _ _",
      "BOOTS/SHOES     _    _       _          GLOVES             _            _",
      "HELMET          _    _       _          SPECIAL EQUIPMENT  _    _       _",
      "================================================================================",
  };
  for (int row = 1; row <= 13; ++row) EXPECT_TRUE(RowIs(p.vc, row, rows[row - 1])) << row;
  for (int row = 14; row <= 23; ++row) EXPECT_TRUE(RowIs(p.vc, row, "")) << row;
  EXPECT_TRUE(RowIs(p.vc, 24, "                              DATA CORRECT (Y/N) _"));
}

}  // namespace
