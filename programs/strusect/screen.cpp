// Screen KVS04004 as it is painted: 10 texts, 12 fields.
#include <string_view>

#include "programs/strusect/strusect.h"

namespace strusect {

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid for the kernel that keeps using it.
const kernel::ScreenTable& Screens() {
  // Each underscore must stand where the field table in strusect.cpp puts its field. "NUMBER OF
  // STORIES _" starts at column 1 and has its underscore as character 19, which is column 19 of
  // field 1.
  static const kernel::ScreenTable table = {
      {12,
       {
           {1, 2, "KVS04004   NO"},
           {1, 32, "INCIDENT REPORTING"},
           {1, 60, "STRUCTURE FIRES ONLY"},
           {3, 1,
            "NUMBER OF STORIES _         CONSTRUCTION TYPE _         EXTENT OF FLAME DAMAGE _"},
           {4, 1,
            "EXTENT OF SMOKE DAMAGE _    DETECTOR PERFORMANCE _      SPRINKLER PERFORMANCE _"},
           {7, 1, "IF SMOKE SPREAD:"},
           {8, 1, "TYPE OF MATERIAL GENERATING MOST SMOKE _ _     AVENUE OF SMOKE TRAVEL _"},
           {9, 1, "FORM OF MATERIAL GENERATING MOST SMOKE _ _"},
           {13, 1, kernel::kScreenRule},
           {24, 31, "DATA CORRECT (Y/N) _"},
       }},
  };
  return table;
}

}  // namespace strusect
