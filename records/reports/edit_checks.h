// What the reports work out from the files: the monthly incident edit list
// and the monthly summary figures, read from the working files or from a
// history directory alike. Pure functions of the records read, so that the
// screens of RPTMENU and UTLMENU, the printouts and the tests share them.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "records/code_keys.h"
#include "records/reports/code_book.h"
#include "records/reports/incident_scan.h"
#include "records/reports/report_date.h"

namespace reports {

// What the checks need of a casualty report.
struct CasualtyFacts {
  std::string reportKey;  // the report key it belongs to (8 characters)
  int casualtyNo = 0;
  bool fireService = false;  // KVR04004.DAT; otherwise civilian (KVR04002.DAT)
  bool death = false;        // by its severity
};

// What the checks need of a comment page-section.
struct CommentFacts {
  std::string reportKey;
  int sectionNo = 0;  // page-section number: page x 10 + section (21 = page 2, section 1)
};

// What the checks need of every incident record on file: its key and
// transaction type, whatever its date.
struct KeyOnFile {
  std::string reportKey;
  char transactionType = ' ';
  long recordNo = 0;
  // The incident date is not a date (never entered, or damaged): the record
  // is in no month; blankDate when all six positions are blank.
  bool undated = false;
  bool blankDate = false;
};

// Everything the edit list and the summaries read, taken from the files once.
struct FileFacts {
  std::vector<KeyOnFile> keys;                    // every incident record
  std::vector<reports::FiledIncident> incidents;  // the records in the range asked for
  // The delete transactions without a date (reports::PendingDeleteImage),
  // in record order: they go with every month until it is closed.
  std::vector<reports::FiledIncident> pendingDeletes;
  std::vector<CasualtyFacts> casualties;
  std::vector<CommentFacts> comments;
  // The month in the history (HISTORY/YYYY-MM of the data directory) of the
  // original report of a change or delete transaction of the range whose
  // original is not in the working files, by report key.
  std::map<std::string, std::string, std::less<>> originalsInHistory;
  bool readOk = true;  // every file could be read to its end
};

// Reads the incident, casualty and comment files of dir, keeping the
// incident records dated in range.
FileFacts ReadFacts(const std::filesystem::path& dir, const reports::DateRange& range);

// ReadFacts, with the closed months of the range counted too: the facts of
// each month of HISTORY/YYYY-MM of dir that the range covers are added to
// those of the working files (a record of a closed month entered after its
// closing is in the working files and counts as well). A range of one closed
// month takes the delete transactions without a date that left with it,
// instead of those of the working files, which wait for a month not yet
// closed; a longer range keeps those of the working files only. For the
// summaries: the edit list reads the working files alone.
FileFacts ReadMonthFacts(const std::filesystem::path& dir, const reports::DateRange& range);

// One line of the edit list: a record that needs attention and why.
struct EditFinding {
  std::string label;   // "123456-07", or "123456-07 CAS 002" for a casualty
  std::string date;    // MM-DD-YY of the incident, blank when it has none
  std::string reason;  // plain words, at most 60 characters
  // False for a line that only says where something is (the original of a
  // transaction in the history): the month-end counts the problems.
  bool problem = true;
  friend bool operator==(const EditFinding&, const EditFinding&) = default;
  // For test failures: the line as the list shows it.
  friend std::ostream& operator<<(std::ostream& os, const EditFinding& e) {
    return os << e.label << " | " << e.date << " | " << e.reason;
  }
};

// The monthly incident edit list of the records of facts.incidents (those of
// the month): for each, in list order, every problem found; then the incident
// records without a valid incident date, and the casualty and comment records
// whose incident is not on file (they are in no month, so every month's list
// shows them). A delete transaction without a date is no problem: it waits
// to be sent (WaitingToBeSent). Nothing is changed.
std::vector<EditFinding> EditList(const FileFacts& facts);

// The delete transactions that wait to be sent with the month, one line
// each: "RECORD 16: DELETE TRANSACTION WAITING TO BE SENT".
std::vector<EditFinding> WaitingToBeSent(const FileFacts& facts);

// The summary figures of a month (or any range).
struct MonthSummary {
  reports::DateRange range;
  int incidents = 0;  // reports (transaction type blank)
  int changeTransactions = 0;
  int deleteTransactions = 0;  // dated in the range
  int pendingDeletes = 0;      // without a date, sent with the month (facts.pendingDeletes)
  int fires = 0;               // situation found group 1
  std::array<int, 10> bySituationGroup{};  // first digit of the situation found
  std::array<int, 10> byPropertyGroup{};   // first digit of the fixed property use
  std::array<int, 10> byAction{};          // action taken
  int mutualAidGiven = 0;
  int mutualAidReceived = 0;
  double dollarLoss = 0;
  int civilianInjuries = 0;
  int civilianDeaths = 0;
  int fireServiceInjuries = 0;
  int fireServiceDeaths = 0;
  int timedResponses = 0;                   // reports with both alarm and arrival times
  std::optional<double> medianResponse;     // minutes
  std::optional<int> percentile90Response;  // minutes

  friend bool operator==(const MonthSummary&, const MonthSummary&) = default;
};

// The figures of the reports in facts.incidents dated in range: counts by
// group count reports only; change and delete transactions are counted apart
// (they correct or withdraw reports sent on earlier), the delete transactions
// without a date as well. Casualties are counted from the casualty reports
// of those reports.
MonthSummary Summarize(const FileFacts& facts, const reports::DateRange& range);

// Median (the mean of the two middle values for an even count) and 90th
// percentile by nearest rank (the smallest value that at least 90 per cent
// of the values do not exceed) of values; none for no values.
std::optional<double> Median(std::vector<int> values);
std::optional<int> Percentile90(std::vector<int> values);

// The situation found, property use and action taken tables.
inline constexpr std::string_view kSituationTable = records::code_keys::kSituationFound;
inline constexpr std::string_view kActionTable = records::code_keys::kActionTaken;
inline constexpr std::string_view kPropertyTable = records::code_keys::kFixedPropertyUse;

}  // namespace reports
