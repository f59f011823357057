// The data directory as a whole: the length of a file in it in bytes.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// The length in bytes of file name in dir, or -1 when it is missing or name
// is not a plain file name.
long long FileBytes(const std::filesystem::path& dir, std::string_view name);

}  // namespace platform
