/*
 * Supplies the menu screen that both casualty programs share, so its wording and positions are
 * kept in one place.
 */
#include "records/casualty_program.h"

namespace records {

kernel::Screen CasualtyMenuScreen() {
  return {1,
          {
              {1, 2, "KVS04008   NO"},
              {1, 32, "INCIDENT REPORTING"},
              {1, 69, "CASUALTY"},
              {21, 31, "1 - ADD A NEW CASUALTY"},
              {22, 31, "2 - CHANGE A REPORT"},
              {23, 31, "_ - SELECT FUNCTION"},
          }};
}

}  // namespace records
