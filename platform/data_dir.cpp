#include "platform/data_dir.h"

#include <sys/stat.h>

#include <string>

#include "platform/random_file.h"

namespace platform {

long long FileBytes(const std::filesystem::path& dir, std::string_view name) {
  if (!IsPlainFileName(name)) return -1;
  struct stat st {};
  if (::stat((dir / std::string(name)).c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

}  // namespace platform
