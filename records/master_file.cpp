#include "records/master_file.h"

#include <cstring>
#include <set>

#include "kernel/control.h"
#include "kernel/index.h"
#include "platform/data_dir.h"
#include "platform/files.h"

namespace records {

namespace {

constexpr const platform::FilePair& kPair = platform::kMasterPair;
// C6, the count of the code tables.
constexpr std::size_t kTableCounter = 5;

void RemoveLeftovers(const std::filesystem::path& dir) {
  static_cast<void>(platform::DeleteFile(dir, kNewCodeTablesData));
  static_cast<void>(platform::DeleteFile(dir, kNewCodeTablesIndex));
}

// The sorted index of the records in entries (kernel::EntriesOf), written
// under its temporary name and forced to the disk.
platform::WriteResult WriteNewIndex(const std::filesystem::path& dir, const std::string& entries,
                                    const platform::WriteFaults* faults) {
  platform::RandomFile index;
  platform::WriteResult r = index.Create(dir, kNewCodeTablesIndex, kPair.indexLength, faults);
  if (r && !entries.empty()) r = index.WriteRecords(1, entries);
  if (r) r = index.Sync();
  return r;
}

// Sets count 6 of the control record to count, forced to the disk; a
// missing record is written with every other count 0. countSet tells
// whether it had to be written.
platform::WriteResult SetTableCount(const std::filesystem::path& dir, long count,
                                    const platform::WriteFaults* faults, bool* countSet = nullptr) {
  platform::RandomFile file;
  platform::WriteResult r =
      file.Open(dir, platform::kControlName, platform::kControlLength, faults);
  if (!r) return r;
  kernel::ControlRecord rec;
  const bool read = kernel::ReadControlRecord(file, rec) == 0;
  if (read && rec.C[kTableCounter] == static_cast<float>(count)) return r;
  rec.C[kTableCounter] = static_cast<float>(count);
  if (countSet != nullptr) *countSet = true;
  r = kernel::WriteControlRecord(file, rec);
  if (r) r = file.Sync();
  return r;
}

// Whether index (the whole file) holds exactly the entries of sorted: the
// same number, each with the same key and record number.
bool IndexFits(const std::string& index, const std::string& sorted) {
  const auto length = static_cast<std::size_t>(kPair.indexLength);
  const std::size_t compared = static_cast<std::size_t>(kPair.keyLength) + 6;
  if (index.size() != sorted.size()) return false;
  for (std::size_t at = 0; at < index.size(); at += length) {
    if (std::memcmp(index.data() + at, sorted.data() + at, compared) != 0) return false;
  }
  return true;
}

CodeTablesWritten NotWritten(const std::filesystem::path& dir, platform::WriteResult how,
                             std::string_view file) {
  RemoveLeftovers(dir);
  CodeTablesWritten w;
  w.status = how;
  w.file = std::string(file);
  w.message = (how.Linked()         ? std::string(file) + " is a link to another file"
               : how.NotPlainFile() ? std::string(file) + " is not a plain file"
               : how.DiskFull() ? "the disk is full: " + std::string(file) + " cannot be written"
                                : std::string(file) + " cannot be written") +
              "; the code tables are as they were";
  return w;
}

}  // namespace

CodeTablesWritten ReplaceCodeTables(const std::filesystem::path& dataDir,
                                    const std::vector<CodeTable>& tables,
                                    const platform::WriteFaults* faults) {
  CodeTablesWritten refused;
  refused.status = platform::WriteResult::Failed();
  std::set<std::string, std::less<>> keys;
  for (const CodeTable& t : tables) {
    if (static_cast<int>(t.key.size()) != kCodeTableKeyWidth) {
      refused.message = "table key \"" + t.key + "\" is not 7 characters";
      return refused;
    }
    if (!keys.insert(t.key).second) {
      refused.message = "table " + t.key + " is given twice";
      return refused;
    }
  }
  if (tables.empty()) {
    refused.message = "no code table to write";
    return refused;
  }
  if (static_cast<long>(tables.size()) > kernel::kLargestRecordNo) {
    refused.message = "too many tables for the master index";
    return refused;
  }

  // A file the replacement would write (or rename over) that is a link or
  // no regular file stops it before anything changes: nothing is written
  // through it, and the tables are not put in place without their count.
  for (std::string_view name : {kPair.data, kPair.index, platform::kControlName}) {
    const platform::NameKind kind = platform::KindOf(dataDir, name);
    if (kind == platform::NameKind::kLink) {
      return NotWritten(dataDir, platform::WriteResult{platform::WriteStatus::kLinked}, name);
    }
    if (kind == platform::NameKind::kFolder || kind == platform::NameKind::kOther) {
      return NotWritten(dataDir, platform::WriteResult{platform::WriteStatus::kNotPlainFile}, name);
    }
  }
  RemoveLeftovers(dataDir);
  std::string images;
  images.reserve(tables.size() * static_cast<std::size_t>(kCodeTableLength));
  for (const CodeTable& t : tables) images += PackCodeTable(t);
  std::string entries;
  {
    platform::RandomFile data;
    platform::WriteResult r = data.Create(dataDir, kNewCodeTablesData, kPair.dataLength, faults);
    if (r) r = data.WriteRecords(1, images);
    if (r) r = data.Sync();
    if (!r) return NotWritten(dataDir, r, kPair.data);
    if (!kernel::EntriesOf(data, kPair.keyLength, entries)) {
      return NotWritten(dataDir, platform::WriteResult::Failed(), kPair.data);
    }
  }
  kernel::SortEntries(entries, kPair.indexLength);
  if (platform::WriteResult r = WriteNewIndex(dataDir, entries, faults); !r) {
    return NotWritten(dataDir, r, kPair.index);
  }
  // The moment the new tables take the place of the old ones.
  if (platform::WriteResult r =
          platform::RenameFile(dataDir, kNewCodeTablesData, kPair.data, faults);
      !r) {
    return NotWritten(dataDir, r, kPair.data);
  }
  CodeTablesWritten w;
  w.count = static_cast<long>(tables.size());
  // From here on the new tables are in place: what fails now is mended by
  // the next start of entry or kvsetup --repair, which work the index and
  // the count out from the data file.
  auto after = [&](platform::WriteResult how, std::string_view file) {
    RemoveLeftovers(dataDir);
    w.status = how;
    w.file = std::string(file);
    w.message = "the new code tables are in place but " + std::string(file) +
                " could not be written; the next start of entry or kvsetup --repair "
                "writes it";
    return w;
  };
  if (platform::WriteResult r =
          platform::RenameFile(dataDir, kNewCodeTablesIndex, kPair.index, faults);
      !r) {
    return after(r, kPair.index);
  }
  if (platform::WriteResult r = SetTableCount(dataDir, w.count, faults); !r) {
    return after(r, platform::kControlName);
  }
  return w;
}

CodeTablesMended MendCodeTables(const std::filesystem::path& dataDir,
                                const platform::WriteFaults* faults) {
  CodeTablesMended m;
  RemoveLeftovers(dataDir);
  if (!platform::FileExists(dataDir, kPair.data)) return m;
  std::string entries;
  long records = 0;
  {
    platform::RandomFile data;
    if (platform::WriteResult r = data.Open(dataDir, kPair.data, kPair.dataLength, faults); !r) {
      m.status = r;
      m.file = std::string(kPair.data);
      return m;
    }
    records = data.Count();
    if (records == 0) return m;
    if (!kernel::EntriesOf(data, kPair.keyLength, entries)) {
      m.status = platform::WriteResult::Failed();
      m.file = std::string(kPair.data);
      return m;
    }
  }
  kernel::SortEntries(entries, kPair.indexLength);

  std::string current;
  bool fits = false;
  if (platform::FileExists(dataDir, kPair.index)) {
    platform::RandomFile index;
    if (platform::WriteResult r = index.Open(dataDir, kPair.index, kPair.indexLength, faults); !r) {
      m.status = r;
      m.file = std::string(kPair.index);
      return m;
    }
    fits = platform::FileBytes(dataDir, kPair.index) == static_cast<long long>(entries.size()) &&
           index.ReadRecords(1, index.Count(), current) == index.Count() &&
           IndexFits(current, entries);
  }
  if (!fits) {
    platform::WriteResult r = WriteNewIndex(dataDir, entries, faults);
    if (r) r = platform::RenameFile(dataDir, kNewCodeTablesIndex, kPair.index, faults);
    if (!r) {
      RemoveLeftovers(dataDir);
      m.status = r;
      m.file = std::string(kPair.index);
      return m;
    }
    m.indexRebuilt = true;
  }
  if (platform::WriteResult r = SetTableCount(dataDir, records, faults, &m.countSet); !r) {
    m.status = r;
    m.file = std::string(platform::kControlName);
  }
  return m;
}

}  // namespace records
