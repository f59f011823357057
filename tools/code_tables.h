// The code tables of the master file, compiled from a readable source.
//
// Source format (one table per block):
//
//   # comment lines and blank lines are ignored
//   TABLE 1052100 SITUATION FOUND
//   1 FIRE, EXPLOSION
//   2 OVERPRESSURE RUPTURE
//
// "TABLE", the 7-character table key and a title open a block; each following
// line is a code of 1 to 3 characters, blanks, and its description of at most
// 35 characters. A table holds at most ten codes. The title is for the people
// who maintain the source; the master file has no room for it.
//
// The compiled form is KVR06001.DAT (one record per table, in source order)
// and KVR06001.IDX (key + record number, sorted, for the binary search).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/master_table.h"

namespace codetables {

struct SourceTable {
  records::CodeTable table;  // key and codes as they will be written
  std::string title;
  int line = 0;   // line of the TABLE line
  int codes = 0;  // number of codes given
};

struct ParseResult {
  std::vector<SourceTable> tables;  // in source order
  // One text per error, "file:line: what is wrong"; empty when the source is sound.
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

// Reads the source text. fileName only names the source in the errors.
ParseResult ParseCodeTables(std::string_view text, std::string_view fileName);

// The code tables of a parse result, in source order.
std::vector<records::CodeTable> TablesOf(const ParseResult& parsed);

struct WriteResult {
  bool ok = false;
  long count = 0;        // tables written (the master file's record count)
  std::string message;   // what went wrong
  bool refused = false;  // a file it writes is a link or no regular file
};

// Replaces the code tables of dataDir with tables: KVR06001.DAT,
// KVR06001.IDX and count 6 of the control record
// (records::ReplaceCodeTables, which says how a kill at any moment leaves
// the old tables or the new ones). Keys must be 7 characters and distinct.
WriteResult WriteCodeTables(const std::vector<records::CodeTable>& tables,
                            const std::filesystem::path& dataDir);

struct CompileResult {
  bool ok = false;
  long count = 0;
  // The key and title of every table written, in source order.
  std::vector<std::pair<std::string, std::string>> titles;
  std::vector<std::string> errors;  // source errors, or the write failure
  bool refused = false;             // a file it writes is a link or no regular file
};

// Reads the source file, parses it and, when it has no error, replaces the
// code tables of dataDir with it (WriteCodeTables). Nothing is written when the source cannot be
// read, has an error or holds no table at all.
CompileResult CompileCodeTables(const std::filesystem::path& sourceFile,
                                const std::filesystem::path& dataDir);

// The source text of tables, in their order: each table's TABLE line with
// its title (titleOf(key), none when empty), then one line per code (the
// code without its leading blanks, a blank, the description without its
// trailing blanks). Compiling the text gives the same master file byte for
// byte, as long as no table has a gap between its codes and no description
// starts with a blank.
std::string DumpCodeTables(const std::vector<records::CodeTable>& tables,
                           const std::function<std::string(std::string_view)>& titleOf);

}  // namespace codetables
