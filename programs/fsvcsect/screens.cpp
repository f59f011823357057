/*
 * Lays out the program's two screens as row, column and text, the shared casualty menu first and
 * the entry screen second. Underscores show where entries go, while the cursor positions come from
 * the field table, so moving a text here means moving its field there.
 */
#include <string_view>

#include "programs/casualty/casualty_program.h"
#include "programs/fsvcsect/fsvcsect.h"

namespace fsvcsect {

// The table is built on the first call and shared by reference. The entry screen prints the row 24
// prompt again after paging, so its text and column must match those in fsvcsect.cpp.
const kernel::ScreenTable& Screens() {
  static const kernel::ScreenTable table = {
      casualty::CasualtyMenuScreen(),
      {48,
       {
           {1, 1, "KVS04015    NO"},
           {1, 32, "INCIDENT REPORTING"},
           {1, 60, "FIRE SERVICE CASUALTY"},
           {3, 1, "CASUALTY NO ___ DATE __-__-__  TIME OF INJURY ____  NAME ____________________"},
           {4, 1, "TYPE _  AGE __  SEX _  SEV _  PRIME APP. SYMPTOM __   PRIMARY PART OF BODY _ _"},
           {5, 1, "TAKEN TO _  ASSIGN. _  NO. RESPONSES PRIOR TO INJURY _  PHYSICAL CONDITION _"},
           {6, 1, "STATUS BEFORE ALARM _  ACTIVITY _ _  WHERE INJURY OCCURRED _ _"},
           {7, 1, "CAUSE OF INJURY _ __   CARE PROVIDED _"},
           {8, 15, "WORN STATUS PROBLEM"},
           {8, 58, "WORN STATUS PROBLEM"},
           {9, 1, "PROT COAT       _    _       _"},
           {10, 1, "PROT TROUSERS   _    _       _"},
           {11, 1, "BOOTS/SHOES     _    _       _"},
           {12, 1, "HELMET          _    _       _"},
           {9, 41, "FACE PROT          _            _"},
           {10, 41, "BREATHING APP.     _    _       _ _"},
           {11, 41, "GLOVES             _            _"},
           {12, 41, "SPECIAL EQUIPMENT  _    _       _"},
           {13, 1, kernel::kScreenRule},
           {24, 31, "DATA CORRECT (Y/N) _"},
       }},
  };
  return table;
}

}  // namespace fsvcsect
