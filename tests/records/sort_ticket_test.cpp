/*
 * Checks the 50-byte sort ticket, both as a packed string and as the file KVSORTK.DAT. The record
 * holds the program name in bytes 0 to 9, the resume code at 10, the file name at 11 to 24, the
 * record length as a four-byte MBF number at 25 and 21 further bytes from 29. The packing tests
 * compare exact bytes, so a moved field shows at once. The file tests work in a temporary
 * directory and follow a ticket through writing, reading and deleting.
 */
#include "records/sort_ticket.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/mbf.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Mbf(float v) { return platform::MbfString(v); }

TEST(SortTicket, PacksNameCodeFileAndLengthAtTheirOffsets) {
  const std::string packed =
      records::PackSortTicket(records::MakeSortTicket("ENTRYCHK", '3', "KVR04001.IDX", 16));
  // 16 is 0.5 times 2 to the 5th, so the exponent byte is 5 + 128 = 0x85 and the mantissa bytes
  // are zero, its leading 1 being implied. The length 4 is given because the string would
  // otherwise end at the first zero byte.
  EXPECT_EQ(packed, "ENTRYCHK  3KVR04001.IDX  " + std::string("\x00\x00\x00\x85", 4) +
                        std::string(21, ' '));
  // 19 is stored as 00 00 18 85.
  const std::string nineteen =
      records::PackSortTicket(records::MakeSortTicket("RPTHUB", '2', "KVR04002.IDX", 19));
  // 19 is binary 10011 and shares the exponent of 16. Without the implied leading 1 the bits 0011
  // remain at the top of the seven mantissa bits, which makes 0x18.
  EXPECT_EQ(nineteen.substr(25, 4), std::string("\x00\x00\x18\x85", 4));
}

TEST(SortTicket, UnpackDropsTrailingBlanksOfTheNames) {
  std::string image = "APPMENU    KVR04004.IDX  " + Mbf(19) + std::string(21, '#');
  const records::SortTicket t = records::UnpackSortTicket(image);
  EXPECT_EQ(t.program, "APPMENU");
  EXPECT_EQ(t.resumeCode, ' ');
  EXPECT_EQ(t.fileName, "KVR04004.IDX");
  EXPECT_EQ(t.recordLength, 19);
  // A name filling its whole field, and a blank one.
  const records::SortTicket full = records::UnpackSortTicket("ABCDEFGHIJ1ABCDEFGHIJKLMN" + Mbf(16));
  EXPECT_EQ(full.program, "ABCDEFGHIJ");
  EXPECT_EQ(full.fileName, "ABCDEFGHIJKLMN");
  EXPECT_EQ(records::UnpackSortTicket("").program, "");
  EXPECT_EQ(records::UnpackSortTicket("").recordLength, 0);
  // Longer values are cut to their fields.
  const std::string cut = records::PackSortTicket(
      records::MakeSortTicket("TOOLONGNAME12", '1', "A-VERY-LONG-FILE.NAME", 16));
  // Ten characters of the program, the code, and fourteen of the file name make 25, so an overlong
  // name does not push the next field out of place.
  EXPECT_EQ(cut.substr(0, 25), "TOOLONGNAM1A-VERY-LONG-FI");
}

TEST(SortTicket, AnyImageRoundTripsAndUnusedBytesSurvive) {
  // The fixed seed produces the same images on each run, so a failure can be repeated.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 3000; ++i) {
    std::string image(50, ' ');
    for (char& c : image) c = static_cast<char>(byte(rng));
    const std::string once = records::PackSortTicket(records::UnpackSortTicket(image));
    // Bytes 25 to 28 are left out at first, since four random bytes need not be the form in which
    // the length is written back. After one pass the image must be stable, and with a whole number
    // from 0 to 255 in that field it must survive unchanged.
    ASSERT_EQ(once.substr(0, 25), image.substr(0, 25));
    ASSERT_EQ(once.substr(29), image.substr(29));
    ASSERT_EQ(records::PackSortTicket(records::UnpackSortTicket(once)), once);
    image.replace(25, 4, Mbf(static_cast<float>(byte(rng))));
    ASSERT_EQ(records::PackSortTicket(records::UnpackSortTicket(image)), image);
  }
}

TEST(SortTicketFile, WriteReadDeleteAndAMissingTicket) {
  testsupport::TempDir dir;
  records::SortTicket t;
  // A marker to show that a failed read leaves the caller's ticket alone. An empty file counts as
  // no ticket, just as a missing one does.
  t.program = "untouched";
  EXPECT_EQ(records::ReadSortTicket(dir.path(), t), -1);
  EXPECT_FALSE(dir.Exists("KVSORTK.DAT"));  // reading does not create it
  dir.Write("KVSORTK.DAT", "");
  EXPECT_EQ(records::ReadSortTicket(dir.path(), t), -1);
  EXPECT_EQ(t.program, "untouched");

  // Writing replaces whatever the file held with exactly one record.
  dir.Write("KVSORTK.DAT", std::string(120, 'Q'));
  ASSERT_TRUE(records::WriteSortTicket(
      dir.path(), records::MakeSortTicket("ENTRYCHK", '3', "KVR04001.IDX", 16)));
  EXPECT_EQ(dir.Read("KVSORTK.DAT").size(), 50u);
  ASSERT_EQ(records::ReadSortTicket(dir.path(), t), 0);
  EXPECT_EQ(t.program, "ENTRYCHK");
  EXPECT_EQ(t.resumeCode, '3');
  EXPECT_EQ(t.fileName, "KVR04001.IDX");
  EXPECT_EQ(t.recordLength, 16);

  EXPECT_TRUE(records::DeleteSortTicket(dir.path()));
  EXPECT_FALSE(dir.Exists("KVSORTK.DAT"));
  EXPECT_TRUE(records::DeleteSortTicket(dir.path()));  // already gone
}

}  // namespace

namespace {

// The resume code round trip: each step 1 to 9 is stored as its digit at
// byte 11 and read back as itself; every other step is stored as a blank,
// and every other byte (a blank, "0", a damaged byte) reads as no step.
TEST(SortTicket, ResumeCodesEncodeAndDecodeEachStep) {
  for (int step = 1; step <= 9; ++step) {
    const char code = records::EncodeResume(step);
    EXPECT_EQ(code, static_cast<char>('0' + step));
    EXPECT_EQ(records::DecodeResume(code), step);
    const std::string image =
        records::PackSortTicket(records::MakeSortTicket("RPTHUB", code, "KVR04001.IDX", 16));
    EXPECT_EQ(image[10], code);
    EXPECT_EQ(records::DecodeResume(records::UnpackSortTicket(image).resumeCode), step);
  }
  for (int step : {records::kNoResume, -1, 10, 48}) {
    EXPECT_EQ(records::EncodeResume(step), ' ') << step;
  }
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    if (c >= '1' && c <= '9') continue;
    // A byte that is not a step must not be taken for one, so a damaged ticket resumes nothing.
    EXPECT_EQ(records::DecodeResume(c), records::kNoResume) << byte;
  }
  EXPECT_EQ(records::DecodeResume(records::EncodeResume(records::kResumePrinting)),
            records::kResumePrinting);
}

}  // namespace
