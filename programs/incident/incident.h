// INCIDENT: the program the user starts. Shows the title screen for a moment,
// removes a sort ticket left behind and starts the main menu.
#pragma once

#include <string>

#include "kernel/kernel.h"
#include "platform/session.h"

namespace incident {

// The title screen.
const kernel::ScreenTable& Screens();

std::string Run(platform::Session& session);

}  // namespace incident
