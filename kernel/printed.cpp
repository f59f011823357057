/*
 * Turns the result of a print job into one line of text: the reason when no printout was written,
 * else its name, with the print command's trouble added.
 */
#include "kernel/printed.h"

namespace kernel {

std::string PrintMessage(const platform::JobResult& r) {
  using platform::CommandResult;
  switch (r.failure) {
    case platform::JobFailure::kDiskFull: return "NOT PRINTED - THE DISK IS FULL";
    case platform::JobFailure::kCannotWrite: return "NOT PRINTED - PRINTOUT CANNOT BE WRITTEN";
    case platform::JobFailure::kRefused: return "NOT PRINTED - " + r.refusal;
    case platform::JobFailure::kNone: break;
  }
  std::string text = "PRINTED AS PRINTOUT/" + r.name;
  switch (r.command.outcome) {
    case CommandResult::Outcome::kNotFound: text += " - PRINT COMMAND NOT FOUND"; break;
    case CommandResult::Outcome::kFailed:
    case CommandResult::Outcome::kTimedOut: text += " - PRINT COMMAND FAILED"; break;
    // Other outcomes add nothing, so the line just names the printout.
    default: break;
  }
  return text;
}

}  // namespace kernel
