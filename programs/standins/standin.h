// The stand-in for the utility application (UTLMENU), which is not installed
// on this station: one screen that says so; any key returns to the main
// menu.
#pragma once

#include <string>

#include "platform/session.h"

namespace standin {

std::string RunUtilities(platform::Session& session);

}  // namespace standin
