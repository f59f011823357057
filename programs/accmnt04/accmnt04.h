// ACCMNT04: maintenance of the security master. Shows the 16 access codes of
// one application with the names they are assigned to, lets the user change
// them and writes them back after "DATA CORRECT (Y/N)" is answered "Y".
#pragma once

#include <string>

#include "kernel/kernel.h"
#include "platform/session.h"

namespace accmnt04 {

const kernel::ScreenTable& Screens();

std::string Run(platform::Session& session);

}  // namespace accmnt04
