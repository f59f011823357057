/*
 * Turns the incident, casualty and comment records of a date range into four CSV files and one
 * JSON Lines file, with the NERIS files beside them when asked. Four column tables describe the
 * record kinds; a record's cells are made from its table and serve for both its CSV row and its
 * JSON object. ExportRange finishes a stopped earlier export, reads the data files, attaches
 * casualties and comments to incidents by report key, makes the rows in parallel parts and writes
 * them in record order. Nothing takes its final name until all files are complete; CommitSet then
 * renames them under a list that FinishStoppedExports can resume from.
 */
#include "records/reports/export.h"

#include <csv.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "kernel/text.h"
#include "platform/data_dir.h"
#include "platform/in_parts.h"
#include "platform/output_file.h"
#include "records/civilian_casualty.h"
#include "records/code_keys.h"
#include "records/comment.h"
#include "records/fire_service_casualty.h"
#include "records/incident.h"
#include "records/reports/incident_scan.h"
#include "records/reports/neris_export.h"

namespace reports {

namespace {

namespace keys = records::code_keys;

// The records of the export whose rows one part makes, at the least.
constexpr std::size_t kRowsPerPart = 256;

// Objects keep their members in the order of the CSV columns.
using json = nlohmann::ordered_json;

// --- values ------------------------------------------------------------------

// What one cell holds: text, or a number (JSON number; empty text = null);
// nothing at all (empty, JSON null) for a field of a section never saved.
struct Value {
  // The CSV cell is this text as it stands, whatever the two flags say; the flags only steer the
  // JSON side.
  std::string text;
  // When true, the text must be empty or a whole number, because AppendMembers passes it through
  // std::stol, which throws on anything else.
  bool number = false;
  // Wins over the other two members in the JSON. A default Value{} does not set it, so a blank
  // time or telephone becomes an empty JSON string, not null.
  bool null = false;
};

// A stored text as the export shows it: without trailing blanks, and any
// byte that is not printable ASCII (damaged or tampered data) as "?".
std::string Clean(std::string_view stored) {
  // Each bad byte becomes exactly one "?", so the length after trimming is kept. A line feed (10)
  // is replaced as well, which is why the comment text is cleaned line by line and joined
  // afterwards: cleaning the joined text would turn its line feeds into question marks.
  std::string out(stored.substr(0, static_cast<std::size_t>(kernel::TrimmedLength(stored))));
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  }
  return out;
}

Value Text(std::string_view stored) { return {Clean(stored), false}; }
// The number travels as decimal text, so the CSV row can use it unchanged and AppendMembers can
// turn it back into a JSON number.
Value Number(long n) { return {std::to_string(n), true}; }

// The width is a minimum: Zero(7, 2) gives "07", but Zero(123, 2) gives "123", as nothing is cut
// off. The buffer of 24 holds a 64-bit long with its sign, and the widths asked for in this code
// are at most 5.
std::string Zero(long n, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*ld", width, n);
  return text;
}

// HHMM as HH:MM; "" for 0 (never entered).
Value Time(int hhmm) {
  // The number is split by its decimal digits: 5 becomes "00:05" and 1430 becomes "14:30". An
  // alarm at exactly midnight is held as 0 and so comes out empty, like a time not entered.
  if (hhmm <= 0) return {};
  return {Zero(hhmm / 100, 2) + ":" + Zero(hhmm % 100, 2), false};
}

// Blank only when all three parts are 0. One part that is not 0 brings out the whole number with
// the others filled up by zeros, so 0, 555 and 12 give "000-555-0012".
Value Phone(int area, int exchange, int number) {
  if (area == 0 && exchange == 0 && number == 0) return {};
  return {Zero(area, 3) + "-" + Zero(exchange, 3) + "-" + Zero(number, 4), false};
}

// Stored positions that StoredDate cannot make a date of give empty text rather than the raw
// characters, so a reader of the column meets either an ISO date or nothing.
Value StoredIsoDate(std::string_view mm, std::string_view dd, std::string_view yy) {
  const auto d = StoredDate(mm, dd, yy);
  return {d ? IsoDate(*d) : std::string(), false};
}

// --- columns -------------------------------------------------------------------

// One column of a record kind R: its name, what it means, and how its cell
// is made from the record and the code book.
template <class R>
struct Column {
  // Serves as the CSV heading and the JSON member name, and in IncidentTable also as the mark
  // where a part of the record begins or ends. It must be unique in its table, and renaming a
  // column there means looking at the calls of part as well.
  std::string name;
  std::string meaning;
  // Called from several threads at once while the rows are made, so it must depend on its
  // arguments alone and change no shared state.
  std::function<Value(const R&, const CodeBook&)> value;
  // True for a record whose part this column belongs to was never saved:
  // the cell is then empty (JSON null), whatever the bytes hold.
  std::function<bool(const R&)> unsaved = {};
};

// The order of the vector is the order of the CSV columns, of the JSON members and of the lists
// given out by IncidentColumns and its companions; moving an entry changes the layout of the
// exported files.
template <class R>
using Columns = std::vector<Column<R>>;

// A code of digits read from the record, and the description from table
// baseKey beside it.
template <class R>
void AddCode(Columns<R>& cols, std::string name, const std::string& meaning,
             std::string_view baseKey, std::function<std::vector<int>(const R&)> digits) {
  // Adds two neighbouring columns, the code and then "<name>_description". Whoever marks a range
  // of columns that ends with a code must therefore name the description column as its last.
  cols.push_back({name, meaning + " (code)", [digits](const R& r, const CodeBook&) {
                    std::string code;
                    // The code is text, so a leading zero survives: the digits 0 and 3 give "03".
                    // The remainder by 10 keeps one character per digit, so the code is as long as
                    // the list of digits.
                    for (int d : digits(r)) code += static_cast<char>('0' + d % 10);
                    return Value{code, false};
                  }});
  // The column outlives this call, so its function keeps a string of its own instead of the view
  // it was given.
  const std::string key(baseKey);
  cols.push_back(
      {name + "_description", meaning + ": description of the code",
       [digits, key](const R& r, const CodeBook& book) {
         // The digits function must give at least one digit, as d[0] is read without asking. Up to
         // three are handed on, with n telling how many count and 0 standing in for the rest: the
         // digits 1 and 5 go to Describe as n = 2 and 1, 5, 0.
         const std::vector<int> d = digits(r);
         const int n = static_cast<int>(d.size());
         return Value{book.Describe(key, n, d[0], n > 1 ? d[1] : 0, n > 2 ? d[2] : 0), false};
       }});
}

// A value with a fixed meaning per code ("INJURY", "DEATH"), beside it.
template <class R>
void AddNamed(Columns<R>& cols, std::string name, const std::string& meaning,
              std::function<int(const R&)> get, std::map<int, std::string> names) {
  // The code is exported as text, not as a number, so that it looks the same in the JSON as the
  // codes made by AddCode.
  cols.push_back({name, meaning + " (code)", [get](const R& r, const CodeBook&) {
                    return Value{std::to_string(get(r)), false};
                  }});
  cols.push_back({name + "_description", meaning + ": what the code means",
                  [get, names](const R& r, const CodeBook&) {
                    // A code that is not in names still shows in the code column, with an empty
                    // description beside it: severity 3 on a civilian casualty gives "3" and "".
                    const auto it = names.find(get(r));
                    return Value{it == names.end() ? std::string() : it->second, false};
                  }});
}

// The member may be a path, which is how the casualty tables reach through their wrapper with
// FIELD_TEXT(C, rec.lastName).
#define FIELD_TEXT(R, member) [](const R& r, const CodeBook&) { return Text(r.member); }
#define FIELD_NUMBER(R, member) \
  [](const R& r, const CodeBook&) { return Number(static_cast<long>(r.member)); }
// The arguments are expressions on the lambda's own parameter, which is called r. The casualty
// tables must therefore write r.rec.activity here, although their handwritten functions call the
// same parameter x.
#define DIGITS(R, ...) [](const R& r) { return std::vector<int>{__VA_ARGS__}; }

using records::IncidentRecord;
using records::CivilianCasualty;
using records::FireServiceCasualty;

// The table is built at the first call and kept until the program ends, so the reference stays
// valid. Initialization of a local static is guarded by the language, so threads may ask for it at
// the same time.
const Columns<IncidentRecord>& IncidentTable() {
  static const Columns<IncidentRecord> cols = [] {
    using R = IncidentRecord;
    Columns<R> c;
    c.push_back({"report_number", "report number (1 to 999999)", [](const R& r, const CodeBook&) {
                   return Number(records::KeyReportNo(r.reportKey));
                 }});
    c.push_back({"exposure", "exposure number (0 to 99)", [](const R& r, const CodeBook&) {
                   return Number(records::KeyExposure(r.reportKey));
                 }});
    c.push_back({"transaction_type",
                 "blank for a report, C change transaction, D delete transaction",
                 FIELD_TEXT(R, transactionType)});
    // The first column of the basic section, as the calls of part below mark it. Report number,
    // exposure and transaction type stand before it and are exported for delete transactions too.
    c.push_back({"incident_date", "incident date, YYYY-MM-DD", [](const R& r, const CodeBook&) {
                   return StoredIsoDate(r.incidentMonth, r.incidentDay, r.incidentYear);
                 }});
    c.push_back({"day_of_week", "1 Sunday to 7 Saturday", FIELD_NUMBER(R, dayOfWeek)});
    c.push_back({"alarm_time", "alarm time HH:MM",
                 [](const R& r, const CodeBook&) { return Time(r.alarmTime); }});
    c.push_back({"arrival_time", "arrival time HH:MM",
                 [](const R& r, const CodeBook&) { return Time(r.arrivalTime); }});
    c.push_back({"in_service_time", "in-service time HH:MM",
                 [](const R& r, const CodeBook&) { return Time(r.inServiceTime); }});
    c.push_back({"alarm_to_arrival_minutes",
                 "minutes from alarm to arrival (next day when the arrival is earlier)",
                 [](const R& r, const CodeBook&) {
                   // ResponseMinutes answers below 0 when it has no minutes to give. The cell is
                   // then null and not 0, because 0 is a real value here: arrival in the minute of
                   // the alarm.
                   const int m = ResponseMinutes(r);
                   return m < 0 ? Value{"", true} : Number(m);
                 }});
    AddCode<R>(c, "situation_found", "type of situation found", keys::kSituationFound,
               DIGITS(R, r.situationFound1, r.situationFound2));
    AddCode<R>(c, "action_taken", "type of action taken", keys::kActionTaken,
               DIGITS(R, r.actionTaken));
    c.push_back({"mutual_aid", "R received, G given, blank none", FIELD_TEXT(R, mutualAid)});
    // A letter other than R or G is shown as stored in the column before, and gets an empty
    // description here.
    c.push_back(
        {"mutual_aid_description", "RECEIVED, GIVEN or blank", [](const R& r, const CodeBook&) {
           return Value{r.mutualAid == "R" ? "RECEIVED" : r.mutualAid == "G" ? "GIVEN" : "", false};
         }});
    AddCode<R>(c, "fixed_property_use", "fixed property use", keys::kFixedPropertyUse,
               DIGITS(R, r.propertyUse1, r.propertyUse2, r.propertyUse3));
    AddCode<R>(c, "ignition_factor", "ignition factor", keys::kIgnitionFactor,
               DIGITS(R, r.ignitionFactor1, r.ignitionFactor2));
    c.push_back({"address", "address of the incident", FIELD_TEXT(R, address)});
    // Text rather than a number, so that the leading zero is kept: 2134 becomes "02134". A stored
    // 0 means no ZIP code and gives an empty cell.
    c.push_back({"zip_code", "ZIP code", [](const R& r, const CodeBook&) {
                   return Value{r.zipCode ? Zero(r.zipCode, 5) : "", false};
                 }});
    c.push_back(
        {"census_tract", "census tract NNNN.NN", [](const R& r, const CodeBook&) {
           // The tract is held in hundredths: 10203 becomes "0102.03". Unlike the ZIP code, a
           // stored 0 is not blanked and shows as "0000.00".
           return Value{Zero(r.censusTract / 100, 4) + "." + Zero(r.censusTract % 100, 2), false};
         }});
    c.push_back({"occupant_name", "occupant name", FIELD_TEXT(R, occupantName)});
    c.push_back(
        {"occupant_telephone", "occupant telephone AAA-EEE-NNNN", [](const R& r, const CodeBook&) {
           return Phone(r.occupantArea, r.occupantExchange, r.occupantNumber);
         }});
    c.push_back({"room", "room or apartment", FIELD_TEXT(R, room)});
    c.push_back({"owner_name", "owner name", FIELD_TEXT(R, ownerName)});
    c.push_back({"owner_address", "owner address", FIELD_TEXT(R, ownerAddress)});
    c.push_back(
        {"owner_telephone", "owner telephone AAA-EEE-NNNN", [](const R& r, const CodeBook&) {
           return Phone(r.ownerArea, r.ownerExchange, r.ownerNumber);
         }});
    AddCode<R>(c, "method_of_alarm", "method of alarm", keys::kMethodOfAlarm,
               DIGITS(R, r.alarmMethod));
    c.push_back({"inspection_district", "complaint/inspection district", FIELD_TEXT(R, district)});
    c.push_back({"shift", "shift", FIELD_TEXT(R, shift)});
    c.push_back({"number_of_alarms", "number of alarms", FIELD_NUMBER(R, alarmCount)});
    c.push_back({"personnel", "personnel responding", FIELD_NUMBER(R, personnel)});
    c.push_back({"engines", "engines responding", FIELD_NUMBER(R, engines)});
    c.push_back({"aerial_apparatus", "aerial apparatus responding", FIELD_NUMBER(R, aerials)});
    c.push_back({"other_vehicles", "other vehicles responding", FIELD_NUMBER(R, otherVehicles)});
    c.push_back({"officer_in_charge", "officer in charge", FIELD_TEXT(R, officerInCharge)});
    c.push_back({"officer_date", "officer's date, YYYY-MM-DD", [](const R& r, const CodeBook&) {
                   return StoredIsoDate(r.officerMonth, r.officerDay, r.officerYear);
                 }});
    c.push_back({"report_by", "report made by", FIELD_TEXT(R, reportMadeBy)});
    c.push_back({"report_date", "report date, YYYY-MM-DD", [](const R& r, const CodeBook&) {
                   return StoredIsoDate(r.reportMonth, r.reportDay, r.reportYear);
                 }});
    // Stands between the columns of the basic section and those of the fire section and belongs to
    // neither range below, so it has a value on every record. It lets a reader tell a section not
    // saved from one saved with empty fields.
    c.push_back({"fire_section_entered",
                 "Y when the fire/casualty section has been saved, N otherwise",
                 [](const R& r, const CodeBook&) {
                   return Value{records::FireSectionSaved(r) ? "Y" : "N", false};
                 }});
    c.push_back({"injuries_fire_service", "incident-related injuries, fire service",
                 FIELD_NUMBER(R, injuriesFireService)});
    c.push_back(
        {"injuries_other", "incident-related injuries, other", FIELD_NUMBER(R, injuriesOther)});
    c.push_back({"fatalities_fire_service", "incident-related fatalities, fire service",
                 FIELD_NUMBER(R, fatalitiesFireService)});
    c.push_back({"fatalities_other", "incident-related fatalities, other",
                 FIELD_NUMBER(R, fatalitiesOther)});
    AddCode<R>(c, "complex", "complex", keys::kComplex, DIGITS(R, r.complex1, r.complex2));
    AddCode<R>(c, "mobile_property_type", "mobile property type", keys::kMobilePropertyType,
               DIGITS(R, r.mobileProperty1, r.mobileProperty2));
    c.push_back(
        {"mobile_property_year", "mobile property year (two digits)", FIELD_NUMBER(R, mobileYear)});
    c.push_back({"mobile_property_make", "mobile property make", FIELD_TEXT(R, mobileMake)});
    c.push_back({"mobile_property_model", "mobile property model", FIELD_TEXT(R, mobileModel)});
    c.push_back(
        {"mobile_property_serial", "mobile property serial number", FIELD_TEXT(R, mobileSerial)});
    c.push_back({"mobile_property_licence", "mobile property licence number",
                 FIELD_TEXT(R, mobileLicence)});
    AddCode<R>(c, "area_of_origin", "area of origin", keys::kAreaOfOrigin,
               DIGITS(R, r.areaOfOrigin1, r.areaOfOrigin2));
    AddCode<R>(c, "equipment_involved", "equipment involved in ignition", keys::kEquipmentInvolved,
               DIGITS(R, r.equipmentInvolved1, r.equipmentInvolved2));
    AddCode<R>(c, "form_of_heat", "form of heat of ignition", keys::kFormOfHeat,
               DIGITS(R, r.formOfHeat1, r.formOfHeat2));
    AddCode<R>(c, "material_ignited_type", "type of material ignited", keys::kTypeOfMaterialIgnited,
               DIGITS(R, r.materialType1, r.materialType2));
    AddCode<R>(c, "material_ignited_form", "form of material ignited", keys::kFormOfMaterial,
               DIGITS(R, r.materialForm1, r.materialForm2));
    AddCode<R>(c, "method_of_extinguishment", "method of extinguishment",
               keys::kMethodOfExtinguishment, DIGITS(R, r.extinguishment));
    AddCode<R>(c, "level_of_origin", "level of origin", keys::kLevelOfOrigin,
               DIGITS(R, r.levelOfOrigin));
    c.push_back({"estimated_loss", "estimated dollar loss (empty when the section was never saved)",
                 [](const R& r, const CodeBook&) {
                   return Number(static_cast<long>(records::EstimatedLoss(r)));
                 }});
    c.push_back({"equipment_year", "year of the equipment involved (two digits)",
                 FIELD_NUMBER(R, equipmentYear)});
    c.push_back({"equipment_make", "equipment make", FIELD_TEXT(R, equipmentMake)});
    c.push_back({"equipment_model", "equipment model", FIELD_TEXT(R, equipmentModel)});
    c.push_back({"equipment_serial", "equipment serial number", FIELD_TEXT(R, equipmentSerial)});
    AddCode<R>(c, "number_of_stories", "number of stories", keys::kNumberOfStories,
               DIGITS(R, r.stories));
    AddCode<R>(c, "construction_type", "construction type", keys::kConstructionType,
               DIGITS(R, r.constructionType));
    AddCode<R>(c, "flame_damage", "extent of flame damage", keys::kFlameDamage,
               DIGITS(R, r.flameDamage));
    AddCode<R>(c, "smoke_damage", "extent of smoke damage", keys::kSmokeDamage,
               DIGITS(R, r.smokeDamage));
    AddCode<R>(c, "detector_performance", "detector performance", keys::kDetectorPerformance,
               DIGITS(R, r.detectorPerformance));
    AddCode<R>(c, "sprinkler_performance", "sprinkler performance", keys::kSprinklerPerformance,
               DIGITS(R, r.sprinklerPerformance));
    AddCode<R>(c, "smoke_material_type", "type of material generating most smoke",
               keys::kSmokeMaterialType, DIGITS(R, r.smokeMaterialType1, r.smokeMaterialType2));
    AddCode<R>(c, "smoke_travel", "avenue of smoke travel", keys::kSmokeTravel,
               DIGITS(R, r.smokeTravel));
    AddCode<R>(c, "smoke_material_form", "form of material generating most smoke",
               keys::kFormOfMaterial, DIGITS(R, r.smokeMaterialForm1, r.smokeMaterialForm2));
    // This count and the two after it follow the last marked range, so they are exported whichever
    // sections were saved.
    c.push_back({"civilian_casualty_count", "civilian casualty reports counted on the report",
                 FIELD_NUMBER(R, civilianCasualties)});
    c.push_back({"fire_service_casualty_count",
                 "fire-service casualty reports counted on the report",
                 FIELD_NUMBER(R, fireServiceCasualties)});
    c.push_back({"comment_section_count", "comment page-sections counted on the report",
                 FIELD_NUMBER(R, commentSections)});
    // The columns of each part of the record, from its first column to its
    // last: a part never saved exports no value. A delete transaction holds
    // only its key, its exposure and "D": its basic section is never saved
    // either.
    auto part = [&c](std::string_view first, std::string_view last,
                     const std::function<bool(const R&)>& unsaved) {
      // Marks the columns from first to last, both included. The names must match exactly: with an
      // unknown first name no column is marked, and with an unknown last name the marking runs on
      // to the end of the table.
      bool in = false;
      for (Column<R>& col : c) {
        in = in || col.name == first;
        if (in) col.unsaved = unsaved;
        if (col.name == last) break;
      }
    };
    auto deleted = [](const R& r) { return r.transactionType == "D"; };
    part("incident_date", "report_date", deleted);
    // The range ends with equipment_serial, a plain text column without a description beside it.
    // The delete test comes first, so the section test is not reached for a delete transaction.
    part("injuries_fire_service", "equipment_serial",
         [deleted](const R& r) { return deleted(r) || !records::FireSectionSaved(r); });
    // The range ends with the description column that AddCode adds after smoke_material_form;
    // naming the code column instead would leave that description unmarked.
    part("number_of_stories", "smoke_material_form_description",
         [deleted](const R& r) { return deleted(r) || !records::StructureSectionSaved(r); });
    return c;
  }();
  return cols;
}

// A casualty record with the year of its incident, against which its
// two-digit years are read.
template <class R>
struct Casualty {
  // A reference, so the wrapper must not outlive the record. ExportRange makes it for the length
  // of one Export call, while the record stays in its map.
  const R& rec;
  // All four digits, as BirthYear takes the century from it. Among the columns, only the civilian
  // date of birth reads it.
  int incidentYear;
};

// Works on the wrapper and not on the bare record, because the date of birth needs the year of the
// incident. Built once and kept, like IncidentTable.
const Columns<Casualty<CivilianCasualty>>& CivilianTable() {
  static const Columns<Casualty<CivilianCasualty>> cols = [] {
    using C = Casualty<CivilianCasualty>;
    Columns<C> c;
    c.push_back({"report_number", "report number", [](const C& x, const CodeBook&) {
                   return Number(records::KeyReportNo(x.rec.reportKey));
                 }});
    c.push_back({"exposure", "exposure number", [](const C& x, const CodeBook&) {
                   return Number(records::KeyExposure(x.rec.reportKey));
                 }});
    c.push_back(
        {"casualty_number", "casualty number of the report", FIELD_NUMBER(C, rec.casualtyNo)});
    c.push_back({"transaction_type", "the report's transaction type at the last save",
                 FIELD_TEXT(C, rec.transactionType)});
    c.push_back({"last_name", "last name", FIELD_TEXT(C, rec.lastName)});
    c.push_back({"first_name", "first name", FIELD_TEXT(C, rec.firstName)});
    c.push_back({"middle_initial", "middle initial", FIELD_TEXT(C, rec.middleInitial)});
    c.push_back({"date_of_birth", "date of birth, YYYY-MM-DD (empty when none was given)",
                 [](const C& x, const CodeBook&) {
                   const auto& r = x.rec;
                   // The month must be known to lie in 1 to 12 before DaysInMonth is asked about
                   // it. Any birth date that fails a test gives an empty cell.
                   if (r.birthMonth < 1 || r.birthMonth > 12 || r.birthDay < 1) return Value{};
                   // The full year has to be settled before the day is checked, because February
                   // depends on it: 02-29-52 on an incident of 2024 is read as 1952, a leap year,
                   // and stands.
                   const int year = BirthYear(r.birthYear, x.incidentYear);
                   if (r.birthDay > DaysInMonth(year, r.birthMonth)) return Value{};
                   return Value{IsoDate({year, r.birthMonth, r.birthDay}), false};
                 }});
    c.push_back({"age", "age in years", FIELD_NUMBER(C, rec.age)});
    c.push_back({"time_of_injury", "time of injury HH:MM",
                 [](const C& x, const CodeBook&) { return Time(x.rec.injuryTime); }});
    c.push_back({"address", "address", FIELD_TEXT(C, rec.address)});
    c.push_back({"telephone", "telephone AAA-EEE-NNNN", [](const C& x, const CodeBook&) {
                   return Phone(x.rec.phoneArea, x.rec.phoneExchange, x.rec.phoneNumber);
                 }});
    c.push_back({"sex", "M or F", FIELD_TEXT(C, rec.sex)});
    AddNamed<C>(c, "casualty_type", "casualty type", [](const C& x) { return x.rec.casualtyType; },
                {{1, "FIRE"}, {2, "ACTION"}, {3, "EMS"}});
    AddNamed<C>(c, "severity", "severity", [](const C& x) { return x.rec.severity; },
                {{1, "INJURY"}, {2, "DEATH"}});
    // The names begin at 2, so an affiliation of 1 would be exported as "1" with an empty
    // description.
    AddNamed<C>(c, "affiliation", "affiliation", [](const C& x) { return x.rec.affiliation; },
                {{2, "OTHER EMER PERSON"}, {3, "CIVILIAN"}});
    AddCode<C>(c, "familiarity", "familiarity with structure", keys::kFamiliarity,
               DIGITS(C, r.rec.familiarity));
    AddCode<C>(c, "location_at_ignition", "location at ignition", keys::kLocationAtIgnition,
               DIGITS(C, r.rec.locationAtIgnition));
    AddCode<C>(c, "condition_before_injury", "condition before injury",
               keys::kConditionBeforeInjury, DIGITS(C, r.rec.conditionBefore));
    AddCode<C>(c, "condition_preventing_escape", "condition preventing escape",
               keys::kConditionPreventingEscape, DIGITS(C, r.rec.conditionPreventing));
    AddCode<C>(c, "activity", "activity at time of injury", keys::kCivilianActivity,
               DIGITS(C, r.rec.activity));
    AddCode<C>(c, "cause_of_injury", "cause of injury", keys::kCivilianCause,
               DIGITS(C, r.rec.causeOfInjury));
    AddCode<C>(c, "nature_of_injury", "nature of injury", keys::kNatureOfInjury,
               DIGITS(C, r.rec.natureOfInjury));
    AddCode<C>(c, "part_of_body", "part of body injured", keys::kPartOfBodyInjured,
               DIGITS(C, r.rec.partOfBody));
    AddCode<C>(c, "disposition", "disposition", keys::kDisposition, DIGITS(C, r.rec.disposition));
    c.push_back({"see_additional_report", "Y or N", FIELD_TEXT(C, rec.seeAdditional)});
    return c;
  }();
  return cols;
}

// Uses the same wrapper as the civilian table, so that ExportRange can treat both kinds alike,
// though no column here needs the incident year.
const Columns<Casualty<FireServiceCasualty>>& FireServiceTable() {
  static const Columns<Casualty<FireServiceCasualty>> cols = [] {
    using C = Casualty<FireServiceCasualty>;
    Columns<C> c;
    c.push_back({"report_number", "report number", [](const C& x, const CodeBook&) {
                   return Number(records::KeyReportNo(x.rec.reportKey));
                 }});
    c.push_back({"exposure", "exposure number", [](const C& x, const CodeBook&) {
                   return Number(records::KeyExposure(x.rec.reportKey));
                 }});
    c.push_back(
        {"casualty_number", "casualty number of the report", FIELD_NUMBER(C, rec.casualtyNo)});
    c.push_back({"transaction_type", "the report's transaction type at the last save",
                 FIELD_TEXT(C, rec.transactionType)});
    c.push_back({"date_of_injury", "date of injury, YYYY-MM-DD (empty when none was given)",
                 [](const C& x, const CodeBook&) {
                   // One number holds the date as three pairs of digits: 70424 splits into 7, 4
                   // and 24. The test of d below makes a stored 0 an empty cell in any case,
                   // whatever TypedDate makes of three zeros.
                   const int d = x.rec.injuryDate;
                   const auto date = TypedDate(d / 10000, d / 100 % 100, d % 100);
                   return Value{d && date ? IsoDate(*date) : std::string(), false};
                 }});
    c.push_back({"time_of_injury", "time of injury HH:MM",
                 [](const C& x, const CodeBook&) { return Time(x.rec.injuryTime); }});
    c.push_back({"name", "name", FIELD_TEXT(C, rec.name)});
    AddCode<C>(c, "type_of_casualty", "type of casualty", keys::kCasualtyType,
               DIGITS(C, r.rec.type));
    c.push_back({"age", "age in years", FIELD_NUMBER(C, rec.age)});
    c.push_back({"sex", "M or F", FIELD_TEXT(C, rec.sex)});
    AddCode<C>(c, "severity", "case severity", keys::kCaseSeverity, DIGITS(C, r.rec.severity));
    // The code is padded to two digits, 7 becoming "07", and the description column after it looks
    // up the same padded text; the two must be kept alike, or the code shown and the code
    // described would differ.
    c.push_back(
        {"primary_symptom", "primary apparent symptom (code)", [](const C& x, const CodeBook&) {
           return Value{Zero(x.rec.symptom, 2), false};
         }});
    c.push_back(
        {"primary_symptom_description",
         "primary apparent symptom: description from the symptom pages",
         [](const C& x, const CodeBook& book) {
           return Value{book.DescribePaged(records::SymptomPages(), Zero(x.rec.symptom, 2)), false};
         }});
    AddCode<C>(c, "part_of_body", "primary part of body", keys::kPrimaryPartOfBody,
               DIGITS(C, r.rec.bodyPart1, r.rec.bodyPart2));
    AddCode<C>(c, "taken_to", "patient taken to", keys::kPatientTakenTo, DIGITS(C, r.rec.takenTo));
    AddCode<C>(c, "assignment", "assignment", keys::kAssignment, DIGITS(C, r.rec.assignment));
    AddCode<C>(c, "responses_prior", "number of responses prior to injury", keys::kResponsesPrior,
               DIGITS(C, r.rec.responses));
    AddCode<C>(c, "physical_condition", "physical condition", keys::kPhysicalCondition,
               DIGITS(C, r.rec.physicalCondition));
    AddCode<C>(c, "status_before_alarm", "status before alarm", keys::kStatusBeforeAlarm,
               DIGITS(C, r.rec.statusBeforeAlarm));
    AddCode<C>(c, "activity", "fire fighter activity", keys::kFireFighterActivity,
               DIGITS(C, r.rec.activity1, r.rec.activity2));
    AddCode<C>(c, "where_injury_occurred", "where injury occurred", keys::kWhereInjuryOccurred,
               DIGITS(C, r.rec.where1, r.rec.where2));
    // Three columns come from the two cause fields: the whole code, its description from the pages
    // chosen by cause1, and the general description of cause1 alone. The last can still say
    // something when the whole code has no entry.
    c.push_back({"cause_of_injury", "cause of fire fighter injury (three characters)",
                 [](const C& x, const CodeBook&) {
                   return Value{records::CauseCode(x.rec.cause1, x.rec.cause2), false};
                 }});
    c.push_back({"cause_of_injury_description",
                 "cause of fire fighter injury: description of the whole code from the cause "
                 "pages of its first digit",
                 [](const C& x, const CodeBook& book) {
                   return Value{book.DescribePaged(records::CausePages(x.rec.cause1),
                                                   records::CauseCode(x.rec.cause1, x.rec.cause2)),
                                false};
                 }});
    c.push_back({"cause_of_injury_group_description",
                 "cause of fire fighter injury: description of its first digit",
                 [](const C& x, const CodeBook& book) {
                   return Value{book.Describe(keys::kFireFighterCause, 1, x.rec.cause1), false};
                 }});
    AddCode<C>(c, "medical_care", "medical care provided", keys::kMedicalCare,
               DIGITS(C, r.rec.medicalCare));
    // The protective equipment: worn, status and type of problem, each a
    // code of its own table (face protection and gloves have no status; the
    // problem of the breathing apparatus has two digits).
    using F = FireServiceCasualty;
    // Pointers to members let one loop make the columns of all the pieces of equipment. A null
    // pointer has a meaning of its own for status and for problem, so a new entry must set both
    // with care.
    struct Gear {
      const char* name;
      const char* meaning;
      std::string_view wornTable, statusTable, problemTable;  // statusTable "": no status
      int F::*worn;
      int F::*status;   // nullptr: no status
      int F::*problem;  // nullptr: the two-digit problem of the breathing apparatus
    };
    // The order of this list is the order of the column groups in the files. The entries live only
    // as long as the loop, so what the columns need later is copied: the table names by AddCode,
    // the member pointers by the lambda one.
    for (const Gear& g : {
             Gear{"coat", "protective coat", keys::kCoatWorn, keys::kCoatStatus, keys::kCoatProblem,
                  &F::coatWorn, &F::coatStatus, &F::coatProblem},
             Gear{"trousers", "protective trousers", keys::kTrousersWorn, keys::kTrousersStatus,
                  keys::kTrousersProblem, &F::trousersWorn, &F::trousersStatus,
                  &F::trousersProblem},
             Gear{"boots", "boots/shoes", keys::kBootsWorn, keys::kBootsStatus, keys::kBootsProblem,
                  &F::bootsWorn, &F::bootsStatus, &F::bootsProblem},
             Gear{"helmet", "helmet", keys::kHelmetWorn, keys::kHelmetStatus, keys::kHelmetProblem,
                  &F::helmetWorn, &F::helmetStatus, &F::helmetProblem},
             Gear{"face_protection", "face protection", keys::kFaceWorn, "", keys::kFaceProblem,
                  &F::faceWorn, nullptr, &F::faceProblem},
             Gear{"breathing_apparatus", "breathing apparatus", keys::kBreathingWorn,
                  keys::kBreathingStatus, keys::kBreathingProblem, &F::breathingWorn,
                  &F::breathingStatus, nullptr},
             Gear{"gloves", "gloves", keys::kGlovesWorn, "", keys::kGlovesProblem, &F::glovesWorn,
                  nullptr, &F::glovesProblem},
             Gear{"special_equipment", "special equipment", keys::kSpecialWorn,
                  keys::kSpecialStatus, keys::kSpecialProblem, &F::specialWorn, &F::specialStatus,
                  &F::specialProblem},
         }) {
      const std::string n = g.name, m = g.meaning;
      // Gives a digits function for a single field. The member pointer is captured by value,
      // because the column is used long after this loop has ended.
      auto one = [](int F::*member) {
        return [member](const C& x) { return std::vector<int>{x.rec.*member}; };
      };
      AddCode<C>(c, n + "_worn", m + " worn", g.wornTable, one(g.worn));
      // Face protection and gloves have a null status and so get no status columns at all, rather
      // than empty ones.
      if (g.status) AddCode<C>(c, n + "_status", m + " status", g.statusTable, one(g.status));
      // A null problem does not mean that there is none: the other branch reads the two problem
      // digits of the breathing apparatus. Any other entry with a null problem would export those
      // digits under its own name.
      if (g.problem) {
        AddCode<C>(c, n + "_problem", m + " type of problem", g.problemTable, one(g.problem));
      } else {
        AddCode<C>(c, n + "_problem", m + " type of problem", g.problemTable,
                   DIGITS(C, r.rec.breathingProblem1, r.rec.breathingProblem2));
      }
    }
    return c;
  }();
  return cols;
}

using records::CommentRecord;

// Works on the bare record, as no column needs the incident. The key, page and section columns let
// a row of the comments file be matched to its incident.
const Columns<CommentRecord>& CommentTable() {
  static const Columns<CommentRecord> cols = [] {
    using R = CommentRecord;
    Columns<R> c;
    c.push_back({"report_number", "report number", [](const R& r, const CodeBook&) {
                   return Number(records::KeyReportNo(r.reportKey));
                 }});
    c.push_back({"exposure", "exposure number", [](const R& r, const CodeBook&) {
                   return Number(records::KeyExposure(r.reportKey));
                 }});
    c.push_back({"page", "comment page (1 to 99)", [](const R& r, const CodeBook&) {
                   return Number(records::PageOf(r.pageSection));
                 }});
    c.push_back({"section", "section of the page (1 to 3)", [](const R& r, const CodeBook&) {
                   return Number(records::SectionOf(r.pageSection));
                 }});
    c.push_back({"transaction_type", "the report's transaction type at the last save",
                 FIELD_TEXT(R, transactionType)});
    c.push_back({"text",
                 "the section's 20 lines of 70 characters, each without trailing blanks, joined by "
                 "line feeds; "
                 "blank lines at the end left out",
                 [](const R& r, const CodeBook&) {
                   std::vector<std::string> lines;
                   // Cleaning comes first so that a line of blanks turns into an empty string,
                   // which the loop after it can recognize and drop from the end.
                   for (const std::string& l : r.lines) lines.push_back(Clean(l));
                   while (!lines.empty() && lines.back().empty()) lines.pop_back();
                   std::string text;
                   // Blank lines between text are kept: the lines "A", "", "B" and "" give "A", a
                   // line feed, another line feed and "B". A section of blank lines gives empty
                   // text.
                   for (std::size_t i = 0; i < lines.size(); ++i)
                     text += (i ? "\n" : "") + lines[i];
                   return Value{text, false};
                 }});
    return c;
  }();
  return cols;
}

// Drops the functions and keeps names and meanings, in table order, so that the column lists shown
// to users come from the same tables as the files.
template <class R>
std::vector<ExportColumn> Describe(const Columns<R>& cols) {
  std::vector<ExportColumn> out;
  for (const auto& c : cols) out.push_back({c.name, c.meaning});
  return out;
}

// --- writing ---------------------------------------------------------------------

// One field of a CSV row appended to line: quoted by libcsv, every quote
// doubled.
void AppendCsvField(std::string& line, std::string_view field) {
  // Room is made for the worst case, a field of nothing but quotes, plus the two enclosing ones;
  // the second resize cuts back to the length that csv_write2 reports. For a"b, 8 bytes are added
  // and 6 stay. Writing from at leaves the fields already in line untouched.
  const std::size_t at = line.size();
  line.resize(at + field.size() * 2 + 2);
  line.resize(at +
              csv_write2(line.data() + at, field.size() * 2 + 2, field.data(), field.size(), '"'));
}

// One CSV file: every field quoted by libcsv, CRLF after each row.
class CsvFile {
 public:
  bool Start(const std::filesystem::path& dir, const std::string& name,
             const platform::WriteFaults* faults) {
    return file_.Start(dir, kExportFolder, name, faults);
  }
  // The write stands before the && so that it is carried out even after an earlier failure; once
  // false, ok_ stays false. A caller can write everything and ask Ok once at the end.
  void Write(std::string_view rows) { ok_ = file_.Write(rows) && ok_; }
  template <class R>
  void Header(const Columns<R>& cols) {
    // Goes through CsvRow, so the headings are quoted by the same rule as the data.
    std::vector<std::string> names;
    for (const auto& c : cols) names.push_back(c.name);
    Write(CsvRow(names));
  }
  // Speaks of the writes only. A failed Start is told by its own return value and does not show
  // here.
  bool Ok() const { return ok_; }
  // ExportRange keeps the address of this member in its list of outputs, so the CsvFile must stay
  // in place until the set is committed.
  platform::OutputFile& File() { return file_; }

 private:
  platform::OutputFile file_;
  bool ok_ = true;
};

// The cells of one record, made once for its CSV row and its JSON object.
template <class R>
std::vector<Value> Cells(const Columns<R>& cols, const R& rec, const CodeBook& book) {
  std::vector<Value> values;
  values.reserve(cols.size());
  for (const auto& c : cols) {
    // An empty std::function throws when called, hence the test of c.unsaved before its use. For
    // an unsaved part the value function is not run at all, so leftover bytes in that section
    // cannot reach the files.
    values.push_back(c.unsaved && c.unsaved(rec) ? Value{"", false, true} : c.value(rec, book));
  }
  return values;
}

// The CSV row of the cells, appended to rows.
void AppendCsvRow(std::string& rows, const std::vector<Value>& values) {
  // Null and number cells are written as their text like the others, so an empty cell appears as a
  // pair of quotes and each row has as many fields as the heading.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) rows += ',';
    AppendCsvField(rows, values[i].text);
  }
  rows += "\r\n";
}

// A JSON string as nlohmann-json writes it with dump() (the JSON Lines
// files were written with it, byte for byte): the quote, the backslash and
// the control characters escaped, the rest as it stands. Text that is not
// ASCII is left to nlohmann-json itself (it replaces bytes that are no
// UTF-8).
void AppendJsonString(std::string& out, std::string_view text) {
  // The cast matters where char is signed: a byte from 0x80 up would otherwise be a negative
  // number and compare wrongly.
  const auto plain = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
  };
  // The common case, text with nothing to escape, is copied in one piece without building a JSON
  // value.
  if (std::all_of(text.begin(), text.end(), plain)) {
    out += '"';
    out.append(text);
    out += '"';
    return;
  }
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    // The whole string goes to the library, not just the bytes in question, since a character may
    // span several bytes. The replace handler is needed because the default one throws on bytes
    // that are not UTF-8, which would end the export.
    out += json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
    return;
  }
  out += '"';
  // The characters that need no escape go in as runs.
  std::size_t run = 0;
  // For a"b the loop appends "a" when it meets the quote, moves run behind it and writes the
  // escape; "b" is the last run and is added after the loop.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (plain(c)) continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        // Six characters and the closing zero need 7 of the 8 bytes. Only bytes below 32 come
        // here, so the value has at most two hexadecimal digits and is filled up to four.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
        out += escaped;
      }
    }
  }
  // When the text ends in an escaped character, run equals the size; substr allows that and gives
  // an empty piece.
  out.append(text.substr(run));
  out += '"';
}

// The JSON text of each column's name with its colon ("\"exposure\":"), made
// once for the table of record kind R.
template <class R>
const std::vector<std::string>& JsonKeys(const Columns<R>& cols) {
  // The static belongs to the record kind R, not to the table passed in: the first table fixes the
  // names for all later calls. A second table for the same R would therefore be written with the
  // names of the first. The threads that make the rows may arrive here together; the language lets
  // one of them build the list while the others wait.
  static const std::vector<std::string> keys = [&cols] {
    std::vector<std::string> out;
    for (const auto& c : cols) {
      std::string key;
      AppendJsonString(key, c.name);
      out.push_back(key + ":");
    }
    return out;
  }();
  return keys;
}

// The members of the record's JSON object, in the order of the columns
// (each column has a name of its own), appended to out without the braces.
template <class R>
void AppendMembers(std::string& out, const Columns<R>& cols, const std::vector<Value>& values) {
  // The values must come from Cells with the same table, since name and value are matched by index
  // alone.
  const std::vector<std::string>& keys = JsonKeys(cols);
  for (std::size_t i = 0; i < cols.size(); ++i) {
    if (i) out += ',';
    out += keys[i];
    const Value& v = values[i];
    if (v.null || (v.number && v.text.empty())) {
      out += "null";
    } else if (v.number) {
      // Reading the text back and printing it again gives a JSON number in plain form, without
      // leading zeros, which JSON does not allow.
      out += std::to_string(std::stol(v.text));
    } else {
      AppendJsonString(out, v.text);
    }
  }
}

// The record's CSV row appended to csv, its JSON object to jsonl.
template <class R>
void Export(std::string& csv, std::string& jsonl, const Columns<R>& cols, const R& rec,
            const CodeBook& book) {
  // Used for casualties and comments, whose objects are closed at once. Incidents are written step
  // by step in ExportRange instead, because their object must stay open for the lists nested in
  // it. Commas between objects are left to the caller.
  const std::vector<Value> values = Cells(cols, rec, book);
  AppendCsvRow(csv, values);
  jsonl += '{';
  AppendMembers(jsonl, cols, values);
  jsonl += '}';
}

}  // namespace

std::vector<ExportColumn> IncidentColumns() { return Describe(IncidentTable()); }
std::vector<ExportColumn> CivilianColumns() { return Describe(CivilianTable()); }
std::vector<ExportColumn> FireServiceColumns() { return Describe(FireServiceTable()); }
std::vector<ExportColumn> CommentColumns() { return Describe(CommentTable()); }

// Used for the heading row. No fields at all give a bare line end.
std::string CsvRow(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    AppendCsvField(line, fields[i]);
  }
  line += "\r\n";
  return line;
}

// Picks the latest year with these two digits that is not after the incident. For an incident of
// 2024, 24 stays 2024, while 52 gives 2052, which is later, and so becomes 1952. Someone older
// than 99 comes out a century too young, as two digits cannot tell the difference.
int BirthYear(int twoDigitYear, int incidentYear) {
  const int century = incidentYear - incidentYear % 100;
  const int year = century + twoDigitYear % 100;
  return year > incidentYear ? year - 100 : year;
}

// A range that is exactly one calendar month is named like "2024-03"; any other, even one day
// shorter, like "2024-03-01_2024-03-30". The same range gives the same stem each time, which is
// how a new export takes the place of the earlier one.
std::string ExportStem(const DateRange& range) {
  const DateRange month = MonthRange(range.from.year, range.from.month);
  if (range == month) return IsoDate(range.from).substr(0, 7);
  return IsoDate(range.from) + "_" + IsoDate(range.to);
}

namespace {

// The report key of a casualty or comment record image (bytes 12 to 19, as
// the record's reportKey holds them), looked at before the record is
// unpacked.
std::string_view ReportKeyOfImage(std::string_view image) {
  // Counted from 0, byte 12 is offset 11. The view points into the image and is good only as long
  // as the image is; an image shorter than 11 bytes would make substr throw.
  return image.substr(11, static_cast<std::size_t>(records::kReportKeyLength));
}

// The temporary name of an export file (platform::OutputFile).
std::string TemporaryName(std::string_view name) { return "." + std::string(name) + ".part"; }

// Names read back from a list file are joined to the export folder, so they must stay inside it: a
// slash would lead elsewhere, and a leading dot covers "..", as well as the temporary names. A
// zero byte would end the name early in system calls.
bool IsSetFileName(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// Puts the complete files of outputs in place as one set named by stem (see
// kPendingSetSuffix): the list first, by one rename, then the files, then
// the list removed. False when the list or a file could not be put in place;
// a list that stands is finished by the next export.
bool CommitSet(const std::filesystem::path& dir, const std::string& stem,
               const std::vector<platform::OutputFile*>& outputs,
               const platform::WriteFaults* faults, std::vector<std::filesystem::path>& files) {
  // The list is itself written under a temporary name and renamed, so a list found under its final
  // name is complete. The outputs must have been completed by the caller before this is called.
  platform::OutputFile list;
  const std::string listName = stem + std::string(kPendingSetSuffix);
  if (!list.Start(dir, kExportFolder, listName, faults)) return false;
  std::string names;
  // The final names are listed, one to a line; FinishStoppedExports works out the temporary names
  // from them.
  for (const platform::OutputFile* output : outputs) {
    names += output->Path().filename().string() + "\n";
  }
  // The turning point of the export. Before this rename the earlier set still stands untouched;
  // after it the new set counts as decided, and whatever is not yet renamed can be caught up
  // later.
  if (!list.Write(names) || !list.Commit()) return false;
  // On a failure files holds the names already in place, and the list is left standing for
  // FinishStoppedExports.
  for (platform::OutputFile* output : outputs) {
    if (!output->Commit()) return false;
    files.push_back(output->Path());
  }
  std::error_code ec;
  // An error here is ignored. The temporary files are gone by now, so the next
  // FinishStoppedExports finds nothing to rename for this list and removes it.
  std::filesystem::remove(dir / std::string(kExportFolder) / listName, ec);
  return true;
}

}  // namespace

// May be run any number of times: a file already renamed has no temporary file left and is passed
// over. It must run before new outputs are started, since those could use the same temporary names
// as the stopped set.
void FinishStoppedExports(const std::filesystem::path& dir) {
  if (platform::KindOf(dir, kExportFolder) != platform::NameKind::kFolder) return;
  const std::filesystem::path folder = dir / std::string(kExportFolder);
  std::error_code ec;
  std::vector<std::string> lists;
  // The lists are gathered first and worked on afterwards, because renaming and removing files
  // while the folder is being walked leaves it open which entries the walk still sees. An error
  // while walking ends the walk, and the lists found so far are used.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsSetFileName(name) && name.ends_with(kPendingSetSuffix) &&
        platform::KindOf(folder, name) == platform::NameKind::kPlainFile) {
      lists.push_back(name);
    }
  }
  // The order in which a folder gives its entries is not fixed; sorting makes the outcome the same
  // from run to run.
  std::sort(lists.begin(), lists.end());
  for (const std::string& listName : lists) {
    std::ifstream in(folder / listName, std::ios::binary);
    for (std::string name; std::getline(in, name);) {
      // A list may not name another list, so finishing one cannot bring a further one into being.
      if (!IsSetFileName(name) || name.ends_with(kPendingSetSuffix)) continue;
      if (platform::KindOf(folder, TemporaryName(name)) != platform::NameKind::kPlainFile) continue;
      if (platform::KindOf(folder, name) == platform::NameKind::kFolder) continue;
      std::filesystem::rename(folder / TemporaryName(name), folder / name, ec);
    }
    // After a read error the list is kept, as names may be missing from it; the next export tries
    // again.
    if (in.bad()) continue;
    // Closed before the removal, because some systems refuse to delete a file that is open.
    in.close();
    std::filesystem::remove(folder / listName, ec);
  }
}

// Leaves at the first step that fails, with the text in result.error; ok is set true only after a
// set has been committed. Exceptions from the NERIS threads are caught there and thrown again on
// the calling thread, so a caller has to expect them as well.
ExportResult ExportRange(const std::filesystem::path& dir, const DateRange& range,
                         const ExportProgress& progress, ExportParts parts,
                         const platform::WriteFaults* faults) {
  ExportResult result;
  // A set stopped between its renames is put in place before anything else.
  FinishStoppedExports(dir);
  const CodeBook book = CodeBook::Load(dir);

  // The records of the four data files, in the order they are read.
  const long counts[] = {
      RecordsOf(dir, platform::kIncidentPair), RecordsOf(dir, platform::kCivilianPair),
      RecordsOf(dir, platform::kFireServicePair), RecordsOf(dir, platform::kCommentPair)};
  // The total over all four files, so that the progress runs once from 0 to the end instead of
  // starting over for each file.
  long total = 0;
  for (long n : counts) total += n;
  // Index into counts, moved on by fileRead. The reads below must keep the order of counts, or the
  // progress would add the wrong sizes.
  std::size_t file = 0;  // the file read now
  long readBefore = 0;   // the records of the files read before it
  // With 100 incidents read before it, record 5 of the next file is reported as 105. The cap keeps
  // the figure within the total should a file give more records than were counted.
  auto reading = [&](long read) {
    if (progress) progress(ExportStep::kReading, std::min(readBefore + read, total), total);
  };
  // Called after the first three files; the last one needs no call, as no file follows it.
  auto fileRead = [&] { readBefore += counts[file++]; };
  reading(0);

  // The NERIS settings, mapping and schema are read while the month is.
  const std::string stem = ExportStem(range);
  // Belongs to the loading thread until that is joined; nothing on this thread may touch it before
  // then.
  NerisOutput neris;
  std::exception_ptr loadFailed;
  // Declared after neris and loadFailed, so it is destroyed before them, and a jthread joins when
  // destroyed. A return on a read error therefore waits for the thread instead of pulling its data
  // away. The thread has its own copy of load, whose references point at things declared earlier.
  std::jthread loading;
  const auto load = [&] {
    // An exception that leaves the function of a thread ends the program, so it is kept here and
    // thrown again after the join.
    try {
      neris = LoadNerisData(dir, stem, InstalledNerisData());
    } catch (...) {
      loadFailed = std::current_exception();
    }
  };
  if (parts != ExportParts::kWithoutNeris) {
    try {
      loading = std::jthread(load);
    } catch (const std::system_error&) {
      load();  // no thread to be had
    }
  }

  IncidentScan scan = ScanIncidents(dir, range, reading);
  // Gathers the outcome of all four reads. In the steps below the call stands left of the &&, so a
  // failed file does not keep the later ones from being read and counted in the progress.
  bool read = scan.ok;
  // The records dated in the range, then the delete transactions that wait
  // to be sent, apart at the end. A delete transaction holds only its key:
  // it takes no casualties or comments of that key.
  std::vector<FiledIncident> incidents = std::move(scan.dated);
  // The border in incidents: indexes below it are dated records, those from it on are the pending
  // delete transactions. The filter by key and the choice of who takes the casualties both stop
  // here.
  const auto datedCount = incidents.size();
  for (FiledIncident& f : scan.pendingDeletes) incidents.push_back(std::move(f));
  fileRead();
  // Its keys decide which casualty and comment records are wanted. The comparator std::less<> lets
  // a string_view be looked up directly, without building a string for each record read.
  std::map<std::string, int, std::less<>> years;  // report key -> incident year
  for (std::size_t i = 0; i < datedCount; ++i)
    years.emplace(incidents[i].rec.reportKey, incidents[i].date.year);

  // The casualties of the exported reports, in casualty-key order.
  std::map<std::string, std::vector<CivilianCasualty>, std::less<>> civilians;
  std::map<std::string, std::vector<FireServiceCasualty>, std::less<>> fireService;
  read = ForEachImage(
             dir, platform::kCivilianPair,
             [&](long, std::string_view image) {
               // Records of other dates are turned away by their key alone, which saves unpacking
               // them; with a long file and a short range that is the bulk of the work.
               if (!years.count(ReportKeyOfImage(image))) return;
               CivilianCasualty c = records::UnpackCivilianCasualty(image);
               // Indexing by c.reportKey beside the move is in order: std::move is just a cast,
               // and the record is moved from inside push_back, after the list has been found.
               civilians[c.reportKey].push_back(std::move(c));
             },
             reading) &&
         read;
  fileRead();
  read = ForEachImage(
             dir, platform::kFireServicePair,
             [&](long, std::string_view image) {
               if (!years.count(ReportKeyOfImage(image))) return;
               FireServiceCasualty c = records::UnpackFireServiceCasualty(image);
               fireService[c.reportKey].push_back(std::move(c));
             },
             reading) &&
         read;
  fileRead();
  std::map<std::string, std::vector<CommentRecord>, std::less<>> comments;
  read = ForEachImage(
             dir, platform::kCommentPair,
             [&](long, std::string_view image) {
               if (!years.count(ReportKeyOfImage(image))) return;
               CommentRecord c = records::UnpackComment(image);
               comments[c.reportKey].push_back(std::move(c));
             },
             reading) &&
         read;
  // Asked only after all the reads. RefusedReportFile separates a file that was refused, whose
  // text is passed on, from a plain read failure with its general message.
  if (!read) {
    const std::string refused = RefusedReportFile(dir);
    result.refused = !refused.empty();
    result.error = result.refused ? refused : "THE DATA FILES CANNOT BE READ";
    return result;
  }
  // Records come in file order, which need not be the order of their numbers. The sort is stable,
  // so two records with the same casualty number keep their file order and repeated exports agree.
  for (auto& [key, list] : civilians) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.casualtyNo < b.casualtyNo; });
  }
  for (auto& [key, list] : comments) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.pageSection < b.pageSection; });
  }
  for (auto& [key, list] : fireService) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.casualtyNo < b.casualtyNo; });
  }

  // The NERIS submissions of the same records, committed with the others.
  if (loading.joinable()) loading.join();
  // Must follow the join, which makes sure that the thread has finished writing loadFailed and
  // neris.
  if (loadFailed) std::rethrow_exception(loadFailed);
  // Made after the lists have been sorted, so the submissions see casualties and comments in the
  // same order as the other files.
  const NerisMonth nerisMonth{incidents, civilians, fireService, comments};
  // Called once when the files are started, so that an export that fails later still reports a
  // NERIS problem, and again when the submissions are finished and the counts are final.
  const auto tellNeris = [&] {
    result.nerisWritten = neris.counts.written;
    result.nerisLeftOut = neris.counts.leftOut;
    result.nerisDeleted = neris.counts.deleted;
    result.nerisProblem = neris.problem;
  };
  if (parts == ExportParts::kAll) {
    // Its files are started first; its submissions are made while the
    // other files are written and forced to the disk.
    StartNerisFiles(neris, dir, faults);
    tellNeris();
  }
  // This way ends here: it makes the submissions on this thread and leaves before any CSV or JSON
  // Lines file is started, so those of an earlier export are left alone.
  if (parts == ExportParts::kNerisOnly) {
    StartNerisFiles(neris, dir, faults);
    FinishNerisFiles(neris, nerisMonth);
    tellNeris();
    // With no NERIS files there is nothing else to deliver, so a NERIS problem is the error of the
    // export here. In the whole export it is only noted in the result.
    if (!neris.written) {
      result.error = neris.problem;
      result.refused = !neris.jsonl.Refusal().empty();
      return result;
    }
    // The two files are one set, as the whole export is.
    if (!neris.jsonl.Complete() || !neris.report.Complete()) {
      result.error = "EXPORT FILES CANNOT BE WRITTEN";
      return result;
    }
    if (!CommitSet(dir, stem, {&neris.jsonl, &neris.report}, faults, result.files)) {
      result.error = "EXPORT FILES CANNOT BE WRITTEN";
      return result;
    }
    result.ok = true;
    return result;
  }
  CsvFile incidentCsv, civilianCsv, fireServiceCsv, commentCsv;
  platform::OutputFile jsonl;
  // The || stops at the first file that cannot be started; the files already begun have temporary
  // names only, and an earlier export keeps its own.
  if (!incidentCsv.Start(dir, stem + "-incidents.csv", faults) ||
      !civilianCsv.Start(dir, stem + "-civilian-casualties.csv", faults) ||
      !fireServiceCsv.Start(dir, stem + "-fire-service-casualties.csv", faults) ||
      !commentCsv.Start(dir, stem + "-comments.csv", faults) ||
      !jsonl.Start(dir, kExportFolder, stem + ".jsonl", faults)) {
    // The folder fails the first file, so that file says whether it is a
    // link or no folder.
    const std::string& refusal = incidentCsv.File().Refusal();
    result.refused = !refusal.empty();
    result.error = result.refused ? refusal : "EXPORT FOLDER CANNOT BE WRITTEN";
    return result;
  }
  // Written whether or not any record follows, so a month without casualties still gives a
  // casualty file with its heading row.
  incidentCsv.Header(IncidentTable());
  civilianCsv.Header(CivilianTable());
  fireServiceCsv.Header(FireServiceTable());
  commentCsv.Header(CommentTable());
  // An empty list that outlives the loops. It lets the choice in the loops below be between two
  // existing lists, so the records are walked in place and no list is copied.
  static const std::vector<CommentRecord> kNoComments;

  // Which records take the casualties and comments of their key: a key
  // filed twice has them exported with its first record.
  std::vector<char> takes(incidents.size(), 0);
  {
    // insert tells whether the key is new. With one key at positions 3 and 7, takes is 1 at 3 and
    // 0 at 7, so the later record gets empty lists in the JSON and adds no casualty rows. Pending
    // deletes keep their 0.
    std::set<std::string, std::less<>> given;
    for (std::size_t i = 0; i < datedCount; ++i) {
      takes[i] = given.insert(incidents[i].rec.reportKey).second ? 1 : 0;
    }
  }
  static const std::vector<CivilianCasualty> kNoCivilians;
  static const std::vector<FireServiceCasualty> kNoFireService;
  // The rows of the records are made in parts at once, each part's in its
  // own texts, and written below in the records' order.
  struct Rows {
    std::string incidents, civilians, fireService, comments, jsonl;
  };
  const std::size_t rowParts = platform::PartsFor(incidents.size(), kRowsPerPart);
  // Sized before the threads start, so that the vector does not move and each part writes to its
  // own element without a lock.
  std::vector<Rows> made(rowParts);
  // Everything the parts share is only read here. That is why the maps are searched with find:
  // operator[] adds an entry for a missing key and would change the map under the other threads.
  platform::RunInParts(rowParts, [&](std::size_t part) {
    Rows& rows = made[part];
    const platform::PartRange own = platform::PartOf(incidents.size(), rowParts, part);
    for (std::size_t i = own.from; i < own.to; ++i) {
      // Reached when the first record of the part is done and its size is known; a part of one
      // record skips it. For 256 records the room asked for is 288 times that first size. A poor
      // guess costs time or memory, not correctness.
      if (i == own.from + 1) {
        // Room for the rest of the part, taken as the first record's size
        // and a little more.
        const std::size_t rest = (own.to - own.from) * 9 / 8;
        rows.incidents.reserve(rows.incidents.size() * rest);
        rows.jsonl.reserve(rows.jsonl.size() * rest);
      }
      const FiledIncident& f = incidents[i];
      const std::vector<Value> values = Cells(IncidentTable(), f.rec, book);
      AppendCsvRow(rows.incidents, values);
      std::string& line = rows.jsonl;
      // The object is opened by hand and closed after the comments, so the record number and the
      // three lists become members of the incident itself.
      line += '{';
      AppendMembers(line, IncidentTable(), values);
      // In the JSON only: the record number is not a column of the table and does not appear in
      // the CSV file.
      line += ",\"record_number\":" + std::to_string(f.recordNo);
      const bool first = takes[i] != 0;
      line += ",\"civilian_casualties\":[";
      const auto ci = civilians.find(f.rec.reportKey);
      bool more = false;
      for (const CivilianCasualty& c : first&& ci != civilians.end() ? ci->second : kNoCivilians) {
        // exchange gives the old value and sets the new one, so the first object gets no comma and
        // the later ones get one before them.
        if (std::exchange(more, true)) line += ',';
        Export(rows.civilians, line, CivilianTable(), Casualty<CivilianCasualty>{c, f.date.year},
               book);
      }
      line += "],\"fire_service_casualties\":[";
      const auto fi = fireService.find(f.rec.reportKey);
      more = false;
      for (const FireServiceCasualty& c :
           first&& fi != fireService.end() ? fi->second : kNoFireService) {
        if (std::exchange(more, true)) line += ',';
        Export(rows.fireService, line, FireServiceTable(),
               Casualty<FireServiceCasualty>{c, f.date.year}, book);
      }
      line += "],\"comments\":[";
      const auto ni = comments.find(f.rec.reportKey);
      more = false;
      for (const CommentRecord& c : first&& ni != comments.end() ? ni->second : kNoComments) {
        if (std::exchange(more, true)) line += ',';
        Export(rows.comments, line, CommentTable(), c, book);
      }
      // One incident to a line, as JSON Lines asks. Line feeds inside comment text are escaped by
      // AppendJsonString, so they cannot break the line.
      line += "]}\n";
    }
  });

  // The NERIS submissions are made on threads of their own (one fewer than
  // the most, beside this one, which waits on the disk) while the rows are
  // written and forced; a failure there is thrown again here.
  std::exception_ptr nerisFailed;
  // Declared after all that its thread refers to, so a return on a write error first waits for the
  // thread and only then lets the records and neris go.
  std::jthread making;
  if (neris.work) {
    try {
      making = std::jthread([&] {
        try {
          MakeNerisSubmissions(neris, nerisMonth, platform::kMostParts);
        } catch (...) {
          nerisFailed = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      // no thread to be had: they are made below
    }
  }

  bool jsonOk = true;
  const auto exported = static_cast<long>(incidents.size());
  if (progress) progress(ExportStep::kWriting, 0, exported);
  // The parts cover the incidents in ascending order, so writing them one after the other gives
  // the same files whatever the number of parts.
  for (std::size_t part = 0; part < rowParts; ++part) {
    const Rows& rows = made[part];
    incidentCsv.Write(rows.incidents);
    civilianCsv.Write(rows.civilians);
    fireServiceCsv.Write(rows.fireService);
    commentCsv.Write(rows.comments);
    // The write stands on the left for the same reason as in CsvFile::Write: it is carried out
    // even after a failure, and jsonOk stays false.
    jsonOk = jsonl.Write(rows.jsonl) && jsonOk;
    const platform::PartRange own = platform::PartOf(incidents.size(), rowParts, part);
    for (std::size_t i = own.from; i < own.to; ++i) {
      const FiledIncident& f = incidents[i];
      // Counts under the same condition by which the rows were made, so the totals match the rows
      // in the files even when a key was filed twice.
      if (takes[i] != 0) {
        const auto count = [&](const auto& byKey) {
          const auto it = byKey.find(f.rec.reportKey);
          return it == byKey.end() ? 0L : static_cast<long>(it->second.size());
        };
        result.civilianCasualties += count(civilians);
        result.fireServiceCasualties += count(fireService);
        result.commentSections += count(comments);
      }
      ++result.incidents;
      if (progress) progress(ExportStep::kWriting, result.incidents, exported);
    }
  }

  if (!incidentCsv.Ok() || !civilianCsv.Ok() || !fireServiceCsv.Ok() || !commentCsv.Ok() ||
      !jsonOk) {
    result.error = "EXPORT FILES CANNOT BE WRITTEN";
    return result;
  }
  // The order of this vector is the order of the names in the list, of the renames and of
  // result.files; the NERIS files are added at the end.
  std::vector<platform::OutputFile*> outputs = {&incidentCsv.File(), &civilianCsv.File(),
                                                &fireServiceCsv.File(), &commentCsv.File(), &jsonl};
  for (platform::OutputFile* output : outputs) {
    // Done while the submissions may still be in the making, so that the wait for the disk and
    // that work overlap.
    if (!output->Complete()) {
      result.error = "EXPORT FILES CANNOT BE WRITTEN";
      return result;
    }
  }
  // The join must come before nerisFailed is read and before FinishNerisFiles touches neris, as
  // the thread may write to both until then.
  if (making.joinable()) making.join();
  if (nerisFailed) std::rethrow_exception(nerisFailed);
  // Also covers the case in which no thread could be started: FinishNerisFiles then finds the
  // submissions not yet made.
  if (neris.work) {
    FinishNerisFiles(neris, nerisMonth);
    tellNeris();
  }
  // The export is one set: every file is written whole under its temporary
  // name first, and the set takes the place of an earlier export of the
  // same dates only when all of them are complete, by the rename of its list
  // (CommitSet). A failure on the way (a full disk) leaves the earlier set as
  // it was; a stop between the renames leaves the new set, finished by the
  // next export.
  if (neris.written) {
    outputs.push_back(&neris.jsonl);
    outputs.push_back(&neris.report);
  }
  // The first five outputs are asked a second time here, so Complete has to give the same answer
  // when it is repeated.
  for (platform::OutputFile* output : outputs) {
    if (!output->Complete()) {
      result.error = "EXPORT FILES CANNOT BE WRITTEN";
      return result;
    }
  }
  if (!CommitSet(dir, stem, outputs, faults, result.files)) {
    result.error = "EXPORT FILES CANNOT BE WRITTEN";
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace reports
