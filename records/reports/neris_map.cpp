/*
 * Reads a mapping file into named tables and answers which value a report's codes map to. Load
 * reads the whole file and hands its text to Parse, which goes line by line: a MAP line opens a
 * table and the code lines after it join that table. Mistakes are appended to the caller's error
 * list with file and line number while parsing goes on, so one run reports many of them. Lookup
 * then walks one table in file order and the first line that fits decides, which makes the order
 * of lines part of the mapping's meaning.
 */
#include "records/reports/neris_map.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/codec.h"

namespace reports {

namespace {

// The fields a line may look at.
const std::set<std::string, std::less<>>& Fields() {
  static const std::set<std::string, std::less<>> fields = {
      "situation",   "action",    "aid",        "property",  "factor",
      "area",        "equipment", "heat",       "mobile",    "extinguishment",
      "level",       "flame",     "detector",   "sprinkler", "severity",
      "affiliation", "cause",     "fsseverity", "fscause",   "word"};
  return fields;
}

// Keeps empty parts: "a," gives "a" and "", and an empty text gives one empty part. The loop runs
// while start equals the size, which is what yields the part after a trailing separator.
std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(sep, start), text.size());
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A code shorter than the prefix does not match, as substr stops at its end: "111" starts with
// "11", but "11" does not start with "111".
bool StartsWith(std::string_view code, std::string_view prefix) {
  return code.substr(0, prefix.size()) == prefix;
}

// Whether a line's code covers the stored code.
bool Covers(const NerisLine& line, std::string_view code, bool exact) {
  // "*" covers every stored code, but Lookup gets here only when the report has a fact for the
  // table's field.
  if (line.code == "*") return true;
  return exact ? line.code == code : StartsWith(code, line.code);
}

// One matching code is enough, and each is a prefix: factor=1,23 holds for a stored "14" or "231",
// not for "24". A field the report has no fact for fails the condition.
bool Holds(const NerisCondition& c, const NerisFacts& facts) {
  const auto it = facts.find(c.field);
  if (it == facts.end()) return false;
  return std::any_of(c.codes.begin(), c.codes.end(),
                     [&](const std::string& p) { return StartsWith(it->second, p); });
}

// Fields whose codes are letters or words, matched whole.
bool WordField(std::string_view field) { return field == "word" || field == "aid"; }

}  // namespace

// The field paired with a name here must be repeated on its MAP line, or Parse reports an error. A
// field new to this list must also be added to Fields() before conditions can use it.
const std::vector<NerisMapKind>& NerisMapKinds() {
  static const std::vector<NerisMapKind> kinds = {
      {"INCIDENT_TYPE", "situation"},
      {"LOCATION_USE", "property"},
      {"ACTIONS", "action"},
      {"AID", "aid"},
      {"CIVILIAN_SEVERITY", "severity"},
      {"CIVILIAN_AFFILIATION", "affiliation"},
      {"CIVILIAN_CAUSE", "cause"},
      {"FIRE_SERVICE_SEVERITY", "fsseverity"},
      {"FIRE_SERVICE_CAUSE", "fscause"},
      {"FIRE_CAUSE_IN", "heat"},
      {"FIRE_CAUSE_OUT", "heat"},
      {"ROOM_OF_ORIGIN", "area"},
      {"FLOOR_OF_ORIGIN", "level"},
      {"FIRE_DAMAGE", "flame"},
      {"ARRIVAL_CONDITION", "flame"},
      {"WATER_SUPPLY", "extinguishment"},
      {"SMOKE_ALARM", "detector"},
      {"FIRE_ALARM", "detector"},
      {"OTHER_ALARM", "detector"},
      {"FIRE_SUPPRESSION", "sprinkler"},
      {"COOKING_SUPPRESSION", "extinguishment"},
      {"STREET_SUFFIX", "word"},
  };
  return kinds;
}

NerisMap NerisMap::Parse(std::string_view text, std::string_view fileName,
                         std::vector<std::string>& errors) {
  NerisMap map;
  auto error = [&](int line, const std::string& what) {
    errors.push_back(std::string(fileName) + ":" + std::to_string(line) + ": " + what);
  };
  std::set<std::string, std::less<>> names;
  int lineNo = 0;
  for (const std::string& raw : Split(text, '\n')) {
    // Counted before blank and comment lines are skipped, so that the numbers in messages agree
    // with the file.
    ++lineNo;
    std::string_view body = raw;
    std::string comment;
    // Everything from the first # on is comment, so no code, condition or value can contain that
    // character. The text is kept because approximations and OPEN values must be explained by it.
    if (const std::size_t hash = body.find('#'); hash != std::string_view::npos) {
      std::string_view c = body.substr(hash + 1);
      while (!c.empty() && c.front() == ' ') c.remove_prefix(1);
      while (!c.empty() && (c.back() == ' ' || c.back() == '\r')) c.remove_suffix(1);
      comment = std::string(c);
      body = body.substr(0, hash);
    }
    const std::vector<std::string> words = Words(body);
    if (words.empty()) continue;
    if (words[0] == "MAP") {
      if (words.size() != 4) {
        error(lineNo, "a MAP line is MAP name field enumerations");
        continue;
      }
      const auto& kinds = NerisMapKinds();
      const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                     [&](const NerisMapKind& s) { return s.name == words[1]; });
      if (kind == kinds.end()) {
        error(lineNo, "no map is called " + words[1]);
      } else if (kind->field != words[2]) {
        error(lineNo, "map " + words[1] + " looks up the field " + std::string(kind->field));
      }
      if (!names.insert(words[1]).second) error(lineNo, "map " + words[1] + " is given twice");
      // The table is opened even after a wrong name or field was reported; otherwise the lines
      // below it would join the table before. Of two tables with one name, Table finds the first.
      map.tables_.push_back({words[1], words[2], Split(words[3], '+'), {}});
      continue;
    }
    if (map.tables_.empty()) {
      error(lineNo, "a line before the first MAP");
      continue;
    }
    NerisMapTable& table = map.tables_.back();
    if (words.size() < 2) {
      error(lineNo, "a line is a code and a value");
      continue;
    }
    NerisLine line;
    line.code = words[0];
    line.line = lineNo;
    line.comment = comment;
    // The value is the last word and whatever stands between it and the code is a condition: in
    // "111 area=2,3 X" the code is 111, the value X, and the one condition takes areas starting
    // with 2 or 3.
    line.value = words.back();
    // The mark is taken off here, so Lookup compares and returns the bare value and carries the
    // approximation as a flag.
    if (!line.value.empty() && line.value[0] == '~') {
      line.approximate = true;
      line.value.erase(0, 1);
      if (comment.empty()) error(lineNo, "an approximation needs a comment that says what it is");
    }
    if (line.value.empty()) error(lineNo, "no value");
    if (line.value == "OPEN" && comment.empty()) {
      error(lineNo, "an OPEN value needs a comment that gives the reason");
    }
    // Cleared by errors that keep the line out of the table. A line kept out cannot make later
    // lines count as unreachable either.
    bool sound = true;
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
      const std::size_t eq = words[i].find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == words[i].size()) {
        error(lineNo, "a condition is field=codes: " + words[i]);
        sound = false;
        continue;
      }
      NerisCondition c{words[i].substr(0, eq), Split(words[i].substr(eq + 1), ',')};
      if (!Fields().count(c.field)) {
        error(lineNo, "no field is called " + c.field);
        sound = false;
      }
      line.conditions.push_back(std::move(c));
    }
    const bool words_ = WordField(table.field);
    if (line.code != "*" && !words_ && !platform::codec::AllDigits(line.code)) {
      error(lineNo, "the code " + line.code + " is not digits");
      sound = false;
    }
    // A plain line before this one that takes all of its codes leaves it
    // nothing to do.
    for (const NerisLine& before : table.lines) {
      // A line with conditions may let a report through to later lines, so only unconditional ones
      // can take all codes. Hence the narrow line goes first: "111" then "11" is accepted, while
      // "11" then "111" is an error, since every code starting with 111 also starts with 11.
      if (!before.conditions.empty()) continue;
      const bool takes =
          before.code == "*" || (words_ ? before.code == line.code
                                        : StartsWith(line.code, before.code) && line.code != "*");
      if (takes) {
        error(lineNo, line.conditions.empty() && before.code == line.code
                          ? "the code " + line.code + " is given twice"
                          : "this line never applies: line " + std::to_string(before.line) +
                                " takes its codes");
        sound = false;
        break;
      }
    }
    if (sound) table.lines.push_back(std::move(line));
  }
  return map;
}

NerisMap NerisMap::Load(const std::string& path, std::vector<std::string>& errors) {
  // Binary mode leaves carriage returns in the text; Parse drops them as white space between words
  // and trims them from the end of comments.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(path + ": cannot be read");
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, errors);
}

// The pointer leads into this map's own tables and must not outlive the map; null means no table
// has the name.
const NerisMapTable* NerisMap::Table(std::string_view name) const {
  for (const NerisMapTable& t : tables_) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

// An unknown table, a report without the table's field and a code no line fits all give the same
// default NerisValue, so the caller cannot tell them apart by the result.
NerisValue NerisMap::Lookup(std::string_view name, const NerisFacts& facts) const {
  const NerisMapTable* table = Table(name);
  if (table == nullptr) return {};
  const auto key = facts.find(table->field);
  if (key == facts.end()) return {};
  const bool exact = WordField(table->field);
  for (const NerisLine& line : table->lines) {
    if (!Covers(line, key->second, exact)) continue;
    // All conditions must hold, and a line without any passes. When one fails the search goes on,
    // so a later, more general line can still supply the value.
    if (!std::all_of(line.conditions.begin(), line.conditions.end(),
                     [&](const NerisCondition& c) { return Holds(c, facts); })) {
      continue;
    }
    NerisValue v;
    // OPEN and "-" are markers rather than values to write. The kind tells them apart, though the
    // value field still holds the marker's text.
    v.kind = line.value == "OPEN" ? NerisValue::Kind::kOpen
             : line.value == "-"  ? NerisValue::Kind::kOmit
                                  : NerisValue::Kind::kValue;
    v.value = line.value;
    v.approximate = line.approximate;
    v.comment = line.comment;
    return v;
  }
  return {};
}

}  // namespace reports
