// Screen KVS04002 as it is painted: 17 texts, 31 fields.
#include <string_view>

#include "programs/firesect/firesect.h"

namespace firesect {

// The underscores mark where input goes and must agree with the rows, columns and widths of the
// field table in firesect.cpp. The first text starts in column 1 and its first blank falls in
// column 24, which is where field 1 reads three digits. Moving a text means moving its fields too.
const kernel::ScreenTable& Screens() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const kernel::ScreenTable table = {
      {31,
       {
           {1, 2, "KVS04002   NO"},
           {1, 32, "INCIDENT REPORTING"},
           {1, 67, "FIRE/CASUALTY"},
           {3, 1, "INJURIES: FIRE SERVICE ___  OTHER ___"},
           {3, 42, "FATALITIES: FIRE SERVICE ___ OTHER ___"},
           {5, 1, "COMPLEX _ _     MOBILE PROP _ _     AREA OF ORIGIN _ _"},
           {5, 59, "EQUIPMENT INVOLVED _ _"},
           {6, 1, "FORM OF HEAT _ _            TYPE OF MATERIAL _ _"},
           {6, 61, "FORM OF MATERIAL _ _"},
           {7, 1, "METHOD OF EXTINGUISHMENT _         LEVEL OF ORIGIN _"},
           {7, 61, "EST $ LOSS _________"},
           {9, 1, "MOBILE PROP: YEAR __  MAKE _______________ MODEL _______________"},
           {10, 14, "SERIAL NUMBER ____________________  LICENSE NUMBER __________"},
           {11, 1, "EQUIPMENT:   YEAR __  MAKE _______________ MODEL _______________"},
           {12, 14, "SERIAL NUMBER ____________________"},
           {13, 1, kernel::kScreenRule},
           {24, 31, "DATA CORRECT (Y/N) _"},
       }},
  };
  return table;
}

}  // namespace firesect
