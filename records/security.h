// The security master MST0400.DAT: record n holds the access codes of
// application n (1 entry, 2 reports, 3 utilities), 16 slots of a 4-character
// code and the 30-character name of the person it is assigned to; bytes 545
// to 644 are not used and are written back as read.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace records {

// The record length of MST0400.DAT (platform/files.h).
using platform::kSecurityLength;
inline constexpr int kSecuritySlots = 16;
inline constexpr int kSecurityCodeWidth = 4;
inline constexpr int kSecurityNameWidth = 30;
inline constexpr int kSecurityApplications = 3;

struct SecuritySlot {
  std::string code;  // as stored or typed; padded to 4 on packing
  std::string name;  // padded to 30 on packing
};

struct SecurityRecord {
  std::array<SecuritySlot, kSecuritySlots> slots;
  std::string image;  // the record as read, for the unused tail
};

// A slot is assigned when its code is neither "NONE" nor four blanks.
bool IsAssigned(std::string_view code);

SecurityRecord UnpackSecurity(std::string_view image);
std::string PackSecurity(const SecurityRecord& rec);
// A record with every slot unassigned (blank).
SecurityRecord BlankSecurity();

}  // namespace records
