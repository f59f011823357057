#include "records/reports/incident_scan.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>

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

IncidentScan ScanIncidents(const std::filesystem::path& dir, const DateRange& range,
                           const ReadProgress& progress) {
  IncidentScan scan;
  scan.ok = ForEachIncidentImage(
      dir,
      [&](long recordNo, std::string_view image) {
        // The date is looked at in the image, so that only the records in
        // range are unpacked.
        const auto date = IncidentDateOfImage(image);
        if (date && range.Contains(*date)) {
          scan.dated.push_back({recordNo, *date, records::UnpackIncident(image)});
        } else if (PendingDeleteImage(image)) {
          scan.pendingDeletes.push_back({recordNo, Date{}, records::UnpackIncident(image)});
        }
      },
      progress);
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
