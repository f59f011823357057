/*
 * Paints one fixed screen, waits for a single key and returns the name of the program to run next.
 * The key's value is not looked at, so function keys leave the screen like any other key.
 */
#include "programs/standins/standin.h"

#include <string_view>

#include "kernel/screen.h"

namespace standin {

namespace {

const kernel::ScreenTable& Screens() {
  // The leading 0 is the number of entry fields: this screen has text only, so no form is run on
  // it.
  static const kernel::ScreenTable table = {
      {0,
       {
           {1, 1, "UTLMENU"},
           {1, 33, "U T I L I T I E S"},
           {10, 17, "THE UTILITIES APPLICATION IS NOT INSTALLED ON THIS"},
           {11, 17, "STATION."},
           {14, 17, "PRESS ANY KEY TO RETURN TO THE MAIN MENU"},
       }},
  };
  return table;
}

std::string Run(platform::Session& session, int screen) {
  kernel::Kernel k(session, Screens(), kernel::Variant::B);
  kernel::SetFunctionKeys(k);
  kernel::LoadScreen(k, screen);
  // The prompt fills columns 17 to 56, so column 58 leaves one blank between it and the cursor
  // position.
  k.con.Locate(14, 58, false);
  k.con.ReadKey();
  k.con.Clear();
  return std::string(platform::kAppMenu);
}

}  // namespace

std::string RunUtilities(platform::Session& session) { return Run(session, 1); }

}  // namespace standin
