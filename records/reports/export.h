// The export of the reports of a date range: the incident reports with every
// section, their casualties and their comments, written to the folder EXPORT
// of the data directory for other programs to read.
//
//   <stem>-incidents.csv               one row per incident record
//   <stem>-civilian-casualties.csv     one row per civilian casualty report
//   <stem>-fire-service-casualties.csv one row per fire-service casualty report
//   <stem>-comments.csv                one row per comment page-section
//   <stem>.jsonl                       one incident per line, its casualties
//                                      and comments nested in it
//   <stem>-neris.jsonl                 one NERIS incident submission per
//                                      report, with <stem>-neris-report.txt
//                                      (records/reports/neris_export.h)
//
// <stem> is the month ("2026-03") or the range ("2026-03-01_2026-03-15").
// The CSV files have a header row, every field quoted (RFC 4180) and CRLF
// line ends; dates are ISO 8601 (YYYY-MM-DD), times HH:MM, each code stands
// beside a column with its description. The JSON objects use the same names
// as the CSV headers. Each file is written under a temporary name and renamed
// when complete. The data files are only read.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_dir.h"
#include "records/reports/code_book.h"
#include "records/reports/report_date.h"

namespace platform {
class WriteFaults;
}

namespace reports {

inline constexpr std::string_view kExportFolder = platform::kExportFolderName;

// A column of an export file, as the README lists them.
struct ExportColumn {
  std::string name;
  std::string meaning;
};

// The columns of each CSV file, in order.
std::vector<ExportColumn> IncidentColumns();
std::vector<ExportColumn> CivilianColumns();
std::vector<ExportColumn> FireServiceColumns();
std::vector<ExportColumn> CommentColumns();

struct ExportResult {
  bool ok = false;
  std::string error;  // what failed, when !ok
  // EXPORT (or a data file) is a link or not what it must be: nothing was
  // read or written through it, and error names it.
  bool refused = false;
  std::vector<std::filesystem::path> files;  // the files written, when ok
  long incidents = 0;
  long civilianCasualties = 0;
  long fireServiceCasualties = 0;
  long commentSections = 0;
  // The NERIS submissions: written, reports left out and reports deleted,
  // or why the NERIS files were not written (settings not set, ...).
  long nerisWritten = 0;
  long nerisLeftOut = 0;
  long nerisDeleted = 0;
  std::string nerisProblem;
};

// Which files an export writes: all of them, the CSV and JSON Lines files
// without the NERIS ones, or the NERIS files alone.
enum class ExportParts { kAll, kWithoutNeris, kNerisOnly };

// "2026-03" for a whole month, otherwise "2026-03-01_2026-03-15".
std::string ExportStem(const DateRange& range);

// One CSV row: every field quoted, quotes doubled, ended by CRLF.
std::string CsvRow(const std::vector<std::string>& fields);

// The two steps of an export: the data files read, then the export files
// written.
enum class ExportStep { kReading, kWriting };
// Told how far an export has got: while reading, the records of the four
// data files read out of all their records; while writing, the incident
// records written out of those exported.
using ExportProgress = std::function<void(ExportStep step, long done, long total)>;

// Writes the export of the incident records dated in range (reports, change
// and delete transactions) and of the casualty and comment records of their
// report keys, and, after them, of every delete transaction that waits to be
// sent (PendingDeleteImage), which has no casualties or comments. With the
// NERIS files (kAll) an export whose NERIS files cannot be made (settings not
// set) still writes the others and says why in nerisProblem; kNerisOnly fails
// then. faults: the writes the session's file system refuses (a fault named
// "EXPORT" fails the export files, the NERIS ones too), none when null.
ExportResult ExportRange(const std::filesystem::path& dir, const DateRange& range,
                         const ExportProgress& progress = {}, ExportParts parts = ExportParts::kAll,
                         const platform::WriteFaults* faults = nullptr);

// An export's files are one set. Each is written whole under its temporary
// name (".2026-03.jsonl.part") first; then one small file, the set's list
// ("2026-03.pending", one file name a line), is written whole and renamed
// into place: from that moment the new set is the set. The files are then
// renamed one by one, and the list is removed when all are in place. A set
// whose list still stands was stopped between two renames: each file it names
// is complete, under its own name or still under its temporary one.
inline constexpr std::string_view kPendingSetSuffix = ".pending";

// Puts in place every set of dir's EXPORT folder whose list still stands:
// each file it names that is still under its temporary name is renamed to its
// own, then the list is removed. Every export does this first. Nothing is
// done through a link: an EXPORT that is a link or no folder, or a list that
// is no regular file, is left alone; names that are not plain file names are
// passed over.
void FinishStoppedExports(const std::filesystem::path& dir);

// A two-digit birth year read as the latest year ending in those digits that
// is not after the year of the incident (a person of 80 is born in 19YY even
// where the window would say 20YY).
int BirthYear(int twoDigitYear, int incidentYear);

}  // namespace reports
