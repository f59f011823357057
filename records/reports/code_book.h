// Every code table of the master file KVR06001.DAT in memory, for the
// descriptions the reports print beside the codes. The file is read once,
// whole; the reports never write it.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "records/code_pages.h"
#include "records/master_table.h"

namespace reports {

class CodeBook {
 public:
  CodeBook() = default;
  // Reads the code tables of dir; a missing or empty master file gives a book
  // without tables (every description empty).
  static CodeBook Load(const std::filesystem::path& dir);
  void Add(const records::CodeTable& table);

  // The description, without trailing blanks, of the code of `digits` digits
  // (d1, d2, d3) whose first digit is looked up in the table baseKey: the
  // code is found in the table its last digit is validated against, the way
  // entry validates it. "" when that table is missing or does not hold it.
  std::string Describe(std::string_view baseKey, int digits, int d1, int d2 = 0, int d3 = 0) const;

  // The description, without trailing blanks, of code (its characters as
  // entered, "41") from a table that runs over several pages
  // (records::FindPagedCode); "" when no page holds it.
  std::string DescribePaged(const records::PagedTable& table, std::string_view code) const;

  std::size_t Size() const { return tables_.size(); }

 private:
  std::map<std::string, records::CodeTable, std::less<>> tables_;
};

}  // namespace reports
