// The casualty program that CIVSECT and FSVCSECT share: the menu KVS04008,
// the menu cycle, the numbering of the casualties of a report over both
// kinds, the lookup, the list of existing casualties, addition, change, save
// and exit. Each program gives its entry screen, its record and its field
// loop.
#pragma once

#include "kernel/kernel.h"

namespace records {

// Screen KVS04008, the menu of both casualty programs: one field, the
// function (1 add, 2 change).
kernel::Screen CasualtyMenuScreen();

}  // namespace records
