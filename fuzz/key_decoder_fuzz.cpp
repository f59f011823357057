// The key decoder on any sequence of codes ncurses can report: every key it
// delivers is either a character of one byte or an extended key with a scan
// code the programs know, and the same code always gives the same key.
#include <array>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "platform/key_decoder.h"

namespace {

constexpr std::array kScans = {platform::kScanUp,   platform::kScanLeft, platform::kScanRight,
                               platform::kScanDown, platform::kScanIns,  platform::kScanDel,
                               platform::kScanPgUp, platform::kScanPgDn};

bool KnownScan(int scan) {
  for (int s : kScans) {
    if (s == scan) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two bytes per code: getch returns a byte or a KEY_* code below 01000,
  // and -1 (ERR) when no key came.
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const int code = ((data[i] << 8) | data[i + 1]) % 0x1000 - 1;
    const std::optional<platform::Key> key = platform::DecodeKey(code);
    if (!key) continue;
    if (key->Extended()) {
      FUZZ_CHECK(KnownScan(key->scan));
    } else {
      FUZZ_CHECK(key->code > 0 && key->code <= 255);
      FUZZ_CHECK(key->scan == 0);
      FUZZ_CHECK(key->code != 127 && key->code != '\n');  // Backspace is 8, Enter 13
    }
    FUZZ_CHECK(platform::DecodeKey(code) == key);
  }
  return 0;
}
