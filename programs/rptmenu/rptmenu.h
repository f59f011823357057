// RPTMENU: the reports application, application 2 of the main menu. Lists
// the incidents of a date range, checks a month (the monthly incident edit
// list), writes a month's export files, prints the monthly summary and shows
// the month-by-month summary of a year. It only reads the data files; what it
// writes are its outputs in EXPORT/ and PRINTOUT/. F1 returns to APPMENU.
#pragma once

#include <string>

#include "kernel/kernel.h"
#include "platform/session.h"

namespace rptmenu {

const kernel::ScreenTable& Screens();

// An export shows how far it has got on row 25 while it reads data files of
// platform::kProgressLeast records or more, and while it writes this many
// incident records or more (about a tenth of a second of writing).
inline constexpr long kExportProgressIncidents = 2000;

std::string Run(platform::Session& session);

}  // namespace rptmenu
