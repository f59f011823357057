// Making a directory a ready data directory. Nothing found there is
// overwritten: missing files and missing records are added, present ones are
// left exactly as they are.
#pragma once

#include <filesystem>
#include <string>

namespace setup {

struct Result {
  bool ok = true;
  std::string message;  // what went wrong, for the administrator
};

// MST0400.DAT with a record for each of the applications 1 to 3, every slot
// unassigned.
Result EnsureSecurityMaster(const std::filesystem::path& dir);

// EOD04.DAT with its control record, every count 0.
Result EnsureControlRecord(const std::filesystem::path& dir);

}  // namespace setup
