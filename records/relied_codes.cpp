#include "records/relied_codes.h"

#include <array>

namespace records {

namespace {

struct Relied {
  std::string_view key;
  std::string_view code;
  std::string_view why;
};

constexpr std::string_view kFireSection = "IT LEADS INTO THE FIRE SECTION";
constexpr std::string_view kStructure = "IT LEADS INTO THE STRUCTURE FIRE SECTION";
constexpr std::string_view kPassOver = "IT LEADS PAST FIELDS OF THE FIRE SECTION";
constexpr std::string_view kFireCheck = "AN EDIT CHECK OF THE FIRE SECTION USES IT";
constexpr std::string_view kCivilianCheck = "AN EDIT CHECK OF THE CIVILIAN CASUALTY USES IT";
constexpr std::string_view kFireServiceCheck = "AN EDIT CHECK OF THE FIRE SERVICE CASUALTY USES IT";

// Key of the table that holds a code, code as the table holds it (trimmed).
constexpr std::array kRelied = {
    // Situation found: a fire (first digit 1) has a fire section, 11 a
    // structure-fire section, 14 and 15 none; 12 and 13 have edit checks.
    Relied{"1052100", "1", kFireSection},
    Relied{"1052110", "11", kStructure},
    Relied{"1052110", "12", kFireCheck},
    Relied{"1052110", "13", kFireCheck},
    Relied{"1052110", "14", kPassOver},
    Relied{"1052110", "15", kPassOver},
    // Action taken 1 against method of extinguishment 1.
    Relied{"1061100", "1", kFireCheck},
    // Property use 41 (1 or 2 family dwelling) against complex 40, 41, 47.
    Relied{"1091400", "41", kFireCheck},
    Relied{"1085140", "40", kFireCheck},
    Relied{"1085140", "41", kFireCheck},
    Relied{"1085140", "47", kFireCheck},
    // Mobile property 00 and 08, equipment 00 and 98: no details to give.
    Relied{"10921X0", "00", kPassOver},
    Relied{"10921X0", "08", kPassOver},
    Relied{"11111X0", "00", kPassOver},
    Relied{"1111190", "98", kPassOver},
    Relied{"1111180", "87", kFireCheck},
    // Area of origin first digits 2, 3, 7, 8 and 0 against situation 12.
    Relied{"1101100", "2", kFireCheck},
    Relied{"1101100", "3", kFireCheck},
    Relied{"1101100", "7", kFireCheck},
    Relied{"1101100", "8", kFireCheck},
    Relied{"1101100", "0", kFireCheck},
    // Ignition factors: intentionally set (11, 12, 21, 22), 33, 34, 35, 80, 84.
    Relied{"1123110", "11", kFireCheck},
    Relied{"1123110", "12", kFireCheck},
    Relied{"1123120", "21", kFireCheck},
    Relied{"1123120", "22", kFireCheck},
    Relied{"1123130", "33", kCivilianCheck},
    Relied{"1123130", "34", kFireCheck},
    Relied{"1123130", "35", kFireCheck},
    Relied{"1123180", "80", kFireCheck},
    Relied{"1123180", "84", kFireCheck},
    // Form of heat of ignition 40 to 43, 47, 70, 73 and first digit 8.
    Relied{"1112140", "40", kFireCheck},
    Relied{"1112140", "41", kFireCheck},
    Relied{"1112140", "42", kFireCheck},
    Relied{"1112140", "43", kFireCheck},
    Relied{"1112140", "47", kFireCheck},
    Relied{"1112170", "70", kFireCheck},
    Relied{"1112170", "73", kFireCheck},
    Relied{"1112100", "8", kFireCheck},
    // Material ignited: type 97 and first digits 1, 2; form 97 and first digit 1.
    Relied{"1121190", "97", kFireCheck},
    Relied{"1121100", "1", kFireCheck},
    Relied{"1121100", "2", kFireCheck},
    Relied{"1122190", "97", kFireCheck},
    Relied{"1122100", "1", kFireCheck},
    // Method of extinguishment 1, level of origin 7.
    Relied{"1181100", "1", kFireCheck},
    Relied{"1102100", "7", kFireCheck},
    // Civilian casualty.
    Relied{"2042100", "1", kCivilianCheck},
    Relied{"2043100", "1", kCivilianCheck},
    Relied{"2051100", "5", kCivilianCheck},
    Relied{"2052100", "4", kCivilianCheck},
    Relied{"2052100", "5", kCivilianCheck},
    Relied{"2052100", "6", kCivilianCheck},
    Relied{"2061100", "1", kCivilianCheck},
    Relied{"2061100", "2", kCivilianCheck},
    Relied{"2061100", "3", kCivilianCheck},
    Relied{"2062100", "7", kCivilianCheck},
    Relied{"2063100", "6", kCivilianCheck},
    // Fire-service casualty.
    Relied{"3030100", "5", kFireServiceCheck},
    Relied{"3030100", "6", kFireServiceCheck},
    Relied{"3040200", "4", kFireServiceCheck},
    Relied{"3040200", "5", kFireServiceCheck},
    Relied{"3060100", "8", kFireServiceCheck},
    Relied{"3060100", "9", kFireServiceCheck},
    Relied{"3060180", "81", kFireServiceCheck},
    Relied{"3060190", "91", kFireServiceCheck},
    Relied{"3060190", "99", kFireServiceCheck},
    Relied{"3060200", "7", kFireServiceCheck},
    Relied{"3060200", "8", kFireServiceCheck},
    Relied{"3060270", "71", kFireServiceCheck},
};

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

bool IsPagedTable(std::string_view key) {
  return key.size() == 7 && ((key.starts_with("303020") && key[6] >= '0' && key[6] <= '7') ||
                             key.starts_with("30701"));
}

std::string_view ReliedOn(std::string_view key, std::string_view code) {
  if (IsPagedTable(key)) return "IT IS IN A TABLE THAT IS LOOKED UP PAGE BY PAGE";
  const std::string_view c = Trimmed(code);
  for (const Relied& r : kRelied) {
    if (r.key == key && r.code == c) return r.why;
  }
  return {};
}

}  // namespace records
