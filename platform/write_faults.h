// The writes a session's file system refuses: none for the real programs. A
// test names a file of the data directory and how its writes end (the disk
// full, or a file that cannot be written); from then on every write, cut and
// forcing to the disk of that file, through any RandomFile opened with these
// faults, fails so (nothing reaches the file) until the fault is mended.
// Reading and opening are not affected.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/random_file.h"

namespace platform {

class WriteFaults {
 public:
  void Fail(std::string_view name, WriteStatus how) { failing_[std::string(name)] = how; }
  void Mend(std::string_view name) {
    if (auto it = failing_.find(name); it != failing_.end()) failing_.erase(it);
  }
  void MendAll() { failing_.clear(); }

  // Written, or how the writes of name fail.
  WriteResult Check(std::string_view name) const {
    const auto it = failing_.find(name);
    return it == failing_.end() ? WriteResult::Written() : WriteResult{it->second};
  }

 private:
  std::map<std::string, WriteStatus, std::less<>> failing_;
};

}  // namespace platform
