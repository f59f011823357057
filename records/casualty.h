// What the civilian and fire-service casualty records share: the casualty
// key, the report key followed by the casualty number as 3 digits. It heads
// each record and its index entry (the key and the record number as 6
// digits, 17 of the 19 bytes of an entry of KVR04002.IDX or KVR04004.IDX).
//
// The casualties of one report are numbered over both kinds: civilian
// casualty 1, fire-service casualty 2, civilian casualty 3, ...
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace records {

inline constexpr int kCasualtyKeyLength = platform::kCivilianPair.keyLength;
static_assert(kCasualtyKeyLength == platform::kFireServicePair.keyLength);

// reportKey (blank-filled or cut to 8) followed by number as 3 digits with
// leading zeros (a number outside 0 to 999 keeps its last 3 digits).
std::string CasualtyKey(std::string_view reportKey, int number);

}  // namespace records
