#include "tools/setup.h"

#include <string>

#include "kernel/files.h"
#include "platform/mbf.h"
#include "platform/random_file.h"
#include "records/security.h"

namespace setup {

namespace {

Result Failure(const std::string& what) { return Result{false, what}; }

}  // namespace

Result EnsureSecurityMaster(const std::filesystem::path& dir) {
  platform::RandomFile f;
  if (!f.Open(dir, kernel::kSecurityName, records::kSecurityLength)) {
    return Failure("cannot open " + std::string(kernel::kSecurityName));
  }
  const std::string blank = records::PackSecurity(records::BlankSecurity());
  for (long n = f.Count() + 1; n <= records::kSecurityApplications; ++n) {
    if (!f.Write(n, blank)) return Failure("cannot write " + std::string(kernel::kSecurityName));
  }
  return {};
}

Result EnsureControlRecord(const std::filesystem::path& dir) {
  platform::RandomFile f;
  if (!f.Open(dir, kernel::kControlName, kernel::kControlLength)) {
    return Failure("cannot open " + std::string(kernel::kControlName));
  }
  if (f.Count() >= 1) return {};
  std::string image;
  for (int i = 0; i < 10; ++i) image += platform::MbfString(0.0f);
  image.resize(kernel::kControlLength, ' ');
  if (!f.Write(1, image)) return Failure("cannot write " + std::string(kernel::kControlName));
  return {};
}

}  // namespace setup
