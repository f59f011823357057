// What a print job says on the screen when it is done.
#pragma once

#include <string>

#include "platform/print_job.h"

namespace kernel {

// The message of a print job on a screen's message line:
// "PRINTED AS PRINTOUT/20261222-073512-001-SUMMARY" or why not.
std::string PrintMessage(const platform::JobResult& r);

}  // namespace kernel
