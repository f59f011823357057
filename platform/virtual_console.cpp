/*
 * Turns a key script into a queue of keys and plays them back to a program whose output stays in
 * the in-memory screen. The constructor and AddKeys both go through ParseKeyScript and append to
 * the queue, which ReadKey empties from the front. A read from an empty queue, or a print that
 * reaches row 25 without permission, throws an exception carrying a Dump of the screen.
 */
#include "platform/virtual_console.h"

#include <map>

namespace platform {

namespace {

const std::map<std::string, Key, std::less<>>& NamedKeys() {
  static const std::map<std::string, Key, std::less<>> keys = {
      {"ENTER", {kEnter, 0}},
      {"BS", {kBackspace, 0}},
      {"TAB", {kTab, 0}},
      {"ESC", {kEscape, 0}},
      {"LT", {'<', 0}},
      {"F1", {1, 0}},
      {"F2", {2, 0}},
      {"F3", {3, 0}},
      {"F4", {4, 0}},
      {"F5", {6, 0}},
      {"F6", {14, 0}},
      {"F7", {15, 0}},
      {"F8", {17, 0}},
      {"F9", {20, 0}},
      {"F10", {21, 0}},
      {"UP", {0, kScanUp}},
      {"DOWN", {0, kScanDown}},
      {"LEFT", {0, kScanLeft}},
      {"RIGHT", {0, kScanRight}},
      {"INS", {0, kScanIns}},
      {"DEL", {0, kScanDel}},
      {"PGUP", {0, kScanPgUp}},
      {"PGDN", {0, kScanPgDn}},
  };
  return keys;
}

}  // namespace

std::vector<Key> ParseKeyScript(std::string_view script) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (c != '<') {
      keys.push_back(Key{static_cast<unsigned char>(c), 0});
      continue;
    }
    const std::size_t end = script.find('>', i);
    if (end == std::string_view::npos) {
      throw std::invalid_argument("key script: unclosed '<' at " + std::to_string(i));
    }
    const std::string_view name = script.substr(i + 1, end - i - 1);
    // The limit of 4 characters leaves at most three digits after '#', so std::stoi cannot
    // overflow; <#0> and <#256> fall through to the unknown-key error.
    if (name.size() == 2 && name[0] == '^' && name[1] >= 'A' && name[1] <= 'Z') {
      // <^A> gives 1 and <^F> gives 6, the same keys as <F1> and <F5>.
      keys.push_back(Key{name[1] - 'A' + 1, 0});
    } else if (name.size() > 1 && name.size() <= 4 && name[0] == '#' &&
               name.find_first_not_of("0123456789", 1) == std::string_view::npos &&
               std::stoi(std::string(name.substr(1))) >= 1 &&
               std::stoi(std::string(name.substr(1))) <= 255) {
      keys.push_back(Key{std::stoi(std::string(name.substr(1))), 0});
    } else if (auto it = NamedKeys().find(name); it != NamedKeys().end()) {
      keys.push_back(it->second);
    } else {
      throw std::invalid_argument("key script: unknown key <" + std::string(name) + ">");
    }
    // Leaves i on the '>', which the loop's ++i then skips.
    i = end;
  }
  return keys;
}

VirtualConsole::VirtualConsole(std::string_view script) { AddKeys(script); }

void VirtualConsole::AddKeys(std::string_view script) {
  // The whole script is parsed first, so a malformed one throws before any of its keys is queued.
  for (const Key& k : ParseKeyScript(script)) keys_.push_back(k);
}

Key VirtualConsole::ReadKey() {
  if (keys_.empty()) throw ScriptExhausted(Dump());
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

void VirtualConsole::Print(std::string_view text) {
  const int before = screen_.Row25Writes();
  BufferedConsole::Print(text);
  if (!allowRow25_ && screen_.Row25Writes() != before) throw Row25Written(Dump());
}

void VirtualConsole::PrintLine(std::string_view text) {
  const int before = screen_.Row25Writes();
  BufferedConsole::PrintLine(text);
  if (!allowRow25_ && screen_.Row25Writes() != before) throw Row25Written(Dump());
}

std::string VirtualConsole::Dump() const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    std::string line = screen_.Row(r);
    // On an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace platform
