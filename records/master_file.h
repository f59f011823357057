// The code tables of a data directory as a whole: KVR06001.DAT, its index
// KVR06001.IDX and count 6 of the control record, replaced together and put
// back in order together.
//
// The data file is what the tables are: its records are the tables, the
// index and the count are worked out from it. A replacement writes the new
// data file and its index under temporary names, forced to the disk, and
// then renames the data file into place: that one rename is the moment the
// new tables take the place of the old ones, so a program killed at any
// moment leaves the old tables or the new ones, never a mixture of the two.
// The index and the count follow; when a kill comes between, the index or
// the count left behind no longer fits the data file, and MendCodeTables
// (run by every start of entry, and by kvsetup --repair) makes them fit
// again. Until then a lookup that reads through the old index finds a table
// of another key, which it takes as a damaged table (records/code_field.h),
// never as the table asked for.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/random_file.h"
#include "records/master_table.h"

namespace platform {
class WriteFaults;
}

namespace records {

// The temporary names of a replacement under way; left by one that was
// stopped, they are removed by the next replacement and by MendCodeTables.
inline constexpr std::string_view kNewCodeTablesData = "KVR06001.DAT.NEW";
inline constexpr std::string_view kNewCodeTablesIndex = "KVR06001.IDX.NEW";

struct CodeTablesWritten {
  platform::WriteResult status;  // written, or how the first failure ended
  std::string file;              // the file that could not be written
  std::string message;           // what went wrong, in words; empty when written
  long count = 0;                // the tables now in place
  explicit operator bool() const { return static_cast<bool>(status); }
};

// Replaces the code tables of dataDir with tables, in their order (record
// n is tables[n - 1]), and sets count 6 of the control record to their
// number (a missing control record is written with every other count 0).
// Keys must be 7 characters and distinct; a list that breaks this, or is
// empty, writes nothing; so does a KVR06001.DAT, KVR06001.IDX or EOD04.DAT
// that is a link or no regular file (status kLinked or kNotPlainFile, file
// names it). The caller holds the data directory's lock. faults:
// the writes the session's file system refuses (none when null).
CodeTablesWritten ReplaceCodeTables(const std::filesystem::path& dataDir,
                                    const std::vector<CodeTable>& tables,
                                    const platform::WriteFaults* faults = nullptr);

struct CodeTablesMended {
  platform::WriteResult status;  // written, or how a needed write ended
  std::string file;              // the file that could not be opened or written
  bool indexRebuilt = false;     // the index did not fit the data file and was written again
  bool countSet = false;         // count 6 did not count the data file's records and was set
  explicit operator bool() const { return static_cast<bool>(status); }
};

// Puts the code tables' index and count in order with the data file: an
// index that does not hold one entry per record, in key order, each naming
// a record of its own key, is written again from the data file (under a
// temporary name, then renamed onto the old one), and count 6 is set to the
// data file's records. Removes what a replacement that was stopped left.
// A data directory without code tables (no data file, or an empty one) is
// left as it is. The caller holds the data directory's lock.
CodeTablesMended MendCodeTables(const std::filesystem::path& dataDir,
                                const platform::WriteFaults* faults = nullptr);

}  // namespace records
