// The master file KVR06001.DAT: one code table per record of 400 bytes.
//
//   bytes 1-7      table key
//   8 + 38(k-1)    code k (k = 1..10), 3 characters, right-aligned
//   11 + 38(k-1)   description of code k, 35 characters, left-aligned
//   388            not used by the entry programs
//   389-400        unused
//
// A slot with no code is blank. The bytes 388 to 400 are kept as read and
// written back unchanged.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace records {

inline constexpr int kCodeTableLength = platform::kMasterPair.dataLength;
inline constexpr int kCodeTableKeyWidth = platform::kMasterPair.keyLength;
inline constexpr int kCodeTableSlots = 10;
inline constexpr int kCodeWidth = 3;
inline constexpr int kCodeDescriptionWidth = 35;

struct CodeEntry {
  // Unpacked: the 3 characters as stored (a two-digit code reads " 11").
  // Packed: a shorter code is right-aligned in 3; a longer one keeps its last 3.
  std::string code;
  // Unpacked: the 35 characters as stored. Packed: blank-filled or cut to 35.
  std::string description;
};

struct CodeTable {
  std::string key;  // 7 characters; packed blank-filled or cut to 7
  std::array<CodeEntry, kCodeTableSlots> entries;
  std::string image;  // the record as read, for bytes 388 to 400 (blank for a new table)
};

// Byte offset (from 0) of code k (k = 1..10) and of its description.
constexpr int CodeOffset(int k) {
  return kCodeTableKeyWidth + (k - 1) * (kCodeWidth + kCodeDescriptionWidth);
}
constexpr int DescriptionOffset(int k) { return CodeOffset(k) + kCodeWidth; }

// Any bytes: a short image reads as if blank-filled to 400, a long one is cut.
CodeTable UnpackCodeTable(std::string_view image);
// The 400-byte record image of table.
std::string PackCodeTable(const CodeTable& table);

}  // namespace records
