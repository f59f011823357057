/*
 * Packs the data files, the history and, if asked, the printouts and exports into one
 * gzip-compressed tar, and puts such an archive back. A manifest of sizes, record counts and
 * digests leads the archive; RunWalk checks the members against it and serves verifying, listing
 * and extracting through its hooks. A restore verifies, saves the present data, stages the files
 * beside their final names and then writes a journal, from which point it can only go forward.
 * FinishInterruptedRestore settles what a stopped restore left: with a journal it completes the
 * work, without one it removes the staged files.
 */
#include "maintenance/backup.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "maintenance/history.h"
#include "maintenance/master_info.h"
#include "maintenance/sha256.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/data_dir.h"
#include "platform/files.h"
#include "platform/print_job.h"
#include "platform/random_file.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "EMBERLINK II BACKUP";
constexpr std::string_view kJournalMagic = "EMBERLINK II RESTORE";
constexpr std::string_view kExportFolder = platform::kExportFolderName;
constexpr std::string_view kArchiveExtension = ".tar.gz";
constexpr std::size_t kChunk = 1 << 20;
// A manifest larger than this is not one of ours.
constexpr la_int64_t kLargestManifest = 1 << 20;

// The folder of a member ("" for the data directory itself) and its file
// name.
struct MemberPath {
  std::string folder;
  std::string file;
};

// At most 15 digits, so that the std::stoll in ParseManifest cannot overflow: 999,999,999,999,999
// is far below the limit of a long long.
bool AllDigitsText(std::string_view s) { return s.size() < 16 && platform::codec::AllDigits(s); }

bool IsOutputFolder(std::string_view folder) {
  return folder == platform::kPrintoutFolder || folder == kExportFolder;
}

bool IsHistoryFolder(std::string_view folder) {
  return folder == platform::kHistoryFolderName || folder == platform::kDeletedFolderName;
}

// A directory of HISTORY/ or DELETED/ that a backup holds: a plain name, not
// one a month-end or a restore is still staging.
bool IsHistoryName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.front() != '.' &&
         !name.starts_with(kHistoryStagePrefix) && !name.starts_with(kStagePrefix);
}

const DataFileName* DataFile(std::string_view name) {
  for (const DataFileName& d : DataFileNames()) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

// The member's place, or why it cannot be one of ours.
Problem PlaceOf(std::string_view name, MemberPath& path) {
  // Works on the name alone, without a look at the disk. path is filled just when kNone comes
  // back, so a caller that gets a problem must not use it.
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) {
    return Problem::kUnsafeName;
  }
  const std::size_t slash = name.find('/');
  std::string_view folder, file = name;
  if (slash != std::string_view::npos) {
    folder = name.substr(0, slash);
    file = name.substr(slash + 1);
  }
  // A closed month or a removed report: HISTORY/2026-03/KVR04001.DAT, data
  // files of a directory one level below HISTORY/ or DELETED/.
  if (const std::size_t second = file.find('/');
      IsHistoryFolder(folder) && second != std::string_view::npos) {
    // For HISTORY/2026-03/KVR04001.DAT folder is HISTORY, month 2026-03 and data KVR04001.DAT. A
    // further slash in data is refused, so nothing deeper can be named.
    const std::string_view month = file.substr(0, second);
    const std::string_view data = file.substr(second + 1);
    if (!IsHistoryName(month) || data.empty() || data.find('/') != std::string_view::npos ||
        data == "." || data == "..") {
      return Problem::kUnsafeName;
    }
    if (DataFile(data) == nullptr) return Problem::kNotOurs;
    path = {std::string(folder) + "/" + std::string(month), std::string(data)};
    return Problem::kNone;
  }
  // From here on one slash is the limit: for X/A/B the file part is A/B, and its slash makes the
  // name unsafe.
  for (std::string_view part : {folder, file}) {
    if (part == "." || part == ".." || part.find('/') != std::string_view::npos) {
      return Problem::kUnsafeName;
    }
  }
  if (file.empty() || (slash != std::string_view::npos && folder.empty())) {
    return Problem::kUnsafeName;
  }
  // Directly in the data directory a name must be a known data file; otherwise the folder must be
  // one of the two output folders, and the file name is free. HISTORY/KVR04001.DAT, with no month
  // between, therefore ends as kNotOurs.
  if (folder.empty() ? DataFile(file) == nullptr : !IsOutputFolder(folder)) {
    return Problem::kNotOurs;
  }
  if (file.starts_with(kStagePrefix) || file.front() == '.') return Problem::kNotOurs;
  path = {std::string(folder), std::string(file)};
  return Problem::kNone;
}

fs::path FolderOf(const fs::path& dir, const MemberPath& p) {
  return p.folder.empty() ? dir : dir / p.folder;
}

// A folder that is a link is never read or written through.
bool IsLinked(const fs::path& folder) {
  return platform::KindOf(folder.parent_path(), folder.filename().string()) ==
         platform::NameKind::kLink;
}

// The words that refuse folder (plain names joined by "/", as seen from dir)
// or a folder above it: a link, or no folder; empty when each part is a
// folder or missing.
std::string FolderRefusal(const fs::path& dir, const fs::path& folder) {
  fs::path part;
  for (const fs::path& name : folder) {
    part /= name;
    const platform::NameKind kind = platform::KindOf(dir, part.generic_string());
    if (kind == platform::NameKind::kMissing) return {};
    if (kind != platform::NameKind::kFolder) {
      return platform::RefusalText(part.generic_string(), kind, true);
    }
  }
  return {};
}

// folder as seen from dir when it lies inside dir, else empty.
fs::path InsideOf(const fs::path& dir, const fs::path& folder) {
  // Compares the paths as text once both are absolute; links are not followed. With dir /data,
  // /data/A/B gives A/B, /other gives ../other and so empty, and /data itself gives "." and so
  // empty too.
  fs::path rel = fs::absolute(folder).lexically_normal().lexically_relative(
      fs::absolute(dir).lexically_normal());
  if (rel.empty() || rel == "." || *rel.begin() == "..") return {};
  return rel;
}

// Reads file name of folder a chunk at a time; false when it cannot be read
// whole or take says stop.
bool ReadWhole(const fs::path& folder, std::string_view name,
               const std::function<bool(std::string_view)>& take) {
  platform::RandomFile file;
  if (!file.OpenForReading(folder, name, 1)) return false;
  const long total = file.Count();
  std::string buffer(kChunk, '\0');
  // The file is opened with a record length of 1, so record numbers are byte positions counted
  // from 1, and at + 1 is the next unread byte. A count of 0 returns true without a call of take.
  for (long at = 0; at < total;) {
    const long want = std::min<long>(static_cast<long>(kChunk), total - at);
    if (file.ReadRecords(at + 1, want, buffer.data()) != want) return false;
    if (!take(std::string_view(buffer.data(), static_cast<std::size_t>(want)))) return false;
    at += want;
  }
  return true;
}

std::vector<std::string> OutputFiles(const fs::path& dir, std::string_view folder) {
  std::vector<std::string> names;
  const fs::path where = dir / std::string(folder);
  std::error_code ec;
  if (IsLinked(where) || !fs::is_directory(where, ec)) return names;
  for (const auto& e : fs::directory_iterator(where, ec)) {
    const std::string name = e.path().filename().string();
    std::error_code typeEc;
    if (!e.is_regular_file(typeEc) || e.is_symlink(typeEc)) continue;
    if (name.front() == '.' || name.starts_with(kStagePrefix)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// --- reading an archive ---------------------------------------------------------

// A walk over an archive: the manifest first, then every member it names,
// checked against it. Each hook may stop the walk (false, with the problem
// it sets).
struct Walk {
  bool manifestOnly = false;
  // For each member begin runs first, then data for each chunk, and end once size and digest have
  // matched. What data receives is therefore unproven until end is called. A hook that is not set
  // is skipped.
  std::function<Problem(const ManifestFile&, const MemberPath&)> begin;
  std::function<Problem(std::string_view)> data;
  std::function<Problem(const ManifestFile&)> end;
};

// Tells a damaged archive from a foreign file when libarchive refuses it: a gzip stream starts
// with the bytes 1F 8B. With a record length of 2, record 1 is just those two bytes.
bool StartsLikeGzip(const fs::path& archive) {
  platform::RandomFile file;
  std::string head;
  if (!file.OpenForReading(archive.parent_path(), archive.filename().string(), 2)) return false;
  return file.Read(1, head) == 0 && head[0] == '\x1f' && head[1] == '\x8b';
}

Problem EntryProblem(archive_entry* e, MemberPath& place) {
  const char* name = archive_entry_pathname(e);
  if (archive_entry_hardlink(e) != nullptr || archive_entry_filetype(e) == AE_IFLNK) {
    return Problem::kLink;
  }
  if (archive_entry_filetype(e) != AE_IFREG) return Problem::kLink;
  return PlaceOf(name == nullptr ? "" : name, place);
}

VerifyResult RunWalk(const fs::path& path, const Walk& walk) {
  VerifyResult r;
  // Freed however the walk ends: a hook may throw (the power cut of a test).
  const std::unique_ptr<struct archive, decltype(&archive_read_free)> reader(archive_read_new(),
                                                                             archive_read_free);
  struct archive* a = reader.get();
  archive_read_support_filter_gzip(a);
  archive_read_support_format_tar(a);
  const auto done = [&](Problem p, std::string detail = {}) {
    r.problem = p;
    r.detail = std::move(detail);
    return r;
  };
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::is_symlink(path, ec)) {
    return done(Problem::kCannotRead, path.string());
  }
  if (archive_read_open_filename(a, path.c_str(), kChunk) != ARCHIVE_OK) {
    return done(StartsLikeGzip(path) ? Problem::kTruncated : Problem::kNotOurs);
  }
  archive_entry* e = nullptr;
  int got = archive_read_next_header(a, &e);
  if (got != ARCHIVE_OK) {
    return done(StartsLikeGzip(path) && got != ARCHIVE_EOF ? Problem::kTruncated
                                                           : Problem::kNotOurs);
  }
  const char* first = archive_entry_pathname(e);
  // The size is checked before the buffer below is allocated, so a header that claims gigabytes
  // costs no memory.
  if (first == nullptr || first != kManifestName || archive_entry_filetype(e) != AE_IFREG ||
      archive_entry_size(e) > kLargestManifest) {
    return done(Problem::kNotOurs);
  }
  std::string text(static_cast<std::size_t>(archive_entry_size(e)), '\0');
  if (archive_read_data(a, text.data(), text.size()) != static_cast<la_ssize_t>(text.size())) {
    return done(Problem::kTruncated);
  }
  if (!ParseManifest(text, r.manifest)) return done(Problem::kNotOurs);
  // Every name the manifest gives must be a place in the data directory.
  for (const ManifestFile& f : r.manifest.files) {
    MemberPath place;
    // Done before the first hook runs, so a bad name late in the list stops the walk while nothing
    // has been written yet.
    if (Problem p = PlaceOf(f.name, place); p != Problem::kNone) return done(p, f.name);
  }
  if (walk.manifestOnly) return done(Problem::kNone);

  std::string buffer(kChunk, '\0');
  Sha256 hash;
  for (const ManifestFile& f : r.manifest.files) {
    // Members are expected in manifest order, which is the order MakeBackup writes them in. If the
    // archive ends before the manifest's list does, it counts as cut short.
    got = archive_read_next_header(a, &e);
    if (got != ARCHIVE_OK) return done(Problem::kTruncated, f.name);
    MemberPath place;
    const char* nameText = archive_entry_pathname(e);
    const std::string name = nameText == nullptr ? "" : nameText;
    if (Problem p = EntryProblem(e, place); p != Problem::kNone) return done(p, name);
    if (name != f.name || archive_entry_size(e) != f.bytes) {
      return done(Problem::kBadChecksum, name);
    }
    if (walk.begin) {
      if (Problem p = walk.begin(f, place); p != Problem::kNone) return done(p, name);
    }
    long long seen = 0;
    for (;;) {
      const la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
      if (n < 0) return done(Problem::kTruncated, name);
      if (n == 0) break;
      const std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
      hash.Add(chunk);
      seen += n;
      if (walk.data) {
        if (Problem p = walk.data(chunk); p != Problem::kNone) return done(p, name);
      }
    }
    // By now the data hook has seen the whole member, so on a mismatch the caller must discard
    // what the hook wrote; RestoreBackup does so with RemoveStaged.
    if (seen != f.bytes || hash.Hex() != f.sha256) return done(Problem::kBadChecksum, name);
    if (walk.end) {
      if (Problem p = walk.end(f); p != Problem::kNone) return done(p, name);
    }
  }
  got = archive_read_next_header(a, &e);
  // A member beyond the manifest's list is refused even when its name would be acceptable, since
  // no digest covers it. A link or an unsafe name keeps its own problem.
  if (got == ARCHIVE_OK) {
    MemberPath place;
    const char* nameText = archive_entry_pathname(e);
    const std::string name = nameText == nullptr ? "" : nameText;
    const Problem p = EntryProblem(e, place);
    return done(p == Problem::kNone ? Problem::kNotOurs : p, name);
  }
  if (got != ARCHIVE_EOF) return done(Problem::kTruncated);
  return done(Problem::kNone);
}

// --- writing an archive -----------------------------------------------------------

// Where libarchive's output goes: a file of the folder, written through the
// session's file system.
struct Sink {
  platform::RandomFile file;
  long long written = 0;
  // The result of the latest write, successful until one fails, so !failed means that a write was
  // refused.
  platform::WriteResult failed = platform::WriteResult::Written();
  bool powerCut = false;
};

// libarchive is C code that no exception may pass through, so a PowerCut is noted in the sink and
// MakeBackup throws it again after the archive is closed. Returning -1 tells libarchive that the
// write failed. written grows after a successful write alone, as it also gives the position of the
// next one.
la_ssize_t SinkWrite(struct archive*, void* client, const void* buffer, size_t length) {
  Sink& s = *static_cast<Sink*>(client);
  try {
    s.failed = s.file.WriteRecords(static_cast<long>(s.written + 1),
                                   std::string_view(static_cast<const char*>(buffer), length));
  } catch (const platform::PowerCut&) {
    s.powerCut = true;
    return -1;
  }
  if (!s.failed) return -1;
  s.written += static_cast<long long>(length);
  return static_cast<la_ssize_t>(length);
}

Problem WriteProblem(platform::WriteResult r) {
  if (r.DiskFull()) return Problem::kDiskFull;
  if (r.Linked() || r.status == platform::WriteStatus::kNotPlainFile) return Problem::kRefused;
  return Problem::kCannotWrite;
}

// The number appears from the second try on: with n = 1 the name is stamp and suffix, with n = 2
// and the suffix "-UNDO" it ends in -UNDO-2.tar.gz.
std::string ArchiveName(std::time_t when, std::string_view suffix, int n) {
  std::string name = platform::FileStamp(when) + std::string(suffix);
  if (n > 1) name += "-" + std::to_string(n);
  return name + std::string(kArchiveExtension);
}

// The journal of a restore: what goes in place and what goes.
struct Journal {
  std::vector<std::string> put;
  // Data files that the backup does not hold; they go, so that the data files end up as the backup
  // has them.
  std::vector<std::string> drop;
};

// One name per line and a closing END, which ParseJournal demands, so a text cut short is not
// taken for a shorter list.
std::string JournalText(const Journal& j) {
  std::string text = std::string(kJournalMagic) + "\n";
  for (const std::string& n : j.put) text += "PUT " + n + "\n";
  for (const std::string& n : j.drop) text += "DROP " + n + "\n";
  return text + "END\n";
}

// The names are checked again before Apply acts on them: PUT takes what PlaceOf accepts, DROP just
// data files directly in the data directory. On false j may hold some of the lines and must not be
// applied.
bool ParseJournal(std::string_view text, Journal& j) {
  std::istringstream in{std::string(text)};
  std::string line;
  if (!std::getline(in, line) || line != kJournalMagic) return false;
  while (std::getline(in, line)) {
    if (line == "END") return true;
    MemberPath place;
    if (line.starts_with("PUT ") && PlaceOf(line.substr(4), place) == Problem::kNone) {
      j.put.push_back(line.substr(4));
    } else if (line.starts_with("DROP ") && DataFile(line.substr(5)) != nullptr) {
      j.drop.push_back(line.substr(5));
    } else {
      return false;
    }
  }
  return false;
}

// Writes bytes as file name of folder, forced to the disk.
platform::WriteResult WriteSmallFile(const fs::path& folder, std::string_view name,
                                     std::string_view bytes, const platform::WriteFaults* faults) {
  if (platform::WriteResult r = platform::DeleteFile(folder, name); !r) return r;
  platform::RandomFile file;
  if (platform::WriteResult r = file.Create(folder, name, 1, faults); !r) return r;
  if (platform::WriteResult r = file.WriteRecords(1, bytes); !r) return r;
  return file.Sync();
}

// The staged files of a restore that did not get as far as its journal.
bool RemoveStaged(const fs::path& dir) {
  // Must not run while a journal is still to be applied: Apply would find no staged files, take
  // them as already in place and leave the old data standing.
  bool any = false;
  for (const fs::path& folder :
       {dir, dir / std::string(platform::kPrintoutFolder), dir / std::string(kExportFolder)}) {
    std::error_code ec;
    if (IsLinked(folder) || !fs::is_directory(folder, ec)) continue;
    std::vector<std::string> staged;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with(kStagePrefix)) staged.push_back(name);
    }
    for (const std::string& name : staged) {
      static_cast<void>(platform::DeleteFile(folder, name));
      any = true;
    }
  }
  return any;
}

// Puts every staged file of the journal in place and removes what it drops,
// then the journal. Each step can be repeated: a file already in place has
// no staged file left.
bool Apply(const fs::path& dir, const Journal& j, const platform::WriteFaults* faults) {
  // One failure does not end the loops: the remaining files are still handled, and ok remembers
  // that the journal has to stay for another attempt.
  bool ok = true;
  for (const std::string& name : j.put) {
    MemberPath place;
    if (PlaceOf(name, place) != Problem::kNone) continue;
    const fs::path folder = FolderOf(dir, place);
    const std::string staged = std::string(kStagePrefix) + place.file;
    if (!platform::FileExists(folder, staged)) continue;
    // A rename writes the directory: it counts as a write of the file.
    if (faults != nullptr && !faults->Check(place.file)) {
      ok = false;
      continue;
    }
    // The rename stands before && ok so that it runs even after an earlier failure; the other way
    // round it would be skipped.
    ok = static_cast<bool>(platform::RenameFile(folder, staged, place.file)) && ok;
  }
  for (const std::string& name : j.drop) {
    if (faults != nullptr && !faults->Check(name)) {
      ok = false;
      continue;
    }
    ok = static_cast<bool>(platform::DeleteFile(dir, name)) && ok;
  }
  // The journal goes last. Removed earlier, a stop in between would leave a mixture of old and new
  // files with nothing to say how to complete it.
  if (!ok) return false;
  if (faults != nullptr && !faults->Check(kJournalName)) return false;
  return static_cast<bool>(platform::DeleteFile(dir, kJournalName));
}

}  // namespace

// --- the manifest -------------------------------------------------------------------

const ManifestFile* Manifest::Find(std::string_view name) const {
  for (const ManifestFile& f : files) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// -1 has two meanings: the manifest has no such file, or it has one without a record count, as for
// printouts and exports.
long long Manifest::Records(std::string_view name) const {
  const ManifestFile* f = Find(name);
  return f == nullptr ? -1 : f->records;
}

// A data file of 1,280 bytes with records of 128 gives the line "FILE name 1280 10 digest"; a
// printout has "-" in place of the 10. ParseManifest reads the fields back in this order.
std::string ManifestText(const Manifest& m) {
  std::string text = std::string(kMagic) + "\nCREATED " + m.created + "\n";
  for (const ManifestFile& f : m.files) {
    text += "FILE " + f.name + " " + std::to_string(f.bytes) + " " +
            (f.records < 0 ? std::string("-") : std::to_string(f.records)) + " " + f.sha256 + "\n";
  }
  return text + "END\n";
}

// m is emptied first and filled line by line, so after false it may hold a partial list. A text
// without the final END is refused as incomplete.
bool ParseManifest(std::string_view text, Manifest& m) {
  m = {};
  std::istringstream in{std::string(text)};
  std::string line;
  if (!std::getline(in, line) || line != kMagic) return false;
  if (!std::getline(in, line) || !line.starts_with("CREATED ")) return false;
  m.created = line.substr(8);
  while (std::getline(in, line)) {
    if (line == "END") return true;
    std::istringstream fields(line);
    std::string word, records;
    ManifestFile f;
    if (!(fields >> word >> f.name >> f.bytes >> records >> f.sha256) || word != "FILE" ||
        f.bytes < 0 || f.sha256.size() != 64) {
      return false;
    }
    if (records != "-" && !AllDigitsText(records)) return false;
    f.records = records == "-" ? -1 : std::stoll(records);
    m.files.push_back(std::move(f));
  }
  return false;
}

// Built once, on the first call. The order of this list is also the order of the data files in a
// survey, in the manifest and thus in the archive.
const std::vector<DataFileName>& DataFileNames() {
  static const std::vector<DataFileName> names = [] {
    std::vector<DataFileName> n = {
        {platform::kSecurityName, platform::kSecurityLength},
        {platform::kControlName, platform::kControlLength},
        {platform::kDepartmentName, platform::kDepartmentLength},
    };
    for (const platform::FilePair& p :
         {platform::kMasterPair, platform::kIncidentPair, platform::kCivilianPair,
          platform::kCommentPair, platform::kFireServicePair}) {
      n.push_back({p.data, p.dataLength});
      n.push_back({p.index, p.indexLength});
      // The titles of the code tables follow the master file.
      if (p.data == platform::kMasterPair.data) n.push_back({kTitlesName, kTitlesLength});
    }
    return n;
  }();
  return names;
}

std::string ProblemText(Problem p) {
  switch (p) {
    case Problem::kNone: return "";
    case Problem::kCannotRead: return "THE FILE CANNOT BE READ";
    case Problem::kNotOurs: return "NOT A BACKUP OF THIS SYSTEM";
    case Problem::kTruncated: return "THE ARCHIVE IS DAMAGED - IT IS CUT SHORT";
    case Problem::kBadChecksum: return "THE ARCHIVE IS DAMAGED - A CHECKSUM DOES NOT MATCH";
    case Problem::kUnsafeName: return "THE ARCHIVE NAMES A FILE OUTSIDE THE DIRECTORY";
    case Problem::kLink: return "THE ARCHIVE HOLDS A LINK";
    case Problem::kDiskFull: return "THE DISK IS FULL";
    case Problem::kCannotWrite: return "A FILE CANNOT BE WRITTEN";
    case Problem::kFolderMissing: return "THE FOLDER IS NOT THERE";
    case Problem::kRefused: return "A FILE OR FOLDER IS A LINK OR NOT WHAT IT MUST BE";
  }
  return "";
}

std::string ProblemText(Problem p, const std::string& detail) {
  return p == Problem::kRefused && !detail.empty() ? detail : ProblemText(p);
}

namespace {

// The data files of folder (of dir) in the manifest, named as seen from dir.
void SurveyDataFiles(const fs::path& dir, const std::string& folder, Manifest& m) {
  const fs::path where = folder.empty() ? dir : dir / folder;
  for (const DataFileName& d : DataFileNames()) {
    std::error_code ec;
    const fs::path path = where / std::string(d.name);
    if (fs::is_symlink(path, ec) || !fs::is_regular_file(path, ec)) continue;
    const long long bytes = platform::FileBytes(where, d.name);
    if (bytes < 0) continue;
    // Counts whole records: 1,300 bytes at 128 a record give 10, while bytes keeps the full 1,300.
    // The digest stays empty here and is filled in by MakeBackup.
    m.files.push_back({folder.empty() ? std::string(d.name) : folder + "/" + std::string(d.name),
                       bytes,
                       bytes / d.recordLength,
                       {}});
  }
}

}  // namespace

Manifest Survey(const fs::path& dir, bool printout, bool exports, bool history) {
  Manifest m;
  SurveyDataFiles(dir, "", m);
  for (std::string_view top : {platform::kHistoryFolderName, platform::kDeletedFolderName}) {
    if (!history) break;
    const fs::path where = dir / std::string(top);
    std::error_code ec;
    if (IsLinked(where) || !fs::is_directory(where, ec)) continue;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(where, ec)) {
      const std::string name = e.path().filename().string();
      std::error_code typeEc;
      if (e.is_symlink(typeEc) || !e.is_directory(typeEc) || !IsHistoryName(name)) continue;
      names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) SurveyDataFiles(dir, std::string(top) + "/" + name, m);
  }
  for (const auto& [wanted, folder] :
       {std::pair{printout, platform::kPrintoutFolder}, std::pair{exports, kExportFolder}}) {
    if (!wanted) continue;
    const fs::path where = dir / std::string(folder);
    for (const std::string& name : OutputFiles(dir, folder)) {
      m.files.push_back(
          {std::string(folder) + "/" + name, platform::FileBytes(where, name), -1, {}});
    }
  }
  return m;
}

// Goes in this order: destination, refusals, manifest with digests, archive under a .part name,
// rename, read-back. Whenever a problem is returned, r.archive is empty.
BackupResult MakeBackup(const fs::path& dir, const BackupOptions& options) {
  BackupResult r;
  // An empty options.folder means the backup folder inside the data directory, which is made when
  // missing; a folder that the caller names must already exist.
  const bool own = options.folder.empty();
  const fs::path folder = own ? dir / std::string(kBackupFolder) : options.folder;
  std::error_code ec;
  if (own) {
    std::string refused;
    if (const platform::WriteResult made = platform::MakeDataFolder(dir, kBackupFolder, &refused);
        !made) {
      r.problem = WriteProblem(made);
      r.detail = refused.empty() ? folder.string() : platform::RefusalText(refused, made, true);
      return r;
    }
  } else if (const fs::path inside = InsideOf(dir, folder); !inside.empty()) {
    if (std::string refused = FolderRefusal(dir, inside); !refused.empty()) {
      r.problem = Problem::kRefused;
      r.detail = std::move(refused);
      return r;
    }
  }
  if (!fs::is_directory(folder, ec)) {
    r.problem = Problem::kFolderMissing;
    r.detail = folder.string();
    return r;
  }

  // A data file that is a link or no plain file is not read, and a backup
  // without it would not be whole.
  for (const DataFileName& d : DataFileNames()) {
    const platform::NameKind kind = platform::KindOf(dir, d.name);
    // A missing data file is no obstacle: Survey leaves it out, and a restore of this backup will
    // then drop a file of that name.
    if (kind != platform::NameKind::kMissing && kind != platform::NameKind::kPlainFile) {
      r.problem = Problem::kRefused;
      r.detail = platform::RefusalText(d.name, kind, false);
      return r;
    }
  }

  // The manifest: every file's size, record count and digest, read before
  // the archive is written.
  r.manifest = Survey(dir, options.printout, options.exports, true);
  r.manifest.created = platform::TimeText(options.when);
  for (ManifestFile& f : r.manifest.files) {
    MemberPath place;
    PlaceOf(f.name, place);
    Sha256 hash;
    long long seen = 0;
    if (!ReadWhole(FolderOf(dir, place), place.file,
                   [&](std::string_view chunk) {
                     hash.Add(chunk);
                     seen += static_cast<long long>(chunk.size());
                     return true;
                   }) ||
        seen != f.bytes) {
      // A byte count that differs from the survey means that the file changed in between, and the
      // size in the manifest would be wrong.
      r.problem = Problem::kCannotRead;
      r.detail = f.name;
      return r;
    }
    f.sha256 = hash.Hex();
  }

  std::string name;
  for (int n = 1;; ++n) {
    name = ArchiveName(options.when, options.suffix, n);
    if (!platform::FileExists(folder, name)) break;
  }
  // The name ends in .part and not in .tar.gz, so ListBackups does not show an unfinished archive.
  const std::string part = name + ".part";
  // Has to be declared before writer: locals are destroyed in reverse order, and freeing the
  // writer can still call SinkWrite with this object.
  Sink sink;
  static_cast<void>(platform::DeleteFile(folder, part));
  if (platform::WriteResult opened = sink.file.Create(folder, part, 1, options.faults); !opened) {
    r.problem = WriteProblem(opened);
    r.detail = (folder / part).string();
    return r;
  }

  const std::unique_ptr<struct archive, decltype(&archive_write_free)> writer(archive_write_new(),
                                                                              archive_write_free);
  struct archive* a = writer.get();
  archive_write_add_filter_gzip(a);
  archive_write_set_format_pax_restricted(a);
  // Without this libarchive may pad the last block of its output; with 1 the file ends where the
  // gzip data ends.
  archive_write_set_bytes_in_last_block(a, 1);
  bool ok = archive_write_open(a, &sink, nullptr, SinkWrite, nullptr) == ARCHIVE_OK;
  // Writes one member: the header, which fixes the size in advance, then the data. each is handed
  // a function to pass its chunks to, and a chunk that is not taken in full makes the member fail.
  const auto member =
      [&](const std::string& memberName, long long size,
          const std::function<bool(const std::function<bool(std::string_view)>&)>& each) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, memberName.c_str());
        archive_entry_set_size(e, size);
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_mtime(e, options.when, 0);
        bool fine = archive_write_header(a, e) == ARCHIVE_OK;
        archive_entry_free(e);
        fine = fine && each([&](std::string_view chunk) {
                 return archive_write_data(a, chunk.data(), chunk.size()) ==
                        static_cast<la_ssize_t>(chunk.size());
               });
        return fine;
      };
  const std::string manifestText = ManifestText(r.manifest);
  // The manifest has to be the first member, since RunWalk refuses an archive that starts with
  // anything else.
  ok = ok && member(std::string(kManifestName), static_cast<long long>(manifestText.size()),
                    [&](const auto& put) { return put(manifestText); });
  for (const ManifestFile& f : r.manifest.files) {
    if (!ok) break;
    MemberPath place;
    PlaceOf(f.name, place);
    // Each file is read a second time here. If its contents have changed since the digest was
    // taken, the read-back at the end finds the mismatch.
    ok = member(f.name, f.bytes,
                [&](const auto& put) { return ReadWhole(FolderOf(dir, place), place.file, put); });
  }
  // The close stands first so that it runs even after a failure. It flushes what libarchive still
  // buffers through SinkWrite, so it must come before the Sync and before sink.powerCut is looked
  // at.
  ok = archive_write_close(a) == ARCHIVE_OK && ok;
  // Thrown before the clean-up, so the .part file stays as it was at that moment.
  if (sink.powerCut) throw platform::PowerCut();
  if (ok) sink.failed = sink.file.Sync();
  sink.file.Close();
  if (!ok || !sink.failed) {
    static_cast<void>(platform::DeleteFile(folder, part));
    r.problem = !sink.failed ? WriteProblem(sink.failed) : Problem::kCannotWrite;
    r.detail = (folder / name).string();
    return r;
  }
  // Comes after the Sync, so the final name is given to a file whose contents have been forced to
  // the disk.
  if (platform::WriteResult renamed = platform::RenameFile(folder, part, name); !renamed) {
    static_cast<void>(platform::DeleteFile(folder, part));
    r.problem = WriteProblem(renamed);
    r.detail = (folder / name).string();
    return r;
  }
  r.archive = folder / name;
  r.bytes = sink.written;

  // Read back and checked before it counts as done.
  const VerifyResult check = VerifyBackup(r.archive);
  if (!check.ok()) {
    static_cast<void>(platform::DeleteFile(folder, name));
    r.problem = check.problem;
    r.detail = r.archive.string();
    r.archive.clear();
  }
  return r;
}

VerifyResult VerifyBackup(const fs::path& archive) { return RunWalk(archive, Walk{}); }

std::vector<BackupEntry> ListBackups(const fs::path& folder) {
  std::vector<BackupEntry> list;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return list;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    std::error_code typeEc;
    if (!name.ends_with(kArchiveExtension) || e.is_symlink(typeEc) || !e.is_regular_file(typeEc)) {
      continue;
    }
    BackupEntry b;
    b.archive = e.path();
    b.bytes = platform::FileBytes(folder, name);
    Walk walk;
    walk.manifestOnly = true;
    const VerifyResult head = RunWalk(e.path(), walk);
    // Readable means here that the manifest parsed and its names are acceptable; the members are
    // not checked. A file that fails is listed all the same, and BackupLine shows it as no backup.
    b.readable = head.ok();
    b.manifest = head.manifest;
    list.push_back(std::move(b));
  }
  std::sort(list.begin(), list.end(), [](const BackupEntry& x, const BackupEntry& y) {
    // Newest first by the created text, with ties broken by the archive name, also descending. An
    // entry with an empty created text lands at the end.
    if (x.manifest.created != y.manifest.created) return x.manifest.created > y.manifest.created;
    return x.archive.filename() > y.archive.filename();
  });
  return list;
}

RestoreResult RestoreBackup(const fs::path& archive, const fs::path& dir,
                            const RestoreOptions& options) {
  RestoreResult r;
  const VerifyResult checked = VerifyBackup(archive);
  r.manifest = checked.manifest;
  if (!checked.ok()) {
    r.problem = checked.problem;
    r.detail = checked.detail;
    return r;
  }
  // The history in the backup is checked with the rest but not put back: a
  // restore leaves HISTORY/ and DELETED/ as they are.
  const auto inHistory = [](const MemberPath& place) {
    // Takes the part before the first slash: HISTORY/2026-03 gives HISTORY. A folder without a
    // slash is compared whole, because find then returns npos.
    return IsHistoryFolder(place.folder.substr(0, place.folder.find('/')));
  };
  for (const ManifestFile& f : r.manifest.files) {
    MemberPath place;
    PlaceOf(f.name, place);
    if (std::string refused = place.folder.empty() || inHistory(place)
                                  ? std::string()
                                  : FolderRefusal(dir, place.folder);
        !refused.empty()) {
      r.problem = Problem::kRefused;
      r.detail = std::move(refused);
      return r;
    }
  }

  // The data as it is now, kept so that the restore can be undone.
  BackupOptions keep;
  keep.when = options.when;
  keep.suffix = "-UNDO";
  keep.faults = options.faults;
  const BackupResult before = MakeBackup(dir, keep);
  // Without a saved copy of the present data there would be no way back, so the restore goes no
  // further.
  if (!before.ok()) {
    r.problem = before.problem;
    r.detail = before.detail;
    return r;
  }
  r.before = before.archive;

  // Every file staged beside its final name and forced to the disk.
  platform::RandomFile staged;
  fs::path stagedFolder;
  long long at = 0;
  Walk walk;
  // Shared by the three hooks: begin decides it for the member, and data and end then let a
  // history member pass without writing.
  bool skipping = false;
  // Makes the folder if needed, clears a leftover of the same staged name and creates the file
  // anew. Each step runs just if the one before succeeded, so w holds the first failure.
  walk.begin = [&](const ManifestFile&, const MemberPath& place) {
    skipping = inHistory(place);
    if (skipping) return Problem::kNone;
    stagedFolder = FolderOf(dir, place);
    platform::WriteResult w = place.folder.empty() ? platform::WriteResult::Written()
                                                   : platform::MakeDataFolder(dir, place.folder);
    const std::string name = std::string(kStagePrefix) + place.file;
    if (w) w = platform::DeleteFile(stagedFolder, name);
    if (w) w = staged.Create(stagedFolder, name, 1, options.faults);
    at = 0;
    return w ? Problem::kNone : WriteProblem(w);
  };
  walk.data = [&](std::string_view chunk) {
    if (skipping) return Problem::kNone;
    const platform::WriteResult w = staged.WriteRecords(static_cast<long>(at + 1), chunk);
    at += static_cast<long long>(chunk.size());
    return w ? Problem::kNone : WriteProblem(w);
  };
  walk.end = [&](const ManifestFile&) {
    if (skipping) return Problem::kNone;
    const platform::WriteResult w = staged.Sync();
    staged.Close();
    return w ? Problem::kNone : WriteProblem(w);
  };
  // This second walk checks the archive again while extracting, so a change since VerifyBackup is
  // caught before the journal exists.
  const VerifyResult extracted = RunWalk(archive, walk);
  // A walk stopped inside a member does not reach the end hook, so the staged file is closed here
  // before RemoveStaged deletes it.
  staged.Close();
  if (!extracted.ok()) {
    RemoveStaged(dir);
    r.problem = extracted.problem;
    r.detail = extracted.detail;
    return r;
  }

  // The journal: from the moment it is in place the restore is finished,
  // whatever stops it.
  Journal j;
  for (const ManifestFile& f : r.manifest.files) {
    MemberPath place;
    PlaceOf(f.name, place);
    if (!inHistory(place)) j.put.push_back(f.name);
  }
  // Survey looks at dir as it is now; the staged files do not turn up in it because of their
  // prefix. What the backup lacks is dropped, or old files would stand beside restored ones.
  for (const ManifestFile& f : Survey(dir).files) {
    if (r.manifest.Find(f.name) == nullptr) j.drop.push_back(f.name);
  }
  // Written and synced under a staged name, then renamed, so the journal appears under its own
  // name whole or not at all. If this fails, RemoveStaged clears it with the rest.
  const std::string journalPart = std::string(kStagePrefix) + std::string(kJournalName);
  platform::WriteResult w = WriteSmallFile(dir, journalPart, JournalText(j), options.faults);
  if (w) w = platform::RenameFile(dir, journalPart, kJournalName);
  if (!w) {
    RemoveStaged(dir);
    r.problem = WriteProblem(w);
    r.detail = std::string(kJournalName);
    return r;
  }
  // Set before Apply: if that fails, the journal is still there, and FinishInterruptedRestore can
  // complete the work from it.
  r.committed = true;
  if (!Apply(dir, j, options.faults)) {
    r.problem = Problem::kCannotWrite;
    r.detail = std::string(kJournalName);
  }
  return r;
}

const std::string kBackupListHeading = "DATE       TIME  REPORTS CIV CAS COMMENT FSV CAS ARCHIVE";

// Follows kBackupListHeading: 16 columns of date and time, four counts of a blank and seven
// columns each, and a blank, so the archive name starts after 16 + 4 * 8 + 1 = 49 columns. The
// text for an unreadable file is padded to the same 49.
std::string BackupLine(const BackupEntry& b) {
  const std::string name = b.archive.filename().string();
  if (!b.readable) return "NOT A BACKUP OF THIS SYSTEM                      " + name;
  std::string line = b.manifest.created.substr(0, 16);
  line.resize(16, ' ');
  for (std::string_view file : {platform::kIncidentPair.data, platform::kCivilianPair.data,
                                platform::kCommentPair.data, platform::kFireServicePair.data}) {
    const long long n = b.manifest.Records(file);
    std::string text = n < 0 ? std::string("-") : std::to_string(n);
    // Right-aligns the count: 12 becomes five blanks and 12. A count of more than seven digits is
    // kept whole and pushes the rest along.
    if (text.size() < 7) text.insert(0, 7 - text.size(), ' ');
    line += " " + text;
  }
  return line + " " + name;
}

// The journal alone decides the direction. Without it no rename has begun or the restore is
// complete, so staged files are just leftovers; with it the renames may be half done, so they are
// carried through.
Interrupted FinishInterruptedRestore(const fs::path& dir, const platform::WriteFaults* faults) {
  if (!platform::FileExists(dir, kJournalName)) {
    return RemoveStaged(dir) ? Interrupted::kUndone : Interrupted::kNone;
  }
  std::string text;
  const bool read = ReadWhole(dir, kJournalName, [&](std::string_view chunk) {
    text += chunk;
    // Gives up at 1 MiB: ReadWhole then returns false and the journal counts as unreadable.
    return text.size() < kChunk;
  });
  Journal j;
  // On kFailed the journal stays, and so do the staged files not yet put in place, so a later call
  // can try again.
  if (!read || !ParseJournal(text, j)) return Interrupted::kFailed;
  if (!Apply(dir, j, faults)) return Interrupted::kFailed;
  RemoveStaged(dir);
  return Interrupted::kFinished;
}

}  // namespace maintenance
