#include "kernel/kernel.h"
#include "programs/kva04007/kva04007.h"

namespace kva04007 {

const kernel::ScreenTable& Screens() {
  static const kernel::ScreenTable table = {
      // 1: the screen as it is cleared and painted, with the kind of report.
      {1,
       {
           {1, 1, "KVS04010"},
           {1, 35, "PRINT REPORTS"},
           {1, 71, "F1 = MENU"},
           {3, 31, "1 - INCIDENT REPORT"},
           {5, 31, "2 - CIVILIAN CASUALTY"},
           {7, 31, "3 - FIRE SERVICE CASUALTY"},
           {9, 31, "4 - ADDITIONAL COMMENTS"},
           {11, 31, "_ - SELECT TYPE"},
       }},
      // 2: once the kind is chosen, all or one.
      {1,
       {
           {14, 31, "1 - ALL REPORTS"},
           {16, 31, "2 - PRINT SELECTED REPORT"},
           {18, 31, "_ - SELECT FUNCTION"},
       }},
      // 3: once function 2 is chosen, which report.
      {4,
       {
           {20, 31, "INCIDENT NO  ______ EXP __"},
           {21, 31, "CASUALTY NO     ___"},
           {22, 31, "COMMENT PAGE     __"},
       }},
      // 4: before the confirmation.
      {1,
       {
           {24, 31, "DATA CORRECT (Y/N) _"},
       }},
  };
  return table;
}

}  // namespace kva04007
