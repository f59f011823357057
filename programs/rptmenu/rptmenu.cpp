#include "programs/rptmenu/rptmenu.h"

namespace rptmenu {

const kernel::ScreenTable& Screens() {
  static const kernel::ScreenTable table = {};
  return table;
}

std::string Run(platform::Session&) { return "APPMENU"; }

}  // namespace rptmenu
