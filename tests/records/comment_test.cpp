// The comments record (KVR04003.DAT): the bytes of a whole record pinned,
// every field on its own bytes, round trips, the comments key and the
// page-section numbering.
#include "records/comment.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kernel/index.h"
#include "platform/random_file.h"
#include "tests/support/temp_dir.h"

namespace {

using records::CommentRecord;

// Fills a text to the 70 characters of a stored line. The text must not be longer, since the
// unsigned subtraction would wrap around.
std::string Line(const std::string& text) { return text + std::string(70 - text.size(), ' '); }

// Checks the image twice, as a whole string built field by field and by offsets, so a slip in
// building the string is noticed.
TEST(CommentRecord, PacksEveryFieldOnItsBytes) {
  CommentRecord rec = records::NewComment(records::CommentKey("42    00", 21));
  rec.lines[0] = "FIRST LINE";
  rec.lines[1] = std::string(70, 'B');
  rec.lines[19] = "LAST LINE";
  rec.transactionType = "C";
  const std::string image = records::PackComment(rec);

  ASSERT_EQ(image.size(), 1430u);
  std::string expected =
      "42    00021"
      "42    00"
      "021";
  expected += Line("FIRST LINE");
  expected += std::string(70, 'B');
  for (int n = 3; n <= 19; ++n) expected += std::string(70, ' ');
  expected += Line("LAST LINE");
  expected += "C";
  expected += std::string(7, ' ');
  EXPECT_EQ(image, expected);
  // The same, by the numbers of the layout: line n at 23 + 70 (n - 1).
  EXPECT_EQ(image.substr(22, 10), "FIRST LINE");
  EXPECT_EQ(image.substr(92, 70), std::string(70, 'B'));
  EXPECT_EQ(image.substr(1352, 9), "LAST LINE");
  EXPECT_EQ(image[1422], 'C');
}

TEST(CommentRecord, UnpacksWhatItPacksAndKeepsTheTail) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string image(1430, ' ');
  for (char& c : image) c = static_cast<char>(byte(rng));
  // The page-section is the one number in the record. Random bytes there would not come back the
  // same, so it gets three digits.
  image.replace(19, 3, "013");
  const CommentRecord rec = records::UnpackComment(image);
  EXPECT_EQ(rec.commentKey, image.substr(0, 11));
  EXPECT_EQ(rec.reportKey, image.substr(11, 8));
  EXPECT_EQ(rec.pageSection, 13);
  for (std::size_t n = 0; n < 20; ++n) EXPECT_EQ(rec.lines[n], image.substr(22 + 70 * n, 70)) << n;
  EXPECT_EQ(rec.transactionType, image.substr(1422, 1));
  // Bytes 1424 to 1430 belong to no field and come back as they were.
  EXPECT_EQ(records::PackComment(rec), image);
}

TEST(CommentRecord, LinesAreStoredBlankFilledOrCutTo70) {
  CommentRecord rec = records::NewComment(records::CommentKey("7     01", 11));
  rec.lines[4] = "SHORT";
  rec.lines[5] = std::string(75, 'X');
  const std::string image = records::PackComment(rec);
  EXPECT_EQ(image.substr(22 + 70 * 4, 70), Line("SHORT"));
  EXPECT_EQ(image.substr(22 + 70 * 5, 70), std::string(70, 'X'));
  EXPECT_EQ(image.substr(22 + 70 * 6, 1), " ") << "the next line is not overwritten";
  // An untouched line of a new page-section is 70 blanks.
  EXPECT_EQ(image.substr(22, 70), std::string(70, ' '));
}

TEST(CommentRecord, ShortImageReadsBlankFilled) {
  // Eleven characters fill the comments key and ABC starts the report key. The page-section beyond
  // the end reads as 0, and packing brings the record back to full length.
  const CommentRecord rec = records::UnpackComment("100   00012ABC");
  EXPECT_EQ(rec.commentKey, "100   00012");
  EXPECT_EQ(rec.reportKey, "ABC     ");
  EXPECT_EQ(rec.pageSection, 0);
  EXPECT_EQ(rec.lines[19], std::string(70, ' '));
  EXPECT_EQ(records::PackComment(rec).size(), 1430u);
}

// The key is the single source: its first eight characters give the report key and its last three
// the page-section.
TEST(CommentRecord, NewRecordTakesItsFieldsFromTheKey) {
  const CommentRecord fresh = records::NewComment(records::CommentKey("99999999", 93));
  EXPECT_EQ(fresh.commentKey, "99999999093");
  EXPECT_EQ(fresh.reportKey, "99999999");
  EXPECT_EQ(fresh.pageSection, 93);
  EXPECT_EQ(fresh.transactionType, " ");
  for (const std::string& line : fresh.lines) EXPECT_EQ(line, std::string(70, ' '));
}

TEST(CommentKey, IsTheReportKeyAndThreeDigits) {
  EXPECT_EQ(records::CommentKey("1     00", 11), "1     00011");
  EXPECT_EQ(records::CommentKey("42", 21), "42      021");
  EXPECT_EQ(records::CommentKey("123456789", 21), "12345678021") << "the report key is cut to 8";
  // A number over three digits keeps its last three, so 1233 becomes 233 and the key stays at
  // eleven characters.
  EXPECT_EQ(records::CommentKey("42    00", 1233), "42    00233");
  // Its index entry: the key and the record number as 6 digits.
  EXPECT_EQ(kernel::IndexEntry(records::CommentKey("42    00", 12), 7), "42    00012000007");
}

// The number is ten times the page plus the section, and sections run from 1 to 3. For the 16th,
// fifteen sections fill five pages, so it is page 6, section 1: 61.
TEST(PageSection, NumbersRunThreeSectionsToAPage) {
  const int expected[] = {11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 42, 43, 51, 52, 53, 61};
  for (int n = 1; n <= 16; ++n) {
    EXPECT_EQ(records::PageSectionNumber(n), expected[n - 1]) << "page-section " << n;
    if (n > 1) {
      // Stepping on must agree with counting from the start, also where a page ends: after 13
      // comes 21, not 14.
      EXPECT_EQ(records::NextPageSection(expected[n - 2]), expected[n - 1]) << "after " << n - 1;
    }
  }
  EXPECT_EQ(records::PageOf(23), 2);
  EXPECT_EQ(records::SectionOf(23), 3);
  // The page is what remains without the last digit, so it may have two digits itself.
  EXPECT_EQ(records::PageOf(993), 99);
}

TEST(CommentRecord, IsReadAndWrittenByRecordNumber) {
  testsupport::TempDir dir;
  platform::RandomFile file;
  ASSERT_TRUE(file.Open(dir.path(), "KVR04003.DAT", records::kCommentLength));
  CommentRecord rec = records::NewComment(records::CommentKey("5     00", 11));
  rec.lines[0] = "HELLO";
  ASSERT_TRUE(records::WriteComment(file, 1, rec));
  // Only this field changes before the second write, so it tells which of the two records a read
  // brought back.
  rec.pageSection = 12;
  ASSERT_TRUE(records::WriteComment(file, 2, rec));
  // Two records of 1430 bytes, one behind the other.
  EXPECT_EQ(dir.Read("KVR04003.DAT").size(), 2860u);

  CommentRecord back;
  ASSERT_EQ(records::ReadComment(file, 2, back), 0);
  EXPECT_EQ(back.pageSection, 12);
  EXPECT_EQ(back.lines[0], Line("HELLO"));
  // A copy with known contents: a read that finds no record must leave its target as it was, which
  // the 12 below confirms.
  CommentRecord untouched = back;
  EXPECT_EQ(records::ReadComment(file, 3, untouched), -1);
  EXPECT_EQ(untouched.pageSection, 12);
  EXPECT_EQ(records::ReadComment(file, 0, untouched), -1);
  // Record numbers start at 1, so 0 is refused here as it is for reading.
  EXPECT_FALSE(records::WriteComment(file, 0, rec));
}

}  // namespace
