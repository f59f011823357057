// What the reports show and print (RPTMENU, and the history reports of
// UTLMENU): each function makes a Listing, lines of at most 80 columns under
// a title, which the screen shows a page at a time and the printer prints
// with a heading on every page.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "platform/pdf_document.h"
#include "platform/print_job.h"
#include "records/department.h"
#include "records/reports/code_book.h"
#include "records/reports/edit_checks.h"

namespace reports {

struct Listing {
  std::string kind;     // the print job's kind: "INCLIST", "EDITLIST", "SUMMARY", "YEARSUM"
  std::string title;    // "INCIDENT LIST BY DATES"
  std::string subject;  // "03-01-26 TO 03-07-26", "MONTH 03-26", "YEAR 2026"
  std::string heading;  // the column heading, or ""
  std::vector<std::string> lines;
  // A chart the PDF of the printout draws after the lines, under the
  // heading of its page; none for most listings. The lines from
  // chartFirstLine on draw the same chart in asterisks, for the screen and
  // the text file: the PDF leaves them out and draws the bars once.
  std::optional<platform::BarChart> chart;
  std::size_t chartFirstLine = 0;
};

// The column heading and the line of one incident of the list:
//   col 1 "C"/"D" for a transaction, 2-10 report and exposure, 12-19 date,
//   21-25 alarm time, 27-28 situation found, 31-45 its description,
//   47-68 address, 70-80 estimated loss (blank when the fire/casualty
//   section was never saved).
extern const std::string kListHeading;
std::string ListLine(const reports::FiledIncident& f, const reports::CodeBook& book);
// The incidents dated in the range, then apart the delete transactions that
// wait to be sent ("D", the report, "DELETE TRANSACTION, NO DATE"), then the
// count.
Listing IncidentList(const std::vector<reports::FiledIncident>& incidents,
                     const reports::DateRange& range, const reports::CodeBook& book,
                     const std::vector<reports::FiledIncident>& pendingDeletes = {});

// col 2 the record, col 12 its date, col 22 the problem; after the count of
// the problems, apart, the delete transactions waiting to be sent.
extern const std::string kEditHeading;
Listing EditListing(const std::vector<EditFinding>& findings, const reports::DateRange& month,
                    const std::vector<EditFinding>& waiting = {});

// The monthly summary, ending with the bar chart of the incidents by
// situation found group in asterisks; the PDF of its printout draws the
// same chart as bars on a page of its own, in place of the asterisks.
Listing SummaryListing(const MonthSummary& s, const reports::CodeBook& book);

// The twelve months of a year, one line each.
extern const std::string kYearHeading;
Listing YearListing(int year, const std::vector<MonthSummary>& months);

// "03-01-26 TO 03-07-26", "MONTH 03-26".
std::string RangeText(const reports::DateRange& range);
std::string MonthText(const reports::DateRange& month);

// The bytes of the listing as the printer gets them: pages of at most
// kPrintedLines body lines, each under the heading (the title, the
// department's name and identifier, the subject, the page number and the
// column heading), a form feed after every page.
inline constexpr int kPrintedLines = 54;
std::string PrintedListing(const Listing& listing, const records::DepartmentRecord& department);

// Prints the listing as one print job in PRINTOUT/ of the program's data
// directory (the department read from its FDMAST.DAT), through the
// session's print command and write faults. The text file is
// PrintedListing; the PDF shows the same pages, except that a chart is drawn
// as bars on a last page with the heading and its page number.
platform::JobResult PrintListing(const kernel::Kernel& k, const Listing& listing);

}  // namespace reports
