// The mapping of NFPA 901 codes to NERIS values, read from its readable
// source (data/neris.map; the format is described at the head of that file).
//
// A map looks up the code of one field of a report ("situation", "property",
// ...): its lines are tried in order and the first whose code (or first
// digits of codes, or "*") matches and whose conditions on other fields all
// hold gives the value. A value is a NERIS value, OPEN (the code says too
// little for NERIS) or "-" (the NERIS member is left out); a value written
// with a leading "~" is an approximation, told by the line's comment.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reports {

// The codes of a report a lookup may look at, by field name: digits as
// stored ("11", "419"), or a word for the map STREET_SUFFIX.
using NerisFacts = std::map<std::string, std::string, std::less<>>;

struct NerisCondition {
  std::string field;
  std::vector<std::string> codes;  // each the first digits of codes
};

struct NerisLine {
  std::string code;  // "*", digits, or a word
  std::vector<NerisCondition> conditions;
  std::string value;  // without the "~"
  bool approximate = false;
  std::string comment;
  int line = 0;  // in the source
};

struct NerisMapTable {
  std::string name;
  std::string field;
  std::vector<std::string> enumerations;  // "integer" for whole numbers
  std::vector<NerisLine> lines;
};

// What a lookup gives.
struct NerisValue {
  enum class Kind { kValue, kOpen, kOmit, kUnmapped };
  Kind kind = Kind::kUnmapped;
  std::string value;
  bool approximate = false;
  std::string comment;  // the line's comment: the approximation or the reason
  bool Ok() const { return kind == Kind::kValue; }
};

class NerisMap {
 public:
  // Parses the source; errors ("file:line: what is wrong") name every line
  // that is not sound: an unknown map or field, a line that can never apply
  // because a line before it takes all its codes, a code given twice.
  static NerisMap Parse(std::string_view text, std::string_view fileName,
                        std::vector<std::string>& errors);
  // Reads and parses the file; an unreadable file is an error too.
  static NerisMap Load(const std::string& path, std::vector<std::string>& errors);

  // The value of map `name` for the report's facts; kUnmapped when no line
  // matches (or the map is missing).
  NerisValue Lookup(std::string_view name, const NerisFacts& facts) const;

  const NerisMapTable* Table(std::string_view name) const;
  const std::vector<NerisMapTable>& Tables() const { return tables_; }

 private:
  std::vector<NerisMapTable> tables_;
};

// The maps the export needs, with the field each looks up.
struct NerisMapKind {
  std::string_view name;
  std::string_view field;
};
const std::vector<NerisMapKind>& NerisMapKinds();

}  // namespace reports
