// The screens of CIVSECT as they are painted, as whole screens.
#include <gtest/gtest.h>

#include "kernel/kernel.h"
#include "kernel/screen.h"
#include "programs/civsect/civsect.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_match.h"

namespace {

using testsupport::ScreenIs;

// CIVSECT's screens painted by its kernel on a ProgramRun's session.
struct Painted {
  // Members are initialised in declaration order, so run has to stand above k: the kernel is built
  // from run.session, which must exist by then.
  testsupport::ProgramRun run{civsect::Run};
  kernel::Kernel k{run.session, civsect::Screens(), kernel::Variant::A};
};

// The literal rows are compared with what LoadScreen left on the run's own display, so the test
// covers fixed text and field blanks alike. civsect::Run is only handed to the harness here and is
// not called.
TEST(CivilianScreens, MenuKVS04008) {
  Painted p;
  kernel::LoadScreen(p.k, 1);
  // The one field is the single underscore in front of SELECT FUNCTION.
  EXPECT_EQ(p.k.nfields, 1);
  // clang-format off
  EXPECT_TRUE(ScreenIs(p.run.vc, {
      " KVS04008   NO                 INCIDENT REPORTING                   CASUALTY",
      "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "                              1 - ADD A NEW CASUALTY",
      "                              2 - CHANGE A REPORT",
      "                              _ - SELECT FUNCTION",
  }));
  // clang-format on
}

TEST(CivilianScreens, EntryKVS04005) {
  Painted p;
  kernel::LoadScreen(p.k, 2);
  // Each run of underscores is a field of its own, so a date counts three and the telephone number
  // three: 12 fields down to the telephone, 4 on the SEX row, 10 in the coded rows and the final
  // DATA CORRECT make 27. CASUALTY NO has no underscores and is not among them.
  EXPECT_EQ(p.k.nfields, 27);
  // clang-format off
  EXPECT_TRUE(ScreenIs(p.run.vc, {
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
      "", "", "", "", "", "", "", "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
}

}  // namespace
