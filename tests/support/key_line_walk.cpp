/*
 * Finds keys that a screen's key line names but that have no effect. A walk is a start script
 * followed by the keys that fill one field after another; at each stop the named keys are read
 * from the key line and tried. Every trial runs the program anew from the beginning, so one key's
 * effect cannot leak into the next.
 */
#include "tests/support/key_line_walk.h"

#include <sstream>
#include <string_view>

#include "platform/virtual_console.h"

namespace testsupport {

namespace {

// What a run leaves when its keys have run out (or it ended).
struct State {
  bool ended = false;
  Cursor at{0, 0};
  std::string screen;
  std::string keyLine;
  int bells = 0;
};

State RunState(const KeyLineWalk& walk, const std::string& keys) {
  const std::unique_ptr<ProgramRun> run = walk.make();
  run->vc.AddKeys(keys);
  State s;
  try {
    // Running out of keys is the normal way to stop: the program is waiting for input, and the
    // console shows what a user would see at that point.
    run->program(run->session);
    s.ended = true;
  } catch (const platform::ScriptExhausted&) {
    s.ended = false;
  }
  s.at = run->At();
  s.screen = run->vc.Dump();
  s.keyLine = run->vc.KeyLine();
  s.bells = run->vc.Bells();
  return s;
}

std::string KeyOf(std::string_view word) {
  if (word.size() >= 2 && word[0] == 'F' &&
      word.substr(1).find_first_not_of("0123456789") == std::string_view::npos) {
    return "<" + std::string(word) + ">";
  }
  if (word == "BACKSPACE") return "<BS>";
  if (word == "ENTER") return "<ENTER>";
  if (word == "SPACE") return " ";
  if (word == "TAB") return "<TAB>";
  if (word == "INS") return "<INS>";
  if (word == "DEL") return "<DEL>";
  if (word == "UP/DOWN") return "<DOWN>";
  if (word == "PGDN/ENTER") return "<PGDN>";
  if (word == "PGUP") return "<PGUP>";
  if (word.size() == 1) return std::string(word);
  // An unknown word is marked with "?" so that the caller reports it instead of typing it.
  return "?" + std::string(word);
}

}  // namespace

// Entries are separated by two blanks and begin with their key: "F1 HELP  ENTER SAVES" gives <F1>
// and <ENTER>.
std::vector<std::string> NamedKeys(const std::string& keyLine) {
  std::vector<std::string> keys;
  std::size_t at = 0;
  while (at < keyLine.size()) {
    std::size_t end = keyLine.find("  ", at);
    if (end == std::string::npos) end = keyLine.size();
    const std::string_view part = std::string_view(keyLine).substr(at, end - at);
    const std::string_view word = part.substr(0, part.find(' '));
    // "TYPE THE NAME" describes typing; "1 TO 5 CHOOSES" a range of digits,
    // whose first stands for it.
    if (!word.empty() && word != "TYPE") keys.push_back(KeyOf(word));
    at = end;
    while (at < keyLine.size() && keyLine[at] == ' ') ++at;
  }
  return keys;
}

std::vector<std::string> KeysThatDoNothing(const KeyLineWalk& walk) {
  std::vector<std::string> problems;
  std::string prefix = walk.start;
  // There is one stop more than there are fills, because the keys are also tried after the last
  // fill.
  for (std::size_t field = 0; field <= walk.fills.size(); ++field) {
    const State before = RunState(walk, prefix);
    std::ostringstream where;
    where << "stop " << field + 1 << " (" << before.at.row << "," << before.at.col << ") \""
          << before.keyLine << "\": ";
    if (before.ended) {
      problems.push_back(where.str() + "the run ended before this field");
      break;
    }
    for (const std::string& key : NamedKeys(before.keyLine)) {
      if (key.starts_with("?")) {
        problems.push_back(where.str() + "no key " + key.substr(1));
        continue;
      }
      const State after = RunState(walk, prefix + key);
      // The bell count is compared with the run before the key, since the prefix may have rung it
      // already. A key that ends the run counts as doing something.
      if (after.bells != before.bells) {
        problems.push_back(where.str() + key + " rings the bell");
      } else if (!after.ended && after.at == before.at && after.screen == before.screen) {
        problems.push_back(where.str() + key + " does nothing");
      }
    }
    if (field < walk.fills.size()) {
      prefix += walk.fills[field];
    } else if (before.at != walk.last) {
      problems.push_back(where.str() + "the walk does not end where it should");
    }
  }
  return problems;
}

}  // namespace testsupport
