#include "records/reports/incident_scan.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <memory>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/data_dir.h"
#include "platform/random_file.h"

namespace reports {

namespace {

// Records read in one go: about 1.8 MB of incident records.
constexpr long kBlockRecords = 4096;

// Minutes after midnight of HHMM, or -1 when it is not 0001 to 2400.
int MinutesOfDay(int hhmm) {
  const int h = hhmm / 100, m = hhmm % 100;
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
    const long got = file.ReadRecords(first, std::min(kBlockRecords, count - first + 1), block);
    if (got <= 0) return false;
    const std::string_view all(block);
    for (long i = 0; i < got; ++i) {
      visit(first + i, all.substr(static_cast<std::size_t>(i * pair.dataLength),
                                  static_cast<std::size_t>(pair.dataLength)));
    }
    if (got < std::min(kBlockRecords, count - first + 1)) return false;
    if (progress) progress(first - 1 + got);
  }
  return true;
}

bool ListOrder(const FiledIncident& a, const FiledIncident& b) {
  return std::make_tuple(a.date.Number(), a.rec.alarmTime, a.recordNo) <
         std::make_tuple(b.date.Number(), b.rec.alarmTime, b.recordNo);
}

bool PendingDeleteImage(std::string_view image) {
  constexpr std::size_t kTransactionType = 438;  // byte 439
  return image.size() > kTransactionType && image[kTransactionType] == 'D' &&
         !IncidentDateOfImage(image);
}

namespace {

// The records first to last of the incident file, read a block at a time
// into part; done counts the records read. False when they cannot be read.
bool ScanPart(const platform::RandomFile& file, long first, long last, const DateRange& range,
              IncidentScan& part, std::atomic<long>& done,
              const std::function<void()>& afterBlock) {
  constexpr long kLength = platform::kIncidentPair.dataLength;
  const auto block = std::make_unique<char[]>(static_cast<std::size_t>(kBlockRecords * kLength));
  for (long at = first; at <= last; at += kBlockRecords) {
    const long want = std::min(kBlockRecords, last - at + 1);
    if (file.ReadRecords(at, want, block.get()) != want) return false;
    for (long i = 0; i < want; ++i) {
      const std::string_view image(block.get() + i * kLength, static_cast<std::size_t>(kLength));
      // The date is looked at in the image, so that only the records in
      // range are unpacked.
      const auto date = IncidentDateOfImage(image);
      if (date && range.Contains(*date)) {
        part.dated.push_back({at + i, *date, records::UnpackIncident(image)});
      } else if (PendingDeleteImage(image)) {
        part.pendingDeletes.push_back({at + i, Date{}, records::UnpackIncident(image)});
      }
    }
    done += want;
    if (afterBlock) afterBlock();
  }
  return true;
}

// A file of more blocks than this is read in parts at once, each on a thread
// of its own (the first on the caller's), at most kScanParts of them: the
// copying of the records out of the page cache is the most of a scan.
constexpr long kPartsFrom = 8 * kBlockRecords;
constexpr unsigned kScanParts = 4;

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
  const unsigned hardware = std::max(1U, std::thread::hardware_concurrency());
  const long parts = count < kPartsFrom ? 1 : static_cast<long>(std::min(kScanParts, hardware));
  // Part i holds the records from first[i] on, whole blocks but the last.
  std::vector<long> first(static_cast<std::size_t>(parts) + 1);
  const long blocks = (count + kBlockRecords - 1) / kBlockRecords;
  for (long i = 0; i <= parts; ++i) {
    first[static_cast<std::size_t>(i)] = std::min(count, blocks * i / parts * kBlockRecords) + 1;
  }
  std::vector<IncidentScan> found(static_cast<std::size_t>(parts));
  std::vector<char> read(static_cast<std::size_t>(parts), 0);
  std::atomic<long> done{0};
  std::vector<std::thread> threads;
  const auto scanPart = [&](long i, const std::function<void()>& afterBlock) {
    const auto n = static_cast<std::size_t>(i);
    read[n] = ScanPart(file, first[n], first[n + 1] - 1, range, found[n], done, afterBlock) ? 1 : 0;
  };
  try {
    for (long i = 1; i < parts; ++i) threads.emplace_back(scanPart, i, std::function<void()>{});
  } catch (const std::system_error&) {
    // no thread to be had: the parts left are read here
  }
  // The caller's part tells the progress of all parts together.
  const std::function<void()> told = [&] {
    if (progress) progress(done.load());
  };
  scanPart(0, told);
  for (auto i = static_cast<long>(threads.size()) + 1; i < parts; ++i) scanPart(i, told);
  for (std::thread& t : threads) t.join();
  if (progress && parts > 1) progress(done.load());
  for (std::size_t i = 0; i < found.size(); ++i) {
    scan.ok = scan.ok && read[i] != 0;
    std::move(found[i].dated.begin(), found[i].dated.end(), std::back_inserter(scan.dated));
    std::move(found[i].pendingDeletes.begin(), found[i].pendingDeletes.end(),
              std::back_inserter(scan.pendingDeletes));
  }
  std::sort(scan.dated.begin(), scan.dated.end(), ListOrder);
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
  std::snprintf(text, sizeof text, "%6ld-%02d", records::KeyReportNo(reportKey),
                records::KeyExposure(reportKey));
  return text;
}

int ResponseMinutes(const records::IncidentRecord& rec) {
  const int alarm = MinutesOfDay(rec.alarmTime), arrival = MinutesOfDay(rec.arrivalTime);
  if (alarm < 0 || arrival < 0) return -1;
  return arrival >= alarm ? arrival - alarm : arrival + 24 * 60 - alarm;
}

}  // namespace reports
