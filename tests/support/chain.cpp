/*
 * Calls one program after another, taking the name each returns as the next to run, until an empty
 * name signs off. A valid name that the registry lacks is reported in the result, while an invalid
 * name or too long a chain throws std::logic_error.
 */
#include "tests/support/chain.h"

#include <stdexcept>

namespace testsupport {

ChainResult RunChain(platform::Session& session, const Registry& programs, std::string start,
                     int maxPrograms) {
  ChainResult result;
  std::string next = std::move(start);
  while (!next.empty()) {
    if (!platform::IsProgramName(next)) {
      throw std::logic_error("a program named an unknown program: " + next);
    }
    auto it = programs.find(next);
    if (it == programs.end()) {
      result.missing = next;
      return result;
    }
    // Tested before the call, so a chain of exactly maxPrograms programs may still sign off.
    if (static_cast<int>(result.visited.size()) >= maxPrograms) {
      throw std::logic_error("the chain did not end after " + std::to_string(maxPrograms) +
                             " programs");
    }
    result.visited.push_back(next);
    next = it->second(session);
  }
  result.signedOff = true;
  return result;
}

}  // namespace testsupport
