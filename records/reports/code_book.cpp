/*
 * Keeps the code tables of a master file in a map by table key and answers descriptions from it
 * without going back to the disk. Load fills the map through Add, record by record; Describe and
 * DescribePaged then only read it. Whatever cannot be found or opened ends in an empty
 * description, not an error.
 */
#include "records/reports/code_book.h"

#include "kernel/text.h"
#include "platform/files.h"
#include "platform/random_file.h"
#include "records/code_field.h"

namespace reports {

CodeBook CodeBook::Load(const std::filesystem::path& dir) {
  CodeBook book;
  const auto& pair = platform::kMasterPair;
  if (!platform::FileExists(dir, pair.data)) return book;
  platform::RandomFile file;
  if (!file.OpenForReading(dir, pair.data, pair.dataLength)) return book;
  std::string images;
  // The loop below runs to the number of records read, not to the file's count, so each substr
  // stays inside images.
  const long count = file.ReadRecords(1, file.Count(), images);
  for (long i = 0; i < count; ++i) {
    book.Add(records::UnpackCodeTable(std::string_view(images).substr(
        static_cast<std::size_t>(i * pair.dataLength), static_cast<std::size_t>(pair.dataLength))));
  }
  return book;
}

void CodeBook::Add(const records::CodeTable& table) {
  // The first table of a key wins, as the binary search of a sorted index
  // with equal keys may find either.
  tables_.emplace(table.key, table);
}

std::string CodeBook::Describe(std::string_view baseKey, int digits, int d1, int d2, int d3) const {
  if (digits < 1 || digits > 3) return {};
  const records::CodeField field{baseKey, digits};
  const std::string key = records::DigitKey(field, digits, d1, d2);
  const auto it = tables_.find(key);
  if (it == tables_.end()) return {};
  const std::string code = records::CodeString(digits, d1, d2, d3);
  for (const auto& entry : it->second.entries) {
    const std::string& c = entry.code;
    // Stored codes are right-aligned in 3 characters, so the tail is compared: for code "41" the
    // entry " 41" fits, its last two characters being equal. The first entry that fits wins.
    if (c.size() >= code.size() && c.compare(c.size() - code.size(), code.size(), code) == 0) {
      return entry.description.substr(
          0, static_cast<std::size_t>(kernel::TrimmedLength(entry.description)));
    }
  }
  return {};
}

std::string CodeBook::DescribePaged(const records::PagedTable& table, std::string_view code) const {
  const records::CodeEntry* entry = records::FindPagedCode(
      [this](std::string_view key) -> const records::CodeTable* {
        const auto it = tables_.find(key);
        return it != tables_.end() ? &it->second : nullptr;
      },
      table, code);
  if (entry == nullptr) return {};
  return entry->description.substr(
      0, static_cast<std::size_t>(kernel::TrimmedLength(entry->description)));
}

}  // namespace reports
