// ENTRYCHK: the start of incident entry. Shows the coding notice, then makes
// the record counts of the four report files agree with the files and reads
// each index once from end to end: an index that is not in key order, not of
// its data file's size, or holds a record number that names no record, is
// rebuilt from the data file; it, and an index whose count had to be raised,
// is sorted by KVSORT (which starts ENTRYCHK again, resuming behind that
// file). Keys that stand in more than one record are listed on the screen
// before entry starts, and so are the casualty records a stopped save left
// uncounted, which it counts in their incident record. At the end it empties
// the hand-over record and starts RPTHUB.
#pragma once

#include <string>

#include "kernel/kernel.h"
#include "platform/session.h"

namespace entrychk {

const kernel::ScreenTable& Screens();

inline constexpr std::string_view kProgressLine = "PERFORMING FILE INTEGRITY CHECK";
inline constexpr std::string_view kDuplicatesTitle = "REPORTS ON FILE MORE THAN ONCE";
inline constexpr std::string_view kDuplicatesPrompt = "PRESS ENTER TO BEGIN ENTRY";
inline constexpr std::string_view kMissingTitle = "A DATA FILE IS MISSING";
inline constexpr std::string_view kMissingPrompt = "PRESS ENTER TO GO ON";
inline constexpr std::string_view kCountedTitle = "CASUALTY REPORTS COUNTED";

std::string Run(platform::Session& session);

}  // namespace entrychk
