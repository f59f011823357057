/*
 * Reads the code tables and their titles into memory, tests and makes a clerk's edits there, and
 * writes the tables back or lays them out on numbered pages. An edit takes three steps: a Check
 * function returns a refusal text or an empty string, the matching change function alters the
 * table in place without checking again, and SaveMasterTables stores the whole list. CodeCount
 * ties these together, since it sets which slots are valid, where a new code goes and how many
 * lines a table prints.
 */
#include "maintenance/master_info.h"

#include <algorithm>
#include <cstdio>

#include "kernel/text.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "records/master_file.h"
#include "records/relied_codes.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

constexpr long kReadChunk = 4096;

// Strips blanks only, at both ends, so a tab or other control character still counts as content.
std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

bool Blank(std::string_view s) { return Trimmed(s).empty(); }

// Cuts as well as fills: with width 3, "7" gains two blanks after it and "12345" becomes "123".
std::string Padded(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace

std::string MasterTables::TitleOf(std::string_view key) const {
  const auto it = titles.find(std::string(key));
  return it == titles.end() ? std::string() : it->second;
}

const records::CodeTable* MasterTables::Find(std::string_view key) const {
  for (const records::CodeTable& t : tables) {
    if (t.key == key) return &t;
  }
  return nullptr;
}

MasterTables LoadMasterTables(const fs::path& dir) {
  MasterTables m;
  platform::RandomFile file;
  const platform::FilePair& pair = platform::kMasterPair;
  if (file.OpenForReading(dir, pair.data, pair.dataLength)) {
    const long count = file.Count();
    std::string chunk;
    // Reads in steps of kReadChunk, so 5000 records take two reads, starting at records 1 and
    // 4097.
    for (long n = 1; n <= count; n += kReadChunk) {
      const long got = file.ReadRecords(n, kReadChunk, chunk);
      if (got < 0) {
        // Tables from earlier chunks stay in the result, so readOk must be looked at before the
        // list is taken as complete; saving a partial list would replace the full one.
        m.readOk = false;
        break;
      }
      for (long i = 0; i < got; ++i) {
        m.tables.push_back(records::UnpackCodeTable(
            std::string_view(chunk).substr(static_cast<std::size_t>(i * pair.dataLength),
                                           static_cast<std::size_t>(pair.dataLength))));
      }
    }
  } else if (platform::FileExists(dir, pair.data)) {
    // A file that is absent gives an empty list with readOk still true; one that exists but will
    // not open counts as a failed read.
    m.readOk = false;
  }
  platform::RandomFile titles;
  // Titles are optional: failing to open or read them leaves readOk alone, and TitleOf then
  // returns an empty string.
  if (titles.OpenForReading(dir, kTitlesName, kTitlesLength)) {
    std::string rec;
    for (long n = 1; titles.Read(n, rec) == 0; ++n) {
      std::string title = rec.substr(7);
      while (!title.empty() && title.back() == ' ') title.pop_back();
      // emplace keeps the first title when a key occurs twice.
      m.titles.emplace(rec.substr(0, 7), title);
    }
  }
  return m;
}

// Builds the new file under a temporary name and renames it over the old one only after every step
// has succeeded. On failure the temporary file is deleted and the old titles stay. An empty list
// still produces a new, empty file.
platform::WriteResult WriteTitles(const fs::path& dir, const std::vector<TableTitle>& titles,
                                  const platform::WriteFaults* faults) {
  const std::string temp = std::string(kTitlesName) + ".NEW";
  static_cast<void>(platform::DeleteFile(dir, temp));
  platform::WriteResult w = platform::WriteResult::Written();
  {
    platform::RandomFile file;
    w = file.Create(dir, temp, kTitlesLength, faults);
    std::string bytes;
    for (const TableTitle& t : titles) {
      // The two parts must add up to the record length, 7 + 73 = 80, or every later record would
      // be shifted.
      bytes += Padded(t.key, 7) + Padded(t.title, static_cast<std::size_t>(kTitleWidth));
    }
    if (w && !bytes.empty()) w = file.WriteRecords(1, bytes);
    // Forced out before the rename, so the final name is not given to bytes still waiting to be
    // written. The block then closes the file first.
    if (w) w = file.Sync();
  }
  if (w) w = platform::RenameFile(dir, temp, kTitlesName);
  if (!w) static_cast<void>(platform::DeleteFile(dir, temp));
  return w;
}

// Stops at the first blank code, so anything after a gap is not counted. The count therefore
// doubles as the index of the first free slot.
int CodeCount(const records::CodeTable& t) {
  int n = 0;
  while (n < records::kCodeTableSlots && !Blank(t.entries[static_cast<std::size_t>(n)].code)) ++n;
  return n;
}

std::string CheckDescriptionChange(const records::CodeTable& t, int slot,
                                   std::string_view description) {
  // Slots count from 1 and the array from 0; this range test must come before the entry is
  // indexed.
  if (slot < 1 || slot > CodeCount(t)) return "THE TABLE HAS NO CODE NO " + std::to_string(slot);
  const std::string code = Trimmed(t.entries[static_cast<std::size_t>(slot - 1)].code);
  // A non-empty answer from ReliedOn is the reason the code is locked, and it is shown to the user
  // as part of the refusal.
  if (const std::string_view why = records::ReliedOn(t.key, code); !why.empty()) {
    return "CODE " + code + " CANNOT BE CHANGED - " + std::string(why);
  }
  if (Blank(description)) return "A CODE NEEDS A DESCRIPTION";
  return {};
}

std::string CheckRoomForCode(const records::CodeTable& t) {
  if (records::IsPagedTable(t.key)) {
    return "NO CODE CAN BE ADDED - THE TABLE IS LOOKED UP PAGE BY PAGE";
  }
  if (CodeCount(t) >= records::kCodeTableSlots) {
    return "THE TABLE HOLDS TEN CODES - NO CODE CAN BE ADDED";
  }
  return {};
}

std::string CheckAddition(const records::CodeTable& t, std::string_view code,
                          std::string_view description) {
  if (std::string room = CheckRoomForCode(t); !room.empty()) return room;
  const int count = CodeCount(t);
  const std::string c = Trimmed(code);
  if (!platform::codec::AllDigits(c) || c.size() > static_cast<std::size_t>(records::kCodeWidth)) {
    return "A CODE IS ONE TO THREE DIGITS";
  }
  if (count > 0) {
    // The first code sets the length for the table: if it is "10", then "7" is refused and "07"
    // passes this test. An empty table accepts any length up to the code width.
    const std::size_t digits = Trimmed(t.entries[0].code).size();
    if (c.size() != digits) {
      return "THE CODES OF THIS TABLE HAVE " + std::to_string(digits) +
             (digits == 1 ? " DIGIT" : " DIGITS");
    }
  }
  for (int k = 0; k < count; ++k) {
    if (Trimmed(t.entries[static_cast<std::size_t>(k)].code) == c) {
      return "CODE " + c + " IS ALREADY IN THE TABLE";
    }
  }
  if (Blank(description)) return "A CODE NEEDS A DESCRIPTION";
  return {};
}

std::string CheckDeletion(const records::CodeTable& t, int slot) {
  if (slot < 1 || slot > CodeCount(t)) return "THE TABLE HAS NO CODE NO " + std::to_string(slot);
  const std::string code = Trimmed(t.entries[static_cast<std::size_t>(slot - 1)].code);
  if (const std::string_view why = records::ReliedOn(t.key, code); !why.empty()) {
    return "CODE " + code + " CANNOT BE DELETED - " + std::string(why);
  }
  return {};
}

// Needs a slot that CheckDescriptionChange has accepted, as the index is not tested here.
void ChangeDescription(records::CodeTable& t, int slot, std::string_view description) {
  t.entries[static_cast<std::size_t>(slot - 1)].description =
      Padded(description, records::kCodeDescriptionWidth);
}

// Needs a passed CheckAddition: a full table would index past the last slot, and a code longer
// than kCodeWidth would make the fill count below wrap around.
void AddCode(records::CodeTable& t, std::string_view code, std::string_view description) {
  records::CodeEntry& e = t.entries[static_cast<std::size_t>(CodeCount(t))];
  const std::string c = Trimmed(code);
  // Codes are right-justified: at a width of 3, "7" is stored as two blanks and the digit.
  e.code = std::string(static_cast<std::size_t>(records::kCodeWidth) - c.size(), ' ') + c;
  e.description = Padded(description, records::kCodeDescriptionWidth);
}

void DeleteCode(records::CodeTable& t, int slot) {
  // Deleting slot 3 copies entry index 3 to 2, 4 to 3 and so on, and the last slot is then blanked
  // so its code does not appear twice.
  for (int k = slot; k < records::kCodeTableSlots; ++k) {
    t.entries[static_cast<std::size_t>(k - 1)] = t.entries[static_cast<std::size_t>(k)];
  }
  t.entries.back() = {std::string(records::kCodeWidth, ' '),
                      std::string(records::kCodeDescriptionWidth, ' ')};
}

platform::WriteResult SaveMasterTables(const fs::path& dir,
                                       const std::vector<records::CodeTable>& tables,
                                       const platform::WriteFaults* faults) {
  return records::ReplaceCodeTables(dir, tables, faults).status;
}

// Starts from a blank record, so a file that cannot be opened yields blanks and no error.
records::DepartmentRecord LoadDepartment(const fs::path& dir) {
  records::DepartmentRecord rec = records::MakeDepartment("", "");
  platform::RandomFile file;
  if (file.OpenForReading(dir, platform::kDepartmentName, platform::kDepartmentLength)) {
    records::ReadDepartment(file, rec);
  }
  return rec;
}

platform::WriteResult SaveDepartment(const fs::path& dir, const records::DepartmentRecord& rec,
                                     const platform::WriteFaults* faults) {
  platform::RandomFile file;
  platform::WriteResult w =
      file.Open(dir, platform::kDepartmentName, platform::kDepartmentLength, faults);
  if (w) w = file.Write(1, records::PackDepartment(rec));
  if (w) w = file.Sync();
  return w;
}

void ComposeMasterPrintout(platform::LinePrinter& lp, const MasterTables& m,
                           const records::DepartmentRecord& department, std::string_view onlyKey) {
  int page = 0;
  // Starting at the limit makes the first table printed call heading, as even an empty table needs
  // two lines.
  int line = kMasterPageLines;  // a new page first
  const auto heading = [&] {
    if (page > 0) lp.FormFeed();
    ++page;
    lp.Print("MASTER INFORMATION - CODE TABLES");
    lp.Tab(73);
    lp.Print("PAGE " + std::to_string(page));
    lp.EndLine();
    lp.Print(Trimmed(department.name));
    lp.Tab(50);
    lp.Print("FDID: " + Trimmed(department.id));
    lp.EndLine();
    lp.EndLine();
    line = 3;
  };
  for (const records::CodeTable& t : m.tables) {
    if (!onlyKey.empty() && t.key != onlyKey) continue;
    const int codes = CodeCount(t);
    // A table takes its title line, its codes and a blank line. With ten codes that is 12 lines,
    // so four fit after the 3 heading lines (51) and a fifth would reach 63 and moves to a new
    // page.
    if (line + codes + 2 > kMasterPageLines) heading();
    lp.Print("TABLE " + t.key + "  " + m.TitleOf(t.key));
    lp.EndLine();
    for (int k = 0; k < codes; ++k) {
      const records::CodeEntry& e = t.entries[static_cast<std::size_t>(k)];
      lp.Tab(5);
      lp.Print(e.code);
      lp.Tab(10);
      lp.Print(Trimmed(e.description));
      lp.EndLine();
    }
    lp.EndLine();
    line += codes + 2;
  }
  // When no table was printed, a page with only the heading still comes out.
  if (page == 0) heading();
  lp.FormFeed();
}

std::string MasterPrintout(const MasterTables& m, const records::DepartmentRecord& department,
                           std::string_view onlyKey) {
  platform::LinePrinter lp;
  ComposeMasterPrintout(lp, m, department, onlyKey);
  return lp.Bytes();
}

platform::JobResult PrintMasterTables(const fs::path& dir, std::string_view onlyKey,
                                      const std::vector<std::string>& command,
                                      const platform::WriteFaults* faults) {
  const MasterTables m = LoadMasterTables(dir);
  platform::PrintJob job;
  platform::JobResult result;
  if (!job.Start(dir, "MASTER", faults)) {
    result.failure = job.Failure();
    result.refusal = job.Refusal();
    return result;
  }
  platform::LinePrinter lp;
  ComposeMasterPrintout(lp, m, LoadDepartment(dir), onlyKey);
  if (!job.Add(lp)) {
    result.failure = job.Failure();
    return result;
  }
  return job.Finish(command);
}

}  // namespace maintenance
