// The NFPA 901 code tables that a new installation gets (data/nfpa901.tables):
// the source compiles, every table that a screen or a printed report can ask
// for is there, every code fits the master file, and the codes that the edit
// checks and the screens rely on mean what those checks say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "records/code_keys.h"
#include "records/master_table.h"
#include "tests/support/temp_dir.h"
#include "tools/code_tables.h"

namespace {

using codetables::ParseResult;
using codetables::SourceTable;

const std::filesystem::path kSource = std::filesystem::path(EMBERLINK_DATA_DIR) / "nfpa901.tables";

// Base keys of the one-digit codes of the entry screens.
const std::vector<std::string> kOneDigitKeys = {
    // basic incident, fire/casualty and structure-fire screens
    "1051100", "1061100", "1102100", "1103100", "1132100", "1141100", "1142100", "1152100",
    "1153100", "1172100", "1181100",
    // civilian casualty
    "2041100", "2042100", "2043100", "2051100", "2052100", "2053100", "2061100", "2062100",
    "2063100",
    // fire-service casualty, protective equipment included
    "3020100", "3030100", "3040200", "3050100", "3050200", "3050300", "3050400", "3070200",
    "3080100", "3080200", "3080300", "3090100", "3090200", "3090300", "3100100", "3100200",
    "3100300", "3110100", "3110200", "3110300", "3120100", "3120200", "3130100", "3130200",
    "3140100", "3140300", "3150100", "3150200", "3150300"};

// Base keys of the two-digit codes entered one digit per field.
const std::vector<std::string> kTwoDigitKeys = {
    "1052100", "1085100", "1092100", "1101100", "1111100", "1112100", "1121100",
    "1122100", "1123100", "1171100", "3040100", "3060100", "3060200", "3130300"};

constexpr std::string_view kPropertyUse = "1091000";
constexpr std::string_view kCauseOfInjury = "3070100";
const std::vector<std::string> kSymptomPages = {"3030200", "3030201", "3030202", "3030203",
                                                "3030204", "3030205", "3030206", "3030207"};

// The key of the table that the next digit needs: the first `keep`
// characters of `from` followed by the digit times `scale` ("X0" or "X00"
// for a digit 0). Written out here on its own so that the shipped keys are
// checked against the rule itself, not against the code that uses them.
std::string Derived(std::string_view from, std::size_t keep, char digit, int scale) {
  std::string key(from.substr(0, keep));
  if (digit == '0') return key + (scale == 10 ? "X0" : "X00");
  return key + std::to_string((digit - '0') * scale);
}

std::string ReadSource() {
  std::ifstream in(kSource, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ShippedTables : public ::testing::Test {
 protected:
  // The table of key as the master file would hold it (codes right-aligned),
  // or nullptr when the source has no such table.
  const records::CodeTable* Table(std::string_view key) {
    auto it = stored_.find(std::string(key));
    if (it == stored_.end()) {
      for (const SourceTable& st : parsed_.tables) {
        if (st.table.key == key) {
          it =
              stored_
                  .emplace(st.table.key, records::UnpackCodeTable(records::PackCodeTable(st.table)))
                  .first;
          break;
        }
      }
      if (it == stored_.end()) return nullptr;
    }
    return &it->second;
  }

  // The codes of a table as written in the source.
  std::vector<std::string> Codes(std::string_view key) {
    for (const SourceTable& st : parsed_.tables) {
      if (st.table.key != key) continue;
      std::vector<std::string> codes;
      for (int k = 0; k < st.codes; ++k)
        codes.push_back(st.table.entries[static_cast<std::size_t>(k)].code);
      return codes;
    }
    return {};
  }

  // Asks for the table of key and records that it is reachable.
  std::vector<std::string> Reach(const std::string& key, const std::string& why) {
    reached_.insert(key);
    EXPECT_NE(Table(key), nullptr) << "no table " << key << " (" << why << ")";
    return Codes(key);
  }

  // Every code of key has `width` characters and begins with `prefix`: the
  // digits that the table lets through are exactly the ones meant.
  void ExpectCodes(const std::string& key, const std::vector<std::string>& codes, std::size_t width,
                   std::string_view prefix) {
    for (const std::string& c : codes) {
      EXPECT_TRUE(
          c.size() == width && c.compare(0, prefix.size(), prefix) == 0 &&
          std::all_of(c.begin(), c.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; }))
          << "table " << key << ": code \"" << c << "\" is not " << width
          << " digits beginning with \"" << prefix << "\"";
    }
  }

  // Walks every table that an entry screen or a printed report can ask for,
  // from the base keys down through every digit that is valid.
  void ReachEverything() {
    for (const std::string& base : kOneDigitKeys)
      ExpectCodes(base, Reach(base, "one-digit code"), 1, "");
    for (const std::string& base : kTwoDigitKeys) {
      const auto firstDigits = Reach(base, "first digit");
      ExpectCodes(base, firstDigits, 1, "");
      for (const std::string& d1 : firstDigits) {
        const std::string key = Derived(base, 5, d1[0], 10);
        ExpectCodes(key, Reach(key, base + " first digit " + d1), 2, d1);
      }
    }
    const auto divisions = Reach(std::string(kPropertyUse), "property use");
    ExpectCodes(std::string(kPropertyUse), divisions, 1, "");
    for (const std::string& d1 : divisions) {
      const std::string key2 = Derived(kPropertyUse, 4, d1[0], 100);
      const auto groups = Reach(key2, "property use " + d1);
      ExpectCodes(key2, groups, 2, d1);
      for (const std::string& group : groups) {
        if (group.size() != 2) continue;
        const std::string key3 = Derived(key2, 5, group[1], 10);
        ExpectCodes(key3, Reach(key3, "property use " + group), 3, group);
      }
    }
    const auto causes = Reach(std::string(kCauseOfInjury), "cause of injury");
    ExpectCodes(std::string(kCauseOfInjury), causes, 1, "");
    for (const std::string& d1 : causes) {
      // The first page, then the pages with the following keys while they
      // exist (the printed report looks at three at most).
      std::string page = Derived(kCauseOfInjury, 5, d1[0], 10);
      ExpectCodes(page, Reach(page, "cause " + d1), 3, d1);
      for (int more = 1; more <= 2 && d1 != "0"; ++more) {
        const std::string next = page.substr(0, 5) + std::to_string(std::stoi(page.substr(5)) + 1);
        if (Table(next) == nullptr) break;
        ExpectCodes(next, Reach(next, "cause " + d1 + " continued"), 3, d1);
        page = next;
      }
    }
    for (const std::string& page : kSymptomPages)
      ExpectCodes(page, Reach(page, "symptom page"), 2, "");
  }

  const ParseResult parsed_ = codetables::ParseCodeTables(ReadSource(), "nfpa901.tables");
  std::map<std::string, records::CodeTable> stored_;
  std::set<std::string> reached_;
};

TEST_F(ShippedTables, CompileWithoutErrorIntoASearchableMasterFile) {
  ASSERT_TRUE(std::filesystem::exists(kSource)) << kSource;
  ASSERT_TRUE(parsed_.ok()) << parsed_.errors.size()
                            << " errors, the first: " << parsed_.errors.front();
  ASSERT_FALSE(parsed_.tables.empty());

  testsupport::TempDir dir;
  const auto compiled = codetables::CompileCodeTables(kSource, dir.path());
  ASSERT_TRUE(compiled.ok) << (compiled.errors.empty() ? "" : compiled.errors.front());
  ASSERT_EQ(compiled.count, static_cast<long>(parsed_.tables.size()));

  // The index lists every table once, in key order, and points at its record.
  const std::string index = dir.Read("KVR06001.IDX");
  ASSERT_EQ(index.size(), parsed_.tables.size() * 15);
  std::string previous;
  for (long n = 1; n <= compiled.count; ++n) {
    const std::string entry = dir.Record("KVR06001.IDX", 15, n);
    const std::string key = entry.substr(0, 7);
    EXPECT_LT(previous, key) << "index entry " << n;
    previous = key;
    const long recordNo = std::stol(entry.substr(7, 6));
    const records::CodeTable* source = Table(key);
    ASSERT_NE(source, nullptr) << key;
    EXPECT_EQ(dir.Record("KVR06001.DAT", 400, recordNo), records::PackCodeTable(*source)) << key;
  }
}

TEST_F(ShippedTables, EveryTableAScreenCanAskForExistsAndNoOtherTable) {
  ReachEverything();
  for (const SourceTable& st : parsed_.tables) {
    EXPECT_TRUE(reached_.count(st.table.key) == 1)
        << "table " << st.table.key << " (line " << st.line
        << ") is reached by no digit of any field";
  }
}

TEST_F(ShippedTables, ZeroDigitsLeadToTheXKeys) {
  // A first digit 0 is valid where the coding has a group 0; its tables then
  // carry X0 or X00 in the key, never 00 or 000.
  const struct {
    const char* key;
    const char* code;
  } cases[] = {{"10521X0", nullptr}, {"11011X0", "01"},  {"10921X0", "08"},
               {"30401X0", "00"},    {"11711X0", "00"},  {"1091X00", "00"},
               {"1091XX0", "000"},   {"30701X0", "000"}, {"10914X0", "400"}};
  for (const auto& c : cases) {
    if (c.code == nullptr) {
      // Situation found has no group 0, so its X0 table is never needed.
      EXPECT_EQ(Table(c.key), nullptr) << c.key;
      continue;
    }
    ASSERT_NE(Table(c.key), nullptr) << c.key;
    const auto codes = Codes(c.key);
    EXPECT_NE(std::find(codes.begin(), codes.end(), c.code), codes.end()) << c.key << " " << c.code;
  }
}

TEST_F(ShippedTables, CodesAndDescriptionsFitTheMasterFile) {
  for (const SourceTable& st : parsed_.tables) {
    EXPECT_GE(st.codes, 1) << st.table.key;
    EXPECT_LE(st.codes, records::kCodeTableSlots) << st.table.key;
    for (int k = 0; k < st.codes; ++k) {
      const records::CodeEntry& e = st.table.entries[static_cast<std::size_t>(k)];
      EXPECT_GE(e.code.size(), 1u) << st.table.key;
      EXPECT_LE(e.code.size(), static_cast<std::size_t>(records::kCodeWidth))
          << st.table.key << " " << e.code;
      EXPECT_FALSE(e.description.empty()) << st.table.key << " " << e.code;
      EXPECT_LE(e.description.size(), static_cast<std::size_t>(records::kCodeDescriptionWidth))
          << st.table.key << " " << e.code << " " << e.description;
      EXPECT_TRUE(std::none_of(e.description.begin(), e.description.end(),
                               [](unsigned char ch) { return std::islower(ch) != 0; }))
          << st.table.key << " " << e.code << " " << e.description;
    }
  }
  // The symptom pages are shown two at a time and searched together: ten
  // codes each, none on two pages.
  std::set<std::string> symptoms;
  for (const std::string& page : kSymptomPages) {
    const auto codes = Codes(page);
    EXPECT_EQ(codes.size(), 10u) << page;
    for (const std::string& c : codes) EXPECT_TRUE(symptoms.insert(c).second) << page << " " << c;
  }
}

TEST_F(ShippedTables, CodesMeanWhatTheEditChecksAndScreensSay) {
  const struct {
    const char* key;
    const char* digits;    // as typed; matched against the last characters of the stored codes
    const char* fragment;  // expected in the description
  } cases[] = {
      // Situation found: the fire sections and the section menu.
      {"1052100", "1", "FIRE"},
      {"1052110", "11", "STRUCTURE FIRE"},
      {"1052110", "12", "OUTSIDE OF STRUCTURE"},
      {"1052110", "13", "VEHICLE"},
      {"1052110", "14", "BRUSH, GRASS"},
      {"1052110", "15", "REFUSE"},
      // Action taken and method of extinguishment.
      {"1061100", "1", "EXTINGUISHMENT"},
      {"1181100", "1", "SELF-EXTINGUISHED"},
      // Property use 41x and the complexes compatible with it.
      {"1091400", "41", "ONE, TWO FAMILY"},
      {"1091410", "411", "ONE FAMILY"},
      {"1091410", "412", "TWO FAMILY"},
      {"1085140", "40", "RESIDENTIAL"},
      {"1085140", "41", "ONE, TWO FAMILY"},
      {"1085140", "47", "MOBILE HOME"},
      // Mobile property type: 00 and 08 clear the mobile property details.
      {"10921X0", "08", "NOT APPLICABLE"},
      {"10921X0", "00", "INSUFF INFO"},
      // Area of origin: structural and vehicle areas.
      {"1101100", "0", "EGRESS"},
      {"1101100", "7", "STRUCTURAL"},
      {"1101100", "8", "VEHICLE"},
      {"11011X0", "00", "INSUFF INFO"},
      // Equipment involved: the torch, and "none" that clears the details.
      {"1111100", "8", "TORCH"},
      {"1111180", "87", "TORCH"},
      {"1111190", "98", "NO EQUIPMENT"},
      {"11111X0", "00", "INSUFF INFO"},
      // Form of heat of ignition.
      {"1112100", "4", "OPEN FLAME"},
      {"1112140", "40", "OPEN FLAME"},
      {"1112140", "41", "TORCH"},
      {"1112140", "42", "TORCH"},
      {"1112140", "42", "WELDING"},
      {"1112140", "43", "TORCH"},
      {"1112140", "47", "OPEN FIRE"},
      {"1112160", "66", "INCENDIARY"},
      {"1112170", "70", "NATURAL"},
      {"1112170", "73", "LIGHTNING"},
      {"1112100", "8", "EXPOSURE"},
      {"1112180", "80", "EXPOSURE"},
      {"1112180", "81", "EXPOSURE"},
      {"1112180", "82", "EXPOSURE"},
      {"1112180", "83", "EXPOSURE"},
      {"1112180", "84", "EXPOSURE"},
      {"1112180", "89", "EXPOSURE"},
      {"1112190", "97", "MULTIPLE"},
      // Type and form of material ignited.
      {"1121100", "1", "GAS"},
      {"1121100", "2", "LIQUID"},
      {"1121190", "97", "MULTIPLE IGNITIONS"},
      {"1122100", "1", "STRUCTURAL COMPONENT, FINISH"},
      {"1122190", "97", "MULTIPLE IGNITIONS"},
      // Ignition factor.
      {"1123110", "11", "INCENDIARY"},
      {"1123110", "12", "SUSPICIOUS"},
      {"1123120", "21", "INTENTIONALLY"},
      {"1123120", "22", "INTENTIONALLY"},
      {"1123130", "33", "FALLING ASLEEP"},
      {"1123130", "34", "INADEQUATE CONTROL OF OPEN FIRE"},
      {"1123130", "35", "WELDING TOO CLOSE"},
      {"1123180", "80", "NATURAL"},
      {"1123180", "84", "LIGHTNING"},
      // Level of origin.
      {"1102100", "7", "IN FLIGHT"},
      // Civilian casualty.
      {"2042100", "1", "INVOLVED WITH IGNITION"},
      {"2043100", "1", "ASLEEP"},
      {"2051100", "5", "CLOTHING BURNING"},
      {"2052100", "4", "RESPONSE"},
      {"2052100", "5", "CLEAN-UP, SALVAGE, MOP-UP"},
      {"2052100", "6", "SLEEPING"},
      {"2061100", "1", "BURNS"},
      {"2061100", "2", "BURNS"},
      {"2061100", "3", "ASPHYXIA"},
      {"2062100", "7", "INTERNAL"},
      {"2063100", "6", "DIED"},
      // Fire-service casualty: severity, taken to, the response-related
      // activities and places.
      {"3030100", "5", "DEATH"},
      {"3030100", "6", "DEATH"},
      {"3040200", "4", "MORGUE"},
      {"3040200", "5", "FUNERAL HOME"},
      {"3060180", "81", "FIRE"},
      {"3060190", "91", "FIRE"},
      {"3060200", "8", "NON-FIRE"},
      {"3060270", "71", "RESPONDING TO ALARM"},
      // Protective equipment: the "not worn" codes and what they fill in.
      {"3080100", "9", "NOT WORN"},
      {"3090100", "9", "NOT WORN"},
      {"3110100", "8", "NOT WORN"},
      {"3120100", "8", "NOT WORN"},
      {"3130100", "8", "NOT WORN"},
      {"3140100", "8", "NOT WORN"},
      {"3150100", "8", "NOT WORN"},
      {"3080200", "8", "NOT WORN"},
      {"3090200", "8", "NOT WORN"},
      {"3110200", "8", "NOT WORN"},
      {"3130200", "8", "NOT WORN"},
      {"3150200", "8", "NOT WORN"},
      {"3080300", "8", "NOT WORN"},
      {"3090300", "8", "NOT WORN"},
      {"3110300", "8", "NOT WORN"},
      {"3120200", "8", "NOT WORN"},
      {"3140300", "8", "NOT WORN"},
      {"3150300", "8", "NOT WORN"},
      {"3130300", "9", "NOT WORN"},
      {"3130390", "98", "NOT WORN"},
      // Cause of injury with a first digit 0: the whole code on its X0 page.
      {"30701X0", "000", "INSUFF INFO"},
  };
  for (const auto& c : cases) {
    const records::CodeTable* table = Table(c.key);
    ASSERT_NE(table, nullptr) << c.key;
    const std::string_view digits(c.digits);
    // The first code whose last characters are the digits, as validation and
    // printing find it.
    const records::CodeEntry* found = nullptr;
    for (const records::CodeEntry& e : table->entries) {
      if (std::string_view(e.code).substr(e.code.size() - digits.size()) == digits) {
        found = &e;
        break;
      }
    }
    ASSERT_NE(found, nullptr) << c.key << ": no code " << c.digits;
    EXPECT_NE(found->description.find(c.fragment), std::string::npos)
        << c.key << " " << c.digits << ": \"" << found->description << "\" does not say "
        << c.fragment;
  }

  // Worn 8 on the coat and the trousers is a coat or trousers of another
  // kind, not "not worn": the screen fills nothing in for it.
  for (const char* key : {"3080100", "3090100"}) {
    const records::CodeTable* table = Table(key);
    ASSERT_NE(table, nullptr) << key;
    for (const records::CodeEntry& e : table->entries) {
      if (e.code == "  8") {
        EXPECT_EQ(e.description.find("NOT WORN"), std::string::npos) << key;
      }
    }
  }
}

TEST_F(ShippedTables, EachNamedKeyIsTheTableItsNameSays) {
  // The programs name the code tables by the constants of
  // records/code_keys.h: each one is the shipped table of that title, so a
  // key written wrong there (or two constants swapped) is found here.
  namespace keys = records::code_keys;
  const struct {
    std::string_view key;
    const char* title;
  } cases[] = {
      {keys::kMethodOfAlarm, "METHOD OF ALARM FROM PUBLIC"},
      {keys::kSituationFound, "TYPE OF SITUATION FOUND"},
      {keys::kActionTaken, "TYPE OF ACTION TAKEN"},
      {keys::kFixedPropertyUse, "FIXED PROPERTY USE"},
      {keys::kIgnitionFactor, "IGNITION FACTOR"},
      {keys::kComplex, "COMPLEX"},
      {keys::kMobilePropertyType, "MOBILE PROPERTY TYPE"},
      {keys::kAreaOfOrigin, "AREA OF ORIGIN"},
      {keys::kLevelOfOrigin, "LEVEL OF ORIGIN"},
      {keys::kEquipmentInvolved, "EQUIPMENT INVOLVED IN IGNITION"},
      {keys::kFormOfHeat, "FORM OF HEAT OF IGNITION"},
      {keys::kTypeOfMaterialIgnited, "TYPE OF MATERIAL IGNITED"},
      {keys::kFormOfMaterial, "FORM OF MATERIAL IGNITED"},
      {keys::kMethodOfExtinguishment, "METHOD OF EXTINGUISHMENT"},
      {keys::kNumberOfStories, "NUMBER OF STORIES"},
      {keys::kConstructionType, "CONSTRUCTION TYPE"},
      {keys::kFlameDamage, "EXTENT OF FLAME DAMAGE"},
      {keys::kSmokeDamage, "EXTENT OF SMOKE DAMAGE"},
      {keys::kDetectorPerformance, "DETECTOR PERFORMANCE"},
      {keys::kSprinklerPerformance, "SPRINKLER PERFORMANCE"},
      {keys::kSmokeMaterialType, "MATERIAL GENERATING MOST SMOKE"},
      {keys::kSmokeTravel, "AVENUE OF SMOKE TRAVEL"},
      {keys::kFamiliarity, "FAMILIARITY WITH STRUCTURE"},
      {keys::kLocationAtIgnition, "LOCATION AT IGNITION"},
      {keys::kConditionBeforeInjury, "CONDITION BEFORE INJURY"},
      {keys::kConditionPreventingEscape, "CONDITION PREVENTING ESCAPE"},
      {keys::kCivilianActivity, "ACTIVITY AT TIME OF INJURY"},
      {keys::kCivilianCause, "CAUSE OF INJURY"},
      {keys::kNatureOfInjury, "NATURE OF INJURY"},
      {keys::kPartOfBodyInjured, "PART OF BODY INJURED"},
      {keys::kDisposition, "DISPOSITION"},
      {keys::kCasualtyType, "TYPE OF CASUALTY"},
      {keys::kCaseSeverity, "CASE SEVERITY"},
      {keys::kSymptomFirstPage, "PRIMARY APPARENT SYMPTOM 1X: BURNS"},
      {keys::kPrimaryPartOfBody, "PRIMARY PART OF BODY"},
      {keys::kPatientTakenTo, "PATIENT TAKEN TO"},
      {keys::kAssignment, "ASSIGNMENT"},
      {keys::kResponsesPrior, "NUMBER OF RESPONSES PRIOR TO INJURY"},
      {keys::kPhysicalCondition, "PHYSICAL CONDITION"},
      {keys::kStatusBeforeAlarm, "STATUS BEFORE ALARM"},
      {keys::kFireFighterActivity, "ACTIVITY AT TIME OF INJURY"},
      {keys::kWhereInjuryOccurred, "WHERE INJURY OCCURRED"},
      {keys::kFireFighterCause, "CAUSE OF FIRE FIGHTER INJURY"},
      {keys::kMedicalCare, "MEDICAL CARE PROVIDED"},
      {keys::kCoatWorn, "PROTECTIVE COAT WORN"},
      {keys::kCoatStatus, "PROTECTIVE COAT STATUS"},
      {keys::kCoatProblem, "PROTECTIVE COAT TYPE OF PROBLEM"},
      {keys::kTrousersWorn, "PROTECTIVE TROUSERS WORN"},
      {keys::kTrousersStatus, "PROTECTIVE TROUSERS STATUS"},
      {keys::kTrousersProblem, "PROTECTIVE TROUSERS TYPE OF PROBLEM"},
      {keys::kBootsWorn, "BOOTS, SHOES WORN"},
      {keys::kBootsStatus, "BOOTS, SHOES STATUS"},
      {keys::kBootsProblem, "BOOTS, SHOES TYPE OF PROBLEM"},
      {keys::kHelmetWorn, "HELMET WORN"},
      {keys::kHelmetStatus, "HELMET STATUS"},
      {keys::kHelmetProblem, "HELMET TYPE OF PROBLEM"},
      {keys::kFaceWorn, "FACE PROTECTION WORN"},
      {keys::kFaceProblem, "FACE PROTECTION TYPE OF PROBLEM"},
      {keys::kBreathingWorn, "BREATHING APPARATUS WORN"},
      {keys::kBreathingStatus, "BREATHING APPARATUS STATUS"},
      {keys::kBreathingProblem, "BREATHING APPARATUS TYPE OF PROBLEM"},
      {keys::kGlovesWorn, "GLOVES WORN"},
      {keys::kGlovesProblem, "GLOVES TYPE OF PROBLEM"},
      {keys::kSpecialWorn, "SPECIAL EQUIPMENT WORN"},
      {keys::kSpecialStatus, "SPECIAL EQUIPMENT STATUS"},
      {keys::kSpecialProblem, "SPECIAL EQUIPMENT TYPE OF PROBLEM"},
  };
  for (const auto& c : cases) {
    const auto it = std::find_if(parsed_.tables.begin(), parsed_.tables.end(),
                                 [&](const SourceTable& st) { return st.table.key == c.key; });
    ASSERT_NE(it, parsed_.tables.end()) << "no table " << c.key << " (" << c.title << ")";
    EXPECT_EQ(it->title, c.title) << c.key;
  }
  // The symptom pages follow each other from the first page's key on.
  for (int page = 0; page < keys::kSymptomPages; ++page)
    EXPECT_EQ(keys::PageKey(keys::kSymptomFirstPage, page),
              kSymptomPages[static_cast<std::size_t>(page)]);
  EXPECT_EQ(keys::kSymptomPages, static_cast<int>(kSymptomPages.size()));
}

}  // namespace
