// What KVA04007 prints for a confirmed selection: every report of a kind in
// the order of its index, or one selected report, with the form feeds
// between reports and the comment headings. The reports are read from the
// files open in the program's kernel:
//
//   1 KVR06001.DAT  2 KVR04001.DAT  3 KVR04002.DAT  4 KVR04003.DAT  5 KVR04004.DAT
//   and their indexes under the number + 10
#pragma once

#include <functional>
#include <string>

#include "kernel/kernel.h"
#include "platform/line_printer.h"
#include "programs/kva04007/layouts.h"
#include "records/department.h"
#include "records/incident.h"

namespace kva04007 {

// The open-file numbers of KVA04007's report files.
inline constexpr int kCivilianFile = 3;
inline constexpr int kCommentFile = 4;
inline constexpr int kFireServiceFile = 5;
inline constexpr int kCivilianIndex = 13;
inline constexpr int kCommentIndex = 14;
inline constexpr int kFireServiceIndex = 15;

// The report types of the selection screen.
enum class ReportType { kIncident = 1, kCivilian = 2, kFireService = 3, kComments = 4 };

// Printing all reports of a kind shows its progress on row 25 from this many
// reports on: about a quarter of a second of printing.
inline constexpr long kProgressReports = 2000;
// Its PDF, made after the reports are laid out, shows how far it has got
// from this many pages on: about a tenth of a second of making the PDF.
inline constexpr long kProgressPages = 2000;

// The kind of report in the name of a print job ("INCIDENT", ...).
std::string_view JobKind(ReportType type);

struct PrintRun {
  kernel::Kernel& k;
  const records::DepartmentRecord& department;
  CodeTables& tables;
  platform::LinePrinter& lp;
  // Takes what lp holds after each report (into the print job); false when
  // it cannot, which ends the run.
  std::function<bool()> deliver;
};

// Prints one report for every entry of the index of type, in the order of
// the index file, each from the record its entry names. Returns the number
// of reports (page-sections for comments) printed, or -1 when delivery
// failed. An index without entries prints nothing, not even a form feed.
long PrintAll(PrintRun& run, ReportType type);

// What the selection found: the report, and for casualties the record
// number of the casualty, for comments the page.
struct Selection {
  std::string reportKey;
  records::IncidentRecord incident;
  long casualtyRecordNo = 0;
  int commentPage = 0;
};

// Prints the selected report and a form feed: the incident report, the
// casualty report, or the comment heading with page-sections 1, 2 and 3 of
// the page, each when it is on file. False when delivery failed.
bool PrintSelected(PrintRun& run, ReportType type, const Selection& selection);

}  // namespace kva04007
