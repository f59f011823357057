/*
 * Records are made by unpacking a blank image, filling its slots and packing it again, so the byte
 * layout stays with the records library.
 */
#include "tests/programs/startup/security_fixture.h"

namespace testsupport {

std::string SecurityImage(const std::vector<SlotImage>& slots, char tail) {
  records::SecurityRecord rec = records::UnpackSecurity(
      std::string(544, ' ') + std::string(records::kSecurityLength - 544, tail));
  // Slots beyond the record's capacity are dropped silently.
  for (std::size_t i = 0; i < slots.size() && i < rec.slots.size(); ++i) {
    rec.slots[i].code = slots[i].code;
    rec.slots[i].name = slots[i].name;
  }
  return records::PackSecurity(rec);
}

void WriteSecurityMaster(const TempDir& dir, const std::vector<std::string>& records) {
  std::string all;
  for (const auto& r : records) all += r;
  dir.Write("MST0400.DAT", all);
}

}  // namespace testsupport
