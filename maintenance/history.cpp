/*
 * Moves records out of the four working report files into history directories, by month or by
 * single report, and back again. Choose gathers a RecordSet, WriteHistoryDir writes it as a
 * directory and reads it back, StageWorkingFiles writes the new working files under stage names,
 * and Commit writes the journal that Apply carries out. Until the journal has its final name the
 * working files are untouched and RemoveStage can discard the staged work; afterwards the change
 * must be finished. FinishInterruptedHistory must therefore run before another change, which would
 * overwrite stage files a pending journal still needs.
 */
#include "maintenance/history.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "kernel/control.h"
#include "kernel/index.h"
#include "platform/clock.h"
#include "platform/data_dir.h"
#include "platform/files.h"
#include "platform/random_file.h"
#include "records/incident.h"
#include "records/reports/edit_checks.h"
#include "records/reports/incident_scan.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

// First line of a journal. ParseJournal refuses a text that begins with anything else before it
// looks at any step.
constexpr std::string_view kJournalMagic = "EMBERLINK II HISTORY JOURNAL";
// The code tests three values of this byte: blank for a report, 'C' for a change transaction and
// 'D' for a delete transaction.
constexpr std::size_t kTransactionType = 438;  // byte 439 of an incident record
// Records read or written at a time while a working file is copied.
constexpr long kChunkBytes = 4L * 1024 * 1024;

// The four report files in the order of the control record's counts.
const std::array<const platform::FilePair*, 4> kPairs = {
    &platform::kIncidentPair, &platform::kCivilianPair, &platform::kCommentPair,
    &platform::kFireServicePair};

// The stage name lies in the same folder as the final one, so putting a file in place is a rename
// and not a copy, and RemoveStage can tell left-over work by the prefix alone.
std::string Staged(std::string_view name) {
  return std::string(kHistoryStagePrefix) + std::string(name);
}

// An image too short to hold the byte counts as blank, that is as a report and not as a
// transaction.
char TypeOfImage(std::string_view image) {
  return image.size() > kTransactionType ? image[kTransactionType] : ' ';
}

// For a result that has failed: a full disk is told apart because the user can act on it, and
// anything else becomes kCannotWrite.
HistoryProblem WriteProblem(platform::WriteResult w) {
  return w.DiskFull() ? HistoryProblem::kDiskFull : HistoryProblem::kCannotWrite;
}

// The records of a set, one string per report file (the records one after
// the other, in record order) with their record numbers in the file they
// were read from.
struct RecordSet {
  // Both arrays are indexed like kPairs, 0 being the incident file. Record i of a file starts at i
  // times its dataLength in the string, so an image must be added at its full length.
  std::array<std::string, 4> images;
  std::array<std::vector<long>, 4> recordNos;
  // Kept up to date by Add, so the counts shown for confirmation and written to the control record
  // are those of the images held.
  Holding holds;

  // Records of a file must be added in ascending record order: Choose and StageWorkingFiles walk
  // recordNos once from front to back and would miss a number that came out of order.
  void Add(std::size_t file, long recordNo, std::string_view image) {
    images[file].append(image);
    recordNos[file].push_back(recordNo);
    ++holds.records[file];
    // Changes and deletes are counted in the incident file alone; in the other files the byte at
    // that position has no such meaning here.
    if (file == 0) {
      const char type = TypeOfImage(image);
      if (type == 'C') ++holds.changes;
      if (type == 'D') ++holds.deletes;
    }
  }
};

// The records of the working files that a change takes: the incident
// records pick chooses, then the casualty and comment records of their
// report keys, unless an incident record not taken has the same key (the
// sections then stay with it).
bool Choose(const fs::path& dir, const std::function<bool(std::string_view)>& pick,
            RecordSet& set) {
  // The keys taken, and those of them that an incident record not taken
  // has too (a few; the records kept are most of the file). The keys of all
  // records are kept as they are read, eight bytes each, so that the file is
  // read once.
  std::set<std::string, std::less<>> taken, kept;
  // Element i belongs to record i + 1, which is how the loop further down gets its record numbers
  // back.
  std::vector<std::array<char, 8>> keys;
  bool ok = reports::ForEachIncidentImage(dir, [&](long recordNo, std::string_view image) {
    std::array<char, 8> key{};
    std::memcpy(key.data(), image.data(), key.size());
    keys.push_back(key);
    // The incident record is taken on pick's word alone. Whether its sections follow is decided
    // later, when the keys of the records that stay are known.
    if (pick(image)) {
      set.Add(0, recordNo, image);
      taken.emplace(image.substr(0, 8));
    }
  });
  // Walks the taken record numbers alongside all keys to find the records that stay. Example:
  // records 1 and 2 have key A, record 3 has key B, and 1 and 3 are taken. Record 2 stays, so kept
  // becomes {A}: the sections of B move, those of A stay with record 2. With nothing taken the
  // loop ends at once.
  std::size_t next = 0;
  for (std::size_t i = 0; i < keys.size() && !taken.empty(); ++i) {
    const long recordNo = static_cast<long>(i + 1);
    if (next < set.recordNos[0].size() && set.recordNos[0][next] == recordNo) {
      ++next;
      continue;
    }
    const std::string_view key(keys[i].data(), keys[i].size());
    if (taken.count(key) != 0) kept.emplace(key);
  }
  for (std::size_t f = 1; f < kPairs.size(); ++f) {
    // The read stands before "&& ok" so that it runs for each file even after an earlier one
    // failed; the other way round the set would silently lack the later files.
    ok = reports::ForEachImage(dir, *kPairs[f],
                               [&](long recordNo, std::string_view image) {
                                 const std::string_view key = image.substr(0, 8);
                                 if (taken.count(key) != 0 && kept.count(key) == 0) {
                                   set.Add(f, recordNo, image);
                                 }
                               }) &&
         ok;
  }
  return ok;
}

// The index of records (one after the other, of pair's length) numbered
// from first on, in key order.
std::string SortedIndex(const platform::FilePair& pair, std::string_view records, long first) {
  // The entries come out in the order of the records, not yet of the keys; the callers collect
  // them and pass the whole index through SortEntries.
  const std::size_t length = static_cast<std::size_t>(pair.dataLength);
  const std::size_t entryLength = static_cast<std::size_t>(pair.indexLength);
  const std::size_t count = records.size() / length;
  const std::size_t keyLength = static_cast<std::size_t>(pair.keyLength);
  // Blanks fill whatever an entry has beyond the key and the six digits.
  std::string entries(count * entryLength, ' ');
  for (std::size_t i = 0; i < count; ++i) {
    // The key, then the record number as six digits (IndexEntry's form).
    char* entry = entries.data() + i * entryLength;
    std::memcpy(entry, records.data() + i * length, keyLength);
    // Digits are written from the right, so record 42 becomes "000042". There is room for six
    // only: 1,000,000 would come out as "000000", which is why StageWorkingFiles refuses a file
    // above kLargestRecordNo.
    long n = first + static_cast<long>(i);
    for (std::size_t d = 6; d-- > 0; n /= 10)
      entry[keyLength + d] = static_cast<char>('0' + n % 10);
  }
  return entries;
}

// Sorts the entries of an index (each entryLength bytes) by key and then
// record number, as unsigned bytes: the order KVSORT gives.
void SortEntries(std::string& entries, std::size_t entryLength) {
  // Sorts positions instead of the entries themselves, since the entry length is known only at run
  // time, and then copies each entry once to its place.
  const std::size_t count = entries.size() / entryLength;
  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i);
  const char* base = entries.data();
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    // One comparison of the whole entry covers both sort keys: the record number follows the key
    // with leading zeros, so "000009" sorts before "000010" for equal keys.
    return std::memcmp(base + a * entryLength, base + b * entryLength, entryLength) < 0;
  });
  std::string sorted(entries.size(), ' ');
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(sorted.data() + i * entryLength, base + order[i] * entryLength, entryLength);
  }
  entries.swap(sorted);
}

// Writes bytes as the new file name of folder (none of that name must be
// there), forced to the disk.
platform::WriteResult WriteNewFile(const fs::path& folder, std::string_view name, int recordLength,
                                   std::string_view bytes, const platform::WriteFaults* faults) {
  // The first step that fails ends the chain and its result is returned. Empty bytes still leave a
  // file with no records, so a report file without records gets its data and index file all the
  // same.
  platform::RandomFile file;
  platform::WriteResult w = platform::DeleteFile(folder, name);
  if (w) w = file.Create(folder, name, recordLength, faults);
  if (w && !bytes.empty()) w = file.WriteRecords(1, bytes);
  if (w) w = file.Sync();
  return w;
}

platform::WriteResult WriteControl(const fs::path& folder, std::string_view name,
                                   const kernel::ControlRecord& rec,
                                   const platform::WriteFaults* faults) {
  // Same steps as WriteNewFile, but the record goes through the kernel's own writer, so its layout
  // is kept in one place.
  platform::RandomFile file;
  platform::WriteResult w = platform::DeleteFile(folder, name);
  if (w) w = file.Create(folder, name, platform::kControlLength, faults);
  if (w) w = kernel::WriteControlRecord(file, rec);
  if (w) w = file.Sync();
  return w;
}

// Reads the whole data file name of folder; false when it is there and
// cannot be read.
bool ReadWholeFile(const fs::path& folder, std::string_view name, int length, std::string& out) {
  // A missing file reads as empty and counts as success; callers that need the file to exist must
  // test for it themselves, as FinishInterruptedHistory does for the journal.
  out.clear();
  if (platform::KindOf(folder, name) == platform::NameKind::kMissing) return true;
  platform::RandomFile file;
  if (!file.OpenForReading(folder, name, length)) return false;
  const long count = file.Count();
  // A short read counts as failure, so out is never taken for the whole file when records are
  // lacking.
  return count == 0 || file.ReadRecords(1, count, out) == count;
}

// Writes the set as a history directory at folder (made new), forced to
// the disk, then reads it back against the set.
HistoryResult WriteHistoryDir(const fs::path& dir, const std::string& folder, const RecordSet& set,
                              const platform::WriteFaults* faults) {
  // The folder passed in is the stage folder, such as "HISTORY/" followed by the stage name of
  // "2027-01". Nothing appears under the final name until Apply renames it. On failure the partial
  // folder stays and the caller calls RemoveStage.
  HistoryResult r;
  std::error_code ec;
  // Clears a stage folder of the same name left by an earlier attempt, whose files would otherwise
  // lie among the new ones.
  fs::remove_all(dir / folder, ec);
  std::string refused;
  if (platform::WriteResult w = platform::MakeDataFolder(dir, folder, &refused); !w) {
    r.problem = WriteProblem(w);
    // When the folder was refused, the words that say why are more use to the user than its name.
    r.detail = refused.empty() ? folder : refused;
    return r;
  }
  const fs::path at = dir / folder;
  for (std::size_t f = 0; f < 4; ++f) {
    const platform::FilePair& pair = *kPairs[f];
    // Record numbers start at 1 again: the history has its own numbering, independent of where the
    // records stood in the working files.
    std::string index = SortedIndex(pair, set.images[f], 1);
    SortEntries(index, static_cast<std::size_t>(pair.indexLength));
    platform::WriteResult w = WriteNewFile(at, pair.data, pair.dataLength, set.images[f], faults);
    if (w) w = WriteNewFile(at, pair.index, pair.indexLength, index, faults);
    if (!w) {
      r.problem = WriteProblem(w);
      r.detail = std::string(w ? pair.index : pair.data);
      return r;
    }
  }
  // The control record of a history directory: the counts of its four
  // files, the rest blank.
  kernel::ControlRecord control;
  control.image.assign(static_cast<std::size_t>(platform::kControlLength), ' ');
  // A float holds whole numbers exactly up to 16,777,216, well above a six-digit record number, so
  // CheckHistory can compare the counts for equality.
  for (std::size_t f = 0; f < 4; ++f) control.C[f] = static_cast<float>(set.holds.records[f]);
  if (platform::WriteResult w = WriteControl(at, platform::kControlName, control, faults); !w) {
    r.problem = WriteProblem(w);
    r.detail = std::string(platform::kControlName);
    return r;
  }
  // Read back, record by record, against what was read from the working
  // files.
  for (std::size_t f = 0; f < 4; ++f) {
    const platform::FilePair& pair = *kPairs[f];
    std::string back;
    // Compares all bytes of the data file with the images in memory. This has to pass before the
    // records are dropped from the working files, as the history then becomes their only place
    // there.
    if (!ReadWholeFile(at, pair.data, pair.dataLength, back) || back != set.images[f]) {
      r.problem = HistoryProblem::kReadBack;
      r.detail = std::string(pair.data);
      return r;
    }
  }
  // The comparison above covers the data files; this covers the indexes and the control record.
  if (!CheckHistory(at).empty()) {
    r.problem = HistoryProblem::kReadBack;
    r.detail = CheckHistory(at);
  }
  return r;
}

// The new working files: each report file without the records of removed
// and with the records of added behind its own, each index rebuilt in key
// order, the control record with the new counts; all of them under their
// stage names, forced to the disk.
HistoryResult StageWorkingFiles(const fs::path& dir, const RecordSet* removed,
                                const RecordSet* added, const platform::WriteFaults* faults) {
  // removed is given when records move out, added when they come back; either may be null. All
  // four pairs are rewritten even when a file loses or gains nothing, because the journal of
  // WorkingFilesJournal names all of them. After a failure the caller removes the stage files.
  HistoryResult r;
  std::array<long, 4> counts{};
  for (std::size_t f = 0; f < 4; ++f) {
    const platform::FilePair& pair = *kPairs[f];
    const std::size_t length = static_cast<std::size_t>(pair.dataLength);
    const std::size_t entryLength = static_cast<std::size_t>(pair.indexLength);
    platform::RandomFile out;
    platform::WriteResult w = platform::DeleteFile(dir, Staged(pair.data));
    if (w) w = out.Create(dir, Staged(pair.data), pair.dataLength, faults);
    if (!w) {
      r.problem = WriteProblem(w);
      r.detail = std::string(pair.data);
      return r;
    }
    // Forces the data out along the way, so that the Sync at the end does not have to do it all
    // for a large file.
    out.ForceWhileWriting();
    std::string index;
    std::string buffer;
    // Records in the new file so far. The next block goes to written + 1, and its index entries
    // are numbered from there too.
    long written = 0;
    // Writes the buffered records behind those already written and adds their index entries. The
    // numbering closes the gaps: of five records with 2 and 4 removed, 1, 3 and 5 become 1, 2 and
    // 3. That is why the old index cannot be reused.
    auto flush = [&]() {
      if (buffer.empty()) return platform::WriteResult::Written();
      const platform::WriteResult fw = out.WriteRecords(written + 1, buffer);
      const long n = static_cast<long>(buffer.size() / length);
      index += SortedIndex(pair, buffer, written + 1);
      written += n;
      buffer.clear();
      return fw;
    };
    const std::vector<long> none;
    const std::vector<long>& skip = removed != nullptr ? removed->recordNos[f] : none;
    // Position in skip. It only moves forward, so leaving records out costs one pass over the file
    // however many are removed.
    std::size_t next = 0;
    bool readOk = true;
    // A working file that is not there is treated as empty, and a new one is still written.
    if (platform::KindOf(dir, pair.data) != platform::NameKind::kMissing) {
      platform::RandomFile in;
      readOk = static_cast<bool>(in.OpenForReading(dir, pair.data, pair.dataLength));
      const long total = readOk ? in.Count() : 0;
      // Whole records per read, at least one. With records of 450 bytes, for example, 4,194,304 /
      // 450 gives 9,320.
      const long per = std::max<long>(1, kChunkBytes / pair.dataLength);
      std::string chunk;
      for (long at = 1; readOk && w && at <= total; at += per) {
        // The last read takes what is left: with 10,000 records and 9,320 per read, the second
        // asks for 680.
        const long want = std::min(per, total - at + 1);
        if (in.ReadRecords(at, want, chunk) != want) {
          readOk = false;
          break;
        }
        for (long i = 0; i < want; ++i) {
          const long recordNo = at + i;
          while (next < skip.size() && skip[next] < recordNo) ++next;
          if (next < skip.size() && skip[next] == recordNo) continue;
          buffer.append(chunk, static_cast<std::size_t>(i) * length, length);
        }
        if (buffer.size() >= static_cast<std::size_t>(kChunkBytes)) w = flush();
      }
    }
    // Must be tested before the write result: a new file made from a partly read old one would
    // lose the rest of the records once renamed into place.
    if (!readOk) {
      r.problem = HistoryProblem::kCannotRead;
      r.detail = std::string(pair.data);
      return r;
    }
    // The returning records go behind the working ones, so the records already there keep their
    // numbers; the index sort brings the two together by key.
    if (w && added != nullptr) {
      buffer += added->images[f];
      w = flush();
    }
    // Writes the remainder when nothing was added; after the branch above the buffer is empty and
    // flush returns at once.
    if (w) w = flush();
    // Checked once the staged file is written, which does no harm to the data: the file in use has
    // not been touched, and the caller discards the stage.
    if (w && written > kernel::kLargestRecordNo) {
      r.problem = HistoryProblem::kFull;
      r.detail = std::string(pair.data);
      return r;
    }
    if (w) w = out.Sync();
    out.Close();
    if (w) {
      // Sorted once for the whole file, because the blocks were indexed one by one and their keys
      // overlap.
      SortEntries(index, entryLength);
      w = WriteNewFile(dir, Staged(pair.index), pair.indexLength, index, faults);
    }
    if (!w) {
      r.problem = WriteProblem(w);
      r.detail = std::string(pair.data);
      return r;
    }
    // Taken from the records really written, not worked out from the old control record.
    counts[f] = written;
  }
  // The control record as it is, with the four new counts.
  kernel::ControlRecord control;
  {
    platform::RandomFile in;
    if (platform::KindOf(dir, platform::kControlName) == platform::NameKind::kPlainFile &&
        in.OpenForReading(dir, platform::kControlName, platform::kControlLength)) {
      // The result is not needed: the length of the image, tested next, decides whether there is a
      // record to carry over or a blank one to start from.
      static_cast<void>(kernel::ReadControlRecord(in, control));
    }
    if (control.image.size() != static_cast<std::size_t>(platform::kControlLength)) {
      control.image.assign(static_cast<std::size_t>(platform::kControlLength), ' ');
    }
  }
  // Only the four counts are replaced here, so the other contents of the working control record
  // survive the change.
  for (std::size_t f = 0; f < 4; ++f) control.C[f] = static_cast<float>(counts[f]);
  if (platform::WriteResult w = WriteControl(dir, Staged(platform::kControlName), control, faults);
      !w) {
    r.problem = WriteProblem(w);
    r.detail = std::string(platform::kControlName);
  }
  return r;
}

// The steps that remain once a change is committed. They hold names only, no data, and so must
// lead to the same end however often they are carried out.
struct Journal {
  // A folder put in place: folder, stage name, final name.
  std::vector<std::array<std::string, 3>> put;
  // Final names; Apply derives the stage name with Staged.
  std::vector<std::string> files;  // renamed from their stage names
  // A folder removed: folder, name.
  std::vector<std::array<std::string, 2>> drop;
};

// One step per line, its words separated by blanks, for example "FILE KVR04001.DAT". The closing
// END line lets ParseJournal tell a complete journal from one that was cut off.
std::string JournalText(const Journal& j) {
  std::string text = std::string(kJournalMagic) + "\n";
  for (const auto& p : j.put) text += "PUT " + p[0] + " " + p[1] + " " + p[2] + "\n";
  for (const std::string& f : j.files) text += "FILE " + f + "\n";
  for (const auto& d : j.drop) text += "DROP " + d[0] + " " + d[1] + "\n";
  return text + "END\n";
}

// The two folders a PUT or DROP may name; ParseJournal refuses a journal that names another.
bool IsHistoryFolder(std::string_view folder) {
  return folder == kHistoryFolder || folder == kDeletedFolder;
}

// The nine files a FILE line may name: four data files, four indexes and the control file.
bool IsWorkingFile(std::string_view name) {
  if (name == platform::kControlName) return true;
  return std::any_of(kPairs.begin(), kPairs.end(), [&](const platform::FilePair* p) {
    return name == p->data || name == p->index;
  });
}

// Accepts the journal as a whole or not at all. One unknown step, a name of the wrong kind or a
// word too many makes it false, and the caller then carries out nothing. j may already hold the
// earlier steps in that case and must not be used.
bool ParseJournal(std::string_view text, Journal& j) {
  std::istringstream in{std::string(text)};
  std::string line;
  if (!std::getline(in, line) || line != kJournalMagic) return false;
  while (std::getline(in, line)) {
    if (line == "END") return true;
    std::istringstream words(line);
    std::string what, a, b, c, more;
    // Words that are lacking stay empty. Each branch below tests the first word beyond its own for
    // being empty, so surplus words are refused.
    words >> what >> a >> b >> c >> more;
    if (what == "PUT" && IsHistoryFolder(a) && platform::IsPlainFileName(b) &&
        platform::IsPlainFileName(c) && more.empty()) {
      j.put.push_back({a, b, c});
    } else if (what == "FILE" && IsWorkingFile(a) && b.empty()) {
      j.files.push_back(a);
    } else if (what == "DROP" && IsHistoryFolder(a) && platform::IsPlainFileName(b) && c.empty()) {
      j.drop.push_back({a, b});
    } else {
      return false;
    }
  }
  // The text ended without END, so steps may be missing.
  return false;
}

// Carries out the journal, then removes it. Each step can be repeated: a
// folder or file already in place has no stage name left, a folder removed
// is not there.
bool Apply(const fs::path& dir, const Journal& j, const platform::WriteFaults* faults) {
  // A failed step does not stop the others, but it keeps the journal in place, so that the next
  // run tries again what is left.
  bool ok = true;
  // A folder removed first: a restore that left keys out puts a folder of
  // the same name, holding only them, in its place.
  for (const auto& d : j.drop) {
    const fs::path folder = dir / d[0];
    if (platform::KindOf(folder, d[1]) != platform::NameKind::kFolder) continue;
    // A folder put in its place is removed only while the one put is still
    // under its stage name: once it is in place, it is the new one.
    const bool replaced = std::any_of(j.put.begin(), j.put.end(), [&](const auto& p) {
      return p[0] == d[0] && p[2] == d[1] &&
             platform::KindOf(folder, p[1]) != platform::NameKind::kFolder;
    });
    if (replaced) continue;
    // Lets a simulated write fault hit the removal, which does not go through a platform call that
    // takes faults.
    if (faults != nullptr && !faults->Check(d[1])) {
      ok = false;
      continue;
    }
    std::error_code ec;
    fs::remove_all(folder / d[1], ec);
    ok = !ec && ok;
  }
  for (const auto& p : j.put) {
    const fs::path folder = dir / p[0];
    // No stage folder means this step was done by an earlier run.
    if (platform::KindOf(folder, p[1]) != platform::NameKind::kFolder) continue;
    ok = static_cast<bool>(platform::RenameFile(folder, p[1], p[2], faults)) && ok;
  }
  for (const std::string& f : j.files) {
    if (!platform::FileExists(dir, Staged(f))) continue;
    ok = static_cast<bool>(platform::RenameFile(dir, Staged(f), f, faults)) && ok;
  }
  // Comes last and only when all went well: without the journal, FinishInterruptedHistory would
  // take the remaining stage files for abandoned work and delete them.
  if (ok) ok = static_cast<bool>(platform::DeleteFile(dir, kHistoryJournalName));
  return ok;
}

// The stage files and folders of a change stopped before its journal.
bool RemoveStage(const fs::path& dir) {
  // May be called only while no journal is in place, since after that the stage files hold the new
  // data. The result says whether anything was found, not whether its removal succeeded.
  bool any = false;
  // The journal's own stage file is among the names: a stop between writing and renaming it leaves
  // the change uncommitted.
  std::vector<std::string> names = {std::string(platform::kControlName),
                                    std::string(kHistoryJournalName)};
  for (const platform::FilePair* p : kPairs) {
    names.emplace_back(p->data);
    names.emplace_back(p->index);
  }
  for (const std::string& n : names) {
    if (platform::KindOf(dir, Staged(n)) == platform::NameKind::kPlainFile) {
      static_cast<void>(platform::DeleteFile(dir, Staged(n)));
      any = true;
    }
  }
  for (std::string_view folder : {kHistoryFolder, kDeletedFolder}) {
    if (platform::KindOf(dir, folder) != platform::NameKind::kFolder) continue;
    std::error_code ec;
    // Collected first and removed afterwards, because it is unspecified whether a directory
    // iterator sees changes made while it runs.
    std::vector<fs::path> stale;
    for (const auto& e : fs::directory_iterator(dir / folder, ec)) {
      if (e.path().filename().string().starts_with(kHistoryStagePrefix)) stale.push_back(e.path());
    }
    for (const fs::path& p : stale) {
      fs::remove_all(p, ec);
      any = true;
    }
  }
  return any;
}

// Writes the journal (under its stage name, forced, renamed: it is there
// whole or not at all) and carries it out.
HistoryResult Commit(const fs::path& dir, const Journal& j, const platform::WriteFaults* faults) {
  // The rename of the journal is the point of no return. Everything it names must be written and
  // forced to the disk before this is called.
  HistoryResult r;
  const std::string staged = Staged(kHistoryJournalName);
  const std::string text = JournalText(j);
  // A record length of 1 makes the journal a plain run of bytes; FinishInterruptedHistory reads it
  // back with the same length.
  platform::WriteResult w = WriteNewFile(dir, staged, 1, text, faults);
  if (w) w = platform::RenameFile(dir, staged, kHistoryJournalName, faults);
  if (!w) {
    RemoveStage(dir);
    r.problem = WriteProblem(w);
    r.detail = std::string(kHistoryJournalName);
    return r;
  }
  // From here on the stage is not removed even if Apply fails: the result then has a problem and
  // committed set, and FinishInterruptedHistory can complete the change.
  r.committed = true;
  if (!Apply(dir, j, faults)) {
    r.problem = HistoryProblem::kCannotWrite;
    r.detail = std::string(kHistoryJournalName);
  }
  return r;
}

// Matches what StageWorkingFiles writes, name for name. A file staged there but not listed here
// would never be put in place.
Journal WorkingFilesJournal() {
  Journal j;
  for (const platform::FilePair* p : kPairs) {
    j.files.emplace_back(p->data);
    j.files.emplace_back(p->index);
  }
  j.files.emplace_back(platform::kControlName);
  return j;
}

// Moves the set out of the working files into folder/name: the history
// written and read back, confirmed, the working files staged, then the
// journal.
HistoryResult MoveOut(const fs::path& dir, std::string_view folder, const std::string& name,
                      const RecordSet& set, const HistoryOptions& options) {
  // The stage folder is made inside HISTORY/ or DELETED/, beside its final place.
  const std::string stage = std::string(folder) + "/" + Staged(name);
  HistoryResult r = WriteHistoryDir(dir, stage, set, options.faults);
  // Filled in on failure too, so the caller can name the directory concerned.
  r.where = dir / std::string(folder) / name;
  r.moved = set.holds;
  if (!r.ok()) {
    RemoveStage(dir);
    return r;
  }
  // Asked at this point because the history is then known to read back correctly, while the
  // working files have not even been staged. A refusal costs only the stage folder.
  if (options.confirm && !options.confirm(set.holds)) {
    RemoveStage(dir);
    r.problem = HistoryProblem::kNothing;
    r.detail = "NOT CONFIRMED";
    return r;
  }
  HistoryResult staged = StageWorkingFiles(dir, &set, nullptr, options.faults);
  if (!staged.ok()) {
    RemoveStage(dir);
    staged.where = r.where;
    staged.moved = set.holds;
    return staged;
  }
  Journal j = WorkingFilesJournal();
  // The new directory and the shortened working files go into one journal, so a stop in between
  // cannot leave the records in neither or both for good.
  j.put.push_back({std::string(folder), Staged(name), name});
  HistoryResult done = Commit(dir, j, options.faults);
  done.where = r.where;
  done.moved = set.holds;
  return done;
}

// Right-aligned in width columns: 1200 in 7 gives three blanks and "1200". A longer number is not
// cut.
std::string Number(long n, int width) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) < width)
    s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

// The report keys of the incident records of a history directory, and the
// keys of every record of its four files.
struct KeysOf {
  // Indexed like kPairs, with each key at the full keyLength of its file, which may be longer than
  // the eight bytes of the report key.
  std::array<std::set<std::string, std::less<>>, 4> keys;
  bool ok = true;
};

KeysOf ReadKeys(const fs::path& at) {
  KeysOf k;
  for (std::size_t f = 0; f < 4; ++f) {
    const platform::FilePair& pair = *kPairs[f];
    // The read comes before "&& k.ok", so that the remaining files are read even when one has
    // failed.
    k.ok = reports::ForEachImage(at, pair,
                                 [&](long, std::string_view image) {
                                   k.keys[f].insert(std::string(
                                       image.substr(0, static_cast<std::size_t>(pair.keyLength))));
                                 }) &&
           k.ok;
  }
  return k;
}

}  // namespace

// kNothing also stands for a change the user did not confirm; MoveOut and RestoreHistory then set
// the detail to "NOT CONFIRMED".
std::string HistoryProblemText(HistoryProblem p) {
  switch (p) {
    case HistoryProblem::kNone: return "DONE";
    case HistoryProblem::kAlreadyClosed: return "THE MONTH IS ALREADY CLOSED";
    case HistoryProblem::kNothing: return "NOTHING TO MOVE";
    case HistoryProblem::kNotFound: return "NOT ON FILE";
    case HistoryProblem::kCannotRead: return "A FILE CANNOT BE READ";
    case HistoryProblem::kCannotWrite: return "A FILE CANNOT BE WRITTEN";
    case HistoryProblem::kDiskFull: return "THE DISK IS FULL";
    case HistoryProblem::kReadBack: return "THE HISTORY READ BACK DIFFERS FROM THE WORKING FILES";
    case HistoryProblem::kKeysOnFile: return "KEYS OF THE HISTORY ARE ON FILE ALREADY";
    case HistoryProblem::kFull: return "A WORKING FILE WOULD HOLD MORE THAN 999,999 RECORDS";
  }
  return "";
}

// Taken from the first day of the range: January 2027 gives "2027-01". The fixed width makes names
// sort by date, and the remainders keep the text within the buffer.
std::string HistoryName(const reports::DateRange& month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", month.from.year % 10000, month.from.month % 100);
  return text;
}

namespace {

// The incident records a month-end takes: those dated in the month, and
// every delete transaction without a date.
std::function<bool(std::string_view)> MonthPick(const reports::DateRange& month) {
  // month is captured by copy, as the function returned outlives the argument.
  return [month](std::string_view image) {
    const auto date = reports::IncidentDateOfImage(image);
    if (date) return month.Contains(*date);
    // A delete transaction without a date belongs to no month, so it would stay in the working
    // files for good if the month-end did not take it.
    return reports::PendingDeleteImage(image);
  };
}

}  // namespace

// Selects with the same MonthPick and Choose as CloseMonth, so the counts shown beforehand are
// those that would be moved as long as the files do not change in between.
MonthPlan PlanMonthEnd(const fs::path& dir, const reports::DateRange& month) {
  MonthPlan plan;
  plan.month = month;
  plan.name = HistoryName(month);
  // Anything under that name counts, be it a folder, a file or a link, just as in CloseMonth.
  plan.alreadyClosed = platform::KindOf(dir / std::string(kHistoryFolder), plan.name) !=
                       platform::NameKind::kMissing;
  RecordSet set;
  plan.readOk = Choose(dir, MonthPick(month), set);
  plan.holds = set.holds;
  // Change transactions of other months that name a report of this one.
  std::map<std::string, long, std::less<>> reportsOfMonth;
  for (std::size_t i = 0; i < set.recordNos[0].size(); ++i) {
    const std::string_view image =
        std::string_view(set.images[0])
            .substr(i * static_cast<std::size_t>(platform::kIncidentPair.dataLength),
                    static_cast<std::size_t>(platform::kIncidentPair.dataLength));
    // Reports only, not transactions. When a key occurs twice in the month, the later record
    // number replaces the earlier one.
    if (TypeOfImage(image) == ' ')
      reportsOfMonth[std::string(image.substr(0, 8))] = set.recordNos[0][i];
  }
  const auto pick = MonthPick(month);
  // Needs a second pass, because a change transaction may stand before or after the report it
  // names. A change that the month takes itself is skipped, as it moves together with its report.
  plan.readOk =
      reports::ForEachIncidentImage(
          dir,
          [&](long recordNo, std::string_view image) {
            if (TypeOfImage(image) != 'C' || pick(image)) return;
            const auto it = reportsOfMonth.find(image.substr(0, 8));
            if (it == reportsOfMonth.end()) return;
            plan.referredTo.push_back(reports::ReportLabel(it->first) + " ON RECORD " +
                                      std::to_string(it->second) +
                                      ": CHANGE TRANSACTION ON RECORD " + std::to_string(recordNo));
          }) &&
      plan.readOk;
  const reports::FileFacts facts = reports::ReadFacts(dir, month);
  // The edit list holds findings of more than one kind; only those marked as problems are counted.
  for (const reports::EditFinding& f : reports::EditList(facts)) plan.problems += f.problem ? 1 : 0;
  plan.readOk = plan.readOk && facts.readOk;
  return plan;
}

// The key must be the full eight bytes, since it is compared with the first eight of each record;
// a shorter one matches nothing. All incident records of the key are picked, so none stays behind
// to hold its sections back.
ReportPlan PlanDelete(const fs::path& dir, std::string_view reportKey) {
  ReportPlan plan;
  plan.reportKey = std::string(reportKey);
  RecordSet set;
  plan.readOk = Choose(
      dir, [&](std::string_view image) { return image.substr(0, 8) == reportKey; }, set);
  plan.holds = set.holds;
  const std::size_t length = static_cast<std::size_t>(platform::kIncidentPair.dataLength);
  for (std::size_t i = 0; i < set.recordNos[0].size(); ++i) {
    const std::string_view image = std::string_view(set.images[0]).substr(i * length, length);
    const auto date = reports::IncidentDateOfImage(image);
    // A record without a usable date is listed with an empty date instead of being left out.
    plan.incidents.push_back(
        {set.recordNos[0][i], TypeOfImage(image), date ? reports::ShortDate(*date) : ""});
  }
  return plan;
}

HistoryResult CloseMonth(const fs::path& dir, const reports::DateRange& month,
                         const HistoryOptions& options) {
  HistoryResult r;
  const std::string name = HistoryName(month);
  r.where = dir / std::string(kHistoryFolder) / name;
  // Tested before anything is read: a month closed a second time would collide with the history
  // already there.
  if (platform::KindOf(dir / std::string(kHistoryFolder), name) != platform::NameKind::kMissing) {
    r.problem = HistoryProblem::kAlreadyClosed;
    return r;
  }
  RecordSet set;
  if (!Choose(dir, MonthPick(month), set)) {
    r.problem = HistoryProblem::kCannotRead;
    return r;
  }
  // An empty month makes no directory. One would mark the month as closed and block a later
  // month-end that does have records.
  if (set.holds.Total() == 0) {
    r.problem = HistoryProblem::kNothing;
    return r;
  }
  return MoveOut(dir, kHistoryFolder, name, set, options);
}

HistoryResult DeleteReport(const fs::path& dir, std::string_view reportKey,
                           const HistoryOptions& options) {
  HistoryResult r;
  RecordSet set;
  if (!Choose(
          dir, [&](std::string_view image) { return image.substr(0, 8) == reportKey; }, set)) {
    r.problem = HistoryProblem::kCannotRead;
    return r;
  }
  // Choose takes sections only through an incident record, so without one there is nothing to
  // move, even if casualty or comment records have the key.
  if (set.holds.records[0] == 0) {
    r.problem = HistoryProblem::kNotFound;
    return r;
  }
  // Report number 42 with exposure 1 gives "-000042-01". The remainders hold the parts to six and
  // two digits. With the time stamp in front, the same report number can be deleted again later
  // under another name.
  char label[24];
  std::snprintf(label, sizeof label, "-%06ld-%02d", records::KeyReportNo(reportKey) % 1000000,
                records::KeyExposure(reportKey) % 100);
  const std::string name = platform::FileStamp(options.when) + label;
  return MoveOut(dir, kDeletedFolder, name, set, options);
}

// Returns an empty text when the directory is in order, else the first thing found wrong.
// WriteHistoryDir uses it on what it has just written and RestoreHistory before it takes anything
// back.
std::string CheckHistory(const fs::path& history) {
  std::array<long, 4> counts{};
  for (std::size_t f = 0; f < 4; ++f) {
    const platform::FilePair& pair = *kPairs[f];
    for (auto [name, length] :
         {std::pair{pair.data, pair.dataLength}, std::pair{pair.index, pair.indexLength}}) {
      const platform::NameKind kind = platform::KindOf(history, name);
      // A missing data or index file counts as an empty one; if only one of the two is missing,
      // the entry count below shows it unless the other is empty too.
      if (kind == platform::NameKind::kMissing) continue;
      if (kind != platform::NameKind::kPlainFile) return std::string(name) + " IS NO PLAIN FILE";
      // Tested on the file size, since a count of records alone would not show a partial record at
      // the end.
      if (platform::FileBytes(history, name) % length != 0) {
        return std::string(name) + " IS NOT A WHOLE NUMBER OF RECORDS";
      }
    }
    std::string data, index;
    if (!ReadWholeFile(history, pair.data, pair.dataLength, data) ||
        !ReadWholeFile(history, pair.index, pair.indexLength, index)) {
      return std::string(pair.data) + " CANNOT BE READ";
    }
    const std::size_t n = data.size() / static_cast<std::size_t>(pair.dataLength);
    const std::size_t entryLength = static_cast<std::size_t>(pair.indexLength);
    const std::size_t keyLength = static_cast<std::size_t>(pair.keyLength);
    if (index.size() / entryLength != n) {
      return std::string(pair.index) + " DOES NOT HOLD ONE ENTRY PER RECORD";
    }
    // With exactly n entries, each naming a different record from 1 to n, each record must be
    // named once. For n = 3, entries for 1, 3 and 3 fail at the second 3, and record 2 need not be
    // looked for.
    std::vector<bool> named(n, false);
    for (std::size_t i = 0; i < n; ++i) {
      const std::string_view entry = std::string_view(index).substr(i * entryLength, entryLength);
      // Compares the key and the six digits, the order SortEntries produces.
      if (i > 0 &&
          std::memcmp(index.data() + (i - 1) * entryLength, entry.data(), keyLength + 6) > 0) {
        return std::string(pair.index) + " IS NOT IN KEY ORDER";
      }
      const long recordNo = kernel::EntryRecordNo(entry, pair.keyLength);
      // The range is tested before named and data are indexed, so a bad number in the entry cannot
      // reach outside them.
      if (recordNo < 1 || static_cast<std::size_t>(recordNo) > n || named[recordNo - 1] ||
          std::memcmp(entry.data(),
                      data.data() + static_cast<std::size_t>(recordNo - 1) *
                                        static_cast<std::size_t>(pair.dataLength),
                      keyLength) != 0) {
        return std::string(pair.index) + " DOES NOT NAME EACH RECORD ONCE BY ITS KEY";
      }
      named[static_cast<std::size_t>(recordNo - 1)] = true;
    }
    counts[f] = static_cast<long>(n);
  }
  platform::RandomFile control;
  // Unlike the report files the control record may not be missing; HistoryPath also knows a
  // history directory by it.
  if (platform::KindOf(history, platform::kControlName) != platform::NameKind::kPlainFile ||
      !control.OpenForReading(history, platform::kControlName, platform::kControlLength)) {
    return std::string(platform::kControlName) + " IS MISSING";
  }
  kernel::ControlRecord rec;
  static_cast<void>(kernel::ReadControlRecord(control, rec));
  for (std::size_t f = 0; f < 4; ++f) {
    if (kernel::CountOf(rec.C[f]) != counts[f]) {
      return std::string(platform::kControlName) + " DOES NOT COUNT THE RECORDS OF " +
             std::string(kPairs[f]->data);
    }
  }
  return "";
}

// Monthly histories come first, then deleted reports, each group in name order. A damaged
// directory is listed as well, with readable false, so that the user sees it is there.
std::vector<HistoryEntry> ListHistory(const fs::path& dir) {
  std::vector<HistoryEntry> list;
  for (std::string_view folder : {kHistoryFolder, kDeletedFolder}) {
    if (platform::KindOf(dir, folder) != platform::NameKind::kFolder) continue;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir / std::string(folder), ec)) {
      const std::string name = e.path().filename().string();
      // Folders under a stage name belong to a change that is not finished and are no history yet.
      if (name.starts_with(kHistoryStagePrefix)) continue;
      if (platform::KindOf(dir / std::string(folder), name) != platform::NameKind::kFolder)
        continue;
      names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      HistoryEntry e;
      e.name = std::string(folder) + "/" + name;
      e.path = dir / std::string(folder) / name;
      e.readable = CheckHistory(e.path).empty();
      e.holds = HoldingOf(e.path);
      list.push_back(std::move(e));
    }
  }
  return list;
}

Holding HoldingOf(const fs::path& history) {
  Holding h;
  for (std::size_t f = 0; f < 4; ++f) h.records[f] = reports::RecordsOf(history, *kPairs[f]);
  // The result is dropped on purpose: for a damaged directory the counts go as far as the records
  // could be read, and CheckHistory reports the damage.
  static_cast<void>(reports::ForEachIncidentImage(history, [&](long, std::string_view image) {
    const char type = TypeOfImage(image);
    if (type == 'C') ++h.changes;
    if (type == 'D') ++h.deletes;
  }));
  return h;
}

// Finds a history by what the user typed. "2027-01" is tried in HISTORY/, then in DELETED/, then
// as a path of its own; "DELETED/..." is tried in the data directory first. The first directory
// with a control file wins, and an empty path means none was found.
fs::path HistoryPath(const fs::path& dir, std::string_view name) {
  if (name.empty()) return {};
  const std::string text(name);
  std::vector<fs::path> candidates;
  if (text.find('/') == std::string::npos) {
    candidates.push_back(dir / std::string(kHistoryFolder) / text);
    candidates.push_back(dir / std::string(kDeletedFolder) / text);
  } else if (text.starts_with(std::string(kHistoryFolder) + "/") ||
             text.starts_with(std::string(kDeletedFolder) + "/")) {
    candidates.push_back(dir / text);
  }
  candidates.emplace_back(text);
  for (const fs::path& p : candidates) {
    std::error_code ec;
    // is_directory follows links, so a link to a folder has to be ruled out separately.
    if (fs::is_directory(p, ec) && !fs::is_symlink(p, ec) &&
        platform::KindOf(p, platform::kControlName) == platform::NameKind::kPlainFile) {
      return p;
    }
  }
  return {};
}

// Keys are compared file by file at full length, but the answer is given per report: the set
// brings several matches of one report down to one label.
std::vector<std::string> KeysOnFile(const fs::path& dir, const fs::path& history) {
  const KeysOf working = ReadKeys(dir);
  const KeysOf old = ReadKeys(history);
  std::set<std::string> reportKeys;
  for (std::size_t f = 0; f < 4; ++f) {
    for (const std::string& key : old.keys[f]) {
      if (working.keys[f].count(key) != 0) reportKeys.insert(key.substr(0, 8));
    }
  }
  std::vector<std::string> labels;
  labels.reserve(reportKeys.size());
  for (const std::string& key : reportKeys) labels.push_back(reports::ReportLabel(key));
  return labels;
}

HistoryResult RestoreHistory(const fs::path& dir, const fs::path& history, bool skipOnFile,
                             const HistoryOptions& options) {
  HistoryResult r;
  r.where = history;
  // Checked before any comparison, so that a damaged history cannot bring part of its records
  // back.
  if (const std::string wrong = CheckHistory(history); !wrong.empty()) {
    r.problem = HistoryProblem::kCannotRead;
    r.detail = wrong;
    return r;
  }
  // The report keys of the history on file already.
  const KeysOf working = ReadKeys(dir);
  const KeysOf old = ReadKeys(history);
  // With keys missing from either side, a clash could go unnoticed and a report would be on file
  // twice.
  if (!working.ok || !old.ok) {
    r.problem = HistoryProblem::kCannotRead;
    return r;
  }
  std::set<std::string, std::less<>> onFile;
  for (std::size_t f = 0; f < 4; ++f) {
    for (const std::string& key : old.keys[f]) {
      // One match in any of the four files marks the whole report. If just a comment of report A
      // is on file, its incident and casualty records are left out too, so a report is never
      // restored in part.
      if (working.keys[f].count(key) != 0) onFile.insert(key.substr(0, 8));
    }
  }
  // Filled in whether or not the restore goes on: the caller can show what is in the way or what
  // was left out.
  for (const std::string& key : onFile) r.keys.push_back(reports::ReportLabel(key));
  if (!onFile.empty() && !skipOnFile) {
    r.problem = HistoryProblem::kKeysOnFile;
    return r;
  }
  RecordSet set, left;
  for (std::size_t f = 0; f < 4; ++f) {
    if (!reports::ForEachImage(history, *kPairs[f], [&](long recordNo, std::string_view image) {
          (onFile.count(image.substr(0, 8)) == 0 ? set : left).Add(f, recordNo, image);
        })) {
      r.problem = HistoryProblem::kCannotRead;
      return r;
    }
  }
  r.moved = set.holds;
  // Nothing has been written yet, so a refusal needs no clean-up.
  if (options.confirm && !options.confirm(set.holds)) {
    r.problem = HistoryProblem::kNothing;
    r.detail = "NOT CONFIRMED";
    return r;
  }
  Journal j = WorkingFilesJournal();
  // A history directory of this data directory goes once its records are
  // back, and the records left out stay in a directory of the same name;
  // one from elsewhere is left as it is.
  std::error_code ec;
  // Both sides are resolved to one form, so a relative path or a linked parent still compares
  // equal to this directory's own folder.
  const fs::path parent = fs::weakly_canonical(history.parent_path(), ec);
  const std::string name = history.filename().string();
  for (std::string_view folder : {kHistoryFolder, kDeletedFolder}) {
    const fs::path own = fs::weakly_canonical(dir / std::string(folder), ec);
    if (parent != own) continue;
    // Only noted here. The old directory is removed by Apply, after the journal has made the
    // restored working files certain.
    j.drop.push_back({std::string(folder), name});
    if (left.holds.Total() == 0) continue;
    const std::string stage = std::string(folder) + "/" + Staged(name);
    HistoryResult kept = WriteHistoryDir(dir, stage, left, options.faults);
    if (!kept.ok()) {
      RemoveStage(dir);
      kept.where = history;
      return kept;
    }
    // DROP and PUT for the same name: Apply removes the old directory first and then puts the
    // smaller one in its place.
    j.put.push_back({std::string(folder), Staged(name), name});
  }
  HistoryResult staged = StageWorkingFiles(dir, nullptr, &set, options.faults);
  if (!staged.ok()) {
    RemoveStage(dir);
    staged.where = history;
    staged.moved = set.holds;
    return staged;
  }
  HistoryResult done = Commit(dir, j, options.faults);
  done.where = history;
  done.moved = set.holds;
  done.keys = r.keys;
  return done;
}

HistoryInterrupted FinishInterruptedHistory(const fs::path& dir,
                                            const platform::WriteFaults* faults) {
  // Without a journal the old working files are still complete, so the stage files are removed and
  // the change counts as never made.
  if (platform::KindOf(dir, kHistoryJournalName) != platform::NameKind::kPlainFile) {
    return RemoveStage(dir) ? HistoryInterrupted::kUndone : HistoryInterrupted::kNone;
  }
  std::string text;
  Journal j;
  // Nothing is touched when the journal cannot be understood; the stage files stay, as they may
  // hold the only copy of the new data.
  if (!ReadWholeFile(dir, kHistoryJournalName, 1, text) || !ParseJournal(text, j)) {
    return HistoryInterrupted::kFailed;
  }
  // On failure the journal is still there, and a later call repeats the steps that are left.
  return Apply(dir, j, faults) ? HistoryInterrupted::kFinished : HistoryInterrupted::kFailed;
}

// "HISTORY" and 26 blanks fill the 33 columns HistoryLine gives the name; each title with its
// leading blank takes 8, the width of a count there.
const std::string kHistoryListHeading =
    std::string("HISTORY") + std::string(26, ' ') + " REPORTS CIV CAS COMMENT FSV CAS";

std::string HistoryLine(const HistoryEntry& e) {
  std::string line = e.name;
  // Pads a short name and cuts a longer one, so that the counts stay under their titles.
  line.resize(33, ' ');
  for (std::size_t f = 0; f < 4; ++f) line += " " + Number(e.holds.records[f], 7);
  if (!e.readable) line += " DAMAGED";
  return line;
}

}  // namespace maintenance
