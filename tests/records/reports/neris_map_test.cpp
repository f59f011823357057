// The mapping of NFPA 901 codes to NERIS values (data/neris.map): every code
// of the shipped code tables that a saved report can hold is mapped, every
// NERIS value named is one of the NERIS enumerations, the lookup picks the
// line a department would expect, and a source with a fault says where.
#include "records/reports/neris_map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "records/code_keys.h"
#include "tools/code_tables.h"

namespace {

using reports::NerisMap;
using reports::NerisValue;
namespace keys = records::code_keys;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error here, so a wrong path shows up later, in whatever parses the text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Loaded on the first call and then shared by the tests. Load errors become failures of the test
// that happens to call first; ADD_FAILURE does not stop that test, and the map is still returned.
const NerisMap& Shipped() {
  static const NerisMap map = [] {
    std::vector<std::string> errors;
    NerisMap m = NerisMap::Load(EMBERLINK_DATA "/neris.map", errors);
    for (const std::string& e : errors) ADD_FAILURE() << e;
    return m;
  }();
  return map;
}

// The shipped code tables by key: code -> description.
using Tables = std::map<std::string, std::vector<std::string>>;
// Parsed once and shared, like the mapping. The lists hold the codes alone, without descriptions,
// and codes are appended, so tables with the same key would end up in one list.
const Tables& ShippedTables() {
  static const Tables tables = [] {
    const auto parsed =
        codetables::ParseCodeTables(ReadFile(EMBERLINK_DATA "/nfpa901.tables"), "nfpa901.tables");
    EXPECT_TRUE(parsed.ok());
    Tables t;
    for (const auto& s : parsed.tables) {
      for (const auto& code : s.table.entries) {
        std::string c = code.code;
        // The codes are measured by length and compared later, so leading blanks must go: " 4"
        // becomes "4". For an all-blank code find_first_not_of gives npos, erase empties the
        // string and the next line drops it.
        c.erase(0, c.find_first_not_of(' '));
        if (!c.empty()) t[s.table.key].push_back(c);
      }
    }
    return t;
  }();
  return tables;
}

// The key of the table that checks the digit after `digits` already typed
// (the derivation of the entry screens).
std::string Derived(const std::string& key, int keep, int digit, int times) {
  // A zero digit gives X0 or X00, where the product would give a bare 0. For code 419 the first
  // step (keep 4, digit 4, times 100) ends the key in 400, and the second (keep 5, digit 1, times
  // 10) in 410. For code 000 the endings are X00 and then XX0.
  if (digit == 0) return key.substr(0, keep) + (times == 10 ? "X0" : "X00");
  return key.substr(0, keep) + std::to_string(digit * times);
}

// Every code of `digits` digits that entry accepts with the base key: the
// codes of the table of its last digit, as it validates them.
std::set<std::string> Codes(std::string_view baseKey, int digits) {
  const std::string base(baseKey);
  const Tables& t = ShippedTables();
  std::set<std::string> out;
  // A key without a table yields an empty list, so that branch adds no codes and nothing fails
  // here. A wrong derivation therefore shows as missing codes, which the membership and count
  // checks of the first test can reveal.
  auto table = [&](const std::string& key) {
    const auto it = t.find(key);
    return it == t.end() ? std::vector<std::string>{} : it->second;
  };
  for (const std::string& c1 : table(base)) {
    // The last character is the digit chosen at this step, whatever stands before it. The
    // arithmetic relies on it being 0 to 9.
    const int d1 = c1.back() - '0';
    if (digits == 1) {
      out.insert(std::string(1, c1.back()));
      continue;
    }
    // Both forms make a key of seven characters from a base of at least five: five kept plus two
    // for a two-digit code, four kept plus three for a three-digit code.
    const std::string key2 = digits == 2 ? Derived(base, 5, d1, 10) : Derived(base, 4, d1, 100);
    for (const std::string& c2 : table(key2)) {
      // The last character but one must repeat the first digit: with d1 = 4, the code 41 stays and
      // 51 is skipped. The size test has to come first, because size() - 2 would wrap around for a
      // code of one character.
      if (c2.size() < 2 || c2[c2.size() - 2] - '0' != d1) continue;
      if (digits == 2) {
        out.insert(c2.substr(c2.size() - 2));
        continue;
      }
      const std::string key3 = Derived(key2, 5, c2.back() - '0', 10);
      for (const std::string& c3 : table(key3)) {
        // A full code counts only under the two digits that led to its table: 419 is taken under
        // 41, 429 is not. The set absorbs a code that is reached twice.
        if (c3.size() == 3 && c3.substr(0, 2) == c2.substr(c2.size() - 2)) out.insert(c3);
      }
    }
  }
  return out;
}

// The codes a saved report can hold in each field a map looks up.
std::set<std::string> FieldCodes(const std::string& field) {
  // The number is how many digits the saved code has: 3 walks three levels of tables, as for 419,
  // 2 walks two, as for 11, and 1 takes the base table alone.
  if (field == "situation") return Codes(keys::kSituationFound, 2);
  if (field == "property") return Codes(keys::kFixedPropertyUse, 3);
  if (field == "action") return Codes(keys::kActionTaken, 1);
  if (field == "aid") return {"R", "G"};
  if (field == "factor") return Codes(keys::kIgnitionFactor, 2);
  if (field == "area") return Codes(keys::kAreaOfOrigin, 2);
  if (field == "heat") return Codes(keys::kFormOfHeat, 2);
  if (field == "extinguishment") return Codes(keys::kMethodOfExtinguishment, 1);
  if (field == "level") return Codes(keys::kLevelOfOrigin, 1);
  if (field == "flame") return Codes(keys::kFlameDamage, 1);
  if (field == "detector") return Codes(keys::kDetectorPerformance, 1);
  if (field == "sprinkler") return Codes(keys::kSprinklerPerformance, 1);
  // The casualty screens: severity 1-2 and affiliation 2-3 typed as numbers.
  if (field == "severity") return {"1", "2"};
  if (field == "affiliation") return {"2", "3"};
  if (field == "cause") return Codes(keys::kCivilianCause, 1);
  if (field == "fsseverity") return Codes(keys::kCaseSeverity, 1);
  if (field == "fscause") return Codes(keys::kFireFighterCause, 1);
  // A field not listed above has no codes. The coverage test asserts that the set is not empty, so
  // a new kind of map with an unlisted field fails there instead of passing with nothing checked.
  return {};
}

// Takes the list of maps from NerisMapKinds, not from the shipped file, so a map left out of the
// file is noticed. Open and omitted results count as mapped; kUnmapped is the one result that
// fails.
TEST(NerisMapping, EveryCodeASavedReportCanHoldIsMapped) {
  ASSERT_FALSE(Shipped().Tables().empty());
  // Sanity of the code lists themselves: a few codes known to the screens.
  EXPECT_TRUE(FieldCodes("situation").count("11"));
  EXPECT_TRUE(FieldCodes("situation").count("74"));
  EXPECT_TRUE(FieldCodes("property").count("419"));
  EXPECT_TRUE(FieldCodes("property").count("000"));
  // A lower bound on the list itself. Codes returns fewer codes without complaint when a table is
  // not found, and the loop below would then pass after checking too little.
  EXPECT_GT(FieldCodes("property").size(), 250u);
  for (const reports::NerisMapKind& kind : reports::NerisMapKinds()) {
    // Maps keyed by a word, such as STREET_SUFFIX, have no code table to enumerate. FieldCodes
    // would return an empty set for them and the assertion below would fail.
    if (kind.field == "word") continue;
    ASSERT_NE(Shipped().Table(kind.name), nullptr) << "map " << kind.name << " is missing";
    const std::set<std::string> codes = FieldCodes(std::string(kind.field));
    ASSERT_FALSE(codes.empty()) << kind.field;
    for (const std::string& code : codes) {
      // Only the facts of the field itself: a line with conditions cannot
      // hold, so a plain line must take the code.
      const NerisValue v = Shipped().Lookup(kind.name, {{std::string(kind.field), code}});
      EXPECT_NE(v.kind, NerisValue::Kind::kUnmapped) << kind.name << " leaves " << code << " out";
    }
  }
}

// Gathers the allowed values of each map from the enumerations listed here, then checks the lines
// of the shipped mapping against them. If the JSON file cannot be read, its text is empty and the
// parse throws, which fails the test.
TEST(NerisMapping, EveryValueNamedIsANerisValue) {
  const nlohmann::json enums =
      nlohmann::json::parse(ReadFile(EMBERLINK_DATA "/neris/neris_enums.json"));
  // The enumerations each map's values belong to, as the submission uses
  // them (set here, not taken from the mapping's own header).
  const std::map<std::string, std::vector<std::string>> expected = {
      {"INCIDENT_TYPE", {"TypeIncidentValue"}},
      {"LOCATION_USE", {"TypeLocationUseValue"}},
      {"ACTIONS", {"TypeActionTacticValue", "TypeNoactionValue"}},
      {"AID", {"TypeAidValue", "TypeAidDirectionValue"}},
      {"CIVILIAN_SEVERITY", {"Type8"}},
      {"CIVILIAN_AFFILIATION", {"Type"}},
      {"CIVILIAN_CAUSE", {"TypeCasualtyCauseValue"}},
      {"FIRE_SERVICE_SEVERITY", {"Type8"}},
      {"FIRE_SERVICE_CAUSE", {"TypeCasualtyCauseValue"}},
      {"FIRE_CAUSE_IN", {"TypeFireCauseInValue"}},
      {"FIRE_CAUSE_OUT", {"TypeFireCauseOutValue"}},
      {"ROOM_OF_ORIGIN", {"RoomOfOriginType"}},
      {"FLOOR_OF_ORIGIN", {"integer"}},
      {"FIRE_DAMAGE", {"DamageType"}},
      {"ARRIVAL_CONDITION", {"ArrivalCondition"}},
      {"WATER_SUPPLY", {"WaterSupply"}},
      {"SMOKE_ALARM", {"PRESENT", "TypeAlarmOperationValue", "TypeAlarmFailureValue", "Type2"}},
      {"FIRE_ALARM", {"PRESENT", "TypeAlarmOperationValue", "Type2"}},
      {"OTHER_ALARM", {"Type2"}},
      {"FIRE_SUPPRESSION",
       {"PRESENT", "TypeSuppressOperationValue", "TypeSuppressNoOperationValue", "Type2"}},
      {"COOKING_SUPPRESSION", {"PRESENT", "TypeSuppressOperationValue", "Type2"}},
      {"STREET_SUFFIX", {"TypeLocSnPrePostValue"}},
  };
  // The equal count works together with the name lookup in the loop: the lookup catches a map that
  // is not expected, and the count catches an expected one that is absent, as long as no name
  // occurs twice.
  ASSERT_EQ(Shipped().Tables().size(), expected.size());
  for (const reports::NerisMapTable& table : Shipped().Tables()) {
    const auto e = expected.find(table.name);
    ASSERT_NE(e, expected.end()) << table.name;
    std::set<std::string> allowed;
    bool integer = false;
    for (const std::string& name : e->second) {
      // Not all names in the list are enumerations: integer switches the map to a number check,
      // and PRESENT is itself an allowed value. A name the JSON lacks adds nothing, so values that
      // depend on it are reported below as no NERIS value.
      if (name == "integer") integer = true;
      if (name == "PRESENT" || name == "NOACTION") allowed.insert(name);
      if (!enums.contains(name)) continue;
      for (const auto& v : enums[name]) allowed.insert(v.get<std::string>());
    }
    // Values of this map can start with the marker NOACTION, as in NOACTION/STAGED_STANDBY. It is
    // checked as a part of its own, so it has to be in the set beside the enumeration values.
    if (table.name == "ACTIONS") allowed.insert("NOACTION");
    ASSERT_TRUE(integer || !allowed.empty()) << table.name;
    for (const reports::NerisLine& line : table.lines) {
      // These two are instructions to the lookup, not NERIS values: OPEN comes back as kOpen and
      // "-" as kOmit, as the cases of the next test show.
      if (line.value == "OPEN" || line.value == "-") continue;
      if (integer) {
        // std::stoi throws when the text does not begin with a number or the number does not fit
        // an int; the cast to void drops the result, which is not needed.
        EXPECT_NO_THROW((void)std::stoi(line.value)) << table.name << " line " << line.line;
        continue;
      }
      std::string parts = line.value;
      // One line can name several values joined by / or +. Turning both into blanks lets the
      // stream split them: NOACTION/STAGED_STANDBY is checked as NOACTION and STAGED_STANDBY. The
      // || inside a value is left alone, so FIRE||STRUCTURE_FIRE||CHIMNEY_FIRE stays one part.
      for (char& c : parts) {
        if (c == '/' || c == '+') c = ' ';
      }
      std::istringstream in(parts);
      for (std::string part; in >> part;) {
        EXPECT_TRUE(allowed.count(part))
            << table.name << " line " << line.line << ": " << part << " is no NERIS value here";
      }
    }
  }
}

// The lookups a department relies on, through the shipped mapping.
TEST(NerisMapping, TheOtherCodesChooseWhereTheSituationFoundIsCoarse) {
  // One lookup and its full result. The value is compared for all kinds, so a case that is not
  // kValue still states its text: OPEN for kOpen, "-" for kOmit and an empty string for kUnmapped.
  struct Case {
    std::string map;
    reports::NerisFacts facts;
    NerisValue::Kind kind;
    std::string value;
    bool approximate;
  };
  using K = NerisValue::Kind;
  // Neighbouring cases change one fact to show which one decides. With situation 11, area 24 and
  // equipment 21, flame 1 gives the confined cooking fire and flame 3 the room and contents fire;
  // equipment 41 with flame 1 gives room and contents as well. When editing the mapping, keep such
  // pairs apart.
  const std::vector<Case> cases = {
      // A kitchen fire started by cooking equipment is a confined cooking
      // fire only while confined to the object of origin.
      {"INCIDENT_TYPE",
       {{"situation", "11"}, {"area", "24"}, {"equipment", "21"}, {"flame", "1"}},
       K::kValue,
       "FIRE||STRUCTURE_FIRE||CONFINED_COOKING_APPLIANCE_FIRE",
       false},
      {"INCIDENT_TYPE",
       {{"situation", "11"}, {"area", "24"}, {"equipment", "21"}, {"flame", "3"}},
       K::kValue,
       "FIRE||STRUCTURE_FIRE||ROOM_AND_CONTENTS_FIRE",
       false},
      {"INCIDENT_TYPE",
       {{"situation", "11"}, {"area", "24"}, {"equipment", "41"}, {"flame", "1"}},
       K::kValue,
       "FIRE||STRUCTURE_FIRE||ROOM_AND_CONTENTS_FIRE",
       false},
      {"INCIDENT_TYPE",
       {{"situation", "11"}, {"area", "21"}, {"flame", "6"}},
       K::kValue,
       "FIRE||STRUCTURE_FIRE||STRUCTURAL_INVOLVEMENT_FIRE",
       false},
      {"INCIDENT_TYPE",
       {{"situation", "11"}, {"area", "74"}, {"flame", "2"}},
       K::kValue,
       "FIRE||STRUCTURE_FIRE||STRUCTURAL_INVOLVEMENT_FIRE",
       false},
      {"INCIDENT_TYPE",
       {{"situation", "11"}, {"area", "52"}, {"flame", "1"}},
       K::kValue,
       "FIRE||STRUCTURE_FIRE||CHIMNEY_FIRE",
       false},
      // Without the structure section the extent is not known.
      {"INCIDENT_TYPE",
       {{"situation", "11"}, {"area", "00"}, {"flame", "0"}},
       K::kValue,
       "FIRE||STRUCTURE_FIRE||ROOM_AND_CONTENTS_FIRE",
       true},
      {"INCIDENT_TYPE",
       {{"situation", "13"}, {"mobile", "21"}},
       K::kValue,
       "FIRE||TRANSPORTATION_FIRE||VEHICLE_FIRE_COMMERCIAL",
       false},
      {"INCIDENT_TYPE",
       {{"situation", "13"}, {"mobile", "00"}},
       K::kValue,
       "FIRE||TRANSPORTATION_FIRE||VEHICLE_FIRE_PASSENGER",
       true},
      {"INCIDENT_TYPE", {{"situation", "10"}}, K::kOpen, "OPEN", false},
      {"INCIDENT_TYPE", {{"situation", "57"}}, K::kValue, "PUBSERV||OTHER||MOVE_UP", false},
      {"INCIDENT_TYPE",
       {{"situation", "51"}},
       K::kValue,
       "PUBSERV||CITIZEN_ASSIST||CITIZEN_ASSIST_SERVICE_CALL",
       true},
      // Three digits before two before one.
      {"LOCATION_USE",
       {{"property", "414"}},
       K::kValue,
       "RESIDENTIAL||MANUFACTURED_MOBILE_HOME",
       false},
      {"LOCATION_USE",
       {{"property", "419"}},
       K::kValue,
       "RESIDENTIAL||DETATCHED_SINGLE_FAMILY_DWELLING",
       false},
      {"LOCATION_USE",
       {{"property", "599"}},
       K::kValue,
       "COMMERCIAL||OFFICE_OTHER_TECHNICAL_SERVICES",
       false},
      {"LOCATION_USE",
       {{"property", "511"}},
       K::kValue,
       "COMMERCIAL||RETAIL_WHOLESALE_TRADE",
       false},
      {"LOCATION_USE", {{"property", "000"}}, K::kOmit, "-", false},
      // Inside the structure the ignition factor decides before the heat.
      {"FIRE_CAUSE_IN",
       {{"heat", "44"}, {"factor", "11"}, {"equipment", "00"}},
       K::kValue,
       "INCENDIARY",
       false},
      {"FIRE_CAUSE_IN",
       {{"heat", "11"}, {"factor", "73"}, {"equipment", "21"}},
       K::kValue,
       "COOKING",
       false},
      {"FIRE_CAUSE_IN",
       {{"heat", "22"}, {"factor", "54"}, {"equipment", "41"}},
       K::kValue,
       "ELECTRICAL",
       false},
      {"FIRE_CAUSE_OUT",
       {{"heat", "47"}, {"factor", "34"}, {"mobile", "00"}},
       K::kValue,
       "DEBRIS_OPEN_BURNING",
       false},
      {"FIRE_CAUSE_OUT",
       {{"heat", "12"}, {"factor", "53"}, {"mobile", "11"}},
       K::kValue,
       "EQUIPMENT_VEHICLE_USE",
       false},
      {"ACTIONS",
       {{"action", "1"}, {"situation", "11"}},
       K::kValue,
       "SUPPRESSION||STRUCTURAL_FIRE_SUPPRESSION||EXTERIOR_AND_INTERIOR",
       true},
      {"ACTIONS",
       {{"action", "1"}, {"situation", "14"}},
       K::kValue,
       "SUPPRESSION||OUTSIDE_FIRE_SUPPRESSION||FIRE_CONTROL_EXTINGUISHMENT",
       false},
      {"ACTIONS", {{"action", "5"}}, K::kValue, "NOACTION/STAGED_STANDBY", false},
      {"STREET_SUFFIX", {{"word", "AVE"}}, K::kValue, "AVENUE", false},
      {"STREET_SUFFIX", {{"word", "AVENGERS"}}, K::kUnmapped, "", false},
      {"SMOKE_ALARM", {{"detector", "0"}}, K::kOpen, "OPEN", false},
  };
  for (const Case& c : cases) {
    const NerisValue v = Shipped().Lookup(c.map, c.facts);
    // The facts are joined into text such as "situation=11 flame=1 " so that a failure names the
    // lookup, since many cases share one map.
    std::string facts;
    for (const auto& [k, val] : c.facts) facts += k + "=" + val + " ";
    EXPECT_EQ(v.kind, c.kind) << c.map << " " << facts;
    EXPECT_EQ(v.value, c.value) << c.map << " " << facts;
    EXPECT_EQ(v.approximate, c.approximate) << c.map << " " << facts;
    // An approximate or open result needs a comment to explain it. Parse refuses such a line
    // without one, and this checks that the comment also reaches the caller of Lookup.
    if (v.approximate || v.kind == K::kOpen) {
      EXPECT_FALSE(v.comment.empty()) << facts;
    }
  }
}

TEST(NerisMapping, ASourceWithAFaultSaysWhichLineAndWhy) {
  struct Case {
    // The whole text of a small mapping. Its lines count from 1 with the MAP line included, and it
    // is parsed under the name "m", hence errors that begin with m:2 or m:3.
    std::string source;
    std::string error;  // part of the one error expected
  };
  // Order matters because the first line that fits wins. A line "1" takes all codes that begin
  // with 1, so "11" after it can never apply; "*" takes everything, even from a later line with a
  // condition. The same code given twice has its own message.
  const std::vector<Case> cases = {
      {"MAP INCIDENT_TYPE situation TypeIncidentValue\n1 A\n11 B\n",
       "m:3: this line never applies: line 2 takes its codes"},
      {"MAP INCIDENT_TYPE situation TypeIncidentValue\n* A\n11 flame=1 B\n",
       "m:3: this line never applies"},
      {"MAP INCIDENT_TYPE situation TypeIncidentValue\n11 A\n11 B\n",
       "m:3: the code 11 is given twice"},
      {"MAP STREET_SUFFIX word TypeLocSnPrePostValue\nST STREET\nST STRAND\n",
       "m:3: the code ST is given twice"},
      {"MAP INCIDENT_TYPE situation TypeIncidentValue\n11 ~A\n",
       "m:2: an approximation needs a comment"},
      {"MAP INCIDENT_TYPE situation TypeIncidentValue\n11 OPEN\n",
       "m:2: an OPEN value needs a comment"},
      {"MAP INCIDENT_TYPE situation TypeIncidentValue\n11 colour=1 A\n",
       "m:2: no field is called colour"},
      {"MAP INCIDENT_TYPE situation TypeIncidentValue\n1X A\n", "m:2: the code 1X is not digits"},
      {"MAP INCIDENT_KIND situation TypeIncidentValue\n", "m:1: no map is called INCIDENT_KIND"},
      {"MAP INCIDENT_TYPE heat TypeIncidentValue\n",
       "m:1: map INCIDENT_TYPE looks up the field situation"},
      {"11 A\n", "m:1: a line before the first MAP"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    (void)NerisMap::Parse(c.source, "m", errors);
    // Exactly one error is expected, so a fault must not set off further messages. The assertion
    // also guards errors[0], which does not exist when the list is empty.
    ASSERT_EQ(errors.size(), 1u) << c.source;
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
  }
  // The same lines in the right order are sound, and the line with the
  // condition applies only when it holds.
  std::vector<std::string> errors;
  // Code 11 with flame 2 meets the condition and gives B. With flame 3 the condition fails and the
  // lookup goes on to the shorter code 1, which gives A. Code 19 also falls to 1, while 21 fits
  // neither line and stays unmapped.
  const NerisMap m = NerisMap::Parse(
      "MAP INCIDENT_TYPE situation TypeIncidentValue\n11 flame=1,2 B  # small\n1 A\n", "m", errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(m.Lookup("INCIDENT_TYPE", {{"situation", "11"}, {"flame", "2"}}).value, "B");
  EXPECT_EQ(m.Lookup("INCIDENT_TYPE", {{"situation", "11"}, {"flame", "3"}}).value, "A");
  EXPECT_EQ(m.Lookup("INCIDENT_TYPE", {{"situation", "19"}}).value, "A");
  EXPECT_EQ(m.Lookup("INCIDENT_TYPE", {{"situation", "21"}}).kind, NerisValue::Kind::kUnmapped);
}

}  // namespace
