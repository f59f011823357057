// The master information of a data directory, as the utilities application
// and the installation kit share it: the code tables of KVR06001.DAT with
// their titles, the changes a clerk may make to them, their printout, and
// the department record of FDMAST.DAT.
//
// The titles of the tables are not part of the master file (a table record
// has no room for one): the installation kit keeps them in KVR06001.TTL, one
// record of 80 bytes per table, the 7-character key followed by the title
// cut or blank-filled to 73. A directory without it shows no titles.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_printer.h"
#include "platform/print_job.h"
#include "platform/random_file.h"
#include "platform/write_faults.h"
#include "records/department.h"
#include "records/master_table.h"

namespace maintenance {

inline constexpr std::string_view kTitlesName = "KVR06001.TTL";
inline constexpr int kTitlesLength = 80;
inline constexpr int kTitleWidth = kTitlesLength - 7;

struct TableTitle {
  std::string key;
  std::string title;
};

// The code tables in record order, with their titles.
struct MasterTables {
  std::vector<records::CodeTable> tables;
  std::map<std::string, std::string> titles;  // key -> title, trailing blanks removed
  bool readOk = true;                         // false: KVR06001.DAT could not be read whole

  std::string TitleOf(std::string_view key) const;
  // The table of that key, or null.
  const records::CodeTable* Find(std::string_view key) const;
};

MasterTables LoadMasterTables(const std::filesystem::path& dir);

// Writes KVR06001.TTL anew.
platform::WriteResult WriteTitles(const std::filesystem::path& dir,
                                  const std::vector<TableTitle>& titles,
                                  const platform::WriteFaults* faults = nullptr);

// The number of codes of a table (its slots that hold a code, from the
// first on).
int CodeCount(const records::CodeTable& t);

// A change of one table; each check says why not, in the words the screen
// shows, or "" when it may be made.
//   slot: 1 to 10, the slot of an existing code.
std::string CheckDescriptionChange(const records::CodeTable& t, int slot,
                                   std::string_view description);
// Whether the table can take one more code at all (not full, not paged).
std::string CheckRoomForCode(const records::CodeTable& t);
std::string CheckAddition(const records::CodeTable& t, std::string_view code,
                          std::string_view description);
std::string CheckDeletion(const records::CodeTable& t, int slot);

// The changes, made on a copy in memory (checked first). A deleted code's
// followers move up one slot, so a table has no gap.
void ChangeDescription(records::CodeTable& t, int slot, std::string_view description);
void AddCode(records::CodeTable& t, std::string_view code, std::string_view description);
void DeleteCode(records::CodeTable& t, int slot);

// Replaces the code tables of dir by tables as a whole (an interruption
// leaves the old tables or the new ones, the index in key order).
platform::WriteResult SaveMasterTables(const std::filesystem::path& dir,
                                       const std::vector<records::CodeTable>& tables,
                                       const platform::WriteFaults* faults = nullptr);

// The department record of dir (blank when FDMAST.DAT holds none).
records::DepartmentRecord LoadDepartment(const std::filesystem::path& dir);
// Writes the identifier and name of rec as record 1 of FDMAST.DAT, the
// bytes it does not hold kept as read.
platform::WriteResult SaveDepartment(const std::filesystem::path& dir,
                                     const records::DepartmentRecord& rec,
                                     const platform::WriteFaults* faults = nullptr);

// The printout of the tables (all of them, or the one of key): every page
// under a heading with the department's name and identifier, a table never
// split over two pages, a form feed after every page.
inline constexpr int kMasterPageLines = 60;
void ComposeMasterPrintout(platform::LinePrinter& lp, const MasterTables& m,
                           const records::DepartmentRecord& department,
                           std::string_view onlyKey = {});
std::string MasterPrintout(const MasterTables& m, const records::DepartmentRecord& department,
                           std::string_view onlyKey = {});

// Prints it as the print job MASTER in PRINTOUT/ of dir, handed to command
// when it is not empty. faults: the writes the session's file system refuses
// (a fault named "PRINTOUT" fails the job), none when null.
platform::JobResult PrintMasterTables(const std::filesystem::path& dir, std::string_view onlyKey,
                                      const std::vector<std::string>& command,
                                      const platform::WriteFaults* faults = nullptr);

}  // namespace maintenance
