// Making a directory a ready data directory. Nothing found there is
// overwritten: missing files and missing records are added, present ones are
// left exactly as they are.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

inline constexpr std::string_view kDefaultDepartmentId = "00000";
inline constexpr std::string_view kDefaultDepartmentName = "FIRE DEPARTMENT";

struct Result {
  bool ok = true;
  std::string message;   // what went wrong, for the administrator
  bool refused = false;  // a file of the data directory is a link or no regular file
};

// MST0400.DAT with a record for each of the applications 1 to 3, every slot
// unassigned.
Result EnsureSecurityMaster(const std::filesystem::path& dir);

// EOD04.DAT with its control record, every count 0.
Result EnsureControlRecord(const std::filesystem::path& dir);

// FDMAST.DAT with the department record: identifier (5 characters) and name
// (30 characters).
Result EnsureDepartment(const std::filesystem::path& dir, const std::string& id,
                        const std::string& name);

// The widths of the department record's identifier and name.
inline constexpr std::size_t kDepartmentIdWidth = 5;
inline constexpr std::size_t kDepartmentNameWidth = 30;

// What is wrong with an identifier or a name given for the department
// record, "" when nothing: empty (or only blanks), or longer than its width.
std::string DepartmentIdProblem(std::string_view id);
std::string DepartmentNameProblem(std::string_view name);

// The department record with what was given explicitly: a missing record is
// written with it (and the defaults for what was not given); an existing one
// gets the given identifier and name, everything else of it kept as read.
// The values must be free of the problems above. lines says what was done,
// for the administrator: one line per value given.
struct DepartmentChange {
  Result result;
  std::vector<std::string> lines;
};
DepartmentChange SetDepartment(const std::filesystem::path& dir,
                               const std::optional<std::string>& id,
                               const std::optional<std::string>& name);

// The code tables compiled from source into KVR06001.DAT and KVR06001.IDX
// when the directory has none yet, with the number of tables in count 6 of
// the control record.
Result EnsureCodeTables(const std::filesystem::path& dir, const std::filesystem::path& source);

// Compiles source into the code tables of dir, replacing the ones there, and
// records their number in count 6 of the control record. Incident data is not
// touched.
Result ReplaceCodeTables(const std::filesystem::path& dir, const std::filesystem::path& source);

}  // namespace setup
