/*
 * Builds the table that a chain run uses to find the function behind each program name, with the
 * names taken from the platform constants.
 */
#include "tests/support/programs.h"

#include "platform/programs.h"
#include "programs/appmenu/appmenu.h"
#include "programs/civsect/civsect.h"
#include "programs/entrychk/entrychk.h"
#include "programs/firesect/firesect.h"
#include "programs/fsvcsect/fsvcsect.h"
#include "programs/incident/incident.h"
#include "programs/kvsort/kvsort.h"
#include "programs/notesect/notesect.h"
#include "programs/rpthub/rpthub.h"
#include "programs/strusect/strusect.h"
#include "tests/support/program_run.h"

namespace testsupport {

// The table is returned by value, so a test can replace an entry in its own copy without touching
// other tests. The replacement must use the exact program name as its key, or the original entry
// stays in place.
Registry EntryPrograms() {
  return {
      {std::string(platform::kIncident), incident::Run},
      {std::string(platform::kAppMenu), appmenu::Run},
      {std::string(platform::kEntryChk), entrychk::Run},
      {std::string(platform::kKvsort), kvsort::Run},
      {std::string(platform::kRptHub), rpthub::Run},
      {std::string(platform::kFireSect), firesect::Run},
      {std::string(platform::kStruSect), strusect::Run},
      {std::string(platform::kCivSect), civsect::Run},
      {std::string(platform::kFsvcSect), fsvcsect::Run},
      {std::string(platform::kNoteSect), notesect::Run},
      {std::string(platform::kPrintProgram), PrinterStandIn},
  };
}

}  // namespace testsupport
