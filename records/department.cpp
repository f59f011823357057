/*
 * Converts the department record between its stored bytes and a struct, with one layout table
 * serving both directions so that reading and writing cannot disagree on a field's position or
 * width.
 */
#include "records/department.h"

#include "platform/codec.h"

namespace records {

namespace codec = platform::codec;

namespace {

using R = DepartmentRecord;
// clang-format off
constexpr codec::Layout<R, 2> kDepartmentLayout{platform::kDepartmentLength, {{
    codec::Text(&R::id, 1, 5),
    codec::Text(&R::name, 6, 30),
}}};
// clang-format on
static_assert(codec::WellFormed(kDepartmentLayout));

}  // namespace

DepartmentRecord UnpackDepartment(std::string_view image) {
  return codec::Unpack(kDepartmentLayout, image);
}

std::string PackDepartment(const DepartmentRecord& rec) {
  return codec::Pack(kDepartmentLayout, rec);
}

DepartmentRecord MakeDepartment(std::string_view id, std::string_view name) {
  // Starting from a blank record also fills the bytes that belong to neither field.
  DepartmentRecord rec = codec::Blank(kDepartmentLayout);
  rec.id = codec::PadText(id, 5);
  rec.name = codec::PadText(name, 30);
  return rec;
}

int ReadDepartment(const platform::RandomFile& file, DepartmentRecord& rec) {
  std::string image;
  // Reading into a local string first keeps rec unchanged on failure.
  if (file.Read(1, image) != 0) return -1;
  rec = UnpackDepartment(image);
  return 0;
}

}  // namespace records
