/*
 * Builds the name list once, on the first call, and checks a name by an exact, case-sensitive
 * search through it, so "incident" is not found.
 */
#include <algorithm>

#include "platform/programs.h"

namespace platform {

const std::vector<std::string_view>& ProgramNames() {
  static const std::vector<std::string_view> names = {
      kIncident, kAppMenu,  kAccmnt04, kEntryChk, kKvsort,       kRptHub,  kFireSect,
      kStruSect, kNoteSect, kCivSect,  kFsvcSect, kPrintProgram, kRptMenu, kUtlMenu,
  };
  return names;
}

bool IsProgramName(std::string_view name) {
  const auto& names = ProgramNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace platform
