#include "records/master_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using records::CodeTable;
using records::PackCodeTable;
using records::UnpackCodeTable;

std::string Pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

TEST(MasterTable, PacksKeyCodesRightAlignedAndDescriptions) {
  CodeTable t;
  t.key = "1091000";
  t.entries[0] = {"1", "FIRE, EXPLOSION"};
  t.entries[1] = {"11", "STRUCTURE FIRE"};
  t.entries[9] = {"419", "ONE AND TWO FAMILY DWELLINGS, OTHER"};  // 35 characters
  const std::string image = PackCodeTable(t);
  ASSERT_EQ(image.size(), 400u);
  EXPECT_EQ(image.substr(0, 7), "1091000");
  // Code 1 at bytes 8-10, its description at 11-45.
  EXPECT_EQ(image.substr(7, 3), "  1");
  EXPECT_EQ(image.substr(10, 35), Pad("FIRE, EXPLOSION", 35));
  // Code 2 at bytes 46-48.
  EXPECT_EQ(image.substr(45, 3), " 11");
  EXPECT_EQ(image.substr(48, 35), Pad("STRUCTURE FIRE", 35));
  // Unused slots 3 to 9 are blank.
  EXPECT_EQ(image.substr(83, 38 * 7), std::string(38 * 7, ' '));
  // Code 10 at bytes 350-352, description at 353-387.
  EXPECT_EQ(image.substr(349, 3), "419");
  EXPECT_EQ(image.substr(352, 35), "ONE AND TWO FAMILY DWELLINGS, OTHER");
  // Byte 388 and the tail of a new table are blank.
  EXPECT_EQ(image.substr(387), std::string(13, ' '));
}

TEST(MasterTable, PackCutsOverlongFieldsToTheirWidths) {
  CodeTable t;
  t.key = "10521000";  // 8 characters
  t.entries[0] = {"1234", std::string(40, 'D')};
  const std::string image = PackCodeTable(t);
  ASSERT_EQ(image.size(), 400u);
  EXPECT_EQ(image.substr(0, 7), "1052100");
  EXPECT_EQ(image.substr(7, 3), "234");  // the last three characters
  EXPECT_EQ(image.substr(10, 35), std::string(35, 'D'));
  EXPECT_EQ(image.substr(45, 3), "   ");  // slot 2 untouched by the long description
}

TEST(MasterTable, UnpackGivesStoredCharactersAndRoundTripsEveryByte) {
  std::string image(400, ' ');
  image.replace(0, 7, "10521X0");
  image.replace(7, 3, "  0");
  image.replace(10, 13, "INSUFFICIENT");
  image.replace(45, 3, " 01");
  image[387] = 'Q';  // byte 388, owned by no entry program
  image.replace(388, 12, "TAIL-BYTES!!");
  const CodeTable t = UnpackCodeTable(image);
  EXPECT_EQ(t.key, "10521X0");
  EXPECT_EQ(t.entries[0].code, "  0");
  EXPECT_EQ(t.entries[0].description, Pad("INSUFFICIENT", 35));
  EXPECT_EQ(t.entries[1].code, " 01");
  EXPECT_EQ(t.entries[9].code, "   ");
  EXPECT_EQ(PackCodeTable(t), image);
}

TEST(MasterTable, DamagedImagesNeitherCrashNorLoseBytes) {
  // Every byte value, NULs and control characters included.
  std::string binary(400, '\0');
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 37 + 11);
  EXPECT_EQ(PackCodeTable(UnpackCodeTable(binary)), binary);

  // A short record (a file cut off) reads as if blank-filled.
  const CodeTable shortOne = UnpackCodeTable("1061100  1EXT");
  EXPECT_EQ(shortOne.key, "1061100");
  EXPECT_EQ(shortOne.entries[0].code, "  1");
  EXPECT_EQ(shortOne.entries[0].description, Pad("EXT", 35));
  EXPECT_EQ(shortOne.entries[9].description, std::string(35, ' '));
  EXPECT_EQ(PackCodeTable(shortOne), Pad("1061100  1EXT", 400));

  // An empty image and an overlong one.
  EXPECT_EQ(PackCodeTable(UnpackCodeTable("")), std::string(400, ' '));
  const std::string longOne = Pad(std::string(400, 'A'), 400) + "BEYOND";
  EXPECT_EQ(PackCodeTable(UnpackCodeTable(longOne)), std::string(400, 'A'));
}

}  // namespace
