/*
 * Supplies the fixed text of the program's two screens: the shared casualty menu first, then the
 * entry screen KVS04005. Only labels, underscores and the rule are laid out here; what can be
 * typed comes from the table in fields.cpp, so the two must agree on every position.
 */
#include <string_view>

#include "programs/casualty/casualty_program.h"
#include "programs/civsect/civsect.h"

namespace civsect {

const kernel::ScreenTable& Screens() {
  // Built on the first call and kept, so the returned reference stays valid. The underscores mark
  // where fields start: "DATE OF BIRTH " is 14 characters from column 1, which puts kBirthMonth at
  // column 15.
  static const kernel::ScreenTable table = {
      casualty::CasualtyMenuScreen(),
      {27,
       {
           {1, 2, "KVS04005   NO"},
           {1, 32, "INCIDENT REPORTING"},
           {1, 69, "CASUALTY"},
           {3, 1, "CASUALTY NO      LAST NAME __________"},
           {3, 41, "FIRST NAME _________    MI _"},
           {4, 1, "DATE OF BIRTH __/__/__  AGE __  TIME OF INJURY ____"},
           {5, 1, "ADDRESS _________________________"},
           {5, 41, "TELEPHONE ___-___-____"},
           {6, 2, "SEX _  CASUALTY _ 1-FIRE    SEVERITY _ 1-INJURY"},
           {6, 53, "AFFILIATION _ 2-OTH EMG PERS"},
           {7, 2, "(M/F)    TYPE     2-ACTION             2-DEATH"},
           {7, 67, "3-CIVILIAN"},
           {8, 20, "3-EMS"},
           {10, 1, "FAMILIARITY WITH STRUCT _  LOC AT IGNITION _"},
           {10, 47, "COND BEFORE INJ _"},
           {11, 1, "COND PREVENTING ESCAPE _  ACTIVITY AT TIME _"},
           {11, 47, "CAUSE OF INJ _  NATURE OF INJ _"},
           {12, 1, "PART OF BODY INJURED _  DISPOSITION _"},
           {12, 40, "SEE ADDITIONAL REPORT (Y/N) _"},
           {13, 1, kernel::kScreenRule},
           {24, 31, "DATA CORRECT (Y/N) _"},
       }},
  };
  return table;
}

}  // namespace civsect
