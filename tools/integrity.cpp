/*
 * Examines the files of a data directory and, on request, mends what can be derived again from the
 * data files: the indexes and the counts in the control record. Check builds one FileLine per
 * file, going through the single files, the pairs of data file and index, leftover work files and
 * the history directories. Repair first refuses to start if a name it checks is a link or of the
 * wrong kind. It then puts copies into a new REPAIR/n before changing a working file, and ends by
 * running Check, whose lines it extends with what was done or failed. The tables of names at the
 * top drive both, so a file added there is checked and, where it applies, repaired.
 */
#include "tools/integrity.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/control.h"
#include "kernel/index.h"
#include "kernel/text.h"
#include "maintenance/history.h"
#include "platform/data_dir.h"
#include "platform/files.h"
#include "platform/mbf.h"
#include "platform/random_file.h"
#include "records/incident.h"
#include "records/master_file.h"

namespace integrity {

namespace {

namespace fs = std::filesystem;

struct CheckedPair {
  platform::FilePair pair;
  // Also the position of the count in the control record: counter times 4 is its byte offset, so
  // C6 stands at byte 20. No pair has 4 here, so C5 is not compared with any file.
  int counter;    // 0 for C1 .. 5 for C6
  bool required;  // the code tables must be there; report files come with the first entry
  std::string_view what;
};

constexpr std::array<CheckedPair, 5> kPairs = {{
    {platform::kMasterPair, 5, true, "code table"},
    {platform::kIncidentPair, 0, false, "report"},
    {platform::kCivilianPair, 1, false, "civilian casualty"},
    {platform::kCommentPair, 2, false, "comment page-section"},
    {platform::kFireServicePair, 3, false, "fire-service casualty"},
}};

// A file that is not required may be absent without making the check fail.
struct CheckedFile {
  std::string_view name;
  int length;
  bool required;
};

constexpr std::array<CheckedFile, 5> kSingles = {{
    {platform::kSecurityName, platform::kSecurityLength, true},
    {platform::kControlName, platform::kControlLength, true},
    {platform::kDepartmentName, platform::kDepartmentLength, true},
    {platform::kHandOverName, platform::kHandOverLength, false},
    {platform::kSortTicketName, platform::kSortTicketLength, false},
}};

// Files that something stopped halfway left behind, and what stopped.
struct WorkFile {
  std::string_view name;
  std::string_view leftBy;
};
// Each leftBy completes the sentence "left by ...". The same list tells Repair which files to
// delete.
constexpr std::array<WorkFile, 4> kWorkFiles = {{
    {platform::kSortRunFileName,
     "a sort that did not finish; the files it sorted are as they were"},
    {platform::kSortMergeFileName,
     "a sort that did not finish; the files it sorted are as they were"},
    {records::kNewCodeTablesData,
     "a replacement of the code tables that did not finish; the tables are as they were"},
    {records::kNewCodeTablesIndex,
     "a replacement of the code tables that did not finish; the tables are whole"},
}};

// Limit on the record numbers listed for one repeated key, so that a badly damaged file does not
// give an endless line.
constexpr std::size_t kMostRecordNos = 20;

// Adds to what the line already says, so a count can be followed by several faults: "12 records, 5
// bytes of a partial record at the end".
void Problem(FileLine& line, const std::string& what) {
  line.ok = false;
  line.text += (line.text.empty() ? "" : ", ") + what;
}

// A name that is there but is no regular file (a link, a pipe, a folder):
// nothing is read or written through it. The words for its line, or empty.
std::string Refused(const fs::path& dir, std::string_view name) {
  const platform::NameKind kind = platform::KindOf(dir, name);
  // A missing name is not refused; whether it may be missing is for the caller to decide.
  if (kind == platform::NameKind::kMissing || kind == platform::NameKind::kPlainFile) return {};
  return kind == platform::NameKind::kLink
             ? "is a link to another file: not read or changed (put the file itself in its place)"
             : "is not a plain file: not read or changed (put the file itself in its place)";
}

// The control record's ten counters, or none when EOD04.DAT holds no record.
std::optional<std::array<float, 10>> Counters(const fs::path& dir) {
  if (!platform::FileExists(dir, platform::kControlName)) return std::nullopt;
  platform::RandomFile file;
  std::string image;
  if (!file.OpenForReading(dir, platform::kControlName, platform::kControlLength) ||
      file.Read(1, image) != 0) {
    return std::nullopt;
  }
  std::array<float, 10> c{};
  // Each counter takes four bytes in the Microsoft Binary Format, so C1 is read from byte 0 and
  // C10 from byte 36.
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = platform::DecodeMbf(image.substr(4 * i, 4));
  return c;
}

// The whole of an existing file, read record by record in blocks.
bool ReadAll(const fs::path& dir, std::string_view name, int length, std::string& out) {
  out.clear();
  if (!platform::FileExists(dir, name)) return true;
  platform::RandomFile file;
  if (!file.OpenForReading(dir, name, length)) return false;
  return file.Count() == 0 || file.ReadRecords(1, file.Count(), out) == file.Count();
}

// "report 30-00", "civilian casualty 001 of report 30-00".
std::string KeyShown(const CheckedPair& checked, std::string_view key) {
  // Built before the code table case is told apart, so every key needs at least six characters. A
  // 7-character table key has just one character from position 6 on, which the min allows for.
  std::string report = std::to_string(records::KeyReportNo(key)) + "-" +
                       std::string(key.substr(6, std::min<std::size_t>(2, key.size() - 6)));
  if (checked.counter == 5) return std::string(checked.what) + " " + std::string(key);
  if (key.size() > 8) {
    return std::string(checked.what) + " " + std::string(key.substr(8)) + " of report " + report;
  }
  return "report " + report;
}

void CheckSingle(const fs::path& dir, const CheckedFile& checked, Result& result) {
  FileLine line{std::string(checked.name), true, "", {}};
  const long long bytes = platform::FileBytes(dir, checked.name);
  // Asked before the size is used, since a size says nothing useful about a name that will not be
  // read.
  if (const std::string refused = Refused(dir, checked.name); !refused.empty()) {
    Problem(line, refused);
    result.refused = true;
  } else if (bytes < 0) {
    if (checked.required) {
      Problem(line, "missing (kvsetup DIR adds it)");
    } else {
      line.text = "not present";
    }
  } else {
    line.text = kernel::Plural(static_cast<long>(bytes / checked.length), "record", "records");
    // With a record length of 100, a file of 250 bytes shows as 2 records and 50 bytes of a
    // partial record.
    if (bytes % checked.length != 0) {
      Problem(line, kernel::Plural(static_cast<long>(bytes % checked.length), "byte", "bytes") +
                        " of a partial record at the end");
    }
    // An empty control file has no partial record, so without this test it would pass with 0
    // records.
    if (checked.name == platform::kControlName && bytes < checked.length)
      Problem(line, "no control record");
  }
  result.lines.push_back(std::move(line));
}

// The data file of a pair and its index.
void CheckPair(const fs::path& dir, const CheckedPair& checked,
               const std::optional<std::array<float, 10>>& counters, Result& result) {
  const platform::FilePair& p = checked.pair;
  const auto dataLength = static_cast<std::size_t>(p.dataLength);
  const auto indexLength = static_cast<std::size_t>(p.indexLength);
  const auto keyLength = static_cast<std::size_t>(p.keyLength);
  FileLine data{std::string(p.data), true, "", {}};
  FileLine index{std::string(p.index), true, "", {}};

  const long long dataBytes = platform::FileBytes(dir, p.data);
  // Whole records only; a partial one at the end is reported below and not counted. A missing file
  // counts as 0 records, so its counter should be 0 too.
  const long records = dataBytes < 0 ? 0 : static_cast<long>(dataBytes / p.dataLength);
  const std::string dataRefused = Refused(dir, p.data);
  if (!dataRefused.empty()) {
    Problem(data, dataRefused);
    result.refused = true;
  } else if (dataBytes < 0) {
    if (checked.required) {
      Problem(data, "missing (kvsetup DIR adds the code tables)");
    } else {
      data.text = "not created yet: no records";
    }
  } else {
    data.text = kernel::Plural(records, "record", "records");
    if (dataBytes % p.dataLength != 0) {
      Problem(data, kernel::Plural(static_cast<long>(dataBytes % p.dataLength), "byte", "bytes") +
                        " of a partial record at the end");
    }
  }
  // Records the reports count but the file does not hold: a file lost or
  // cut short is said, whatever the control record counts.
  if (dataRefused.empty() && checked.counter >= 1 && checked.counter <= 3) {
    const records::MissingRecords missing = records::CountedButMissing(dir, p);
    if (missing.records > 0) {
      const std::string counting =
          kernel::Plural(missing.reports, "report counts", "reports count") + " " +
          kernel::Plural(missing.records, "record", "records");
      if (dataBytes < 0) {
        // Removes "not created yet: no records", which would contradict the missing records about
        // to be reported.
        data.text.clear();
        Problem(data, "missing, while " + counting + " in it");
      } else {
        Problem(data, counting + " that " + (missing.records == 1 ? "is" : "are") + " not in it");
      }
    }
  }
  // Compared only when there is a control record and the data file was not refused; otherwise the
  // count would be held against a size that means nothing.
  if (counters && dataRefused.empty()) {
    const long count = kernel::CountOf((*counters)[static_cast<std::size_t>(checked.counter)]);
    if (count != records) {
      Problem(data, "count C" + std::to_string(checked.counter + 1) + " of the control record is " +
                        std::to_string(count));
    }
  }

  // The keys of the data records, and the keys that stand in more than one.
  std::string image;
  if (!ReadAll(dir, p.data, p.dataLength, image)) {
    Problem(data, "cannot be read");
    image.clear();
  }
  // What was really read, which is 0 after a failed read even if the size promised more.
  // Everything that calls keyOf must stay within 1 to readRecords, or it would reach outside
  // image.
  const long readRecords = static_cast<long>(image.size() / dataLength);
  auto keyOf = [&](long r) {
    return std::string_view(image).substr(static_cast<std::size_t>(r - 1) * dataLength, keyLength);
  };
  std::vector<long> byKey(static_cast<std::size_t>(readRecords));
  std::iota(byKey.begin(), byKey.end(), 1L);
  // Sorts record numbers, not records. Equal keys become neighbours, and the stable sort keeps
  // their numbers ascending: keys A, B, A give the order 1, 3, 2, and the run for A is reported as
  // records 1, 3.
  std::stable_sort(byKey.begin(), byKey.end(), [&](long a, long b) { return keyOf(a) < keyOf(b); });
  long duplicateKeys = 0;
  for (std::size_t i = 0; i < byKey.size();) {
    // j ends one past the run of equal keys that starts at i, so j - i is the number of records
    // that share the key.
    std::size_t j = i + 1;
    while (j < byKey.size() && keyOf(byKey[j]) == keyOf(byKey[i])) ++j;
    if (j - i > 1) {
      ++duplicateKeys;
      {
        std::string numbers;
        for (std::size_t x = i; x < j && x - i < kMostRecordNos; ++x) {
          numbers += (numbers.empty() ? "" : ", ") + std::to_string(byKey[x]);
        }
        if (j - i > kMostRecordNos) numbers += ", ...";
        data.details.push_back(KeyShown(checked, keyOf(byKey[i])) + " is in records " + numbers);
      }
    }
    i = j;
  }
  if (duplicateKeys > 0) {
    Problem(data,
            kernel::Plural(duplicateKeys, "key stands", "keys stand") + " in more than one record");
  }

  // The index.
  const long long indexBytes = platform::FileBytes(dir, p.index);
  std::string entries;
  if (const std::string refused = Refused(dir, p.index); !refused.empty()) {
    Problem(index, refused);
    result.refused = true;
  } else if (indexBytes < 0) {
    // A missing index is acceptable only while there is nothing to index. The code tables need
    // theirs in any case.
    if (records == 0 && !checked.required) {
      index.text = "not created yet: no entries";
    } else {
      Problem(index, "missing");
    }
  } else if (!ReadAll(dir, p.index, p.indexLength, entries)) {
    Problem(index, "cannot be read");
  } else {
    const long count = static_cast<long>(entries.size() / indexLength);
    long outOfOrder = 0;
    long badNumbers = 0;
    long otherKey = 0;
    // Counts how often each record is named, stopping at 2. That is enough to tell none, one and
    // more apart, and the small counter can never wrap round to 0.
    std::vector<unsigned char> named(static_cast<std::size_t>(readRecords), 0);
    for (long e = 0; e < count; ++e) {
      const char* entry = entries.data() + static_cast<std::size_t>(e) * indexLength;
      // Compares the key and the six bytes after it, so entries with equal keys must be in order
      // of those bytes too. An equal pair is not counted as out of order.
      if (e > 0 && std::memcmp(entry - indexLength, entry, keyLength + 6) > 0) ++outOfOrder;
      const long r = kernel::CheckedEntryRecordNo(std::string_view(entry, indexLength),
                                                  static_cast<int>(keyLength));
      // Must come before keyOf and named, which are indexed by r. An entry that names no record
      // takes no further part in the counts.
      if (r < 1 || r > readRecords) {
        ++badNumbers;
        continue;
      }
      // An entry with the wrong key still marks its record as named, so the one fault is not
      // reported a second time as a missing entry.
      if (keyOf(r) != std::string_view(entry, keyLength)) ++otherKey;
      auto& n = named[static_cast<std::size_t>(r - 1)];
      if (n < 2) ++n;
    }
    const long notNamed = static_cast<long>(std::count(named.begin(), named.end(), 0));
    const long twice = static_cast<long>(std::count(named.begin(), named.end(), 2));
    if (count != records) {
      Problem(index, kernel::Plural(count, "entry", "entries") + " for " +
                         kernel::Plural(records, "record", "records"));
    }
    if (outOfOrder > 0)
      Problem(index, kernel::Plural(outOfOrder, "entry", "entries") + " out of key order");
    if (badNumbers > 0) {
      Problem(index, kernel::Plural(badNumbers, "entry names", "entries name") + " no record");
    }
    if (otherKey > 0) {
      Problem(index,
              kernel::Plural(otherKey, "entry names", "entries name") + " a record of another key");
    }
    // Told only when the totals agree, since a differing total is already reported above. With 3
    // records, entries for 1, 1 and 3 give one record not indexed and one indexed twice.
    if (notNamed > 0 && count == records) {
      Problem(index, kernel::Plural(notNamed, "record is", "records are") + " not indexed");
    }
    if (twice > 0)
      Problem(index, kernel::Plural(twice, "record is", "records are") + " indexed twice or more");
    if (indexBytes % p.indexLength != 0) Problem(index, "a partial entry at the end");
    // Problem clears ok, so this sentence appears only when none of the tests above found
    // anything.
    if (index.ok) {
      index.text = kernel::Plural(count, "entry", "entries") + " in key order, each record once";
    }
  }
  result.lines.push_back(std::move(data));
  result.lines.push_back(std::move(index));
}

// The first folder REPAIR/n of the data directory that does not exist yet,
// as seen from the data directory ("REPAIR/3"). REPAIR is looked at without
// following a link (the caller has refused one).
std::string AsideFolder(const fs::path& dir) {
  for (int n = 1;; ++n) {
    std::string folder = std::string(platform::kRepairFolderName) + "/" + std::to_string(n);
    if (platform::KindOf(dir, folder) == platform::NameKind::kMissing) return folder;
  }
}

// Every name --repair may read or change: a link or other non-regular file
// among them (or a REPAIR that is a link or no folder) stops the repair
// before anything is changed. The lines that name them.
std::vector<FileLine> RefusedNames(const fs::path& dir) {
  // Gathers all refused names instead of stopping at the first, so the user can put them right in
  // one go.
  std::vector<FileLine> lines;
  std::vector<std::string_view> names;
  names.reserve(kSingles.size() + 2 * kPairs.size() + kWorkFiles.size());
  for (const CheckedFile& f : kSingles) names.push_back(f.name);
  for (const CheckedPair& p : kPairs) {
    names.push_back(p.pair.data);
    names.push_back(p.pair.index);
  }
  for (const WorkFile& w : kWorkFiles) names.push_back(w.name);
  for (std::string_view name : names) {
    if (std::string refused = Refused(dir, name); !refused.empty()) {
      lines.push_back({std::string(name), false, std::move(refused), {}});
    }
  }
  // REPAIR is tested apart from the rest because here a folder is the right kind, which Refused
  // would turn down.
  const platform::NameKind repair = platform::KindOf(dir, platform::kRepairFolderName);
  if (repair == platform::NameKind::kLink) {
    lines.push_back({std::string(platform::kRepairFolderName),
                     false,
                     "is a link to another folder: nothing is copied through it (remove the "
                     "link; --repair makes the folder itself)",
                     {}});
  } else if (repair != platform::NameKind::kMissing && repair != platform::NameKind::kFolder) {
    lines.push_back({std::string(platform::kRepairFolderName),
                     false,
                     "is not a folder: nothing is copied into it",
                     {}});
  }
  return lines;
}

}  // namespace

namespace {

// The closed months and the deleted reports: each history directory checked
// like the working files, and a report key that stands both in it and in the
// working files.
void CheckHistories(const fs::path& dir, Result& result) {
  for (const maintenance::HistoryEntry& h : maintenance::ListHistory(dir)) {
    FileLine line{h.name, true, "", {}};
    // An empty text means the history is in order. A faulty one gets its line and is not compared
    // with the working files, as its keys cannot be relied on.
    if (const std::string wrong = maintenance::CheckHistory(h.path); !wrong.empty()) {
      line.ok = false;
      line.text = wrong;
      result.lines.push_back(std::move(line));
      continue;
    }
    // The four counts follow the order of C1 to C4: incidents, civilian casualties, comments and
    // fire-service casualties. Positions 1 and 3 are added up as casualties.
    line.text = std::to_string(h.holds.records[0]) + " incident, " +
                std::to_string(h.holds.records[1] + h.holds.records[3]) + " casualty, " +
                std::to_string(h.holds.records[2]) +
                " comment records, each index in key order, the counts right";
    const std::vector<std::string> keys = maintenance::KeysOnFile(dir, h.path);
    if (!keys.empty()) {
      line.ok = false;
      line.text = std::to_string(keys.size()) +
                  " reports also in the working files (a restore leaves them out)";
      for (const std::string& key : keys) line.details.push_back("report " + key);
    }
    result.lines.push_back(std::move(line));
  }
}

}  // namespace

Result Check(const fs::path& dir) {
  Result result;
  for (const CheckedFile& checked : kSingles) CheckSingle(dir, checked, result);
  // Read once and used for all pairs, so every count is compared with the same state of the
  // control record.
  const auto counters = Counters(dir);
  for (const CheckedPair& checked : kPairs) CheckPair(dir, checked, counters, result);
  for (const WorkFile& work : kWorkFiles) {
    if (platform::FileExists(dir, work.name)) {
      result.lines.push_back({std::string(work.name),
                              true,
                              "left by " + std::string(work.leftBy) + " (--repair removes it)",
                              {}});
    }
  }
  CheckHistories(dir, result);
  // A single line that is not ok makes the whole result not ok, including one for a history
  // directory, which Repair does not mend.
  for (const FileLine& line : result.lines) result.ok = result.ok && line.ok;
  return result;
}

Result Repair(const fs::path& dir) {
  // Comes before anything is copied or written, and before AsideFolder, which relies on REPAIR
  // being a real folder or not there yet.
  if (std::vector<FileLine> refused = RefusedNames(dir); !refused.empty()) {
    Result result;
    result.lines = std::move(refused);
    result.lines.push_back({"--repair", false, "nothing was changed", {}});
    result.ok = false;
    result.refused = true;
    return result;
  }
  const std::string asideShown = AsideFolder(dir);
  std::vector<std::pair<std::string, std::string>> done;  // file, what was done
  std::vector<std::pair<std::string, std::string>> failed;
  // A file is changed only once its copy is whole in REPAIR/n; a copy that
  // cannot be made (a full disk) is removed and the file left as it is.
  auto keep = [&](std::string_view name) {
    return platform::FileBytes(dir, name) < 0 || platform::CopyFileTo(dir, name, asideShown);
  };

  // The control record's counts: read, set, written once at the end.
  std::string control;
  {
    platform::RandomFile file;
    if (platform::FileExists(dir, platform::kControlName) &&
        file.OpenForReading(dir, platform::kControlName, platform::kControlLength)) {
      file.Read(1, control);
    }
  }
  // An empty control after the attempt to read stands for no record. One is then made up with ten
  // zero counters, and blanks fill the rest of its length.
  const bool hadControl = !control.empty();
  if (!hadControl) {
    for (int i = 0; i < 10; ++i) control += platform::MbfString(0.0f);
    control.resize(static_cast<std::size_t>(platform::kControlLength), ' ');
  }
  const std::string controlBefore = control;

  // Each pair is handled by itself: after a failure, continue leaves its index or count as it was
  // and goes on to the next pair.
  for (const CheckedPair& checked : kPairs) {
    const platform::FilePair& p = checked.pair;
    const long long dataBytes = platform::FileBytes(dir, p.data);
    // Without their data file the code tables keep their index and count. For the other pairs a
    // missing data file means 0 records: an existing index is copied aside and emptied, and the
    // count becomes 0.
    if (dataBytes < 0 && checked.required) continue;  // nothing to rebuild from
    if (dataBytes >= 0 && dataBytes % p.dataLength != 0) {
      // Cuts back to the last whole record: with a length of 100, 250 bytes become 200. The copy
      // comes first, and if it fails CutFile is not reached.
      if (!keep(p.data) || !platform::CutFile(dir, p.data, dataBytes - dataBytes % p.dataLength)) {
        failed.emplace_back(p.data, "the partial record at its end cannot be cut");
        continue;
      }
      done.emplace_back(
          p.data, "cut the partial record at its end (the old file is in " + asideShown + ")");
    }
    std::string entries;
    long records = 0;
    if (dataBytes >= 0) {
      platform::RandomFile data;
      if (!data.Open(dir, p.data, p.dataLength) || !kernel::EntriesOf(data, p.keyLength, entries)) {
        failed.emplace_back(p.data, "cannot be read");
        continue;
      }
      records = data.Count();
      // The order Check expects; the comparison with the present index below relies on it too.
      kernel::SortEntries(entries, p.indexLength);
    }
    std::string current;
    const bool haveIndex = platform::FileExists(dir, p.index);
    // The size in bytes is compared as well as the records, so surplus bytes at the end also lead
    // to a rebuild.
    if (haveIndex && ReadAll(dir, p.index, p.indexLength, current) &&
        platform::FileBytes(dir, p.index) == static_cast<long long>(entries.size()) &&
        current == entries) {
      // Already exactly what a rebuild gives (the unused bytes too).
    } else if (haveIndex || !entries.empty()) {
      // The new index is written beside the old one and renamed onto it, so
      // that at every moment one of the two is there in full.
      const std::string fresh = std::string(p.index) + ".NEW";
      platform::RandomFile out;
      // The order matters: the old index is copied first, Truncate clears what an earlier run may
      // have left under this name, and Sync comes before the rename, so that the new name does not
      // stand for unwritten data. The first step that fails skips the rest.
      const bool written = keep(p.index) && out.Open(dir, fresh, p.indexLength) && out.Truncate() &&
                           (entries.empty() || out.WriteRecords(1, entries)) && out.Sync();
      out.Close();
      if (!written || !platform::RenameFile(dir, fresh, p.index)) {
        static_cast<void>(platform::DeleteFile(dir, fresh));
        failed.emplace_back(p.index, "cannot be rebuilt");
        continue;
      }
      done.emplace_back(p.index,
                        "rebuilt from " + std::string(p.data) +
                            (haveIndex ? " (the old index is in " + asideShown + ")" : ""));
    }
    const std::size_t at = static_cast<std::size_t>(checked.counter) * 4;
    // Compared as numbers, not as bytes: a counter that already gives the right count keeps its
    // bytes, so an intact control record is not rewritten.
    if (kernel::CountOf(platform::DecodeMbf(control.substr(at, 4))) != records) {
      control.replace(at, 4, platform::MbfString(static_cast<float>(records)));
    }
  }

  // Written after all pairs, in one go. hadControl is asked too because a new record for an empty
  // directory equals controlBefore and would otherwise never reach the disk.
  if (control != controlBefore || !hadControl) {
    platform::RandomFile file;
    if (!keep(platform::kControlName) ||
        !file.Open(dir, platform::kControlName, platform::kControlLength) ||
        !file.Write(1, control) || !file.Sync()) {
      failed.emplace_back(platform::kControlName, "the counts cannot be written");
    } else {
      done.emplace_back(platform::kControlName,
                        hadControl ? "counts written (the old record is in " + asideShown + ")"
                                   : "control record created with the counts");
    }
  }
  for (const WorkFile& work : kWorkFiles) {
    // No copy is kept of these: they are leftovers of work that did not finish, not a source of
    // data.
    if (platform::FileExists(dir, work.name)) {
      if (platform::DeleteFile(dir, work.name)) {
        done.emplace_back(work.name, "removed");
      } else {
        failed.emplace_back(work.name, "cannot be removed");
      }
    }
  }

  // A REPAIR/n that holds nothing (every copy failed, or nothing changed)
  // is not left for the next run to pass by.
  ::rmdir((dir / asideShown).c_str());
  ::rmdir((dir / platform::kRepairFolderName).c_str());

  // Checks the directory afresh, so the result shows the state after the repair, with whatever
  // could not be mended.
  Result result = Check(dir);
  for (const auto& [name, what] : done) {
    auto line = std::find_if(result.lines.begin(), result.lines.end(),
                             [&name = name](const FileLine& l) { return l.name == name; });
    // Removed work files have no line in the new check, so they get one here. For other files the
    // action goes in front, as in "rebuilt from ...: 12 entries in key order, each record once".
    if (line == result.lines.end()) {
      result.lines.push_back({name, true, what, {}});
    } else {
      line->text = what + ": " + line->text;
    }
  }
  for (const auto& [name, what] : failed) {
    auto line = std::find_if(result.lines.begin(), result.lines.end(),
                             [&name = name](const FileLine& l) { return l.name == name; });
    if (line != result.lines.end()) {
      line->ok = false;
      line->text = what + ": " + line->text;
    }
    // A failed step makes the result not ok even if Check finds nothing wrong or has no line for
    // the file.
    result.ok = false;
  }
  return result;
}

std::string Format(const FileLine& line) {
  std::string name = line.name;
  // Pads the name to 14 columns, or to one blank past a longer name, so the name and the verdict
  // never run together. Both verdicts are seven characters wide, which keeps the texts aligned.
  name.resize(std::max<std::size_t>(name.size() + 1, 14), ' ');
  std::string out = name + (line.ok ? "ok     " : "WRONG  ") + line.text + "\n";
  for (const std::string& d : line.details) out += "    " + d + "\n";
  return out;
}

}  // namespace integrity
