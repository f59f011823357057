/*
 * Converts a security record between its stored image and its slots of code and name.
 * UnpackSecurity keeps the whole image beside the slots, and PackSecurity lays the slots over that
 * copy, so the bytes behind them survive a round trip.
 */
#include "records/security.h"

#include "kernel/text.h"
#include "platform/codec.h"

namespace records {

namespace {

// 34 is the code's 4 plus the name's 30; the last slot, 15, starts at 510 and ends before 544.
std::size_t SlotOffset(int i) { return static_cast<std::size_t>(i) * 34; }

std::string Field(std::string_view image, std::size_t offset, std::size_t width) {
  std::string out(width, ' ');
  for (std::size_t j = 0; j < width && offset + j < image.size(); ++j) out[j] = image[offset + j];
  return out;
}

}  // namespace

bool IsAssigned(std::string_view code) {
  // Padding makes an empty code count as four blanks. The match is exact, so "none" is an assigned
  // code.
  const std::string padded = platform::codec::PadText(code, kSecurityCodeWidth);
  return padded != "NONE" && padded != "    ";
}

SecurityRecord UnpackSecurity(std::string_view image) {
  SecurityRecord rec;
  rec.image = std::string(image.substr(0, kSecurityLength));
  rec.image.resize(kSecurityLength, ' ');
  for (int i = 0; i < kSecuritySlots; ++i) {
    rec.slots[i].code = Field(rec.image, SlotOffset(i), kSecurityCodeWidth);
    rec.slots[i].name = Field(rec.image, SlotOffset(i) + kSecurityCodeWidth, kSecurityNameWidth);
  }
  return rec;
}

std::string PackSecurity(const SecurityRecord& rec) {
  std::string image = rec.image;
  // A record built by hand may have an empty image, and replace throws when its offset lies past
  // the end.
  image.resize(kSecurityLength, ' ');
  for (int i = 0; i < kSecuritySlots; ++i) {
    image.replace(SlotOffset(i), kSecurityCodeWidth,
                  platform::codec::PadText(rec.slots[i].code, kSecurityCodeWidth));
    image.replace(SlotOffset(i) + kSecurityCodeWidth, kSecurityNameWidth,
                  platform::codec::PadText(rec.slots[i].name, kSecurityNameWidth));
  }
  return image;
}

SecurityRecord BlankSecurity() { return UnpackSecurity(std::string(kSecurityLength, ' ')); }

}  // namespace records
