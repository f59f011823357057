/*
 * Builds the code tables of the test master file as literal data, each entry a seven-character key
 * with its codes and texts. A two-digit code is spread over two tables: one whose key ends in 00
 * lists the first digits, and for a first digit d another ending in d0 lists whole codes.
 * EntryTables joins both lists made here to the tables of the basic incident screen. The functions
 * keep no state and build a new vector at each call, so a caller may change its copy.
 */
#include "tests/programs/firesect/section_tables.h"

namespace firesecttest {

// Complex 41 shows the scheme: 4 is in 1085100 and 41 in 1085140. First digit 0 would give 1085100
// again, the key of the first-digit table, so its codes stand under 10851X0. A new two-digit code
// needs both its first digit and its whole code listed. The default FireKeys depend on codes here,
// such as 08, 21, 51, 47 and 35.
std::vector<testsupport::FixtureTable> FireTables() {
  return {
      // Complex.
      {"1085100", {{"0", "NO COMPLEX"}, {"4", "RESIDENTIAL COMPLEX"}}},
      {"10851X0", {{"00", "NOT PART OF A COMPLEX"}}},
      {"1085140",
       {{"40", "RESIDENTIAL, INSUFF INFO"},
        {"41", "SINGLE HOUSE ON OWN LOT"},
        {"42", "ROW HOUSES"},
        {"47", "FARM"}}},
      // Mobile property type.
      {"1092100", {{"0", "NO MOBILE PROPERTY"}, {"1", "PASSENGER ROAD VEHICLE"}}},
      {"10921X0", {{"00", "MOBILE PROPERTY NOT INVOLVED"}, {"08", "NOT APPLICABLE"}}},
      {"1092110", {{"11", "AUTOMOBILE"}, {"12", "BUS"}}},
      // Area of origin.
      {"1101100",
       {{"0", "MEANS OF EGRESS"},
        {"1", "ASSEMBLY, SALES AREAS"},
        {"2", "FUNCTION AREAS"},
        {"8", "VEHICLE AREAS"}}},
      {"11011X0", {{"01", "CORRIDOR, MALL"}, {"05", "EXTERIOR STAIRWAY"}}},
      {"1101110", {{"14", "LOUNGE AREA"}}},
      {"1101120", {{"21", "BEDROOM"}, {"24", "KITCHEN"}}},
      {"1101180", {{"81", "PASSENGER AREA OF VEHICLE"}}},
      // Equipment involved in ignition.
      {"1111100",
       {{"0", "NO EQUIPMENT, INSUFF INFO"},
        {"5", "KITCHEN EQUIPMENT"},
        {"8", "TORCHES, TOOLS"},
        {"9", "OTHER"}}},
      {"11111X0", {{"00", "EQUIPMENT, INSUFF INFO"}}},
      {"1111150", {{"51", "STOVE, RANGE"}}},
      {"1111180", {{"80", "TORCH, INSUFF INFO"}, {"87", "WELDING TORCH"}}},
      {"1111190", {{"98", "NO EQUIPMENT INVOLVED"}}},
      // Form of heat of ignition.
      {"1112100",
       {{"1", "HEAT FROM FUEL-FIRED OBJECT"},
        {"4", "HEAT FROM OPEN FLAME"},
        {"6", "HEAT FROM INCENDIARY DEVICE"},
        {"7", "HEAT FROM NATURAL SOURCE"},
        {"8", "HEAT SPREAD FROM ANOTHER FIRE"}}},
      {"1112110", {{"10", "FUEL-FIRED, INSUFF INFO"}, {"12", "SPARK FROM FUEL-FIRED"}}},
      {"1112140", {{"41", "TORCH"}, {"47", "MATCH"}}},
      {"1112160", {{"66", "INCENDIARY DEVICE"}}},
      {"1112170", {{"73", "LIGHTNING"}}},
      {"1112180", {{"81", "EXPOSURE, DIRECT FLAME"}}},
      // Type of material ignited.
      {"1121100",
       {{"1", "GAS"}, {"2", "FLAMMABLE LIQUID"}, {"3", "VOLATILE SOLID"}, {"9", "OTHER"}}},
      {"1121110", {{"13", "NATURAL GAS"}}},
      {"1121120", {{"25", "GASOLINE"}}},
      {"1121130", {{"30", "VOLATILE SOLID, INSUFF INFO"}, {"35", "WAX"}}},
      {"1121190", {{"97", "MULTIPLE IGNITIONS"}}},
      // Form of material ignited (also of the material generating most
      // smoke).
      {"1122100",
       {{"0", "FORM, INSUFF INFO"},
        {"1", "STRUCTURAL COMPONENT, FINISH"},
        {"2", "FURNITURE"},
        {"9", "OTHER FORM"}}},
      {"11221X0", {{"00", "FORM OF MATERIAL UNKNOWN"}}},
      {"1122110", {{"11", "EXTERIOR ROOF COVERING"}, {"14", "INTERIOR WALL COVERING"}}},
      {"1122120", {{"20", "FURNITURE, INSUFF INFO"}, {"21", "UPHOLSTERED CHAIR"}, {"24", "BED"}}},
      {"1122190", {{"97", "MULTIPLE IGNITIONS"}}},
      // Method of extinguishment, level of origin.
      {"1181100", {{"1", "SELF-EXTINGUISHED"}, {"2", "MAKESHIFT AIDS"}, {"3", "PORTABLE EXT"}}},
      {"1102100", {{"1", "FIRST FLOOR"}, {"2", "SECOND FLOOR"}, {"7", "IN FLIGHT"}}},
  };
}

// The digits of kStructureKeys are found here: 1, 5, 3, 3, 2 and 8 in the first six tables, and 4
// in 1172100. Of the two 21s around the 4, the type of material is in 1171120 and the form in
// 1122120 of FireTables, so this list alone does not cover the section.
std::vector<testsupport::FixtureTable> StructureTables() {
  return {
      {"1103100", {{"1", "ONE STORY"}, {"2", "TWO STORIES"}}},
      {"1132100", {{"1", "FIRE RESISTIVE"}, {"5", "WOOD FRAME"}}},
      {"1141100", {{"1", "CONFINED TO OBJECT"}, {"3", "CONFINED TO ROOM"}}},
      {"1142100", {{"1", "CONFINED TO OBJECT"}, {"3", "CONFINED TO ROOM"}}},
      {"1152100", {{"1", "NO DETECTOR"}, {"2", "DETECTOR OPERATED"}}},
      {"1153100", {{"1", "NO SPRINKLERS"}, {"8", "SPRINKLERS OPERATED"}}},
      {"1171100", {{"0", "MATERIAL, INSUFF INFO"}, {"2", "FLAMMABLE LIQUID"}}},
      {"11711X0", {{"00", "MATERIAL UNKNOWN"}}},
      {"1171120", {{"21", "GASOLINE"}}},
      {"1172100", {{"1", "DOORWAY"}, {"4", "STAIRWAY"}}},
  };
}

// The incident tables come first and the others are appended as copies. Nothing here looks for
// duplicates, so a key must stay unique across the three lists.
std::vector<testsupport::FixtureTable> EntryTables() {
  std::vector<testsupport::FixtureTable> all = testsupport::IncidentTables();
  for (auto& t : FireTables()) all.push_back(t);
  for (auto& t : StructureTables()) all.push_back(t);
  return all;
}

}  // namespace firesecttest
