// ENTRYCHK: the start of incident entry. Shows the coding notice, then makes
// the record counts of the four report files agree with the files and each
// index agree with its count, rebuilding an index of the wrong size and
// having it sorted by KVSORT (which starts ENTRYCHK again, resuming at the
// next file). At the end it empties the hand-over record and starts RPTHUB.
#pragma once

#include <string>

#include "kernel/kernel.h"
#include "platform/session.h"

namespace entrychk {

const kernel::ScreenTable& Screens();

inline constexpr std::string_view kProgressLine = "PERFORMING FILE INTEGRITY CHECK";

std::string Run(platform::Session& session);

}  // namespace entrychk
