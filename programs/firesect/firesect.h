// FIRESECT: the fire/casualty section of an incident report, screen
// KVS04002. Edits bytes 274 to 424 of the report in hand (casualty counts,
// the codes of where and how the fire started, the estimated loss, the
// mobile property and the equipment involved) with the cross-field edit
// checks, and goes on to STRUSECT for a new structure fire or back to
// RPTHUB.
#pragma once

#include <string>

#include "kernel/kernel.h"
#include "platform/session.h"

namespace firesect {

// Screen 1 = KVS04002.
const kernel::ScreenTable& Screens();

std::string Run(platform::Session& session);

}  // namespace firesect
