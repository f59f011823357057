/*
 * Checks the 120-byte department record as exact strings, first in memory and then through a file.
 * Unpacking splits an image into identifier, name and the remaining 85 bytes, packing joins them
 * again, and the results are compared with images written out by hand. The last test takes a
 * record through a random-access file, where a failed read must leave the caller's record alone.
 */
#include "records/department.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_match.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::Bytes;

// Bytes 1-5 the identifier, 6-35 the name, 36-120 kept as read.
TEST(DepartmentRecord, FieldsStandAtTheirBytesAndTheRestSurvives) {
  std::string image = "12345";
  image += "SPRINGFIELD FIRE DEPARTMENT   ";
  image += "X";
  // 5 + 30 + 1 + 84 makes 120. The run of letters gives a lost or shifted byte away, which blanks
  // would hide.
  for (int i = 0; i < 84; ++i) image += static_cast<char>('A' + i % 26);
  ASSERT_EQ(image.size(), 120u);

  const records::DepartmentRecord rec = records::UnpackDepartment(image);
  EXPECT_EQ(rec.id, "12345");
  EXPECT_EQ(rec.name, "SPRINGFIELD FIRE DEPARTMENT   ");
  EXPECT_EQ(records::PackDepartment(rec), image);

  records::DepartmentRecord changed = rec;
  changed.id = "9";
  changed.name = "A NAME LONGER THAN THIRTY CHARACTERS IS CUT";
  const std::string packed = records::PackDepartment(changed);
  EXPECT_EQ(Bytes(packed, 1, 5), "9    ");
  EXPECT_EQ(Bytes(packed, 6, 35), "A NAME LONGER THAN THIRTY CHAR");
  EXPECT_EQ(Bytes(packed, 36, 120), Bytes(image, 36, 120));
}

TEST(DepartmentRecord, NewRecordIsBlankBesideItsTwoFields) {
  const std::string packed = records::PackDepartment(records::MakeDepartment("00123", "CITY"));
  EXPECT_EQ(packed, "00123CITY" + std::string(26, ' ') + std::string(85, ' '));
}

TEST(DepartmentRecord, ShortImageReadsBlankFilled) {
  const records::DepartmentRecord rec = records::UnpackDepartment("12");
  EXPECT_EQ(rec.id, "12   ");
  EXPECT_EQ(rec.name, std::string(30, ' '));
  EXPECT_EQ(records::PackDepartment(rec).size(), 120u);
}

TEST(DepartmentRecord, ReadFromFileOrMissing) {
  testsupport::TempDir dir;
  platform::RandomFile file;
  ASSERT_TRUE(file.Open(dir.path(), platform::kDepartmentName, platform::kDepartmentLength));
  records::DepartmentRecord rec = records::MakeDepartment("KEEP", "KEPT");
  // The file was just opened in an empty directory, so there is no record yet: -1 comes back and
  // rec keeps its values.
  EXPECT_EQ(records::ReadDepartment(file, rec), -1);
  EXPECT_EQ(rec.id, "KEEP ");
  ASSERT_TRUE(file.Write(1, records::PackDepartment(records::MakeDepartment("77777", "TOWN"))));
  ASSERT_EQ(records::ReadDepartment(file, rec), 0);
  EXPECT_EQ(rec.id, "77777");
  EXPECT_EQ(rec.name, "TOWN" + std::string(26, ' '));
}

}  // namespace
