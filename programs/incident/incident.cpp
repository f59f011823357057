#include "programs/incident/incident.h"

#include <chrono>

#include "kernel/screen.h"
#include "platform/files.h"

namespace incident {

namespace {

// How long the title stays on the screen.
constexpr std::chrono::milliseconds kTitlePause{1500};

}  // namespace

const kernel::ScreenTable& Screens() {
  static const kernel::ScreenTable table = {
      {0,
       {
           {2, 71, "TM"},
           {3, 13, "##### #   # ####  ##### ####  #     ##### #   # #   #"},
           {4, 13, "#     ## ## #   # #     #   # #       #   ##  # #  #"},
           {5, 13, "#     # # # #   # #     #   # #       #   # # # # #"},
           {6, 13, "####  #   # ####  ####  ####  #       #   #  ## ##"},
           {7, 13, "#     #   # #   # #     # #   #       #   #   # # #"},
           {8, 13, "#     #   # #   # #     #  #  #       #   #   # #  #"},
           {9, 13, "##### #   # ####  ##### #   # ##### ##### #   # #   #"},
           {13, 31, "E M B E R L I N K  II"},
           {17, 26, "FIRE INCIDENT REPORTING SYSTEM"},
           {24, 1, "EMBERLINK II - incident reporting in the coding of NFPA 901"},
       }},
  };
  return table;
}

std::string Run(platform::Session& session) {
  kernel::Kernel k(session, Screens(), kernel::Variant::B);
  kernel::SetFunctionKeys(k);
  k.con.Locate(1, 1, false);
  // A sort ticket left by an interrupted session must not be taken for a
  // pending step. One that cannot be removed is the next start's to remove
  // (APPMENU tries again).
  static_cast<void>(platform::DeleteFile(k.dataDir, platform::kSortTicketName));
  kernel::LoadScreen(k, 1);
  k.con.Locate(1, 1, false);
  k.con.Pause(kTitlePause);
  k.con.Clear();
  k.con.Locate(1, 1, false);
  k.CloseAll();
  return std::string(platform::kAppMenu);
}

}  // namespace incident
