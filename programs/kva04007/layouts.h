// The four printed reports of KVA04007, line by line and column by column:
// the incident report, the civilian casualty report, the fire-service
// casualty report and the comment page. Each is a function of the records it
// prints, the department record and the code tables, that prints through a
// LinePrinter; none reads a file or keeps anything between calls.
#pragma once

#include <string>
#include <string_view>

#include "platform/line_printer.h"
#include "records/civilian_casualty.h"
#include "records/code_pages.h"
#include "records/comment.h"
#include "records/department.h"
#include "records/fire_service_casualty.h"
#include "records/incident.h"
#include "records/master_table.h"

namespace kva04007 {

// Where the descriptions of printed codes come from.
class CodeTables {
 public:
  virtual ~CodeTables() = default;
  // The code table with key (7 characters), or nullptr when it is not on
  // file. The pointer stays valid as long as the object.
  virtual const records::CodeTable* Find(std::string_view key) = 0;
};

// The description printed for code (its n digits) from the table with key:
// that of the first of the ten codes whose last n characters are code, as
// stored (35 characters). "" when no code matches or the table is not on
// file: a missing table never lends another table's description.
std::string Description(CodeTables& tables, std::string_view key, std::string_view code);

// The description printed for code from a table that runs over several
// pages (records::FindPagedCode), as stored; "" when no page holds it.
std::string PagedDescription(CodeTables& tables, const records::PagedTable& table,
                             std::string_view code);

// Prints the incident report of rec (its 55 lines), shortened as its
// situation found and mutual aid say.
void PrintIncidentReport(platform::LinePrinter& lp, const records::IncidentRecord& rec,
                         const records::DepartmentRecord& department, CodeTables& tables);

// Prints the civilian casualty report of rec (34 lines, the last 13 blank).
// incident: the incident record of the casualty's report, for its incident
// date; nullptr when it is not on file (the date is left blank).
void PrintCivilianCasualtyReport(platform::LinePrinter& lp, const records::CivilianCasualty& rec,
                                 const records::IncidentRecord* incident,
                                 const records::DepartmentRecord& department, CodeTables& tables);

// Prints the fire-service casualty report of rec (53 lines, 52 when the
// whole cause of injury is on none of its pages).
void PrintFireServiceCasualtyReport(platform::LinePrinter& lp,
                                    const records::FireServiceCasualty& rec,
                                    const records::DepartmentRecord& department,
                                    CodeTables& tables);

// Prints the heading of a comment page (3 lines). reportKey: the report
// key of the comments key; incident: its incident record, nullptr when it is
// not on file (then the report and exposure numbers come from reportKey and
// the date, day and times are left blank); transactionType: byte 1423 of
// the comments record.
void PrintCommentHeading(platform::LinePrinter& lp, std::string_view reportKey,
                         const records::IncidentRecord* incident, char transactionType,
                         const records::DepartmentRecord& department);

// Prints the 20 text lines of a page-section, each at column 1 on a line of
// its own, as stored (70 characters).
void PrintCommentSection(platform::LinePrinter& lp, const records::CommentRecord& section);

// --- the formats the reports share --------------------------------------------

// A time stored as HHMM, as HH:MM.
std::string TimeText(int hhmm);
// Three two-character date parts as MM-DD-YY.
std::string DateText(std::string_view month, std::string_view day, std::string_view year);
// A telephone number, 3, 3 and 4 digits joined by dashes.
std::string TelephoneText(int area, int exchange, int number);
// A number as the number-to-text conversion prints it: a blank for the
// sign, the digits and a blank.
std::string AsNumber(double value);
// The estimated dollar loss in the format "###,###,###" (blanks print 0).
std::string DollarText(double dollars);
// "CHANGE" for "C", "DELETE" for "D", otherwise "".
std::string_view Mark(char transactionType);

}  // namespace kva04007
