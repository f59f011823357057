/*
 * Checks the 75-byte hand-over record, in memory and as the file INCSTAT.DAT. The record is an
 * 8-byte key, fifteen numbers of four bytes in MBF form, one letter between the fourth and fifth
 * number, and a 6-byte tail. The table from Numbers() gives each number's offset and member, so
 * the layout tests can go through them in a loop. Two rules run through the tests: numbers are
 * rounded to whole values on reading, and bytes whose value did not change are written back as
 * they were.
 */
#include "records/handover.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/mbf.h"
#include "tests/support/temp_dir.h"

namespace {

using records::HandOverRecord;

// Builds a string from byte values, zeros included. A plain string literal would end at its first
// zero byte when turned into a std::string.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

// Ties a stored position to the member that holds its value; the name is there for failure
// messages.
struct NumberField {
  const char* name;
  int offset;  // from 0
  int HandOverRecord::*member;
};

const std::vector<NumberField>& Numbers() {
  using R = HandOverRecord;
  // The offsets go up by 4 except from 20 to 25, where the letter at offset 24 stands in between.
  // The last number ends at 68, which leaves 69 to 74 for the tail.
  static const std::vector<NumberField> fields = {
      {"returnCode", 8, &R::returnCode},
      {"sortPending", 12, &R::sortPending},
      {"function", 16, &R::function},
      {"recordNo", 20, &R::recordNo},
      {"incidentDate", 25, &R::incidentDate},
      {"alarmTime", 29, &R::alarmTime},
      {"incidentCount", 33, &R::incidentCount},
      {"civilianCount", 37, &R::civilianCount},
      {"commentCount", 41, &R::commentCount},
      {"fireServiceCount", 45, &R::fireServiceCount},
      {"countsCurrent", 49, &R::countsCurrent},
      {"sortIncidentIndex", 53, &R::sortIncidentIndex},
      {"sortCivilianIndex", 57, &R::sortCivilianIndex},
      {"sortCommentIndex", 61, &R::sortCommentIndex},
      {"sortFireServiceIndex", 65, &R::sortFireServiceIndex},
  };
  return fields;
}

TEST(HandOver, EmptyRecordIsBlankTextAndZeroNumbers) {
  const std::string packed = records::PackHandOver(records::EmptyHandOver());
  // A zero number is four zero bytes and not four blanks, so the number fields are cut out of the
  // blank image one by one.
  std::string expected(75, ' ');
  for (const NumberField& f : Numbers())
    expected.replace(static_cast<std::size_t>(f.offset), 4, std::string(4, '\0'));
  EXPECT_EQ(packed, expected);
}

TEST(HandOver, EachNumberLandsOnItsOwnFourBytes) {
  const std::string empty = records::PackHandOver(records::EmptyHandOver());
  for (const NumberField& f : Numbers()) {
    HandOverRecord rec = records::EmptyHandOver();
    // 75 is 0.5859375 * 2^7, so the exponent byte is 0x80 + 7 = 0x87. The leading mantissa bit is
    // implied, which leaves 0x16 before it, and the low bytes come first.
    rec.*f.member = 75;
    const std::string packed = records::PackHandOver(rec);
    std::string expected = empty;
    expected.replace(static_cast<std::size_t>(f.offset), 4, Bytes({0x00, 0x00, 0x16, 0x87}));
    // Comparing the whole image also catches a number that spills into its neighbour.
    EXPECT_EQ(packed, expected) << f.name;
    EXPECT_EQ(records::UnpackHandOver(packed).*f.member, 75) << f.name;
  }
  HandOverRecord rec = records::EmptyHandOver();
  rec.key = "1234  00";
  rec.transactionType = "C";
  // A date of six digits stays below 2^24, so a single-precision number holds it exactly.
  rec.incidentDate = 123199;  // MMDDYY
  const std::string packed = records::PackHandOver(rec);
  EXPECT_EQ(packed.substr(0, 8), "1234  00");
  EXPECT_EQ(packed[24], 'C');
  EXPECT_EQ(records::UnpackHandOver(packed).incidentDate, 123199);
}

TEST(HandOver, NumbersReadRoundedAndUnchangedOnesKeepTheirBytes) {
  std::string image = records::PackHandOver(records::EmptyHandOver());
  image.replace(8, 4, platform::MbfString(1.5f));         // return code
  image.replace(12, 4, platform::MbfString(0.49f));       // sort pending
  image.replace(16, 4, Bytes({0x12, 0x34, 0x00, 0x00}));  // exponent 0: a zero with noise
  image.replace(69, 6, "TAIL\x01\x02");
  HandOverRecord rec = records::UnpackHandOver(image);
  EXPECT_EQ(rec.returnCode, 2);
  EXPECT_EQ(rec.sortPending, 0);
  EXPECT_EQ(rec.function, 0);
  const std::string packed = records::PackHandOver(rec);
  // The first two fields held fractions, so their bytes no longer match the whole value read and
  // are written anew. The third already meant exactly 0 and keeps its noise.
  EXPECT_EQ(packed.substr(8, 4), platform::MbfString(2.0f));         // 1.5 normalises to 2
  EXPECT_EQ(packed.substr(12, 4), std::string(4, '\0'));             // 0.49 to 0
  EXPECT_EQ(packed.substr(16, 4), Bytes({0x12, 0x34, 0x00, 0x00}));  // still exactly 0
  EXPECT_EQ(packed.substr(69), "TAIL\x01\x02");
  // Huge stored values are held at a bound instead of overflowing.
  image.replace(20, 4, Bytes({0xff, 0xff, 0x7f, 0xff}));
  // The bytes mean about 1.7e38. Converting a float that large straight to int is undefined in
  // C++, so the bound has to apply before the conversion.
  EXPECT_EQ(records::UnpackHandOver(image).recordNo, 2'000'000'000);
}

TEST(HandOver, AnyImageRoundTripsExceptNumbersThatAreNotWholeAndIsThenStable) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> count(0, 40000);
  for (int i = 0; i < 3000; ++i) {
    std::string image(75, ' ');
    for (char& c : image) c = static_cast<char>(byte(rng));
    // Random number fields may hold fractions or huge values, so just the text bytes are compared
    // with the image. The second trip must then change nothing at all.
    const std::string once = records::PackHandOver(records::UnpackHandOver(image));
    ASSERT_EQ(once.substr(0, 8), image.substr(0, 8));
    ASSERT_EQ(once[24], image[24]);
    ASSERT_EQ(once.substr(69), image.substr(69));
    ASSERT_EQ(records::PackHandOver(records::UnpackHandOver(once)), once);
    // With whole numbers in every number field the image survives exactly.
    for (const NumberField& f : Numbers()) {
      image.replace(static_cast<std::size_t>(f.offset), 4,
                    platform::MbfString(static_cast<float>(count(rng))));
    }
    ASSERT_EQ(records::PackHandOver(records::UnpackHandOver(image)), image);
  }
  EXPECT_EQ(records::UnpackHandOver("").key, std::string(8, ' '));
  // An image longer than the record is cut to 75 bytes, and an empty one gives a blank key.
  EXPECT_EQ(records::PackHandOver(records::UnpackHandOver(std::string(300, 'x'))).size(), 75u);
}

TEST(HandOverFile, MissingOrEmptyFileReadsAsNotPresent) {
  testsupport::TempDir dir;
  HandOverRecord rec = records::EmptyHandOver();
  rec.key = "untouched";
  EXPECT_EQ(records::ReadHandOver(dir.path(), rec), -1);
  EXPECT_FALSE(dir.Exists("INCSTAT.DAT"));         // reading does not create it
  dir.Write("INCSTAT.DAT", std::string(74, ' '));  // no whole record 1
  EXPECT_EQ(records::ReadHandOver(dir.path(), rec), -1);
  // Neither failed read, with no file or with one a byte too short, may touch the caller's record.
  EXPECT_EQ(rec.key, "untouched");

  HandOverRecord out = records::EmptyHandOver();
  out.key = "5     01";
  out.recordNo = 5;
  out.sortIncidentIndex = 1;
  ASSERT_TRUE(records::WriteHandOver(dir.path(), out));
  // Record 1 replaces the 74 bytes left from above, so the file ends up exactly one record long.
  EXPECT_EQ(dir.Read("INCSTAT.DAT").size(), 75u);
  ASSERT_EQ(records::ReadHandOver(dir.path(), rec), 0);
  EXPECT_EQ(rec.key, "5     01");
  EXPECT_EQ(rec.recordNo, 5);
  EXPECT_EQ(rec.sortIncidentIndex, 1);
  // 5 is 0.625 * 2^3, which gives the exponent byte 0x83.
  EXPECT_EQ(dir.Read("INCSTAT.DAT").substr(20, 4), Bytes({0x00, 0x00, 0x20, 0x83}));  // 5.0
}

}  // namespace
