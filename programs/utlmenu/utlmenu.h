// UTLMENU: the utilities application, application 3 of the main menu. The
// master information (the code tables of KVR06001.DAT and the department
// record) and the backup and restore of the data directory; the functions
// of the month's end and of the history are named on its menu and not yet
// available. F1 returns to APPMENU.
#pragma once

#include <string>

#include "kernel/kernel.h"
#include "platform/session.h"

namespace utlmenu {

const kernel::ScreenTable& Screens();

std::string Run(platform::Session& session);

}  // namespace utlmenu
