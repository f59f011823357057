#include "platform/clock.h"

namespace platform {

namespace {

// when in local time, in the strftime format.
std::string LocalText(std::time_t when, const char* format) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[64];
  const std::size_t n = std::strftime(text, sizeof text, format, &local);
  return std::string(text, n);
}

}  // namespace

std::time_t Now() { return std::time(nullptr); }

std::string FileStamp(std::time_t when) { return LocalText(when, "%Y%m%d-%H%M%S"); }

std::string TimeText(std::time_t when) { return LocalText(when, "%Y-%m-%d %H:%M:%S"); }

}  // namespace platform
