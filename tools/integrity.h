// Checking and repairing a whole data directory, for the administrator:
// kvsetup --check DIR and kvsetup --repair DIR.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace integrity {

// What was found in one file (or done to it).
struct FileLine {
  std::string name;  // "KVR04001.IDX"
  bool ok = true;
  std::string text;
  std::vector<std::string> details;  // further lines: keys in more than one record
};

struct Result {
  std::vector<FileLine> lines;
  bool ok = true;  // nothing is wrong
  // A file the tool reads or writes is a link or no regular file (or REPAIR
  // a link or no folder): it was neither read nor changed.
  bool refused = false;
};

// Reads every file of the data directory and changes nothing: each file a
// whole number of records; each count of the control record equal to the
// records of its data file; each index holding one entry per record, in key
// order, every entry naming a record with its own key and every record named
// once; keys that stand in more than one record listed. A report file that
// does not exist yet counts as empty.
Result Check(const std::filesystem::path& dir);

// Mends what the entry start would, for every file at once: rebuilds every
// index from its data file, in key order; cuts a partial record from the
// end of a data file; writes the counts of the control record; removes the
// sort's work files. Every file it changes is first copied into REPAIR/n of
// the data directory (n the first free number). Then checks the directory:
// each line says what was done and what the file now holds. Keys in more
// than one record are listed and left for the department to decide.
Result Repair(const std::filesystem::path& dir);

// The line of a file and its detail lines, each ending in a newline, for
// example "KVR04001.IDX  ok     40000 entries in key order, each record once".
std::string Format(const FileLine& line);

}  // namespace integrity
