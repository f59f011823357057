// The wall clock, for the names and stamps of files that are named by when
// they were made (backup archives).
#pragma once

#include <ctime>
#include <string>

namespace platform {

// The time now.
std::time_t Now();

// when in local time as "20270102-224000" (year, month, day, hour, minute,
// second), the form file names carry.
std::string FileStamp(std::time_t when);

// when in local time as "2027-01-02 22:40:00".
std::string TimeText(std::time_t when);

}  // namespace platform
