// The department record: record 1 of FDMAST.DAT, 120 bytes, supplied with the
// installation and only read (the printing program shows the department in
// every report heading).
//
//   bytes   width  content
//   1-5     5      department identifier (FDID), text
//   6-35    30     department name, text
//   36-120         not used by these programs; written back as read
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/random_file.h"

namespace records {

struct DepartmentRecord {
  std::string id;    // 5 characters as stored
  std::string name;  // 30 characters as stored
  // The 120 bytes as read (blanks for a new record), for bytes 36 to 120.
  std::string image;
};

// Any bytes: a short image reads as if blank-filled to 120, a long one is
// cut. Never fails.
DepartmentRecord UnpackDepartment(std::string_view image);
std::string PackDepartment(const DepartmentRecord& rec);

// A department record with id and name (cut or blank-filled to their
// widths) and every other byte blank.
DepartmentRecord MakeDepartment(std::string_view id, std::string_view name);

// Record 1 of the open department file: 0, or -1 (rec untouched) when the
// file holds no record 1.
int ReadDepartment(const platform::RandomFile& file, DepartmentRecord& rec);

}  // namespace records
