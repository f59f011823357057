// Stand-ins for the report (RPTMENU) and utility (UTLMENU) applications,
// which are not installed on this station: one screen that says so; any key
// returns to the main menu.
#pragma once

#include <string>

#include "platform/session.h"

namespace standin {

std::string RunReports(platform::Session& session);
std::string RunUtilities(platform::Session& session);

}  // namespace standin
