/*
 * Lays out report results as text lines of up to 80 columns and sends them to the printer.
 * IncidentList, EditListing, SummaryListing and YearListing each fill a Listing with a title, a
 * subject, an optional column heading and finished lines, placing columns with Put. PrintedListing
 * and PrintListing then cut such a Listing into pages through Compose, which puts ComposeHeading's
 * text above each page. The summary also carries its bar chart twice, as lines of asterisks and as
 * labels and values; chartFirstLine marks where the asterisk part starts, so that PrintListing can
 * leave it off the paper and draw bars instead.
 */
#include "records/reports/listing.h"

#include <algorithm>
#include <cstdio>

#include "kernel/text.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/in_parts.h"
#include "platform/random_file.h"
#include "records/incident.h"

namespace reports {

namespace {

// text placed at col (from 1) of line, which grows with blanks; text past
// column 80 is cut.
void Put(std::string& line, int col, std::string_view text) {
  // Columns count from 1. A column of 0 or less wraps to a huge value here, so the next test drops
  // the text.
  const std::size_t at = static_cast<std::size_t>(col - 1);
  if (at >= 80) return;
  text = text.substr(0, 80 - at);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  // Exactly as many characters are replaced as are put in, so columns further right keep their
  // place. Where two fields overlap, the one put later wins.
  line.replace(at, text.size(), text);
}

std::string Trimmed(std::string_view text) {
  return std::string(text.substr(0, static_cast<std::size_t>(kernel::TrimmedLength(text))));
}

// HHMM as "HH:MM", 730 as "07:30"; a time of 0, one never entered, gives an empty text and leaves
// its column blank. The digits are not checked to be a time of day.
std::string Time(int hhmm) {
  if (hhmm <= 0) return "";
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", hhmm / 100 % 100, hhmm % 100);
  return text;
}

// Whole dollars right-justified in 11 columns with commas between the
// thousands, as "###,###,###" prints them.
std::string Dollars(double value) {
  // Rounds half a dollar up, 1234.50 to 1,235; a negative value prints as 0.
  long n = static_cast<long>(value < 0 ? 0 : value + 0.5);
  std::string digits = std::to_string(n), grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: in 1234567 before
    // the 2 (six left) and before the 5 (three left), giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  // Eleven columns hold up to 999,999,999. A larger amount comes back wider than 11, so callers
  // cannot count on the width there.
  return grouped.size() >= 11 ? grouped : std::string(11 - grouped.size(), ' ') + grouped;
}

std::string Heading(std::initializer_list<std::pair<int, std::string_view>> items) {
  std::string line;
  for (const auto& [col, text] : items) Put(line, col, text);
  return line;
}

std::string Figure(int n, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, n);
  return text;
}

// "-" when there is no value; a whole number prints without decimals, 7 as "7", and others with
// one, 7.5 as "7.5".
std::string Minutes(const std::optional<double>& m) {
  if (!m) return "-";
  char text[16];
  if (*m == static_cast<int>(*m))
    std::snprintf(text, sizeof text, "%d", static_cast<int>(*m));
  else
    std::snprintf(text, sizeof text, "%.1f", *m);
  return text;
}

// The description of a first digit; "NOT CODED" for a digit its table does
// not hold (the 0 of a field never entered).
std::string GroupName(const reports::CodeBook& book, std::string_view table, int digit) {
  const std::string d = book.Describe(table, 1, digit);
  return d.empty() ? "NOT CODED" : d;
}

// Indexed by month less 1.
const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

}  // namespace

// These columns are the ones ListLine puts its fields in; move both together. EST LOSS ends in
// column 80, as the 11 columns of the amount from 70 do.
const std::string kListHeading = Heading({{2, "REPORT NO"},
                                          {12, "DATE"},
                                          {21, "ALARM"},
                                          {27, "SIT"},
                                          {31, "SITUATION FOUND"},
                                          {47, "ADDRESS"},
                                          {73, "EST LOSS"}});
// Columns 2, 12 and 22 are those that EditListing puts label, date and reason in.
const std::string kEditHeading = Heading({{2, "REPORT NO"}, {12, "DATE"}, {22, "PROBLEM"}});
// Each heading from REPORTS on ends in the column where YearListing's figures end: CIV-INJ fills
// 36 to 42, and its three-digit figure 40 to 42.
const std::string kYearHeading = Heading({{2, "MONTH"},
                                          {9, "REPORTS"},
                                          {17, "FIRES"},
                                          {23, "DOLLAR LOSS"},
                                          {36, "CIV-INJ"},
                                          {44, "CIV-DTH"},
                                          {52, "FS-INJ"},
                                          {59, "FS-DTH"},
                                          {66, "MEDIAN"},
                                          {73, "90TH"}});

std::string RangeText(const reports::DateRange& range) {
  return reports::ShortDate(range.from) + " TO " + reports::ShortDate(range.to);
}

// Takes month and year from the first day of the range alone; March 2026 gives "MONTH 03-26".
std::string MonthText(const reports::DateRange& month) {
  char text[16];
  std::snprintf(text, sizeof text, "MONTH %02d-%02d", month.from.month, month.from.year % 100);
  return text;
}

// The lines of the incident list made by one part, at the least.
constexpr std::size_t kLinesPerPart = 1024;

// One record as one line, with fields put from left to right. It changes nothing outside itself,
// which lets IncidentList call it from several parts at once.
std::string ListLine(const reports::FiledIncident& f, const reports::CodeBook& book) {
  const records::IncidentRecord& r = f.rec;
  std::string line;
  // Change and delete transactions show their letter in column 1; every other type, an empty one
  // included, leaves it blank.
  const char type = r.transactionType.empty() ? ' ' : r.transactionType[0];
  Put(line, 1, type == 'C' || type == 'D' ? std::string(1, type) : " ");
  Put(line, 2, reports::ReportLabel(r.reportKey));
  Put(line, 12, reports::ShortDate(f.date));
  Put(line, 21, Time(r.alarmTime));
  // Each digit of the code is turned into its character by itself, so both must be 0 to 9.
  Put(line, 27,
      std::string{static_cast<char>('0' + r.situationFound1),
                  static_cast<char>('0' + r.situationFound2)});
  // Fifteen columns from 31 end at 45, which keeps a blank before the address in 47; the address
  // in turn has 22 columns, to 68.
  Put(line, 31,
      platform::codec::PadText(
          book.Describe(kSituationTable, 2, r.situationFound1, r.situationFound2), 15));
  Put(line, 47, platform::codec::PadText(Trimmed(r.address), 22));
  // The test is on the field's text and not on its amount, so a loss never entered leaves the
  // column blank instead of printing a 0.
  if (kernel::TrimmedLength(r.estimatedLoss)) Put(line, 70, Dollars(records::EstimatedLoss(r)));
  return line;
}

Listing IncidentList(const std::vector<reports::FiledIncident>& incidents,
                     const reports::DateRange& range, const reports::CodeBook& book,
                     const std::vector<reports::FiledIncident>& pendingDeletes) {
  Listing l{"INCLIST", "INCIDENT LIST BY DATES", RangeText(range), kListHeading, {}, {}};
  // The lines of a long list are made in parts at once, each in its place.
  l.lines.resize(incidents.size());
  const std::size_t parts = platform::PartsFor(incidents.size(), kLinesPerPart);
  // The lines were given their full number beforehand, and each part writes just its own indexes,
  // so no lock is needed; adding lines inside the parts would break this. The parts share book, so
  // Describe must bear calls made at the same time.
  platform::RunInParts(parts, [&](std::size_t part) {
    const platform::PartRange lines = platform::PartOf(incidents.size(), parts, part);
    for (std::size_t i = lines.from; i < lines.to; ++i) l.lines[i] = ListLine(incidents[i], book);
  });
  if (!pendingDeletes.empty()) l.lines.push_back("");
  // These records hold no date, alarm or situation, so ListLine is not used for them: it would
  // print zeros and an empty date as if they were data.
  for (const auto& f : pendingDeletes) {
    std::string line;
    Put(line, 1, "D");
    Put(line, 2, reports::ReportLabel(f.rec.reportKey));
    Put(line, 12, "DELETE TRANSACTION, NO DATE");
    l.lines.push_back(line);
  }
  // The notice needs both lists to be empty. With no incidents but two waiting deletes, the count
  // line is printed instead, with 0 for the incidents.
  if (incidents.empty() && pendingDeletes.empty()) {
    l.lines.push_back(" NO INCIDENTS IN THESE DATES");
  } else {
    std::string count = " " + kernel::Plural(static_cast<long>(incidents.size()), "INCIDENT RECORD",
                                             "INCIDENT RECORDS");
    if (!pendingDeletes.empty()) {
      count += ", " +
               kernel::Plural(static_cast<long>(pendingDeletes.size()), "DELETE TRANSACTION",
                              "DELETE TRANSACTIONS") +
               " WITHOUT DATE";
    }
    l.lines.push_back(count);
  }
  return l;
}

// Lists the findings of a month, then their count, then the delete transactions waiting to go with
// it. The waiting ones come after the count and are not part of it.
Listing EditListing(const std::vector<EditFinding>& findings, const reports::DateRange& month,
                    const std::vector<EditFinding>& waiting) {
  Listing l{"EDITLIST", "MONTHLY INCIDENT EDIT LIST", MonthText(month), kEditHeading, {}, {}};
  auto add = [&l](const EditFinding& e) {
    std::string line;
    Put(line, 2, e.label);
    if (!e.date.empty()) Put(line, 12, e.date);
    Put(line, 22, e.reason);
    l.lines.push_back(line);
  };
  // A line that only says where an original report is counts no problem.
  long problems = 0;
  for (const EditFinding& e : findings) {
    add(e);
    // Three findings of which one has problem false print three lines and count as 2 problems.
    problems += e.problem ? 1 : 0;
  }
  l.lines.push_back(problems == 0
                        ? " NO PROBLEMS FOUND"
                        : " " + kernel::Plural(problems, "PROBLEM FOUND", "PROBLEMS FOUND"));
  if (!waiting.empty()) {
    l.lines.push_back("");
    for (const EditFinding& e : waiting) add(e);
    l.lines.push_back(" " +
                      kernel::Plural(static_cast<long>(waiting.size()), "DELETE TRANSACTION",
                                     "DELETE TRANSACTIONS") +
                      " WAITING TO BE SENT WITH THIS MONTH");
  }
  return l;
}

// Builds the figures, then the three tables by first digit, then the bar chart. The chart must
// stay last, because PrintListing prints the lines before chartFirstLine on paper and drops all
// that follow.
Listing SummaryListing(const MonthSummary& s, const reports::CodeBook& book) {
  Listing l{"SUMMARY", "MONTHLY INCIDENT SUMMARY", MonthText(s.range), "", {}, {}};
  auto& out = l.lines;
  // The value starts in column 40, so a figure 9 wide ends in column 48. A label longer than 38
  // characters would be overwritten by it.
  auto figure = [&](std::string_view label, const std::string& value) {
    std::string line;
    Put(line, 2, label);
    Put(line, 40, value);
    out.push_back(line);
  };
  // Prints a title and one line for each digit that was counted, leaving out those with 0. Six
  // columns from 43 end in 48, in line with the figures above.
  auto groups = [&](std::string_view title, std::string_view table,
                    const std::array<int, 10>& counts) {
    out.push_back("");
    out.push_back(" " + std::string(title));
    for (int g = 0; g < 10; ++g) {
      if (counts[static_cast<std::size_t>(g)] == 0) continue;
      std::string line;
      Put(line, 4, std::to_string(g));
      Put(line, 6, GroupName(book, table, g));
      Put(line, 43, Figure(counts[static_cast<std::size_t>(g)], 6));
      out.push_back(line);
    }
  };
  figure("INCIDENT REPORTS", Figure(s.incidents, 9));
  figure("  OF WHICH FIRES", Figure(s.fires, 9));
  figure("CHANGE TRANSACTIONS", Figure(s.changeTransactions, 9));
  // Dated and undated deletes are added here, and the undated ones are shown again below as a
  // part: 5 dated and 2 undated print 7, then 2.
  figure("DELETE TRANSACTIONS", Figure(s.deleteTransactions + s.pendingDeletes, 9));
  if (s.pendingDeletes > 0) figure("  OF WHICH WITHOUT DATE", Figure(s.pendingDeletes, 9));
  groups("INCIDENTS BY SITUATION FOUND", kSituationTable, s.bySituationGroup);
  groups("INCIDENTS BY FIXED PROPERTY USE", kPropertyTable, s.byPropertyGroup);
  groups("ACTIONS TAKEN", kActionTable, s.byAction);
  out.push_back("");
  figure("MUTUAL AID GIVEN", Figure(s.mutualAidGiven, 9));
  figure("MUTUAL AID RECEIVED", Figure(s.mutualAidReceived, 9));
  {
    // The dollars end in the column of the figures, the sign before them.
    std::string dollars = Dollars(s.dollarLoss);
    // The leading blanks go so that the dollar sign can stand right before the digits: "12,500"
    // gets 2 blanks and "$", 9 characters in all, ending in column 48.
    dollars.erase(0, dollars.find_first_not_of(' '));
    figure("ESTIMATED DOLLAR LOSS",
           platform::codec::PadText("", 8 - static_cast<int>(dollars.size())) + "$" + dollars);
  }
  out.push_back("");
  figure("CIVILIAN INJURIES", Figure(s.civilianInjuries, 9));
  figure("CIVILIAN DEATHS", Figure(s.civilianDeaths, 9));
  figure("FIRE SERVICE INJURIES", Figure(s.fireServiceInjuries, 9));
  figure("FIRE SERVICE DEATHS", Figure(s.fireServiceDeaths, 9));
  out.push_back("");
  figure("ALARM TO ARRIVAL, REPORTS TIMED", Figure(s.timedResponses, 9));
  figure("  MEDIAN, MINUTES",
         platform::codec::PadText("", 9 - static_cast<int>(Minutes(s.medianResponse).size())) +
             Minutes(s.medianResponse));
  const std::string p90 = s.percentile90Response ? std::to_string(*s.percentile90Response) : "-";
  figure("  90TH PERCENTILE, MINUTES",
         platform::codec::PadText("", 9 - static_cast<int>(p90.size())) + p90);

  // The bar chart: one bar per situation found group, the longest 40
  // columns.
  l.chartFirstLine = out.size();
  // chartFirstLine is the index of this blank line, and so also the number of lines before the
  // chart.
  out.push_back("");
  out.push_back(" INCIDENTS BY SITUATION FOUND GROUP");
  const int most = *std::max_element(s.bySituationGroup.begin(), s.bySituationGroup.end());
  l.chart = platform::BarChart{"INCIDENTS BY SITUATION FOUND GROUP, " + MonthText(s.range), {}, {}};
  for (int g = 0; g < 10; ++g) {
    const int n = s.bySituationGroup[static_cast<std::size_t>(g)];
    // Skipping empty groups also guards the division by most below: when all counts are 0, most is
    // 0 and no group gets that far.
    if (n == 0) continue;
    // Labels and values are added in pairs, so the same index in both means the same group.
    l.chart->labels.push_back(std::to_string(g) + " " + GroupName(book, kSituationTable, g));
    l.chart->values.push_back(n);
    std::string line;
    Put(line, 4, std::to_string(g));
    Put(line, 6, platform::codec::PadText(GroupName(book, kSituationTable, g), 24));
    Put(line, 31, Figure(n, 5));
    // The bar is scaled to the largest group: with most at 200, a count of 50 gives 10 asterisks.
    // A count of 3 would round down to 0, so at least one is drawn.
    Put(line, 38, std::string(static_cast<std::size_t>(std::max(1, n * 40 / most)), '*'));
    out.push_back(line);
  }
  return l;
}

// One row per month in the order given, then a row of totals. The caller must give each summary a
// range whose first month is 1 to 12, as that picks the name.
Listing YearListing(int year, const std::vector<MonthSummary>& months) {
  Listing l{"YEARSUM",
            "REPORT SUMMARIES BY MONTH",
            "YEAR " + std::to_string(year) + ", TIMES IN MINUTES",
            kYearHeading,
            {},
            {}};
  auto row = [](std::string_view name, const MonthSummary& m, bool times) {
    std::string line;
    Put(line, 2, name);
    Put(line, 9, Figure(m.incidents, 7));
    Put(line, 17, Figure(m.fires, 5));
    Put(line, 23, Dollars(m.dollarLoss));
    Put(line, 40, Figure(m.civilianInjuries, 3));
    Put(line, 48, Figure(m.civilianDeaths, 3));
    Put(line, 55, Figure(m.fireServiceInjuries, 3));
    Put(line, 62, Figure(m.fireServiceDeaths, 3));
    if (times) {
      const std::string median = Minutes(m.medianResponse);
      // The start column is worked back from the length so that the text ends in column 71, under
      // the end of MEDIAN: "7.5" starts in 69. The percentile ends in 76 in the same way.
      Put(line, 72 - static_cast<int>(median.size()), median);
      const std::string p90 =
          m.percentile90Response ? std::to_string(*m.percentile90Response) : "-";
      Put(line, 77 - static_cast<int>(p90.size()), p90);
    }
    return line;
  };
  // Counts and dollars can be added up, but a median or percentile of the year does not follow
  // from those of its months. The total therefore never gets them, and its row is made with times
  // false, which leaves both columns blank.
  MonthSummary total;
  for (const MonthSummary& m : months) {
    l.lines.push_back(row(kMonths[m.range.from.month - 1], m, true));
    total.incidents += m.incidents;
    total.fires += m.fires;
    total.dollarLoss += m.dollarLoss;
    total.civilianInjuries += m.civilianInjuries;
    total.civilianDeaths += m.civilianDeaths;
    total.fireServiceInjuries += m.fireServiceInjuries;
    total.fireServiceDeaths += m.fireServiceDeaths;
  }
  l.lines.push_back(row("YEAR", total, false));
  return l;
}

namespace {

// The heading of page (from 1) of the printout: a blank line, the title with
// the department's name and identifier, the subject with the page number, a
// blank line, and the column heading under its rule when there is one.
void ComposeHeading(platform::LinePrinter& lp, const Listing& listing,
                    const records::DepartmentRecord& department, std::size_t page) {
  lp.EndLine();
  lp.Tab(2);
  lp.Print(listing.title + ":");
  lp.Tab(31);
  lp.Print(Trimmed(department.name));
  lp.Tab(62);
  lp.Print("FDID:");
  lp.Tab(68);
  lp.Print(Trimmed(department.id));
  lp.EndLine();
  lp.Tab(2);
  lp.Print(listing.subject);
  lp.Tab(70);
  lp.Print("PAGE " + std::to_string(page));
  lp.EndLine();
  lp.EndLine();
  // A listing without a column heading, such as the summary, gets no rule either.
  if (!listing.heading.empty()) {
    lp.Print(listing.heading);
    lp.EndLine();
    lp.Print(std::string(80, '-'));
    lp.EndLine();
  }
}

// The first n lines of the listing, kPrintedLines a page under the heading;
// returns the number of pages.
std::size_t Compose(platform::LinePrinter& lp, const Listing& listing,
                    const records::DepartmentRecord& department, std::size_t n) {
  n = std::min(n, listing.lines.size());
  // Rounds up, so kPrintedLines + 1 lines make 2 pages. The least is 1, so that a listing without
  // lines still prints its heading.
  const std::size_t pages = std::max<std::size_t>(1, (n + kPrintedLines - 1) / kPrintedLines);
  for (std::size_t page = 0; page < pages; ++page) {
    ComposeHeading(lp, listing, department, page + 1);
    // The last page stops at n and not at the end of the listing, which matters when PrintListing
    // asks for just the lines before the chart.
    for (std::size_t i = page * kPrintedLines; i < std::min(n, (page + 1) * kPrintedLines); ++i) {
      lp.Print(Trimmed(listing.lines[i]));
      lp.EndLine();
    }
    // Each page ends with a form feed, the last one too.
    lp.FormFeed();
  }
  return pages;
}

}  // namespace

// The whole listing as paged text, asterisk bars included; nothing is written to a file or sent to
// the printer.
std::string PrintedListing(const Listing& listing, const records::DepartmentRecord& department) {
  platform::LinePrinter lp;
  Compose(lp, listing, department, listing.lines.size());
  return lp.Take();
}

platform::JobResult PrintListing(const kernel::Kernel& k, const Listing& listing) {
  const std::filesystem::path& dir = k.dataDir;
  // Blank department data stands ready, so when the department file cannot be opened the listing
  // is still printed, with those fields of the heading empty.
  records::DepartmentRecord department = records::MakeDepartment("", "");
  platform::RandomFile file;
  if (file.OpenForReading(dir, platform::kDepartmentName, platform::kDepartmentLength)) {
    records::ReadDepartment(file, department);
  }
  file.Close();
  platform::PrintJob job;
  platform::JobResult result;
  // When the job cannot start, both the failure and the refusal are passed on, and nothing has
  // been composed yet.
  if (!job.Start(dir, listing.kind, k.writeFaults)) {
    result.failure = job.Failure();
    result.refusal = job.Refusal();
    return result;
  }
  using Copies = platform::PrintJob::Copies;
  platform::LinePrinter lp;
  Compose(lp, listing, department, listing.lines.size());
  // With a chart, this full text goes to the text copy alone and the paper gets pages of its own
  // below; without one, the same pages serve both.
  bool added = job.Add(lp, listing.chart ? Copies::kTextOnly : Copies::kBoth);
  if (added && listing.chart) {
    // The paper: the lines before the asterisks, then the bars on a page of
    // their own under the heading with the next page number.
    platform::LinePrinter paper;
    // The page count is kept because the chart page follows these pages and takes the next number.
    const std::size_t pages = Compose(paper, listing, department, listing.chartFirstLine);
    added = job.Add(paper, Copies::kPdfOnly);
    platform::BarChart chart = *listing.chart;
    platform::LinePrinter heading;
    ComposeHeading(heading, listing, department, pages + 1);
    // ComposeHeading does not end its page, so the form feed that Compose would print is added
    // before the text is split into pages.
    const auto headingPages = platform::Pages(heading.Take() + std::string(1, platform::kFormFeed));
    if (!headingPages.empty()) chart.heading = headingPages.front();
    job.AddChart(chart);
  }
  if (!added) {
    result.failure = job.Failure();
    return result;
  }
  // The job is finished only after all its pages were added, and what Finish returns is the result
  // of the whole print.
  return job.Finish(platform::CommandWords(k.printerCommand));
}

}  // namespace reports
