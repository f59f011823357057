#include "records/reports/incident_scan.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <iterator>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/data_dir.h"
#include "platform/in_parts.h"
#include "platform/random_file.h"

namespace reports {

namespace {

// Records read in one go: about 1.8 MB of incident records.
constexpr long kBlockRecords = 4096;

// Minutes after midnight of HHMM, or -1 when it is not 0001 to 2400.
int MinutesOfDay(int hhmm) {
  const int h = hhmm / 100, m = hhmm % 100;
  // Zero is refused, so midnight counts only as 2400, which gives 1440. 1345 splits into 13 and 45
  // and gives 825; 1275 fails on its 75 minutes.
  if (hhmm < 1 || hhmm > 2400 || m > 59 || (h == 24 && m != 0)) return -1;
  return h * 60 + m;
}

}  // namespace

bool ForEachIncidentImage(const std::filesystem::path& dir, const ImageVisitor& visit,
                          const ReadProgress& progress) {
  return ForEachImage(dir, platform::kIncidentPair, visit, progress);
}

std::string RefusedReportFile(const std::filesystem::path& dir) {
  return platform::FirstNotPlainFile(
      dir, {platform::kIncidentPair.data, platform::kCivilianPair.data, platform::kCommentPair.data,
            platform::kFireServicePair.data});
}

std::string CannotReadText(const std::filesystem::path& dir, std::string_view otherwise) {
  std::string refused = RefusedReportFile(dir);
  return refused.empty() ? std::string(otherwise) : refused;
}

long RecordsOf(const std::filesystem::path& dir, const platform::FilePair& pair) {
  platform::RandomFile file;
  if (!platform::FileExists(dir, pair.data) ||
      !file.OpenForReading(dir, pair.data, pair.dataLength)) {
    return 0;
  }
  return file.Count();
}

bool ForEachImage(const std::filesystem::path& dir, const platform::FilePair& pair,
                  const ImageVisitor& visit, const ReadProgress& progress) {
  if (!platform::FileExists(dir, pair.data)) return true;
  platform::RandomFile file;
  if (!file.OpenForReading(dir, pair.data, pair.dataLength)) return false;
  const long count = file.Count();
  std::string block;
  for (long first = 1; first <= count; first += kBlockRecords) {
    // The last block asks only for what is left: of 5000 records the first read takes 4096 and the
    // second, from record 4097, takes 904.
    const long got = file.ReadRecords(first, std::min(kBlockRecords, count - first + 1), block);
    if (got <= 0) return false;
    // The images passed to visit are views into block, which the next read refills. A visitor must
    // copy whatever it keeps beyond its own call.
    const std::string_view all(block);
    for (long i = 0; i < got; ++i) {
      visit(first + i, all.substr(static_cast<std::size_t>(i * pair.dataLength),
                                  static_cast<std::size_t>(pair.dataLength)));
    }
    // A short read is reported only after the records that did arrive have been visited. Without
    // this test the loop would step a whole block ahead and silently skip the rest.
    if (got < std::min(kBlockRecords, count - first + 1)) return false;
    if (progress) progress(first - 1 + got);
  }
  return true;
}

bool ListOrder(const FiledIncident& a, const FiledIncident& b) {
  // The record number settles ties, so the order is the same on every run although std::sort is
  // not stable.
  return std::make_tuple(a.date.Number(), a.rec.alarmTime, a.recordNo) <
         std::make_tuple(b.date.Number(), b.rec.alarmTime, b.recordNo);
}

bool PendingDeleteImage(std::string_view image) {
  constexpr std::size_t kTransactionType = 438;  // byte 439
  return image.size() > kTransactionType && image[kTransactionType] == 'D' &&
         !IncidentDateOfImage(image);
}

namespace {

// Takes the record into scan when it is dated in range (unpacked) or is a
// delete transaction that waits to be sent. The date is looked at in the
// image, so that only the records taken are unpacked.
template <class List>
void Take(List& dated, List& pendingDeletes, long recordNo, std::string_view image,
          const DateRange& range) {
  const auto date = IncidentDateOfImage(image);
  if (date && range.Contains(*date)) {
    dated.push_back({recordNo, *date, records::UnpackIncident(image)});
  } else if (PendingDeleteImage(image)) {
    pendingDeletes.push_back({recordNo, Date{}, records::UnpackIncident(image)});
  }
}

// What a part of a large file finds: kept where they were first put (a
// record is moved once, into the joined scan).
struct PartFound {
  std::deque<FiledIncident> dated;
  std::deque<FiledIncident> pendingDeletes;
};

// Records read in one go by a part of a large file: about 230 KB, which
// stays in the processor's cache while its dates are looked at.
constexpr long kPartBlockRecords = 512;

// The records first to last of the incident file, read a block at a time
// into part; done counts the records read by all parts. False when they
// cannot be read.
bool ScanPart(const platform::RandomFile& file, long first, long last, const DateRange& range,
              PartFound& part, std::atomic<long>& done, const std::function<void()>& afterBlock) {
  constexpr long kLength = platform::kIncidentPair.dataLength;
  const auto block =
      std::make_unique<char[]>(static_cast<std::size_t>(kPartBlockRecords * kLength));
  for (long at = first; at <= last; at += kPartBlockRecords) {
    const long want = std::min(kPartBlockRecords, last - at + 1);
    if (file.ReadRecords(at, want, block.get()) != want) return false;
    for (long i = 0; i < want; ++i) {
      Take(part.dated, part.pendingDeletes, at + i,
           std::string_view(block.get() + i * kLength, static_cast<std::size_t>(kLength)), range);
    }
    done += want;
    if (afterBlock) afterBlock();
  }
  return true;
}

// A file of at least this many records is read in parts at once (the copying
// of the records out of the page cache is the most of a scan); a smaller one
// in one pass, as ForEachImage reads it.
constexpr long kPartsFrom = 8 * kBlockRecords;
// The records of a part, at the least.
constexpr std::size_t kPartRecords = 4 * kBlockRecords;

// The records of found, in ListOrder, each moved once.
template <class List>
std::vector<FiledIncident> InListOrder(std::vector<List*> found) {
  std::vector<FiledIncident*> order;
  for (List* list : found) {
    for (FiledIncident& f : *list) order.push_back(&f);
  }
  std::sort(order.begin(), order.end(),
            [](const FiledIncident* a, const FiledIncident* b) { return ListOrder(*a, *b); });
  std::vector<FiledIncident> sorted;
  sorted.reserve(order.size());
  for (FiledIncident* f : order) sorted.push_back(std::move(*f));
  return sorted;
}

}  // namespace

IncidentScan ScanIncidents(const std::filesystem::path& dir, const DateRange& range,
                           const ReadProgress& progress) {
  IncidentScan scan;
  if (!platform::FileExists(dir, platform::kIncidentPair.data)) return scan;
  platform::RandomFile file;
  if (!file.OpenForReading(dir, platform::kIncidentPair.data, platform::kIncidentPair.dataLength)) {
    scan.ok = false;
    return scan;
  }
  const long count = file.Count();
  if (count < kPartsFrom) {
    scan.ok = ForEachImage(
        dir, platform::kIncidentPair,
        [&](long recordNo, std::string_view image) {
          Take(scan.dated, scan.pendingDeletes, recordNo, image, range);
        },
        progress);
    scan.dated = InListOrder(std::vector{&scan.dated});
    return scan;
  }
  const std::size_t parts = platform::PartsFor(static_cast<std::size_t>(count), kPartRecords);
  std::vector<PartFound> found(parts);
  std::vector<char> read(parts, 0);
  std::atomic<long> done{0};
  // Part 0, on the caller's thread, tells the progress of all parts.
  const std::function<void()> told = [&] {
    if (progress) progress(done.load());
  };
  platform::RunInParts(parts, [&](std::size_t part) {
    const platform::PartRange records =
        platform::PartOf(static_cast<std::size_t>(count), parts, part);
    read[part] = ScanPart(file, static_cast<long>(records.from) + 1, static_cast<long>(records.to),
                          range, found[part], done, part == 0 ? told : std::function<void()>{})
                     ? 1
                     : 0;
  });
  if (progress) progress(done.load());
  std::vector<std::deque<FiledIncident>*> dated;
  std::size_t pending = 0;
  for (std::size_t i = 0; i < parts; ++i) {
    scan.ok = scan.ok && read[i] != 0;
    dated.push_back(&found[i].dated);
    pending += found[i].pendingDeletes.size();
  }
  scan.dated = InListOrder(dated);
  // The delete transactions stay in record order.
  scan.pendingDeletes.reserve(pending);
  for (PartFound& part : found) {
    std::move(part.pendingDeletes.begin(), part.pendingDeletes.end(),
              std::back_inserter(scan.pendingDeletes));
  }
  return scan;
}

std::vector<FiledIncident> IncidentsIn(const std::filesystem::path& dir, const DateRange& range,
                                       bool* ok, const ReadProgress& progress) {
  IncidentScan scan = ScanIncidents(dir, range, progress);
  if (ok) *ok = scan.ok;
  return std::move(scan.dated);
}

std::string ReportLabel(std::string_view reportKey) {
  char text[16];
  // The report number is right-aligned in six places, so report 42 with exposure 7 gives four
  // blanks and then 42-07.
  std::snprintf(text, sizeof text, "%6ld-%02d", records::KeyReportNo(reportKey),
                records::KeyExposure(reportKey));
  return text;
}

int ResponseMinutes(const records::IncidentRecord& rec) {
  const int alarm = MinutesOfDay(rec.alarmTime), arrival = MinutesOfDay(rec.arrivalTime);
  if (alarm < 0 || arrival < 0) return -1;
  // Alarm 2350 is 1430 and arrival 0010 is 10, so the result is 10 + 1440 - 1430 = 20. Equal times
  // give 0, not a full day.
  return arrival >= alarm ? arrival - alarm : arrival + 24 * 60 - alarm;
}

}  // namespace reports
