/*
 * Checks how the ten counters of the control record are read, written back and rounded. Each
 * record test puts raw bytes into a file, opens it through the kernel and compares either the
 * decoded record or the bytes stored afterwards. A record is 75 bytes: ten four-byte counters,
 * then 35 bytes that are carried along unread. The record keeps its raw image beside the decoded
 * values, so a write follows a read of the same record.
 */
#include "kernel/control.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/files.h"
#include "platform/mbf.h"
#include "tests/kernel/kernel_fixture.h"

namespace {

using kerneltest::KernelFixture;

std::string Counters(std::initializer_list<float> values) {
  std::string out;
  for (float v : values) out += platform::MbfString(v);
  return out;
}

struct ControlFixture : KernelFixture {
  // Writes the bytes before opening, so the kernel finds them in place. It returns void because
  // ASSERT_TRUE needs that.
  void Open(const std::string& bytes) {
    dir.Write(platform::kControlName, bytes);
    ASSERT_TRUE(
        k.OpenFile(platform::kControlFile, platform::kControlName, platform::kControlLength));
  }
  // Reads the file while the kernel still has it open, so a write must have reached it by then.
  std::string Stored() const { return dir.Read(platform::kControlName); }
  platform::RandomFile& File() { return k.File(platform::kControlFile); }
};

TEST(ReadControlRecord, ReadsTheTenCounters) {
  ControlFixture f;
  const std::string image = Counters({12, 3, 450, 0, 99, 16, 1, 2, 3, 4}) + std::string(35, 'T');
  f.Open(image);
  kernel::ControlRecord rec;
  EXPECT_EQ(kernel::ReadControlRecord(f.File(), rec), 0);
  const std::array<float, 10> expected = {12, 3, 450, 0, 99, 16, 1, 2, 3, 4};
  EXPECT_EQ(rec.C, expected);
  EXPECT_EQ(rec.image, image);
}

TEST(ReadControlRecord, AMissingRecordReadsAsZeros) {
  // Both an empty file and one a single byte short of 75 count as having no record.
  for (const std::string& bytes : {std::string(), std::string(74, 'x')}) {
    ControlFixture f;
    f.Open(bytes);
    kernel::ControlRecord rec;
    // Filled with 5 so that the zeros expected below can only come from the read.
    rec.C.fill(5);
    EXPECT_EQ(kernel::ReadControlRecord(f.File(), rec), -1);
    EXPECT_EQ(rec.C, (std::array<float, 10>{}));
    EXPECT_EQ(rec.image, std::string(75, ' '));
    // Writing it creates the record: ten zero counters and blanks.
    EXPECT_TRUE(kernel::WriteControlRecord(f.File(), rec));
    EXPECT_EQ(f.Stored().substr(0, 75), std::string(40, '\0') + std::string(35, ' '));
  }
  // A file that was never opened reads as missing too, and the write reports false.
  KernelFixture notOpen;
  kernel::ControlRecord rec;
  EXPECT_EQ(kernel::ReadControlRecord(notOpen.k.File(platform::kControlFile), rec), -1);
  EXPECT_FALSE(kernel::WriteControlRecord(notOpen.k.File(platform::kControlFile), rec));
}

// The counters of other applications and the bytes behind the counters are
// written back exactly as they were read, even where they are not the
// encoding this system would write.
TEST(WriteControlRecord, KeepsTheBytesOfUnchangedCounters) {
  ControlFixture f;
  std::string image = Counters({12, 3, 450, 7});
  image += "\x01\x02\x03\x04";                  // C5: some other program's value
  image += platform::MbfString(16);             // C6
  image += "    ";                              // C7: blanks
  // The length is given because a plain literal would end at its first zero byte.
  image += std::string("\x00\x00\x00\x00", 4);  // C8
  // Reads as zero, but encoding zero afresh would lose the 7f byte.
  image += std::string("\xff\xff\x7f\x00", 4);  // C9: zero exponent, junk mantissa
  image += "ABCD";                              // C10
  image += "bytes 41 to 75 of another program";
  image += "!!";
  ASSERT_EQ(image.size(), 75u);
  f.Open(image);

  kernel::ControlRecord rec;
  ASSERT_EQ(kernel::ReadControlRecord(f.File(), rec), 0);
  rec.C[0] += 1;  // one more incident
  rec.C[3] = 0;   // no fire-service casualties
  ASSERT_TRUE(kernel::WriteControlRecord(f.File(), rec));

  std::string expected = image;
  expected.replace(0, 4, platform::MbfString(13));
  // Counter index 3 starts at byte 3 * 4 = 12.
  expected.replace(12, 4, platform::MbfString(0));
  EXPECT_EQ(f.Stored(), expected);

  // A read and a write without a change leave the file as it was.
  ASSERT_EQ(kernel::ReadControlRecord(f.File(), rec), 0);
  ASSERT_TRUE(kernel::WriteControlRecord(f.File(), rec));
  EXPECT_EQ(f.Stored(), expected);
}

TEST(WriteControlRecord, OnlyTouchesRecord1) {
  ControlFixture f;
  const std::string first = Counters({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}) + std::string(35, ' ');
  // The second record starts at byte 75, directly behind the first.
  const std::string second(75, 'S');
  f.Open(first + second);
  kernel::ControlRecord rec;
  ASSERT_EQ(kernel::ReadControlRecord(f.File(), rec), 0);
  rec.C[1] = 32767;
  ASSERT_TRUE(kernel::WriteControlRecord(f.File(), rec));
  EXPECT_EQ(f.Stored().substr(75), second);
  EXPECT_EQ(f.Stored().substr(4, 4), platform::MbfString(32767));
}

TEST(CountOf, RoundsToAThirtyTwoBitCount) {
  // Halves round away from zero (2.5 gives 3), and values beyond 32 bits stop at the limits: 1e38
  // gives 2147483647.
  const std::pair<float, long> cases[] = {
      {0, 0},          {12, 12},          {3.4f, 3},           {3.6f, 4},
      {2.5f, 3},       {-1.6f, -2},       {32767, 32767},      {32768, 32768},
      {40000, 40000},  {65535, 65535},    {65536, 65536},      {999999, 999999},
      {1e6f, 1000000}, {-1e6f, -1000000}, {1e38f, 2147483647}, {-1e38f, -2147483648L},
      {1e-30f, 0},
  };
  for (const auto& [counter, count] : cases) EXPECT_EQ(kernel::CountOf(counter), count) << counter;
  EXPECT_EQ(kernel::CountOf(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
