// The control record: record 1 of EOD04.DAT, ten single-precision counters C1
// to C10 in its first 40 bytes. C1 to C4 count the incident, civilian
// casualty, comment and fire-service casualty records, C6 the code tables;
// C5, C7 to C10 and bytes 41 to 75 belong to other applications and are
// written back exactly as they were read.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/random_file.h"

namespace kernel {

struct ControlRecord {
  std::array<float, 10> C{};  // C[0] is C1
  std::string image;          // the 75 bytes as read (blanks for a new record)
};

// Record 1 of the open control file (EOD04.DAT, file 17 of the programs), as
// the hand-over record is read: returns 0, or -1 when the record is missing
// or the file is not open (then every counter is 0 and the image blank).
int ReadControlRecord(const platform::RandomFile& file, ControlRecord& rec);

// Writes the ten counters into the first 40 bytes of record 1; a counter
// whose value is unchanged since the read keeps its stored bytes.
[[nodiscard]] platform::WriteResult WriteControlRecord(platform::RandomFile& file,
                                                       const ControlRecord& rec);

// Rounds a counter to the count the programs keep (32 bits; a value beyond
// its range is held at the bound, NaN reads as 0).
std::int32_t CountOf(float counter);

}  // namespace kernel
