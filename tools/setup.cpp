#include "tools/setup.h"

#include <string>
#include <vector>

#include "kernel/control.h"
#include "kernel/files.h"
#include "maintenance/master_info.h"
#include "platform/random_file.h"
#include "records/department.h"
#include "records/security.h"
#include "tools/code_tables.h"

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
  // A missing record reads as every counter 0 and blanks, and is written so.
  kernel::ControlRecord rec;
  if (kernel::ReadControlRecord(f, rec) == 0) return {};
  if (!kernel::WriteControlRecord(f, rec)) {
    return Failure("cannot write " + std::string(kernel::kControlName));
  }
  return {};
}

Result EnsureDepartment(const std::filesystem::path& dir, const std::string& id,
                        const std::string& name) {
  platform::RandomFile f;
  if (!f.Open(dir, kernel::kDepartmentName, kernel::kDepartmentLength)) {
    return Failure("cannot open " + std::string(kernel::kDepartmentName));
  }
  if (f.Count() >= 1) return {};
  if (!f.Write(1, records::PackDepartment(records::MakeDepartment(id, name)))) {
    return Failure("cannot write " + std::string(kernel::kDepartmentName));
  }
  return {};
}

Result ReplaceCodeTables(const std::filesystem::path& dir, const std::filesystem::path& source) {
  const codetables::CompileResult compiled = codetables::CompileCodeTables(source, dir);
  if (!compiled.ok) {
    std::string message;
    for (const auto& e : compiled.errors) message += (message.empty() ? "" : "\n") + e;
    return Failure(message.empty() ? "the code tables could not be compiled" : message);
  }
  std::vector<maintenance::TableTitle> titles;
  for (const auto& [key, title] : compiled.titles) titles.push_back({key, title});
  if (!maintenance::WriteTitles(dir, titles)) {
    return Failure("the titles of the code tables could not be written to " +
                   std::string(maintenance::kTitlesName));
  }
  return {};
}

Result EnsureCodeTables(const std::filesystem::path& dir, const std::filesystem::path& source) {
  {
    platform::RandomFile f;
    if (f.Open(dir, kernel::kMasterPair.data, kernel::kMasterPair.dataLength) && f.Count() > 0) {
      return {};
    }
  }
  return ReplaceCodeTables(dir, source);
}

}  // namespace setup
