/*
 * Writes the master file, its index and the control record as raw bytes, and reads and sets single
 * counters of the control record. WriteMasterFile turns each table into a fixed-length record,
 * sorts the index entries and stores the number of tables through SetControlCount. That function
 * starts from the control record on disk, or from a fresh one, so the other counters survive.
 */
#include "tests/support/master_fixture.h"

#include <algorithm>
#include <stdexcept>

#include "platform/files.h"
#include "platform/mbf.h"

namespace testsupport {

namespace {

constexpr auto kTableLength = static_cast<std::size_t>(platform::kMasterPair.dataLength);
constexpr auto kControlLength = static_cast<std::size_t>(platform::kControlLength);

// Fills with blanks on the right, and also cuts text that is longer than the field.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Text that is too long keeps its last characters: "1234" in three columns becomes "234".
std::string RightAligned(const std::string& text, std::size_t width) {
  if (text.size() >= width) return text.substr(text.size() - width);
  return std::string(width - text.size(), ' ') + text;
}

std::string ControlImage(const TempDir& dir) {
  std::string image = dir.Read("EOD04.DAT");
  // A file that is too short is treated like a missing one: its bytes are dropped and a blank
  // record with ten zero counters takes their place.
  if (image.size() < kControlLength) {
    image = std::string(kControlLength, ' ');
    for (int n = 0; n < 10; ++n)
      image.replace(static_cast<std::size_t>(n) * 4, 4, platform::MbfString(0));
  }
  return image;
}

}  // namespace

std::string CodeTableImage(const FixtureTable& table) {
  // Ten codes fill 7 + 10 * 38 = 387 of the 400 bytes. An eleventh would reach 425, and the final
  // padding would cut it without notice.
  if (table.codes.size() > 10) throw std::invalid_argument("a code table holds ten codes");
  std::string image = Padded(table.key, 7);
  for (const auto& [code, description] : table.codes) {
    image += RightAligned(code, 3) + Padded(description, 35);
  }
  return Padded(image, kTableLength);
}

void WriteMasterFile(const TempDir& dir, const std::vector<FixtureTable>& tables) {
  std::string data;
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    data += CodeTableImage(tables[i]);
    // Record numbers start at 1 and follow the order of the tables passed in, not the order of the
    // keys.
    const std::string number = std::to_string(i + 1);
    entries.push_back(Padded(tables[i].key, 7) + std::string(6 - number.size(), '0') + number +
                      "  ");
  }
  // Each entry begins with its seven-character key, so sorting the entries as text sorts them by
  // key. For IncidentTables, table 1051100 is record 20 but comes first in the index.
  std::sort(entries.begin(), entries.end());
  std::string index;
  for (const auto& e : entries) index += e;
  dir.Write("KVR06001.DAT", data);
  dir.Write("KVR06001.IDX", index);
  SetControlCount(dir, 6, static_cast<float>(tables.size()));
}

float ControlCount(const TempDir& dir, int n) {
  const std::string image = dir.Read("EOD04.DAT");
  // Counters are numbered from 1, so counter 6 starts at byte 20. n must not be 0, because the
  // offset is unsigned.
  const std::size_t at = static_cast<std::size_t>(n - 1) * 4;
  if (image.size() < at + 4) return 0;
  return platform::DecodeMbf(std::string_view(image).substr(at, 4));
}

void SetControlCount(const TempDir& dir, int n, float value) {
  std::string image = ControlImage(dir);
  image.replace(static_cast<std::size_t>(n - 1) * 4, 4, platform::MbfString(value));
  dir.Write("EOD04.DAT", image);
}

// In the second- and third-digit tables the key carries the digits already entered, with X in
// place of a 0. Table 1091410 holds 411 and 419, 1091X10 holds 011, and 1091XX0 holds 000.
std::vector<FixtureTable> IncidentTables() {
  return {
      {"1052100", {{"1", "FIRE, EXPLOSION"}, {"2", "OVERPRESSURE RUPTURE"}, {"3", "RESCUE CALL"}}},
      {"1052110",
       {{"11", "STRUCTURE FIRE"}, {"12", "OUTSIDE OF STRUCTURE FIRE"}, {"13", "VEHICLE FIRE"}}},
      {"1052120", {{"21", "STEAM RUPTURE"}}},
      {"1052130", {{"31", "INHALATOR CALL"}}},
      {"1061100", {{"1", "EXTINGUISHMENT"}, {"2", "CONFINED FIRE"}, {"4", "RESCUE"}}},
      {"1091000", {{"0", "NOT CLASSIFIED"}, {"4", "RESIDENTIAL"}, {"9", "SPECIAL PROPERTIES"}}},
      {"1091X00", {{"00", "NOT CLASSIFIED"}, {"01", "SPECIAL CLASSIFIED"}}},
      {"1091XX0", {{"000", "PROPERTY USE UNKNOWN"}}},
      {"1091X10", {{"011", "SPECIAL CLASSIFIED"}}},
      {"1091400", {{"41", "ONE AND TWO FAMILY DWELLINGS"}, {"42", "APARTMENTS"}}},
      {"1091410", {{"411", "ONE FAMILY DWELLING"}, {"419", "DWELLING, OTHER"}}},
      {"1091420", {{"421", "APARTMENTS, 3 TO 6 UNITS"}}},
      {"1091900", {{"96", "STREET, ROAD"}}},
      {"1091960", {{"962", "RESIDENTIAL STREET"}}},
      {"1123100",
       {{"1", "INCENDIARY, SUSPICIOUS"}, {"3", "MISUSE OF HEAT"}, {"8", "ACT OF NATURE"}}},
      {"11231X0", {{"00", "IGNITION FACTOR UNKNOWN"}}},
      {"1123110", {{"11", "INCENDIARY"}}},
      {"1123130",
       {{"31", "ABANDONED MATERIAL"}, {"34", "CHILDREN PLAYING"}, {"35", "UNKNOWN MISUSE"}}},
      {"1123180", {{"81", "STORM"}, {"84", "EARTHQUAKE"}}},
      {"1051100", {{"1", "TELEPHONE"}, {"2", "RADIO"}, {"3", "ALARM BOX"}}},
  };
}

}  // namespace testsupport
