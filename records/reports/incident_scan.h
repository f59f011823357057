// Reading the incident file KVR04001.DAT from the first record to the last,
// in blocks, for the reports: they look at every record, whatever the index
// holds, and never write. A missing file holds no records.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "records/incident.h"
#include "records/reports/report_date.h"

namespace reports {

using ImageVisitor = std::function<void(long, std::string_view)>;
// Told the records of a file read so far, after each block read.
using ReadProgress = std::function<void(long read)>;

// Calls visit(recordNo, image) for every record of the data file of pair in
// record order; image is the whole record. A missing file has no records.
// Returns false when the file exists but cannot be opened or read to its end
// (the records visited so far stay visited).
bool ForEachImage(const std::filesystem::path& dir, const platform::FilePair& pair,
                  const ImageVisitor& visit, const ReadProgress& progress = {});
// The same for KVR04001.DAT.
bool ForEachIncidentImage(const std::filesystem::path& dir, const ImageVisitor& visit,
                          const ReadProgress& progress = {});
// When one of the four report data files is there but is no regular file (a
// link, a pipe, a folder), which the reports neither read nor wait on: the
// words that name it ("KVR04002.DAT IS A LINK TO ANOTHER FILE"); else empty.
std::string RefusedReportFile(const std::filesystem::path& dir);
// The words for report data files that could not be read to their end: the
// one refused (RefusedReportFile) or otherwise.
std::string CannotReadText(const std::filesystem::path& dir, std::string_view otherwise);
// The records of the data file of pair: 0 when it is missing or cannot be
// opened.
long RecordsOf(const std::filesystem::path& dir, const platform::FilePair& pair);

// A record of the incident file with the date it was filed under.
struct FiledIncident {
  long recordNo = 0;
  Date date;
  records::IncidentRecord rec;
};

// Date first, then alarm time, then record number.
bool ListOrder(const FiledIncident& a, const FiledIncident& b);

// A delete transaction that waits to be sent: an incident record of
// transaction type "D" without a valid incident date. A delete transaction
// holds only its key, its exposure and "D", so it is in no month; it belongs
// to the next month sent on, and the export, the summary and the incident
// list of every month take it (listed apart), until the month is closed.
bool PendingDeleteImage(std::string_view image);

// What one reading of the incident file finds for a range.
struct IncidentScan {
  std::vector<FiledIncident> dated;           // dated in the range, in ListOrder
  std::vector<FiledIncident> pendingDeletes;  // in record order; their date is 0
  bool ok = true;                             // the file could be read to its end
};
IncidentScan ScanIncidents(const std::filesystem::path& dir, const DateRange& range,
                           const ReadProgress& progress = {});

// The records whose incident date lies in range, in ListOrder: reports,
// change and delete transactions alike. Records without a valid date are in
// no range. ok (when given) is set to false when the file could not be read.
std::vector<FiledIncident> IncidentsIn(const std::filesystem::path& dir, const DateRange& range,
                                       bool* ok = nullptr, const ReadProgress& progress = {});

// "123456-07": report number and exposure as the lists show them.
std::string ReportLabel(std::string_view reportKey);

// Alarm-to-arrival time in minutes of a record, or -1 when either time is
// missing or is not a time of day (HHMM, 0001 to 2400). An arrival before
// the alarm is taken as on the next day.
int ResponseMinutes(const records::IncidentRecord& rec);

}  // namespace reports
