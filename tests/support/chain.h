// Runs a whole session in process: starts one program, then every program the
// previous one names, exactly as the launcher would by exec, until a program
// signs off, names a program the registry lacks, or the key script runs out.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/session.h"

namespace testsupport {

using Registry = std::map<std::string, platform::ProgramFn, std::less<>>;

struct ChainResult {
  std::vector<std::string> visited;  // every program that ran, in order
  std::string missing;               // a program named but not in the registry
  bool signedOff = false;            // the last program returned sign-off
};

// Throws platform::ScriptExhausted when the script runs out.
ChainResult RunChain(platform::Session& session, const Registry& programs, std::string start,
                     int maxPrograms = 500);

}  // namespace testsupport
