// CIVSECT: the civilian casualty reports of the report in hand. The menu
// KVS04008 adds a casualty or changes one; the entry screen KVS04005 holds
// its 27 fields.
#pragma once

#include <string>

#include "kernel/kernel.h"
#include "platform/session.h"

namespace civsect {

// Screen 1 = KVS04008 (menu), 2 = KVS04005 (entry).
const kernel::ScreenTable& Screens();

// Runs the program; returns the program to start next (RPTHUB).
std::string Run(platform::Session& session);

}  // namespace civsect
