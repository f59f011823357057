// Screen KVS04002 as it is painted.
#include <gtest/gtest.h>

#include "kernel/kernel.h"
#include "kernel/screen.h"
#include "programs/firesect/firesect.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_match.h"

namespace {

TEST(FireSectionScreen, PaintsKVS04002) {
  testsupport::ProgramRun run(firesect::Run);
  // The run supplies the session and the screen to compare; firesect::Run itself is not started,
  // so the place for the report number in row 1 stays blank.
  kernel::Kernel k(run.session, firesect::Screens(), kernel::Variant::B);
  kernel::LoadScreen(k, 1);
  EXPECT_EQ(k.ntext, 17);
  // Each code digit is a field of its own: 4 counts, 7 codes of 2 digits, extinguishment, level of
  // origin and loss make 21; 5 mobile property details, 4 equipment details and the confirmation
  // bring it to 31. A field added to or dropped from the screen changes this number even where the
  // painted rows look alike.
  EXPECT_EQ(k.nfields, 31);
  // clang-format off
  EXPECT_TRUE(testsupport::ScreenIs(run.vc, {
      " KVS04002   NO                 INCIDENT REPORTING                 FIRE/CASUALTY",
      "",
      "INJURIES: FIRE SERVICE ___  OTHER ___    FATALITIES: FIRE SERVICE ___ OTHER ___",
      "",
      "COMPLEX _ _     MOBILE PROP _ _     AREA OF ORIGIN _ _    EQUIPMENT INVOLVED _ _",
      "FORM OF HEAT _ _            TYPE OF MATERIAL _ _            FORM OF MATERIAL _ _",
      "METHOD OF EXTINGUISHMENT _         LEVEL OF ORIGIN _        EST $ LOSS _________",
      "",
      "MOBILE PROP: YEAR __  MAKE _______________ MODEL _______________",
      "             SERIAL NUMBER ____________________  LICENSE NUMBER __________",
      "EQUIPMENT:   YEAR __  MAKE _______________ MODEL _______________",
      "             SERIAL NUMBER ____________________",
      "================================================================================",
      "", "", "", "", "", "", "", "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
}

}  // namespace
