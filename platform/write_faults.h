// The writes a session's file system refuses: none for the real programs. A
// test names a file of the data directory and how its writes end (the disk
// full, or a file that cannot be written); from then on every write, cut and
// forcing to the disk of that file, through any RandomFile opened with these
// faults, fails so (nothing reaches the file) until the fault is mended.
// Reading and opening are not affected.
//
// A test can also cut the power: after a given number of writes (of any
// file opened with these faults) the next one throws PowerCut, so the
// program stops at that very moment, as when it is killed or the machine
// goes off, and the files stay as that moment left them.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/random_file.h"

namespace platform {

// The power went off (thrown by WriteFaults::Check).
struct PowerCut : std::runtime_error {
  PowerCut() : std::runtime_error("the power went off") {}
};

class WriteFaults {
 public:
  void Fail(std::string_view name, WriteStatus how) { failing_[std::string(name)] = how; }
  void Mend(std::string_view name) {
    if (auto it = failing_.find(name); it != failing_.end()) failing_.erase(it);
  }
  void MendAll() { failing_.clear(); }

  // The power goes off at the write after the next `writes` ones; a
  // negative number keeps it on.
  void CutPowerAfter(long writes) { powerLeft_ = writes; }
  // The writes checked so far.
  long Writes() const { return writes_; }

  // Written, or how the writes of name fail. Throws PowerCut when the power
  // goes off at this write.
  WriteResult Check(std::string_view name) const {
    ++writes_;
    if (powerLeft_ >= 0 && powerLeft_-- == 0) throw PowerCut();
    const auto it = failing_.find(name);
    return it == failing_.end() ? WriteResult::Written() : WriteResult{it->second};
  }

 private:
  std::map<std::string, WriteStatus, std::less<>> failing_;
  mutable long writes_ = 0;
  mutable long powerLeft_ = -1;
};

}  // namespace platform
