// kvexport: the export of the reports application as a command, for scripts
// and monthly jobs.
//
//   kvexport DIR --month YYYY-MM [--neris-only]
//   kvexport DIR --from YYYY-MM-DD --to YYYY-MM-DD [--neris-only]
//
// Writes the incident reports dated in the month or range, with their
// casualties and comments, to DIR/EXPORT (the same files as "create monthly report file"
// of RPTMENU), with the NERIS submissions of the reports, and prints the
// path of each file written. --neris-only writes the NERIS files alone. The
// data files are only read. Exit status 0 when every file was written (the
// NERIS files may be missing, with the reason printed, when the department's
// NERIS settings are not set), 1 when the export failed (with --neris-only:
// also when the NERIS files could not be made), 2 for bad arguments (each one said, before the
// usage line: "kvexport: --month 2026-13: MONTH 13 IS NO MONTH"), 4 when
// EXPORT or a data file is a link or not what it must be (it names it;
// nothing was read or written through it).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/text.h"

#include "platform/codec.h"
#include "platform/files.h"
#include "platform/random_file.h"
#include "records/reports/export.h"
#include "records/reports/report_date.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kvexport DIR --month YYYY-MM [--neris-only]\n"
               "       kvexport DIR --from YYYY-MM-DD --to YYYY-MM-DD [--neris-only]\n");
  return 2;
}

// What is wrong with the month or the date of an option, "" when nothing:
// its shape first, then its month, then its day.
constexpr std::string_view kNotAMonth = "NOT A MONTH YYYY-MM";

std::string MonthProblem(std::string_view text) {
  if (text.size() != 7 || text[4] != '-' || !platform::codec::AllDigits(text.substr(0, 4)) ||
      !platform::codec::AllDigits(text.substr(5, 2))) {
    return std::string(kNotAMonth);
  }
  const int m = std::stoi(std::string(text.substr(5, 2)));
  if (m < 1 || m > 12) return "MONTH " + std::to_string(m) + " IS NO MONTH";
  return {};
}

std::string DateProblem(std::string_view text) {
  if (text.size() != 10 || text[7] != '-' || !platform::codec::AllDigits(text.substr(8, 2))) {
    return "NOT A DATE YYYY-MM-DD";
  }
  std::string month = MonthProblem(text.substr(0, 7));
  if (month == kNotAMonth) return "NOT A DATE YYYY-MM-DD";
  if (!month.empty()) return month;
  if (!reports::ParseIsoDate(text)) {
    return "DAY " + std::to_string(std::stoi(std::string(text.substr(8, 2)))) + " IS NO DAY OF " +
           std::string(text.substr(0, 7));
  }
  return {};
}

}  // namespace

// The exit status when a folder or file of the data directory is a link or
// not what it must be (nothing was read or written through it).
constexpr int kRefusedStatus = 4;

int main(int argc, char** argv) {
  // Every argument is looked at, and each one that is wrong is said, before
  // the usage line.
  std::vector<std::string> problems;
  const char* dirArg = nullptr;
  std::optional<std::string_view> month, from, to;
  const std::optional<std::string_view>* valueless = nullptr;  // the last option, without value
  bool nerisOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--neris-only") {
      if (nerisOnly) problems.push_back(std::string(arg) + " IS GIVEN TWICE");
      nerisOnly = true;
      continue;
    }
    std::optional<std::string_view>* option = arg == "--month"  ? &month
                                              : arg == "--from" ? &from
                                              : arg == "--to"   ? &to
                                                                : nullptr;
    if (option != nullptr) {
      if (i + 1 >= argc) {
        problems.push_back(std::string(arg) + " WITHOUT ITS VALUE");
        valueless = option;
        *option = std::string_view();
      } else if (*option) {
        problems.push_back(std::string(arg) + " IS GIVEN TWICE");
        ++i;
      } else {
        *option = argv[++i];
      }
    } else if (!arg.empty() && arg[0] == '-') {
      problems.push_back(std::string(arg) + " IS NO OPTION OF kvexport");
    } else if (dirArg != nullptr) {
      problems.push_back(std::string(arg) + ": A SECOND DATA DIRECTORY (THE FIRST IS " + dirArg +
                         ")");
    } else {
      dirArg = argv[i];
    }
  }
  if (dirArg == nullptr) problems.push_back("NO DATA DIRECTORY GIVEN");
  if (month && (from || to)) {
    problems.push_back("--month AND --from/--to CANNOT BE GIVEN TOGETHER");
  } else if (!month && !from && !to) {
    problems.push_back("NEITHER --month NOR --from AND --to GIVEN");
  } else if (from.has_value() != to.has_value()) {
    problems.push_back(from ? "--from WITHOUT --to" : "--to WITHOUT --from");
  }
  auto check = [&problems, valueless](const char* name,
                                      const std::optional<std::string_view>& value,
                                      std::string (*problem)(std::string_view)) {
    if (!value || &value == valueless) return;
    const std::string p = problem(*value);
    if (!p.empty()) problems.push_back(std::string(name) + " " + std::string(*value) + ": " + p);
  };
  check("--month", month, MonthProblem);
  check("--from", from, DateProblem);
  check("--to", to, DateProblem);
  if (from && to && DateProblem(*from).empty() && DateProblem(*to).empty() &&
      reports::ParseIsoDate(*to)->Number() < reports::ParseIsoDate(*from)->Number()) {
    problems.push_back("--to " + std::string(*to) + " IS BEFORE --from " + std::string(*from));
  }
  if (!problems.empty()) {
    for (const std::string& p : problems) std::fprintf(stderr, "kvexport: %s\n", p.c_str());
    return Usage();
  }

  reports::DateRange range;
  if (month) {
    range = *reports::ParseIsoMonth(*month);
  } else {
    range = {*reports::ParseIsoDate(*from), *reports::ParseIsoDate(*to)};
  }

  const std::filesystem::path dir = dirArg;
  if (!std::filesystem::is_directory(dir) || !platform::FileExists(dir, platform::kControlName)) {
    std::fprintf(stderr, "kvexport: %s is not a data directory (it holds no %s)\n", dirArg,
                 std::string(platform::kControlName).c_str());
    return 1;
  }
  const reports::ExportResult r = reports::ExportRange(
      dir, range, {}, nerisOnly ? reports::ExportParts::kNerisOnly : reports::ExportParts::kAll);
  if (!r.ok) {
    std::fprintf(stderr, "kvexport: %s: %s\n", dirArg, r.error.c_str());
    return r.refused ? kRefusedStatus : 1;
  }
  if (!nerisOnly) {
    std::printf(
        "%s, %s, %s, %s\n",
        kernel::Plural(r.incidents, "incident record", "incident records").c_str(),
        kernel::Plural(r.civilianCasualties, "civilian casualty", "civilian casualties").c_str(),
        kernel::Plural(r.fireServiceCasualties, "fire-service casualty", "fire-service casualties")
            .c_str(),
        kernel::Plural(r.commentSections, "comment section", "comment sections").c_str());
  }
  if (r.nerisProblem.empty()) {
    std::printf("NERIS: %s written, %s left out, %ld deleted\n",
                kernel::Plural(r.nerisWritten, "submission", "submissions").c_str(),
                kernel::Plural(r.nerisLeftOut, "report", "reports").c_str(), r.nerisDeleted);
  } else {
    std::printf("NERIS: not written: %s\n", r.nerisProblem.c_str());
  }
  for (const auto& path : r.files) std::printf("%s\n", path.string().c_str());
  return 0;
}
