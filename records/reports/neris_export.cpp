#include "records/reports/neris_export.h"

#include <re2/re2.h>
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/constraint_builder.hpp>
#include <valijson/constraints/concrete_constraints.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validation_results.hpp>
#include <valijson/validator.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "kernel/text.h"
#include "platform/in_parts.h"
#include "records/reports/export.h"
#include "records/reports/neris_time.h"

namespace reports {

namespace {

// Submissions keep their members in the order written here.
using json = nlohmann::ordered_json;

std::string Trimmed(std::string_view s) {
  std::string out(s.substr(0, static_cast<std::size_t>(kernel::TrimmedLength(s))));
  // Damaged or tampered bytes are no text of the record.
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  }
  std::size_t start = out.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : out.substr(start);
}

std::string Digits(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

std::string Label(std::string_view reportKey) {
  const std::string number =
      Trimmed(reportKey.substr(0, std::min<std::size_t>(6, reportKey.size())));
  const std::string exposure = reportKey.size() >= 8 ? std::string(reportKey.substr(6, 2)) : "00";
  return number + "-" + exposure;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, sep);) parts.push_back(part);
  return parts;
}

// HHMM as minutes after midnight (2400 is the end of the day); none when it
// is not a time of day.
std::optional<int> Minutes(int hhmm) {
  if (hhmm < 1 || hhmm > 2400 || hhmm % 100 > 59) return std::nullopt;
  return hhmm / 100 * 60 + hhmm % 100;
}

std::string TimeText(int hhmm) { return Digits(hhmm / 100, 2) + ":" + Digits(hhmm % 100, 2); }

// The codes of a report the maps look at.
NerisFacts FactsOf(const records::IncidentRecord& r) {
  auto two = [](int a, int b) { return std::to_string(a) + std::to_string(b); };
  NerisFacts f;
  f["situation"] = two(r.situationFound1, r.situationFound2);
  f["action"] = std::to_string(r.actionTaken);
  f["aid"] = Trimmed(r.mutualAid);
  f["property"] = two(r.propertyUse1, r.propertyUse2) + std::to_string(r.propertyUse3);
  f["factor"] = two(r.ignitionFactor1, r.ignitionFactor2);
  f["area"] = two(r.areaOfOrigin1, r.areaOfOrigin2);
  f["equipment"] = two(r.equipmentInvolved1, r.equipmentInvolved2);
  f["heat"] = two(r.formOfHeat1, r.formOfHeat2);
  f["mobile"] = two(r.mobileProperty1, r.mobileProperty2);
  f["extinguishment"] = std::to_string(r.extinguishment);
  f["level"] = std::to_string(r.levelOfOrigin);
  f["flame"] = std::to_string(r.flameDamage);
  f["detector"] = std::to_string(r.detectorPerformance);
  f["sprinkler"] = std::to_string(r.sprinklerPerformance);
  return f;
}

// The builder of one submission: collects reasons and approximations.
class Builder {
 public:
  Builder(const NerisMap& map, NerisSubmission& out) : map_(map), out_(out) {}

  // The value of a map; an OPEN or unmapped code is a reason when required,
  // otherwise nothing. Approximations are noted.
  std::optional<std::string> Value(std::string_view name, const NerisFacts& facts, bool required,
                                   std::string_view what, std::vector<std::string>* reasons) {
    const NerisValue v = map_.Lookup(name, facts);
    switch (v.kind) {
      case NerisValue::Kind::kValue:
        if (v.approximate) Approximate(v.comment);
        return v.value;
      case NerisValue::Kind::kOmit: return std::nullopt;
      case NerisValue::Kind::kOpen:
        if (required || reasons != nullptr) Reason(reasons, v.comment);
        return std::nullopt;
      case NerisValue::Kind::kUnmapped: {
        const NerisMapTable* t = map_.Table(name);
        const auto code = t != nullptr ? facts.find(t->field) : facts.end();
        if (required || reasons != nullptr) {
          Reason(reasons, std::string(what) + " " + (code != facts.end() ? code->second : "?") +
                              " has no NERIS value in the mapping (" + std::string(name) + ")");
        }
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  void Approximate(const std::string& text) {
    if (std::find(out_.approximations.begin(), out_.approximations.end(), text) ==
        out_.approximations.end()) {
      out_.approximations.push_back(text);
    }
  }
  void Reason(std::vector<std::string>* reasons, const std::string& text) {
    std::vector<std::string>& list = reasons != nullptr ? *reasons : out_.reasons;
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
  }

 private:
  const NerisMap& map_;
  NerisSubmission& out_;
};

const std::set<std::string, std::less<>>& Directions() {
  static const std::set<std::string, std::less<>> d = {
      "N", "S", "E", "W", "NE", "NW", "SE", "SW", "NORTH", "SOUTH", "EAST", "WEST"};
  return d;
}

// The civic address parts of the one line of address text.
json Location(const records::IncidentRecord& r, const NerisSettings& s, const NerisMap& map,
              Builder& b) {
  json loc = json::object();
  std::vector<std::string> words = Words(Trimmed(r.address));
  const bool crossing = std::any_of(words.begin(), words.end(), [](const std::string& w) {
    return w == "&" || w == "AND" || w == "/";
  });
  if (!crossing && words.size() >= 2) {
    // The house number: its digits, and letters after them as its suffix.
    const std::string& first = words.front();
    std::size_t digits = 0;
    while (digits < first.size() && first[digits] >= '0' && first[digits] <= '9') ++digits;
    if (digits > 0 && digits <= 9) {
      const std::string suffix = first.substr(digits);
      if (suffix.empty() || std::all_of(suffix.begin(), suffix.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || c == '-' || c == '/' || (c >= '0' && c <= '9');
          })) {
        loc["number"] = std::stol(first.substr(0, digits));
        if (!suffix.empty()) loc["number_suffix"] = suffix;
        words.erase(words.begin());
      }
    }
  }
  if (!loc.contains("number")) {
    if (!words.empty()) {
      b.Approximate(crossing ? "an address of a crossing is given whole as the street"
                             : "an address without a house number is given whole as the street");
      std::string street;
      for (const std::string& w : words) street += (street.empty() ? "" : " ") + w;
      loc["street"] = street;
    }
  } else {
    if (words.size() >= 2 && Directions().count(words.front())) {
      loc["street_prefix_direction"] = words.front();
      words.erase(words.begin());
    }
    std::string postDirection;
    if (words.size() >= 2 && Directions().count(words.back())) {
      postDirection = words.back();
      words.pop_back();
    }
    if (words.size() >= 2) {
      const NerisValue suffix = map.Lookup("STREET_SUFFIX", {{"word", words.back()}});
      if (suffix.Ok()) {
        loc["street_postfix"] = suffix.value;
        words.pop_back();
      }
    }
    std::string street;
    for (const std::string& w : words) street += (street.empty() ? "" : " ") + w;
    if (!street.empty()) loc["street"] = street;
    if (!postDirection.empty()) loc["street_postfix_direction"] = postDirection;
  }
  const std::string room = Trimmed(r.room);
  if (!room.empty()) loc["unit_value"] = room;
  loc["state"] = s.state;
  if (r.zipCode > 0) loc["postal_code"] = Digits(r.zipCode, 5);
  return loc;
}

json Presence(const std::string& type) { return {{"presence", {{"type", type}}}}; }

json SmokeAlarm(const std::string& value) {
  const std::vector<std::string> p = Split(value, '/');
  if (p.size() < 2) return Presence(p[0]);
  json which = {{"type", p[1]}};
  if (p.size() > 2) which["failure_reason"] = p[2];
  return {{"presence",
           {{"type", "PRESENT"}, {"operation", {{"alerted_failed_other", std::move(which)}}}}}};
}

json OperationAlarm(const std::string& value) {
  const std::vector<std::string> p = Split(value, '/');
  if (p.size() < 2) return Presence(p[0]);
  return {{"presence", {{"type", "PRESENT"}, {"operation_type", p[1]}}}};
}

json Suppression(const std::string& value) {
  const std::vector<std::string> p = Split(value, '/');
  if (p.size() < 2) return Presence(p[0]);
  json effect = {{"type", p[1]}};
  if (p.size() > 2) effect["failure_reason"] = p[2];
  return {{"presence",
           {{"type", "PRESENT"}, {"operation_type", {{"effectiveness", std::move(effect)}}}}}};
}

const char kAlarmTimes[] =
    "the alarm time is given as the call's creation, answer and arrival at dispatch and as the "
    "dispatch of the unit";
const char kOneUnit[] =
    "the apparatus of a report are given as one unit response, \"ALL UNITS\", with the personnel "
    "responding as its staffing, the arrival time as its arrival on scene and the in-service time "
    "as its clearing";
const char kNoInvestigation[] =
    "a fire's investigation is not recorded: given as not evaluated, with no investigation";
const char kAidNotSent[] =
    "mutual aid is not written into the submission: NERIS names the other department by its NERIS "
    "identifier, which the reports do not hold; add the aid in NERIS";

}  // namespace

const std::vector<std::string>& NerisCommonApproximations() {
  static const std::vector<std::string> texts = {kAlarmTimes, kOneUnit, kNoInvestigation};
  return texts;
}

NerisData InstalledNerisData() { return {EMBERLINK_NERIS_MAP, EMBERLINK_NERIS_SCHEMA}; }

namespace {

// BuildNerisSubmission, which also hands back the submission as the object
// its line was written from, when made (made: when not null).
NerisSubmission BuildSubmission(const FiledIncident& f,
                                const std::vector<records::CivilianCasualty>& civilians,
                                const std::vector<records::FireServiceCasualty>& fireService,
                                const std::vector<records::CommentRecord>& comments,
                                const NerisSettings& settings, const NerisMap& map, json* made);

}  // namespace

NerisSubmission BuildNerisSubmission(const FiledIncident& f,
                                     const std::vector<records::CivilianCasualty>& civilians,
                                     const std::vector<records::FireServiceCasualty>& fireService,
                                     const std::vector<records::CommentRecord>& comments,
                                     const NerisSettings& settings, const NerisMap& map) {
  return BuildSubmission(f, civilians, fireService, comments, settings, map, nullptr);
}

namespace {

NerisSubmission BuildSubmission(const FiledIncident& f,
                                const std::vector<records::CivilianCasualty>& civilians,
                                const std::vector<records::FireServiceCasualty>& fireService,
                                const std::vector<records::CommentRecord>& comments,
                                const NerisSettings& settings, const NerisMap& map, json* made) {
  const records::IncidentRecord& r = f.rec;
  NerisSubmission out;
  out.label = Label(r.reportKey);
  Builder b(map, out);
  const NerisFacts facts = FactsOf(r);
  const NerisClock clock(settings.timeZone);

  // --- incident type --------------------------------------------------------
  std::string type;
  if (r.situationFound1 == 0 && r.situationFound2 == 0) {
    b.Reason(nullptr, "situation found not entered");
  } else if (auto t = b.Value("INCIDENT_TYPE", facts, true, "situation found", nullptr)) {
    type = *t;
  }
  const bool fire = type.rfind("FIRE||", 0) == 0;
  const bool structure = type.rfind("FIRE||STRUCTURE_FIRE", 0) == 0;
  const bool cooking = type == "FIRE||STRUCTURE_FIRE||CONFINED_COOKING_APPLIANCE_FIRE";

  // --- times ----------------------------------------------------------------
  auto iso = [&](int minutes, int hhmm, std::string_view what) {
    NerisClock::Note note = NerisClock::Note::kNone;
    std::string text = clock.Iso(f.date.year, f.date.month, f.date.day, minutes, &note);
    if (note == NerisClock::Note::kSkipped) {
      b.Approximate(
          "a local time that the clocks skipped (daylight saving began) is given as the "
          "first moment after the gap (" +
          std::string(what) + " " + TimeText(hhmm) + ")");
    } else if (note == NerisClock::Note::kTwice) {
      b.Approximate(
          "a local time that happened twice (daylight saving ended) is given as the "
          "first of the two (" +
          std::string(what) + " " + TimeText(hhmm) + ")");
    }
    return text;
  };
  const std::optional<int> alarm = Minutes(r.alarmTime);
  if (r.alarmTime == 0) {
    b.Reason(nullptr, "alarm time not entered");
  } else if (!alarm) {
    b.Reason(nullptr, "alarm time " + Digits(r.alarmTime, 4) + " is not a time of day");
  }
  std::optional<int> arrival = Minutes(r.arrivalTime);
  std::optional<int> inService = Minutes(r.inServiceTime);
  if (r.arrivalTime != 0 && !arrival) {
    b.Approximate("an arrival time that is not a time of day is left out");
  }
  if (r.inServiceTime != 0 && !inService) {
    b.Approximate("an in-service time that is not a time of day is left out");
  }
  // A time before the one it follows is on the next day.
  if (alarm && arrival && *arrival < *alarm) *arrival += 24 * 60;
  const int before = arrival ? *arrival : alarm ? *alarm : 0;
  if (inService && *inService < before)
    *inService += ((before - *inService) / (24 * 60) + 1) * 24 * 60;

  const std::string address = Trimmed(r.address);
  if (address.empty()) b.Reason(nullptr, "address not entered");

  if (!out.reasons.empty()) return out;

  // --- base -----------------------------------------------------------------
  // The department's incident number: the year and the report number with
  // its exposure, so that report numbers begun again each year stay apart.
  const std::string number = std::to_string(f.date.year) + "-" + out.label;
  json location = Location(r, settings, map, b);
  json base = {{"department_neris_id", settings.departmentId},
               {"incident_number", number},
               {"location", location}};
  if (auto use = b.Value("LOCATION_USE", facts, false, "fixed property use", nullptr)) {
    base["location_use"] = {{"use_type", *use}};
  }
  std::string narrative;
  for (const records::CommentRecord& c : comments) {
    for (const std::string& line : c.lines) {
      const std::string text = Trimmed(line);
      if (text.empty()) continue;
      narrative += (narrative.empty() ? "" : "\n") + text;
    }
  }
  if (!narrative.empty()) base["outcome_narrative"] = narrative;

  json doc;
  doc["base"] = std::move(base);
  doc["incident_types"] = json::array({{{"type", type}, {"primary", true}}});

  // --- actions --------------------------------------------------------------
  if (auto action = b.Value("ACTIONS", facts, false, "action taken", nullptr)) {
    if (action->rfind("NOACTION/", 0) == 0) {
      doc["actions_tactics"] = {
          {"action_noaction", {{"type", "NOACTION"}, {"noaction_type", action->substr(9)}}}};
    } else {
      json list = json::array();
      for (const std::string& a : Split(*action, '+')) list.push_back(a);
      doc["actions_tactics"] = {{"action_noaction", {{"type", "ACTION"}, {"actions", list}}}};
    }
  }
  if (!facts.at("aid").empty()) {
    if (auto aid = b.Value("AID", facts, false, "mutual aid", nullptr)) b.Approximate(kAidNotSent);
  }

  // --- dispatch and the unit ------------------------------------------------
  const std::string alarmIso = iso(*alarm, r.alarmTime, "alarm time");
  json unit = {{"reported_unit_id", "ALL UNITS"}};
  if (r.personnel > 0) unit["staffing"] = r.personnel;
  unit["dispatch"] = alarmIso;
  if (arrival) unit["on_scene"] = iso(*arrival, r.arrivalTime, "arrival time");
  if (inService) unit["unit_clear"] = iso(*inService, r.inServiceTime, "in-service time");
  json dispatch = {{"incident_number", number}};
  if (inService) dispatch["incident_clear"] = unit["unit_clear"];
  dispatch["call_arrival"] = alarmIso;
  dispatch["call_answered"] = alarmIso;
  dispatch["call_create"] = alarmIso;
  dispatch["location"] = location;
  dispatch["unit_responses"] = json::array({unit});
  doc["dispatch"] = std::move(dispatch);

  // --- casualties -----------------------------------------------------------
  json casualties = json::array();
  for (const records::CivilianCasualty& c : civilians) {
    NerisFacts cf = {{"severity", std::to_string(c.severity)},
                     {"affiliation", std::to_string(c.affiliation)},
                     {"cause", std::to_string(c.causeOfInjury)}};
    const std::string who = "civilian casualty " + std::to_string(c.casualtyNo);
    const auto kind = b.Value("CIVILIAN_AFFILIATION", cf, true, who + ": affiliation", nullptr);
    const auto severity = b.Value("CIVILIAN_SEVERITY", cf, true, who + ": severity", nullptr);
    if (!kind || !severity) continue;
    json injury = {{"type", *severity}};
    if (auto cause = b.Value("CIVILIAN_CAUSE", cf, false, who + ": cause of injury", nullptr)) {
      injury["cause"] = *cause;
    }
    json person = {{"type", *kind}, {"casualty", {{"injury_or_noninjury", injury}}}};
    if (c.birthMonth >= 1 && c.birthMonth <= 12) {
      person["birth_month_year"] =
          Digits(c.birthMonth, 2) + "/" + Digits(BirthYear(c.birthYear, f.date.year), 4);
    }
    if (c.sex == "M") person["gender"] = "MALE";
    if (c.sex == "F") person["gender"] = "FEMALE";
    casualties.push_back(std::move(person));
  }
  for (const records::FireServiceCasualty& c : fireService) {
    NerisFacts cf = {{"fsseverity", std::to_string(c.severity)},
                     {"fscause", std::to_string(c.cause1)}};
    const std::string who = "fire-service casualty " + std::to_string(c.casualtyNo);
    const auto severity = b.Value("FIRE_SERVICE_SEVERITY", cf, true, who + ": severity", nullptr);
    if (!severity) continue;
    json injury = {{"type", *severity}};
    if (auto cause = b.Value("FIRE_SERVICE_CAUSE", cf, false, who + ": cause of injury", nullptr)) {
      injury["cause"] = *cause;
    }
    json person = {{"type", "FF"}, {"casualty", {{"injury_or_noninjury", injury}}}};
    if (c.sex == "M") person["gender"] = "MALE";
    if (c.sex == "F") person["gender"] = "FEMALE";
    casualties.push_back(std::move(person));
  }
  if (!casualties.empty()) doc["casualty_rescues"] = std::move(casualties);

  // --- the fire module ------------------------------------------------------
  if (fire) {
    const bool sectionSaved = kernel::TrimmedLength(r.estimatedLoss) > 0;
    std::vector<std::string> missing;
    json detail;
    if (!sectionSaved) {
      missing.push_back("the fire/casualty section was never saved");
    } else if (structure) {
      const auto floor = b.Value("FLOOR_OF_ORIGIN", facts, false, "level of origin", &missing);
      const auto arrivalCondition =
          b.Value("ARRIVAL_CONDITION", facts, false, "extent of flame damage", &missing);
      const auto damage = b.Value("FIRE_DAMAGE", facts, false, "extent of flame damage", &missing);
      const auto room = b.Value("ROOM_OF_ORIGIN", facts, false, "area of origin", &missing);
      const auto cause = b.Value("FIRE_CAUSE_IN", facts, false, "form of heat", &missing);
      if (missing.empty()) {
        detail = {{"type", "STRUCTURE"},
                  {"floor_of_origin", std::stoi(*floor)},
                  {"arrival_condition", *arrivalCondition},
                  {"damage_type", *damage},
                  {"room_of_origin_type", *room},
                  {"cause", *cause}};
      }
    } else {
      if (auto cause = b.Value("FIRE_CAUSE_OUT", facts, false, "form of heat", &missing)) {
        detail = {{"type", "OUTSIDE"}, {"cause", *cause}};
      }
    }
    std::optional<std::string> water;
    if (missing.empty())
      water = b.Value("WATER_SUPPLY", facts, false, "method of extinguishment", &missing);
    if (missing.empty() && water) {
      doc["fire_detail"] = {{"location_detail", detail},
                            {"water_supply", *water},
                            {"investigation_needed", "NOT_EVALUATED"},
                            {"investigation_types", json::array()}};
    } else {
      std::string why;
      for (const std::string& m : missing) why += (why.empty() ? "" : "; ") + m;
      b.Approximate("the fire module is left out: " + why);
    }
  }

  // --- what a structure fire requires -------------------------------------
  if (structure) {
    const auto smoke = b.Value("SMOKE_ALARM", facts, true, "detector performance", nullptr);
    const auto alarm2 = b.Value("FIRE_ALARM", facts, true, "detector performance", nullptr);
    const auto other = b.Value("OTHER_ALARM", facts, true, "detector performance", nullptr);
    const auto suppression =
        b.Value("FIRE_SUPPRESSION", facts, true, "sprinkler performance", nullptr);
    if (smoke) doc["smoke_alarm"] = SmokeAlarm(*smoke);
    if (alarm2) doc["fire_alarm"] = OperationAlarm(*alarm2);
    if (other) doc["other_alarm"] = OperationAlarm(*other);
    if (suppression) doc["fire_suppression"] = Suppression(*suppression);
    if (cooking) {
      if (auto c =
              b.Value("COOKING_SUPPRESSION", facts, true, "method of extinguishment", nullptr)) {
        doc["cooking_fire_suppression"] = OperationAlarm(*c);
      }
    }
  }
  if (!out.reasons.empty()) return out;
  out.json = doc.dump(-1, ' ', false, json::error_handler_t::replace);
  if (made != nullptr) *made = std::move(doc);
  return out;
}

}  // namespace

// --- the schema ------------------------------------------------------------

namespace {

// An "enum" of strings checked by one look-up. valijson compares a value with
// the members of an enumeration one after the other, through copies of both
// strings: most of the check of a submission, the NERIS enumerations holding
// up to hundreds of members. Under strict types (the validator's own) a
// member equals exactly the strings of the same bytes and nothing else.
class StringEnum final : public valijson::constraints::PolyConstraint {
 public:
  explicit StringEnum(std::unordered_set<std::string> members) : members_(std::move(members)) {}

  bool validate(const valijson::adapters::Adapter& target, const std::vector<std::string>& context,
                valijson::ValidationResults* results) const override {
    if (target.isString() && members_.count(target.getString()) != 0) return true;
    if (results != nullptr) results->pushError(context, "Failed to match against any enum values.");
    return false;
  }

 private:
  Constraint* cloneInto(void* where) const override { return new (where) StringEnum(*this); }
  std::size_t sizeOf() const override { return sizeof(StringEnum); }

  std::unordered_set<std::string> members_;
};

// The keyword that stands for "enum" of strings in the schema checked first.
constexpr std::string_view kStringEnum = "x-string-enum";

class StringEnumBuilder final : public valijson::ConstraintBuilder {
 public:
  valijson::constraints::Constraint* make(
      const valijson::adapters::Adapter& members) const override {
    std::unordered_set<std::string> strings;
    members.applyToArray([&strings](const valijson::adapters::Adapter& member) {
      strings.insert(member.getString());
      return true;
    });
    return new StringEnum(std::move(strings));
  }
};

// The pattern that stands for the format "date-time" (ReplaceDateTimeFormat).
constexpr std::string_view kDateTimePattern =
    "^([0-9]+)-(0[1-9]|1[012])-(0[1-9]|[12][0-9]|3[01])[Tt]([01][0-9]|2[0-3]):([0-5][0-9]):"
    "([0-5][0-9]|60)(\\.[0-9]+)?(([Zz])|([\\+|\\-]([01][0-9]|2[0-3]):[0-5][0-9]))$";

// A "pattern" checked with RE2. valijson searches a pattern with std::regex,
// which takes longer over the half-dozen times of a submission than all the
// rest of its check; RE2 takes the same expressions (the schema's are plain
// classes, groups, alternatives and counts) in time linear in the text, and
// one compiled expression serves every thread at once. Bytes are taken as
// characters (Latin-1), as std::regex takes the bytes of a std::string.
class Re2Pattern final : public valijson::constraints::PolyConstraint {
 public:
  explicit Re2Pattern(std::shared_ptr<const re2::RE2> expression)
      : expression_(std::move(expression)) {}

  bool validate(const valijson::adapters::Adapter& target, const std::vector<std::string>& context,
                valijson::ValidationResults* results) const override {
    // A value that is no string passes, as valijson's patterns let it.
    if (!target.isString() || re2::RE2::PartialMatch(target.getString(), *expression_)) {
      return true;
    }
    if (results != nullptr) {
      results->pushError(context, "Failed to match regex specified by 'pattern' constraint.");
    }
    return false;
  }

 private:
  Constraint* cloneInto(void* where) const override { return new (where) Re2Pattern(*this); }
  std::size_t sizeOf() const override { return sizeof(Re2Pattern); }

  std::shared_ptr<const re2::RE2> expression_;
};

// The keyword that stands for "pattern" in the schema checked first.
constexpr std::string_view kRe2Pattern = "x-re2-pattern";

std::shared_ptr<const re2::RE2> CompilePattern(const std::string& pattern) {
  re2::RE2::Options options;
  options.set_encoding(re2::RE2::Options::EncodingLatin1);
  options.set_log_errors(false);
  auto expression = std::make_shared<const re2::RE2>(pattern, options);
  if (!expression->ok()) return nullptr;
  return expression;
}

class Re2PatternBuilder final : public valijson::ConstraintBuilder {
 public:
  valijson::constraints::Constraint* make(
      const valijson::adapters::Adapter& pattern) const override {
    auto expression = CompilePattern(pattern.getString());
    if (!expression) throw std::runtime_error("a pattern RE2 cannot take");
    return new Re2Pattern(std::move(expression));
  }
};

// Every "enum" of a schema whose members are all strings as kStringEnum, and
// every pattern RE2 takes as kRe2Pattern. The values of the keywords
// that hold data rather than schemas are left alone.
void MarkQuickChecks(nlohmann::json& node) {
  if (node.is_object()) {
    const auto members = node.find("enum");
    if (members != node.end() && members->is_array() && !members->empty() &&
        std::all_of(members->begin(), members->end(),
                    [](const nlohmann::json& m) { return m.is_string(); })) {
      node[std::string(kStringEnum)] = std::move(*members);
      node.erase("enum");
    }
    const auto pattern = node.find("pattern");
    if (pattern != node.end() && pattern->is_string() &&
        CompilePattern(pattern->get_ref<const std::string&>()) != nullptr) {
      node[std::string(kRe2Pattern)] = std::move(*pattern);
      node.erase("pattern");
    }
    for (auto& [key, value] : node.items()) {
      if (key == "const" || key == "default" || key == "examples" || key == kStringEnum ||
          key == kRe2Pattern) {
        continue;
      }
      MarkQuickChecks(value);
    }
  } else if (node.is_array()) {
    for (auto& value : node) MarkQuickChecks(value);
  }
}

}  // namespace

struct NerisSchema::Impl {
  // The schema as written, which words the failures.
  valijson::Schema schema;
  // The same schema with its enumerations of strings checked by look-up,
  // which tells whether a submission passes.
  valijson::Schema quick;
};

namespace {

// valijson checks the format "date-time" with a regular expression it makes
// anew for every value checked, which costs more than all the rest of a
// submission's check; the same expression as a "pattern" is made once and
// kept. (The day is then not checked against its month's length: the export
// only writes days of real dates.)
void ReplaceDateTimeFormat(nlohmann::json& node) {
  if (node.is_object()) {
    const auto format = node.find("format");
    if (format != node.end() && *format == "date-time" && !node.contains("pattern")) {
      node.erase(format);
      node["pattern"] = std::string(kDateTimePattern);
    }
    for (auto& [key, value] : node.items()) ReplaceDateTimeFormat(value);
  } else if (node.is_array()) {
    for (auto& value : node) ReplaceDateTimeFormat(value);
  }
}

}  // namespace

NerisSchema::NerisSchema() = default;
NerisSchema::~NerisSchema() = default;

bool NerisSchema::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "the NERIS schema " + path + " cannot be read";
    return false;
  }
  try {
    nlohmann::json doc = nlohmann::json::parse(in);
    ReplaceDateTimeFormat(doc);
    auto impl = std::make_unique<Impl>();
    {
      valijson::SchemaParser parser;
      valijson::adapters::NlohmannJsonAdapter adapter(doc);
      parser.populateSchema(adapter, impl->schema);
    }
    MarkQuickChecks(doc);
    valijson::SchemaParser parser;
    // The parser owns its builders and deletes them.
    parser.addConstraintBuilder(std::string(kStringEnum), new StringEnumBuilder());
    parser.addConstraintBuilder(std::string(kRe2Pattern), new Re2PatternBuilder());
    valijson::adapters::NlohmannJsonAdapter adapter(doc);
    parser.populateSchema(adapter, impl->quick);
    impl_ = std::move(impl);
    checker_ = std::make_unique<Checker>(*this);
  } catch (const std::exception& e) {
    error = "the NERIS schema " + path + " is not a schema: " + e.what();
    return false;
  }
  return true;
}

std::string NerisSchema::Check(std::string_view submission) const {
  if (!checker_) return "no schema";
  return checker_->Check(submission);
}

struct NerisSchema::Checker::Validators {
  // Each keeps the compiled patterns of its schema from one check to the next.
  valijson::Validator quick;
  valijson::Validator asWritten;
};

NerisSchema::Checker::Checker(const NerisSchema& schema)
    : schema_(schema), validators_(std::make_unique<Validators>()) {}
NerisSchema::Checker::~Checker() = default;

std::string NerisSchema::Checker::Check(std::string_view submission) {
  if (!schema_.impl_) return "no schema";
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(submission);
  } catch (const std::exception& e) {
    return std::string("not JSON: ") + e.what();
  }
  return CheckDocument(doc);
}

std::string NerisSchema::Checker::CheckDocument(const nlohmann::json& doc) {
  if (!schema_.impl_) return "no schema";
  valijson::adapters::NlohmannJsonAdapter adapter(doc);
  // Without a list of failures first: a submission that passes (nearly
  // every one) costs no failed branch of the schema's alternatives.
  if (validators_->quick.validate(schema_.impl_->quick, adapter, nullptr)) return "";
  valijson::ValidationResults results;
  if (validators_->asWritten.validate(schema_.impl_->schema, adapter, &results)) return "";
  // The deepest failure says most: the last one of the list.
  valijson::ValidationResults::Error e;
  std::string where, what;
  while (results.popError(e)) {
    where.clear();
    for (const std::string& p : e.context) where += p;
    what = e.description;
  }
  return where + ": " + what;
}

// --- the files -------------------------------------------------------------

namespace {

// The submissions made and checked by one part, at the least.
constexpr std::size_t kSubmissionsPerPart = 64;

}  // namespace

struct NerisOutput::Work {
  std::string stem;
  NerisSettings settings;
  NerisMap map;
  std::unique_ptr<NerisSchema> schema = std::make_unique<NerisSchema>();
  bool made = false;
  std::string lines;   // the submissions written, one a line
  std::string report;  // the text of the report file
};

NerisOutput::NerisOutput() = default;
NerisOutput::~NerisOutput() = default;
NerisOutput::NerisOutput(NerisOutput&&) noexcept = default;
NerisOutput& NerisOutput::operator=(NerisOutput&&) noexcept = default;

NerisOutput LoadNerisData(const std::filesystem::path& dir, std::string_view stem,
                          const NerisData& data) {
  NerisOutput out;
  const NerisSettingsRead settings = ReadNerisSettings(dir);
  if (!settings.settings) {
    out.problem = settings.problem;
    return out;
  }
  auto work = std::make_unique<NerisOutput::Work>();
  work->stem = stem;
  work->settings = *settings.settings;
  std::vector<std::string> errors;
  work->map = NerisMap::Load(data.mapPath, errors);
  if (!errors.empty()) {
    out.problem = "the NERIS mapping has errors: " + errors.front();
    return out;
  }
  if (std::string error; !work->schema->Load(data.schemaPath, error)) {
    out.problem = error;
    return out;
  }
  out.work = std::move(work);
  return out;
}

void StartNerisFiles(NerisOutput& out, const std::filesystem::path& dir,
                     const platform::WriteFaults* faults) {
  if (!out.work) return;
  const std::string& stem = out.work->stem;
  if (!out.jsonl.Start(dir, kExportFolder, stem + "-neris.jsonl", faults) ||
      !out.report.Start(dir, kExportFolder, stem + "-neris-report.txt", faults)) {
    // EXPORT a link or no folder: named as the first file found it.
    out.problem =
        out.jsonl.Refusal().empty() ? "EXPORT FOLDER CANNOT BE WRITTEN" : out.jsonl.Refusal();
    out.work.reset();
  }
}

void MakeNerisSubmissions(NerisOutput& out, const NerisMonth& month, std::size_t mostParts) {
  if (!out.work || out.work->made) return;
  NerisOutput::Work& work = *out.work;
  const std::string_view stem = work.stem;
  const NerisMap& map = work.map;
  const NerisSchema& schema = *work.schema;
  static const std::vector<records::CivilianCasualty> kNoCivilians;
  static const std::vector<records::FireServiceCasualty> kNoFireService;
  static const std::vector<records::CommentRecord> kNoComments;

  // The records of each report key, in the order the month lists them.
  std::vector<std::string_view> order;
  std::unordered_map<std::string_view, std::vector<const FiledIncident*>> byKey;
  for (const FiledIncident& f : month.incidents) {
    auto& list = byKey[f.rec.reportKey];
    if (list.empty()) order.push_back(f.rec.reportKey);
    list.push_back(&f);
  }

  std::vector<std::pair<std::string, std::vector<std::string>>> leftOut;
  std::vector<std::string> deleted, deletedBefore;
  std::map<std::string, std::vector<std::string>> approximated;  // text -> reports
  std::vector<std::string> approximationOrder;
  // Each report of the month: withdrawn by a delete transaction, or made
  // into a submission of the record whose values count.
  struct Report {
    std::string_view key;
    bool deleted = false;
    bool ofTheMonth = false;  // deleted: the report is of the month
    const FiledIncident* use = nullptr;
    bool filedTwice = false;
    NerisSubmission made;
  };
  std::vector<Report> monthReports(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    Report& report = monthReports[i];
    report.key = order[i];
    const auto& records = byKey[order[i]];
    const auto del = std::find_if(records.begin(), records.end(), [](const FiledIncident* f) {
      return f->rec.transactionType == "D";
    });
    if (del != records.end()) {
      // A delete transaction of a report of the month withdraws it before it
      // is sent; one whose report is not of the month (it waits to be sent
      // with the next month) withdraws a report sent before.
      report.deleted = true;
      report.ofTheMonth = std::any_of(records.begin(), records.end(), [](const FiledIncident* f) {
        return f->rec.transactionType != "D";
      });
      continue;
    }
    // The latest change transaction (the last one filed), else the report.
    for (const FiledIncident* f : records) {
      if (f->rec.transactionType == "C" &&
          (report.use == nullptr || f->recordNo > report.use->recordNo))
        report.use = f;
    }
    if (report.use == nullptr) report.use = records.front();
    report.filedTwice = records.size() > 1 && report.use->rec.transactionType != "C";
  }

  // The submissions are made and checked in parts at once, each part with a
  // checker of its own, and written below in the order of the month.
  const std::size_t parts = platform::PartsFor(monthReports.size(), kSubmissionsPerPart, mostParts);
  // What each part writes: its submissions, one a line, and the reports of
  // each approximation, the approximations in the order they first come.
  struct PartMade {
    std::string lines;
    std::vector<std::pair<std::string, std::vector<std::string>>> approximated;
  };
  std::vector<PartMade> made(parts);
  platform::RunInParts(parts, [&](std::size_t part) {
    NerisSchema::Checker checker(schema);
    PartMade& mine = made[part];
    std::unordered_map<std::string, std::size_t> approximation;  // text -> place in mine
    const platform::PartRange range = platform::PartOf(monthReports.size(), parts, part);
    for (std::size_t i = range.from; i < range.to; ++i) {
      Report& report = monthReports[i];
      if (report.deleted) continue;
      const std::string_view key = report.key;
      const auto ci = month.civilians.find(key);
      const auto fi = month.fireService.find(key);
      const auto ni = month.comments.find(key);
      NerisSubmission& s = report.made;
      json doc;
      s = BuildSubmission(*report.use, ci != month.civilians.end() ? ci->second : kNoCivilians,
                          fi != month.fireService.end() ? fi->second : kNoFireService,
                          ni != month.comments.end() ? ni->second : kNoComments, work.settings, map,
                          &doc);
      if (report.filedTwice) {
        s.approximations.push_back(
            "a report filed twice under one number is taken from its first record");
      }
      if (s.reasons.empty()) {
        // The line is checked as the object it was written from (the same
        // members and values, without reading the text back), unless it
        // holds bytes that are not ASCII, which writing it may have replaced.
        const bool ascii = std::none_of(s.json.begin(), s.json.end(), [](char c) {
          return static_cast<unsigned char>(c) >= 0x80;
        });
        const std::string failure =
            ascii ? checker.CheckDocument(nlohmann::json(doc)) : checker.Check(s.json);
        if (!failure.empty()) {
          s.reasons.push_back("the submission does not pass the NERIS schema: " + failure);
        }
      }
      if (!s.reasons.empty()) continue;
      mine.lines += s.json;
      mine.lines += '\n';
      s.json.clear();
      for (const std::string& a : s.approximations) {
        const auto [at, added] = approximation.try_emplace(a, mine.approximated.size());
        if (added) mine.approximated.emplace_back(a, std::vector<std::string>{});
        mine.approximated[at->second].second.push_back(s.label);
      }
    }
  });

  for (Report& report : monthReports) {
    if (report.deleted) {
      ++out.counts.deleted;
      (report.ofTheMonth ? deleted : deletedBefore).push_back(Label(report.key));
      continue;
    }
    NerisSubmission& s = report.made;
    if (!s.reasons.empty()) {
      ++out.counts.leftOut;
      leftOut.emplace_back(s.label, s.reasons);
      continue;
    }
    ++out.counts.written;
  }
  std::size_t bytes = 0;
  for (const PartMade& part : made) bytes += part.lines.size();
  work.lines.reserve(bytes);
  for (PartMade& part : made) {
    work.lines += part.lines;
    for (auto& [a, labels] : part.approximated) {
      auto& all = approximated[a];
      if (all.empty()) approximationOrder.push_back(a);
      all.insert(all.end(), std::make_move_iterator(labels.begin()),
                 std::make_move_iterator(labels.end()));
    }
  }

  // The report file.
  std::ostringstream t;
  const NerisSettings& set = work.settings;
  t << "NERIS INCIDENT SUBMISSIONS " << stem << "\n"
    << "DEPARTMENT " << set.departmentId << "  STATE " << set.state << "  TIME ZONE "
    << set.timeZone << "\n"
    << "FILE " << stem
    << "-neris.jsonl, one submission a line, each checked against the NERIS schema\n\n"
    << "WRITTEN   " << out.counts.written << "\n"
    << "LEFT OUT  " << out.counts.leftOut << "\n"
    << "DELETED   " << out.counts.deleted << "\n"
    << "\nLEFT OUT (not written, with the reason)\n";
  if (leftOut.empty()) t << "  none\n";
  for (const auto& [label, reasons] : leftOut) {
    for (const std::string& why : reasons) t << "  " << label << ": " << why << "\n";
  }
  t << "\nDELETED (a delete transaction withdraws the report: not written)\n";
  if (deleted.empty() && deletedBefore.empty()) t << "  none\n";
  for (const std::string& label : deleted) t << "  " << label << "\n";
  for (const std::string& label : deletedBefore) {
    t << "  " << label << ": a report of an earlier month; withdraw its submission in NERIS\n";
  }
  t << "\nAPPROXIMATIONS MADE FOR EVERY REPORT\n";
  for (const std::string& a : NerisCommonApproximations()) t << "  " << a << "\n";
  t << "\nAPPROXIMATIONS MADE (with the reports they concern)\n";
  if (approximationOrder.empty()) t << "  none\n";
  for (const std::string& a : approximationOrder) {
    const auto& reports = approximated[a];
    t << "  " << a << ": " << reports.size() << (reports.size() == 1 ? " report" : " reports")
      << "\n   ";
    std::string list;
    std::size_t width = 3;
    for (const std::string& label : reports) {
      if (width + label.size() + 1 > 80) {
        list += "\n   ";
        width = 3;
      }
      list += ' ';
      list += label;
      width += label.size() + 1;
    }
    t << list << "\n";
  }
  t << "\nSubmit the file with the department's NERIS account; this system does not send it.\n";
  work.report = t.str();
  work.made = true;
  // The schema is let go here, on the thread that made the submissions.
  work.schema.reset();
}

void FinishNerisFiles(NerisOutput& out, const NerisMonth& month) {
  if (!out.work) return;
  MakeNerisSubmissions(out, month);
  bool ok = out.jsonl.Write(out.work->lines);
  ok = out.report.Write(out.work->report) && ok;
  out.work.reset();
  if (!ok) {
    out.problem = "EXPORT FILES CANNOT BE WRITTEN";
    return;
  }
  out.written = true;
}

NerisOutput WriteNerisFiles(const std::filesystem::path& dir, std::string_view stem,
                            const NerisMonth& month, const NerisData& data,
                            const platform::WriteFaults* faults) {
  NerisOutput out = LoadNerisData(dir, stem, data);
  StartNerisFiles(out, dir, faults);
  FinishNerisFiles(out, month);
  return out;
}

}  // namespace reports
