// STRUSECT: the structure-fire section of an incident report, screen
// KVS04004. Edits bytes 425 to 435 of the report in hand (eleven one-digit
// code positions: stories, construction, flame and smoke damage, detector
// and sprinkler performance, the material generating most smoke and the
// avenue of smoke travel) and goes back to RPTHUB.
#pragma once

#include <string>

#include "kernel/kernel.h"
#include "platform/session.h"

namespace strusect {

// Screen 1 = KVS04004.
const kernel::ScreenTable& Screens();

std::string Run(platform::Session& session);

}  // namespace strusect
