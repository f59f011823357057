#include "programs/rptmenu/rptmenu.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/form.h"
#include "kernel/input.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "platform/codec.h"
#include "platform/output_file.h"
#include "platform/programs.h"
#include "platform/progress.h"
#include "programs/rptmenu/fields.h"
#include "records/reports/code_book.h"
#include "records/reports/edit_checks.h"
#include "records/reports/export.h"
#include "records/reports/listing.h"
#include "records/reports/report_date.h"

namespace rptmenu {

// The listings, the edit list and the summary figures of the reports.
using namespace reports;  // NOLINT(google-build-using-namespace)

namespace {

constexpr std::string_view kListKeys =
    "PGDN/ENTER NEXT PAGE   PGUP PREVIOUS PAGE   F6 PRINT   F1 MENU";
constexpr std::string_view kViewKeys = "PGDN/ENTER NEXT PAGE   PGUP PREVIOUS PAGE   F1 MENU";

}  // namespace

const kernel::ScreenTable& Screens() {
  static const kernel::ScreenTable table = {
      {1,
       {
           {1, 2, "KVS04020"},
           {1, 33, "INCIDENT REPORTS"},
           {1, 71, "F1 = MENU"},
           {5, 30, "1 - INCIDENT LIST BY DATES"},
           {7, 30, "2 - MONTHLY INCIDENT EDIT LIST"},
           {9, 30, "3 - CREATE MONTHLY REPORT FILE"},
           {11, 30, "4 - MONTHLY INCIDENT SUMMARY"},
           {13, 30, "5 - UPDATE REPORT SUMMARIES"},
           {15, 30, "_ - SELECT FUNCTION"},
       }},
      {6,
       {
           {1, 2, "KVS04021"},
           {1, 30, "INCIDENT LIST BY DATES"},
           {1, 71, "F1 = MENU"},
           {3, 2, "FROM DATE __-__-__   TO DATE __-__-__"},
           {5, 1, kListHeading},
           {6, 1, kernel::kScreenRule},
       }},
      {2,
       {
           {1, 2, "KVS04022"},
           {1, 28, "MONTHLY INCIDENT EDIT LIST"},
           {1, 71, "F1 = MENU"},
           {3, 2, "MONTH __-__"},
           {5, 1, kEditHeading},
           {6, 1, kernel::kScreenRule},
       }},
      {2,
       {
           {1, 2, "KVS04023"},
           {1, 28, "CREATE MONTHLY REPORT FILE"},
           {1, 71, "F1 = MENU"},
           {3, 2, "MONTH __-__"},
           {6, 1, kernel::kScreenRule},
       }},
      {2,
       {
           {1, 2, "KVS04024"},
           {1, 29, "MONTHLY INCIDENT SUMMARY"},
           {1, 71, "F1 = MENU"},
           {3, 2, "MONTH __-__"},
           {6, 1, kernel::kScreenRule},
       }},
      {1,
       {
           {1, 2, "KVS04025"},
           {1, 29, "UPDATE REPORT SUMMARIES"},
           {1, 71, "F1 = MENU"},
           {3, 2, "YEAR __"},
           {5, 1, kYearHeading},
           {6, 1, kernel::kScreenRule},
       }},
  };
  return table;
}

namespace {

constexpr int kMenuScreen = 1;
constexpr int kListScreen = 2;
constexpr int kEditScreen = 3;
constexpr int kExportScreen = 4;
constexpr int kSummaryScreen = 5;
constexpr int kYearScreen = 6;

// The page of a listing: rows 7 to 22; row 23 the page number and a
// message, row 24 the keys.
constexpr int kFirstRow = 7;
constexpr int kPageRows = 16;
constexpr int kStatusRow = 23;
constexpr int kKeysRow = 24;

// The date entries on row 3 as field forms (fields.h). F1 leaves; the other
// function keys keep the cursor on the field.
constexpr kernel::KeyRules kDateKeys =
    kernel::Keys(kernel::KeyAction::kLeave, kernel::KeyAction::kAgain, kernel::KeyAction::kAgain,
                 kernel::KeyAction::kAgain, kernel::KeyAction::kAgain);

// The field loop of a date entry; false on F1. valid(no) is asked when field
// no has been entered and returns the field to ask next (no + 1 to go on). A
// value kept by Enter on a field never typed (0 in a month or a day) is asked
// again.
template <class Valid>
bool TakeDates(kernel::Kernel& k, std::span<const kernel::FormField<Typed>> fields, Typed& t,
               Valid&& valid) {
  kernel::Form<Typed> form(k, fields, t, kDateKeys);
  const int last = static_cast<int>(fields.size());
  const int end = form.Run(1, [&](int no) {
    const int next = form.Standard(no);
    if (next != no + 1) return next;  // back a field, or F1
    if (form.Value(form.Field(no)) < form.Field(no).min) return no;
    const int after = valid(no);
    if (after != no + 1) k.con.Bell();  // a date that cannot be, or TO before FROM
    return after == no + 1 && no == last ? kernel::kSaveForm : after;
  });
  return end == kernel::kSaveForm;
}

// FROM and TO dates; none on F1. A date that cannot be is asked again from
// its day, a TO before the FROM from its month.
std::optional<reports::DateRange> TakeRange(kernel::Kernel& k, Typed& t) {
  std::optional<reports::Date> from, to;
  const bool taken = TakeDates(k, RangeFields(), t, [&](int no) -> int {
    if (no == kFromYear) {
      from = reports::TypedDate(t.fromMonth, t.fromDay, t.fromYear);
      return from ? kToMonth : kFromDay;
    }
    if (no == kToYear) {
      to = reports::TypedDate(t.toMonth, t.toDay, t.toYear);
      if (!to) return kToDay;
      if (to->Number() < from->Number()) return kToMonth;
    }
    return no + 1;
  });
  if (!taken) return std::nullopt;
  return reports::DateRange{*from, *to};
}

// A month MM-YY; none on F1.
std::optional<reports::DateRange> TakeMonth(kernel::Kernel& k, Typed& t) {
  if (!TakeDates(k, MonthFields(), t, [](int no) { return no + 1; })) return std::nullopt;
  return reports::MonthRange(reports::FullYear(t.monthYear), t.month);
}

// A year YY; none on F1.
std::optional<int> TakeYear(kernel::Kernel& k, Typed& t) {
  if (!TakeDates(k, YearFields(), t, [](int no) { return no + 1; })) return std::nullopt;
  return reports::FullYear(t.year);
}

// Shows the listing a page at a time until F1. PgDn, Down or Enter show the
// next page, PgUp or Up the one before; F6 prints the listing when it is
// printable. message stands on the status row until a print replaces it.
void Pager(kernel::Kernel& k, const Listing& listing, bool printable, std::string message = {}) {
  const int lines = static_cast<int>(listing.lines.size());
  const int pages = lines == 0 ? 1 : (lines + kPageRows - 1) / kPageRows;
  int page = 0;
  // The keys of the pages stand on row 24; the key line of the date field
  // left goes.
  kernel::ShowKeyLine(k, "");
  for (;;) {
    for (int r = 0; r < kPageRows; ++r) {
      const int i = page * kPageRows + r;
      kernel::PrintAt(k, kFirstRow + r, 1,
                      platform::codec::PadText(
                          i < lines ? listing.lines[static_cast<std::size_t>(i)] : "", 80));
    }
    char status[32];
    std::snprintf(status, sizeof status, "PAGE %d OF %d", page + 1, pages);
    kernel::PrintAt(k, kStatusRow, 1,
                    platform::codec::PadText(std::string(" ") + status, 18) +
                        platform::codec::PadText(message, 62));
    kernel::PrintAt(k, kKeysRow, 1,
                    platform::codec::PadText(printable ? kListKeys : kViewKeys, 79));
    k.con.Locate(kKeysRow, 80, false);
    for (;;) {
      const platform::Key key = k.con.ReadKey();
      if (key.code == k.functionKeys[0]) return;
      const bool next =
          key.code == platform::kEnter ||
          (key.Extended() && (key.scan == platform::kScanPgDn || key.scan == platform::kScanDown));
      const bool back =
          key.Extended() && (key.scan == platform::kScanPgUp || key.scan == platform::kScanUp);
      if (next && page + 1 < pages) {
        ++page;
        break;
      }
      if (back && page > 0) {
        --page;
        break;
      }
      if (printable && key.code == k.functionKeys[5]) {
        message = std::string(platform::JobOutcomeText(PrintListing(k, listing)));
        kernel::PrintAt(k, kStatusRow, 19, platform::codec::PadText(message, 62));
        k.con.Locate(kKeysRow, 80, false);
      }
    }
  }
}

void IncidentListFunction(kernel::Kernel& k, Typed& t) {
  kernel::LoadScreen(k, kListScreen);
  const auto range = TakeRange(k, t);
  if (!range) return;
  const reports::IncidentScan scan = reports::ScanIncidents(k.dataDir, *range);
  Pager(
      k, IncidentList(scan.dated, *range, reports::CodeBook::Load(k.dataDir), scan.pendingDeletes),
      true,
      scan.ok ? "" : reports::CannotReadText(k.dataDir, "KVR04001.DAT CANNOT BE READ TO ITS END"));
}

void EditListFunction(kernel::Kernel& k, Typed& t) {
  kernel::LoadScreen(k, kEditScreen);
  const auto month = TakeMonth(k, t);
  if (!month) return;
  const FileFacts facts = ReadFacts(k.dataDir, *month);
  Pager(k, EditListing(EditList(facts), *month, WaitingToBeSent(facts)), true,
        facts.readOk
            ? ""
            : reports::CannotReadText(k.dataDir, "THE DATA FILES CANNOT BE READ TO THEIR END"));
}

// text cut at blanks into rows of at most width characters.
std::vector<std::string> WrapWords(const std::string& text, std::size_t width) {
  std::vector<std::string> rows;
  std::string row;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    if (!row.empty() && row.size() + 1 + word.size() > width) {
      rows.push_back(row);
      row.clear();
    }
    row += (row.empty() ? "" : " ") + word.substr(0, width);
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

void ExportFunction(kernel::Kernel& k, Typed& t) {
  kernel::LoadScreen(k, kExportScreen);
  const auto month = TakeMonth(k, t);
  if (!month) return;
  kernel::PrintAt(k, kStatusRow, 2, "WRITING THE EXPORT FILES");
  // A bar for the reading of the data files, then one for the writing.
  std::optional<platform::ProgressRow> bar;
  reports::ExportStep barStep = reports::ExportStep::kReading;
  auto progress = [&](reports::ExportStep step, long done, long total) {
    if (!bar || step != barStep) {
      bar.reset();
      barStep = step;
      bar.emplace(k.con, total,
                  step == reports::ExportStep::kReading ? platform::kProgressLeast
                                                        : kExportProgressIncidents);
    }
    bar->Update(done);
  };
  const reports::ExportResult r =
      reports::ExportRange(k.dataDir, *month, progress, reports::ExportParts::kAll, k.writeFaults);
  bar.reset();
  Listing l{"EXPORT", "CREATE MONTHLY REPORT FILE", MonthText(*month), "", {}, {}};
  if (!r.ok) {
    l.lines.push_back(" EXPORT NOT WRITTEN - " + r.error);
  } else {
    l.lines.push_back(" WRITTEN TO THE FOLDER EXPORT OF THE DATA DIRECTORY:");
    l.lines.push_back("");
    for (const auto& path : r.files) l.lines.push_back("   EXPORT/" + path.filename().string());
    l.lines.push_back("");
    l.lines.push_back(" " + kernel::Plural(r.incidents, "INCIDENT RECORD", "INCIDENT RECORDS"));
    l.lines.push_back(
        " " + kernel::Plural(r.civilianCasualties, "CIVILIAN CASUALTY", "CIVILIAN CASUALTIES") +
        ", " +
        kernel::Plural(r.fireServiceCasualties, "FIRE SERVICE CASUALTY",
                       "FIRE SERVICE CASUALTIES") +
        ", " + kernel::Plural(r.commentSections, "COMMENT SECTION", "COMMENT SECTIONS"));
    if (r.nerisProblem.empty()) {
      l.lines.push_back(" NERIS: " + std::to_string(r.nerisWritten) + " WRITTEN, " +
                        std::to_string(r.nerisLeftOut) + " LEFT OUT, " +
                        std::to_string(r.nerisDeleted) + " DELETED (SEE THE NERIS REPORT FILE)");
    } else {
      // The reason, in the screen's capitals, over as many rows as it takes.
      std::string text = "NERIS FILES NOT WRITTEN - " + r.nerisProblem;
      for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      for (const std::string& row : WrapWords(text, 76)) l.lines.push_back(" " + row);
    }
  }
  Pager(k, l, false);
}

// The summary of a month, shown; F6 prints it. A month without any incident
// record (and no delete transaction waiting to be sent) has nothing to
// print.
void SummaryFunction(kernel::Kernel& k, Typed& t) {
  kernel::LoadScreen(k, kSummaryScreen);
  const auto month = TakeMonth(k, t);
  if (!month) return;
  // A closed month is read from its history directory.
  const FileFacts facts = reports::ReadMonthFacts(k.dataDir, *month);
  const std::string unread =
      facts.readOk
          ? ""
          : reports::CannotReadText(k.dataDir, "THE DATA FILES CANNOT BE READ TO THEIR END");
  if (facts.incidents.empty() && facts.pendingDeletes.empty()) {
    Listing none{"SUMMARY", "MONTHLY INCIDENT SUMMARY", MonthText(*month), "", {}, {}};
    none.lines.push_back(" NO INCIDENTS IN " + MonthText(*month) + " - NOTHING TO PRINT");
    Pager(k, none, false, unread);
    return;
  }
  // Figures of files that could not be read whole are not printed.
  Pager(k, SummaryListing(Summarize(facts, *month), reports::CodeBook::Load(k.dataDir)),
        facts.readOk, unread);
}

// The stored summary of a year: EXPORT/YYYY-summary.csv, one row per month
// with every figure of the monthly summary; the counts by group are columns
// situation_group_0 to _9, property_use_group_0 to _9 and action_taken_0 to
// _9 (the first digit of the code).
bool StoreYear(kernel::Kernel& k, int year, const std::vector<MonthSummary>& months,
               std::string& name, std::string& refusal) {
  name = std::to_string(year) + "-summary.csv";
  platform::OutputFile file;
  if (!file.Start(k.dataDir, reports::kExportFolder, name, k.writeFaults)) {
    refusal = file.Refusal();
    return false;
  }
  std::vector<std::string> header = {"month",
                                     "reports",
                                     "fires",
                                     "change_transactions",
                                     "delete_transactions",
                                     "dollar_loss",
                                     "mutual_aid_given",
                                     "mutual_aid_received",
                                     "civilian_injuries",
                                     "civilian_deaths",
                                     "fire_service_injuries",
                                     "fire_service_deaths",
                                     "timed_responses",
                                     "median_minutes",
                                     "percentile90_minutes"};
  for (const char* group : {"situation_group_", "property_use_group_", "action_taken_"}) {
    for (int g = 0; g < 10; ++g) header.push_back(group + std::to_string(g));
  }
  bool ok = file.Write(reports::CsvRow(header));
  for (const MonthSummary& m : months) {
    char median[16] = "";
    if (m.medianResponse) std::snprintf(median, sizeof median, "%g", *m.medianResponse);
    std::vector<std::string> row = {
        reports::IsoDate(m.range.from).substr(0, 7),
        std::to_string(m.incidents),
        std::to_string(m.fires),
        std::to_string(m.changeTransactions),
        std::to_string(m.deleteTransactions),
        std::to_string(std::lround(m.dollarLoss)),
        std::to_string(m.mutualAidGiven),
        std::to_string(m.mutualAidReceived),
        std::to_string(m.civilianInjuries),
        std::to_string(m.civilianDeaths),
        std::to_string(m.fireServiceInjuries),
        std::to_string(m.fireServiceDeaths),
        std::to_string(m.timedResponses),
        median,
        m.percentile90Response ? std::to_string(*m.percentile90Response) : ""};
    for (const auto* counts : {&m.bySituationGroup, &m.byPropertyGroup, &m.byAction}) {
      for (int n : *counts) row.push_back(std::to_string(n));
    }
    ok = file.Write(reports::CsvRow(row)) && ok;
  }
  return ok && file.Commit();
}

void YearFunction(kernel::Kernel& k, Typed& t) {
  kernel::LoadScreen(k, kYearScreen);
  const auto year = TakeYear(k, t);
  if (!year) return;
  const reports::DateRange whole{{*year, 1, 1}, {*year, 12, 31}};
  const FileFacts facts = reports::ReadMonthFacts(k.dataDir, whole);
  std::vector<MonthSummary> months;
  for (int m = 1; m <= 12; ++m) months.push_back(Summarize(facts, reports::MonthRange(*year, m)));
  // Figures of files that could not be read whole are not stored.
  if (!facts.readOk) {
    Pager(k, YearListing(*year, months), false,
          reports::CannotReadText(k.dataDir, "THE DATA FILES CANNOT BE READ TO THEIR END"));
    return;
  }
  std::string name;
  std::string refusal;
  const bool stored = StoreYear(k, *year, months, name, refusal);
  Pager(k, YearListing(*year, months), true,
        stored            ? "STORED AS EXPORT/" + name
        : refusal.empty() ? "NOT STORED - EXPORT/" + name + " CANNOT BE WRITTEN"
                          : "NOT STORED - " + refusal);
}

}  // namespace

std::string Run(platform::Session& session) {
  kernel::Kernel k(session, Screens(), kernel::Variant::A);
  kernel::SetFunctionKeys(k);
  Typed typed;
  int function = 0;
  for (;;) {
    kernel::LoadScreen(k, kMenuScreen);
    kernel::ShowKeyLine(
        k, kernel::KeysAndEnterAgain("1 TO 5 CHOOSES THE REPORT  F1 MAIN MENU", function, 1, 5));
    for (;;) {
      function =
          static_cast<int>(kernel::InputNumber(k, 15, 30, 1, 1, 5, static_cast<float>(function)));
      if (k.ExitCode == kernel::kExitF1) {
        k.con.Clear();
        k.CloseAll();
        return std::string(platform::kAppMenu);
      }
      if (k.ExitCode == kernel::kExitEnter) break;
    }
    switch (function) {
      case 1: IncidentListFunction(k, typed); break;
      case 2: EditListFunction(k, typed); break;
      case 3: ExportFunction(k, typed); break;
      case 4: SummaryFunction(k, typed); break;
      default: YearFunction(k, typed); break;
    }
  }
}

}  // namespace rptmenu
