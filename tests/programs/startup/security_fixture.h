// Builds MST0400.DAT for a test: the codes of each application's slots.
#pragma once

#include <string>
#include <vector>

#include "records/security.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

struct SlotImage {
  std::string code;
  std::string name;
};

// One security record whose first slots hold the given codes and names; the
// rest blank. The unused tail holds tail.
std::string SecurityImage(const std::vector<SlotImage>& slots, char tail = ' ');

// Writes MST0400.DAT from the records given (record 1 = application 1).
void WriteSecurityMaster(const TempDir& dir, const std::vector<std::string>& records);

}  // namespace testsupport
