// FSVCSECT: the fire-service casualty reports of the report in hand, with
// the protective equipment each person wore. The menu KVS04008 adds a
// casualty or changes one; the entry screen KVS04015 holds its 48 fields.
#pragma once

#include <string>

#include "kernel/kernel.h"
#include "platform/session.h"

namespace fsvcsect {

// Screen 1 = KVS04008 (menu), 2 = KVS04015 (entry).
const kernel::ScreenTable& Screens();

// Runs the program; returns the program to start next (RPTHUB).
std::string Run(platform::Session& session);

}  // namespace fsvcsect
