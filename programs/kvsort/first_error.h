// The first failure of a sort, which the sort reports (sort.h).
#pragma once

#include <cerrno>

#include "platform/random_file.h"

namespace kvsort::detail {

// The cause of the first failure of a sort: the result of the write that
// failed (a full disk, or another failure) and the errno its call left (EIO
// when the call left none, as a short transfer does).
class FirstError {
 public:
  void Note(platform::WriteResult written = platform::WriteResult::Failed()) {
    if (error_ != 0) return;
    error_ = errno != 0 ? errno : EIO;
    written_ = written.DiskFull() ? written : platform::WriteResult::FromErrno(error_);
  }
  // A call that returned ok: noted when it failed.
  bool Check(bool ok) {
    if (!ok) Note();
    return ok;
  }
  bool Check(platform::WriteResult written) {
    if (!written) Note(written);
    return static_cast<bool>(written);
  }
  int Error() const { return error_; }
  platform::WriteResult Written() const { return written_; }

 private:
  int error_ = 0;
  platform::WriteResult written_ = platform::WriteResult::Written();
};

}  // namespace kvsort::detail
