// kvexport: the export of the reports application as a command, for scripts
// and monthly jobs.
//
//   kvexport DIR --month YYYY-MM
//   kvexport DIR --from YYYY-MM-DD --to YYYY-MM-DD
//
// Writes the incident reports dated in the month or range, with their
// casualties and comments, to DIR/EXPORT (the same files as "create monthly report file"
// of RPTMENU) and prints the path of each file written. The data files are
// only read. Exit status 0 when every file was written, 1 when the export
// failed, 2 for bad arguments, 4 when EXPORT or a data file is a link or
// not what it must be (it names it; nothing was written through it).
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/random_file.h"
#include "records/reports/export.h"
#include "records/reports/report_date.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kvexport DIR --month YYYY-MM\n"
               "       kvexport DIR --from YYYY-MM-DD --to YYYY-MM-DD\n");
  return 2;
}

}  // namespace

// The exit status when a folder or file of the data directory is a link or
// not what it must be (nothing was read or written through it).
constexpr int kRefusedStatus = 4;

int main(int argc, char** argv) {
  const char* dirArg = nullptr;
  std::optional<std::string_view> month, from, to;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::optional<std::string_view>* option = arg == "--month"  ? &month
                                              : arg == "--from" ? &from
                                              : arg == "--to"   ? &to
                                                                : nullptr;
    if (option != nullptr && i + 1 < argc && !*option) {
      *option = argv[++i];
    } else if (option == nullptr && !arg.empty() && arg[0] != '-' && dirArg == nullptr) {
      dirArg = argv[i];
    } else {
      return Usage();
    }
  }
  if (dirArg == nullptr || month.has_value() == (from.has_value() || to.has_value()))
    return Usage();

  reports::DateRange range;
  if (month) {
    const auto m = reports::ParseIsoMonth(*month);
    if (!m) return Usage();
    range = *m;
  } else {
    if (!from || !to) return Usage();
    const std::optional<reports::Date> f = reports::ParseIsoDate(*from);
    const std::optional<reports::Date> t = reports::ParseIsoDate(*to);
    if (!f || !t || t->Number() < f->Number()) return Usage();
    range = {*f, *t};
  }

  const std::filesystem::path dir = dirArg;
  if (!std::filesystem::is_directory(dir) || !platform::FileExists(dir, platform::kControlName)) {
    std::fprintf(stderr, "kvexport: %s is not a data directory (it holds no %s)\n", dirArg,
                 std::string(platform::kControlName).c_str());
    return 1;
  }
  const reports::ExportResult r = reports::ExportRange(dir, range);
  if (!r.ok) {
    std::fprintf(stderr, "kvexport: %s: %s\n", dirArg, r.error.c_str());
    return r.refused ? kRefusedStatus : 1;
  }
  std::printf(
      "%ld incident records, %ld civilian casualties, %ld fire-service casualties, "
      "%ld comment sections\n",
      r.incidents, r.civilianCasualties, r.fireServiceCasualties, r.commentSections);
  for (const auto& path : r.files) std::printf("%s\n", path.string().c_str());
  return 0;
}
