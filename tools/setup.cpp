/*
 * Brings a data directory to a usable state, one file at a time, and reports each outcome as a
 * Result whose message says what failed. The Ensure functions look at what is stored first and
 * write only when the record or table data is not there, so they can be run again on a filled
 * directory. SetDepartment and ReplaceCodeTables do rewrite existing data. EnsureCodeTables is a
 * check in front of ReplaceCodeTables. The functions share no state and open their files anew from
 * dir.
 */
#include "tools/setup.h"

#include <string>
#include <vector>

#include "kernel/control.h"
#include "maintenance/master_info.h"
#include "platform/files.h"
#include "platform/random_file.h"
#include "records/department.h"
#include "records/security.h"
#include "tools/code_tables.h"

namespace setup {

namespace {

// Leaves refused at its default of false; ReplaceCodeTables sets it afterwards where it applies.
Result Failure(const std::string& what) { return Result{false, what}; }

}  // namespace

Result EnsureSecurityMaster(const std::filesystem::path& dir) {
  platform::RandomFile f;
  if (!f.Open(dir, platform::kSecurityName, records::kSecurityLength)) {
    return Failure("cannot open " + std::string(platform::kSecurityName));
  }
  const std::string blank = records::PackSecurity(records::BlankSecurity());
  // Starts behind the last record present, so existing assignments survive. With 1 record of 3,
  // records 2 and 3 are added; with 3, the loop does not run.
  for (long n = f.Count() + 1; n <= records::kSecurityApplications; ++n) {
    if (!f.Write(n, blank)) return Failure("cannot write " + std::string(platform::kSecurityName));
  }
  return {};
}

Result EnsureControlRecord(const std::filesystem::path& dir) {
  platform::RandomFile f;
  if (!f.Open(dir, platform::kControlName, platform::kControlLength)) {
    return Failure("cannot open " + std::string(platform::kControlName));
  }
  // A missing record reads as every counter 0 and blanks, and is written so.
  kernel::ControlRecord rec;
  // Status 0 means the record was read, and returning here keeps its counters.
  if (kernel::ReadControlRecord(f, rec) == 0) return {};
  if (!kernel::WriteControlRecord(f, rec)) {
    return Failure("cannot write " + std::string(platform::kControlName));
  }
  return {};
}

Result EnsureDepartment(const std::filesystem::path& dir, const std::string& id,
                        const std::string& name) {
  platform::RandomFile f;
  if (!f.Open(dir, platform::kDepartmentName, platform::kDepartmentLength)) {
    return Failure("cannot open " + std::string(platform::kDepartmentName));
  }
  // Once a record exists, id and name are ignored; changing them is the job of SetDepartment.
  if (f.Count() >= 1) return {};
  if (!f.Write(1, records::PackDepartment(records::MakeDepartment(id, name)))) {
    return Failure("cannot write " + std::string(platform::kDepartmentName));
  }
  return {};
}

namespace {

// Blanks are tested before length, so a run of blanks wider than the field is still reported as
// empty. Trailing blanks count towards the length: "12345 " has 6 characters and is rejected at
// width 5, while "12345" passes.
std::string TextProblem(std::string_view text, std::size_t width, const char* what) {
  if (text.find_first_not_of(' ') == std::string_view::npos) return std::string(what) + " is empty";
  if (text.size() > width) {
    return std::string(what) + " \"" + std::string(text) + "\" is longer than " +
           std::to_string(width) + " characters (" + std::to_string(text.size()) + ")";
  }
  return {};
}

// "12345" as stored, without trailing blanks, in quotes.
std::string Quoted(std::string_view stored) {
  // For "123  " end is 2 and three characters are kept. An all-blank field gives npos and shows as
  // "".
  const std::size_t end = stored.find_last_not_of(' ');
  return "\"" + std::string(stored.substr(0, end == std::string_view::npos ? 0 : end + 1)) + "\"";
}

}  // namespace

std::string DepartmentIdProblem(std::string_view id) {
  return TextProblem(id, kDepartmentIdWidth, "the department identifier");
}

std::string DepartmentNameProblem(std::string_view name) {
  return TextProblem(name, kDepartmentNameWidth, "the department name");
}

DepartmentChange SetDepartment(const std::filesystem::path& dir,
                               const std::optional<std::string>& id,
                               const std::optional<std::string>& name) {
  DepartmentChange change;
  platform::RandomFile f;
  if (!f.Open(dir, platform::kDepartmentName, platform::kDepartmentLength)) {
    change.result = Failure("cannot open " + std::string(platform::kDepartmentName));
    return change;
  }
  records::DepartmentRecord rec;
  const bool found = records::ReadDepartment(f, rec) == 0;
  if (!found) {
    // A new record needs both values, so each one not given falls back to its default.
    rec = records::MakeDepartment(id.value_or(std::string(kDefaultDepartmentId)),
                                  name.value_or(std::string(kDefaultDepartmentName)));
    change.lines.push_back("department record written: identifier " + Quoted(rec.id) + ", name " +
                           Quoted(rec.name));
  } else {
    // Bytes 36 to 120 are written back as read.
    const records::DepartmentRecord given =
        records::MakeDepartment(id.value_or(rec.id), name.value_or(rec.name));
    // Compares with the field as MakeDepartment returned it, not with the raw argument; Quoted
    // only affects the display.
    auto tell = [&change](const char* what, const std::string& before, const std::string& after) {
      change.lines.push_back(before == after ? std::string(what) + " stays " + Quoted(after)
                                             : std::string(what) + " changed from " +
                                                   Quoted(before) + " to " + Quoted(after));
    };
    // A value not given produces no line, though the record is written back either way.
    if (id) tell("department identifier", rec.id, given.id);
    if (name) tell("department name", rec.name, given.name);
    // Only these two fields are taken over. Writing given as a whole would replace the rest of the
    // stored record with what MakeDepartment puts there.
    rec.id = given.id;
    rec.name = given.name;
  }
  if (!f.Write(1, records::PackDepartment(rec))) {
    change.result = Failure("cannot write " + std::string(platform::kDepartmentName));
    // The lines were collected before the write, so they are dropped when it fails; otherwise they
    // would report changes that did not succeed.
    change.lines.clear();
  }
  return change;
}

Result ReplaceCodeTables(const std::filesystem::path& dir, const std::filesystem::path& source) {
  const codetables::CompileResult compiled = codetables::CompileCodeTables(source, dir);
  if (!compiled.ok) {
    std::string message;
    // Puts a line break between errors but none before the first: "a" and "b" become two lines.
    for (const auto& e : compiled.errors) message += (message.empty() ? "" : "\n") + e;
    Result failed = Failure(message.empty() ? "the code tables could not be compiled" : message);
    // Passed on so that the caller can tell a refused file from other compile errors.
    failed.refused = compiled.refused;
    return failed;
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
    // The inner block ends the life of f before ReplaceCodeTables works on the same directory.
    platform::RandomFile f;
    // Unlike in the functions above, a failed open is no error here: it counts as having no
    // tables, just like a file with 0 records, and leads to a compile.
    if (f.Open(dir, platform::kMasterPair.data, platform::kMasterPair.dataLength) &&
        f.Count() > 0) {
      return {};
    }
  }
  return ReplaceCodeTables(dir, source);
}

}  // namespace setup
