// The MBF codec and the counts kept from it, on any bytes and any single:
// every stored number decodes to a finite value that encodes back to the
// same bytes, every normal single inside MBF's range survives the way to the
// disk and back, and a count taken from any bytes is a defined whole number.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "kernel/control.h"
#include "platform/codec.h"
#include "platform/mbf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), 4);

  const float value = platform::DecodeMbf(bytes);
  FUZZ_CHECK(std::isfinite(value));
  const platform::MbfBytes again = platform::EncodeMbf(value);
  if (data[3] == 0) {
    FUZZ_CHECK(value == 0.0f);
  } else if (data[3] >= 3) {
    // Exponents 1 and 2 fall below the smallest normal single; every other
    // stored number is exactly a single.
    FUZZ_CHECK(std::memcmp(again.data(), data, 4) == 0);
  }

  // The same bytes as an IEEE single on its way to the disk.
  std::uint32_t bits = 0;
  std::memcpy(&bits, data, 4);
  const float single = std::bit_cast<float>(bits);
  const int ieeeExponent = static_cast<int>((bits >> 23) & 0xFF);
  const float back = platform::DecodeMbf(platform::MbfString(single));
  FUZZ_CHECK(std::isfinite(back));
  if (ieeeExponent >= 1 && ieeeExponent <= 253) FUZZ_CHECK(back == single);

  // Counts: defined for any bytes, inside their bounds, and written back
  // byte for byte when they are unchanged.
  const int count = platform::codec::MbfCount(bytes);
  FUZZ_CHECK(count >= -2'000'000'000 && count <= 2'000'000'000);
  const std::string stored = platform::codec::MbfField(bytes, count);
  FUZZ_CHECK(stored.size() == 4);
  // A single holds every whole number up to 2^24 exactly; counts of the
  // system stay far below (999,999 records).
  if (std::abs(count) <= (1 << 24)) FUZZ_CHECK(platform::codec::MbfCount(stored) == count);
  if (static_cast<double>(value) == static_cast<double>(count)) FUZZ_CHECK(stored == bytes);
  static_cast<void>(kernel::CountOf(single));
  static_cast<void>(kernel::CountOf(value));
  return 0;
}
