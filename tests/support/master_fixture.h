// A small master file of code tables for tests: KVR06001.DAT with one record
// per table, KVR06001.IDX sorted by key, and count 6 of the control record
// EOD04.DAT set to the number of tables. The images are built byte by byte
// here, independently of the record code under test.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testsupport {

struct FixtureTable {
  std::string key;  // 7 characters
  // Up to ten codes (1 to 3 characters, right-aligned in 3) with their
  // descriptions.
  std::vector<std::pair<std::string, std::string>> codes;
};

// The 400-byte record of one code table.
std::string CodeTableImage(const FixtureTable& table);

// Writes the master file and its sorted index, and sets count 6 of the
// control record (the other counters and bytes are kept when EOD04.DAT
// exists, otherwise they are 0 and blank).
void WriteMasterFile(const TempDir& dir, const std::vector<FixtureTable>& tables);

// Counter n (1 to 10) of the control record EOD04.DAT; 0 when it is missing.
float ControlCount(const TempDir& dir, int n);
// Sets counter n of the control record, creating EOD04.DAT with zero counts
// when it is missing.
void SetControlCount(const TempDir& dir, int n, float value);

// Tables for the coded fields of the basic incident screen, a few codes each
// (the definition lists them): situation found 1052100 with its second-digit
// tables, action taken 1061100, property use 1091000 with its second- and
// third-digit tables, ignition factor 1123100 with its second-digit tables,
// method of alarm 1051100. No first-digit table holds the code 0 except
// property use, so an empty first digit is refused.
std::vector<FixtureTable> IncidentTables();

}  // namespace testsupport
