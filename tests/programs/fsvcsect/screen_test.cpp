// The screens of FSVCSECT as they are painted, as whole screens.
#include <gtest/gtest.h>

#include "kernel/kernel.h"
#include "kernel/screen.h"
#include "programs/fsvcsect/fsvcsect.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_match.h"

namespace {

using testsupport::ScreenIs;

// FSVCSECT's screens painted by its kernel on a ProgramRun's session.
struct Painted {
  // Must be declared before the kernel, which is built on its session: members are initialised in
  // the order of their declaration.
  testsupport::ProgramRun run{fsvcsect::Run};
  // The program itself is not run; the tests load single screens through this kernel and read them
  // from the session's display.
  kernel::Kernel k{run.session, fsvcsect::Screens(), kernel::Variant::A};
};

// Screen 1 has one field, the function number, and its mark on row 23 is the only blank to be
// typed in.
TEST(FireServiceScreens, MenuIsKVS04008) {
  Painted p;
  kernel::LoadScreen(p.k, 1);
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

// Screen 2 is compared row by row, blank rows included, so a caption moved by one column fails.
TEST(FireServiceScreens, EntryKVS04015) {
  Painted p;
  kernel::LoadScreen(p.k, 2);
  // Counted from 0, with the left equipment block before the right one, the coat's worn field is
  // 25 and the last special equipment field 47. The DATA CORRECT answer is not among the 48.
  EXPECT_EQ(p.k.nfields, 48);
  // clang-format off
  EXPECT_TRUE(ScreenIs(p.run.vc, {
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
      "", "", "", "", "", "", "", "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
}

}  // namespace
