#include <algorithm>

#include "platform/session.h"

namespace platform {

const std::vector<std::string_view>& ProgramNames() {
  static const std::vector<std::string_view> names = {
      "INCIDENT", "APPMENU",  "ACCMNT04", "ENTRYCHK", "KVSORT",   "RPTHUB",  "FIRESECT",
      "STRUSECT", "NOTESECT", "CIVSECT",  "FSVCSECT", "KVA04007", "RPTMENU", "UTLMENU",
  };
  return names;
}

bool IsProgramName(std::string_view name) {
  const auto& names = ProgramNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace platform
