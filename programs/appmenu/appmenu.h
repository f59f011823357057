// APPMENU: the main menu. Takes an application number and, where the security
// master assigns codes to that application, an access code, and starts the
// application's program; F1 signs off.
#pragma once

#include <string>

#include "kernel/kernel.h"
#include "platform/session.h"

namespace appmenu {

const kernel::ScreenTable& Screens();

// The message shown when MST0400.DAT has no record for the chosen application.
inline constexpr std::string_view kNoSecurityMaster =
    "SECURITY MASTER MISSING - RECREATE WITH kvsetup";

std::string Run(platform::Session& session);

}  // namespace appmenu
