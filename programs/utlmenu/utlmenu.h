// UTLMENU: the utilities application, application 3 of the main menu. The
// master information (the code tables of KVR06001.DAT and the department
// record), the backup and restore of the data directory, the month-end
// processing, the deletion of one report, the restore of the history and
// the printing of the history reports. F1 returns to APPMENU.
#pragma once

#include <string>

#include "kernel/kernel.h"
#include "platform/session.h"

namespace utlmenu {

const kernel::ScreenTable& Screens();

std::string Run(platform::Session& session);

}  // namespace utlmenu
