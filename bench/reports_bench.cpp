// The reports over incident files of 125,000 to 1,000,000 records (450
// bytes each, 450 MB at the largest): the incident list of one month (the
// file read once, the month's records unpacked, sorted and made lines) and
// the export of one month (the incident, casualty and comment files read
// once, the month's CSV and JSON Lines files written). The records are
// spread evenly over 100 months, so a month holds 1 per cent of the file.
// Goals at 1,000,000 records: the list under 50 ms, the export under
// 200 ms, and both growing linearly with the file (the complexity line at
// the end says O(N)). The export is also measured in its two parts: the CSV
// and JSON Lines files without the NERIS submissions, and the NERIS
// submissions alone (each built, checked against the NERIS schema and
// written), whose goal is under twice the time of the other.
//
//   bench_reports [benchmark flags]
//
// The files are built once per size in a folder of the temporary directory
// ($TMPDIR, else /tmp), and removed at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "records/casualty.h"
#include "records/civilian_casualty.h"
#include "records/incident.h"
#include "records/reports/code_book.h"
#include "records/reports/export.h"
#include "records/reports/incident_scan.h"
#include "records/reports/listing.h"
#include "records/reports/neris_settings.h"
#include "tools/setup.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMonths = 100;
// The month the benchmarks look at: the 50th, 2024-02 (from 2020-01 on).
constexpr int kYear = 2024, kMonth = 2;

fs::path Root() {
  static const fs::path root =
      fs::temp_directory_path() / ("bench_reports." + std::to_string(::getpid()));
  return root;
}

// A data directory with `records` incident reports: report i is dated in
// month i % 100 from 2020-01 on, day i % 28 + 1, a mix of situations and
// property uses; every hundredth has a civilian casualty. The shipped code
// tables describe the codes.
const fs::path& Directory(long records) {
  static std::map<long, fs::path> made;
  auto it = made.find(records);
  if (it != made.end()) return it->second;
  const fs::path dir = Root() / std::to_string(records);
  fs::create_directories(dir);
  (void)setup::EnsureControlRecord(dir);
  (void)setup::EnsureCodeTables(dir, EMBERLINK_TABLES);
  (void)reports::WriteNerisSettings(dir, {"FD17000001", "IL", "America/Chicago"});

  std::ofstream incidents(dir / "KVR04001.DAT", std::ios::binary | std::ios::trunc);
  std::ofstream civilians(dir / "KVR04002.DAT", std::ios::binary | std::ios::trunc);
  static constexpr int kSituations[] = {11, 13, 32, 41, 52, 62, 74, 11, 32, 32};
  static constexpr int kUses[] = {419, 429, 599, 161, 700};
  char date[8];
  for (long i = 0; i < records; ++i) {
    const long reportNo = 1 + i / 4;
    records::IncidentRecord r =
        records::NewIncident(records::ReportKey(reportNo, static_cast<int>(i % 4)), ' ');
    const int month = static_cast<int>(i % kMonths);
    std::snprintf(date, sizeof date, "%02d", month % 12 + 1);
    r.incidentMonth = date;
    std::snprintf(date, sizeof date, "%02d", static_cast<int>(i % 28) + 1);
    r.incidentDay = date;
    std::snprintf(date, sizeof date, "%02d", 20 + month / 12);
    r.incidentYear = date;
    r.dayOfWeek = static_cast<int>(i % 7) + 1;
    r.alarmTime = static_cast<int>(i % 23) * 100 + static_cast<int>(i % 60);
    r.arrivalTime = r.alarmTime + 7;
    const int situation = kSituations[i % 10];
    r.situationFound1 = situation / 10;
    r.situationFound2 = situation % 10;
    r.actionTaken = situation / 10 == 1 ? 1 : 2;
    const int use = kUses[i % 5];
    r.propertyUse1 = use / 100;
    r.propertyUse2 = use / 10 % 10;
    r.propertyUse3 = use % 10;
    r.address = std::to_string(100 + i % 900) + " MAIN STREET";
    r.officerInCharge = "CAPT A BAKER";
    r.reportMadeBy = "FF C DALE";
    if (situation / 10 == 1) records::SetEstimatedLoss(r, static_cast<double>(1000 * (i % 50)));
    if (i % 100 == 0) {
      r.civilianCasualties = 1;
      records::CivilianCasualty c =
          records::NewCivilianCasualty(records::CasualtyKey(r.reportKey, 1));
      c.lastName = "DOE";
      c.severity = 1;
      c.transactionType = " ";
      civilians << records::PackCivilianCasualty(c);
    }
    incidents << records::PackIncident(r);
  }
  return made.emplace(records, dir).first->second;
}

void BM_MonthList(benchmark::State& state) {
  const fs::path& dir = Directory(state.range(0));
  const reports::DateRange month = reports::MonthRange(kYear, kMonth);
  for (auto _ : state) {
    bool ok = true;
    const auto found = reports::IncidentsIn(dir, month, &ok);
    const reports::Listing list = reports::IncidentList(found, month, reports::CodeBook::Load(dir));
    if (!ok || found.size() != static_cast<std::size_t>(state.range(0) / kMonths)) {
      state.SkipWithError("the month's incidents were not all found");
      return;
    }
    benchmark::DoNotOptimize(list.lines.data());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MonthExport(benchmark::State& state) {
  const fs::path& dir = Directory(state.range(0));
  const reports::DateRange month = reports::MonthRange(kYear, kMonth);
  for (auto _ : state) {
    const reports::ExportResult r = reports::ExportRange(dir, month);
    if (!r.ok || r.incidents != state.range(0) / kMonths) {
      state.SkipWithError("the export failed");
      return;
    }
    benchmark::DoNotOptimize(r.files.data());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The export of one month in one of its parts.
void MonthExportPart(benchmark::State& state, reports::ExportParts parts) {
  const fs::path& dir = Directory(state.range(0));
  const reports::DateRange month = reports::MonthRange(kYear, kMonth);
  for (auto _ : state) {
    const reports::ExportResult r = reports::ExportRange(dir, month, {}, parts);
    const long made = parts == reports::ExportParts::kNerisOnly
                          ? r.nerisWritten + r.nerisLeftOut + r.nerisDeleted
                          : r.incidents;
    if (!r.ok || made != state.range(0) / kMonths) {
      state.SkipWithError(("the export failed: " + r.error).c_str());
      return;
    }
    benchmark::DoNotOptimize(r.files.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_MonthCsvExport(benchmark::State& state) {
  MonthExportPart(state, reports::ExportParts::kWithoutNeris);
}
void BM_MonthNerisExport(benchmark::State& state) {
  MonthExportPart(state, reports::ExportParts::kNerisOnly);
}

// The part of the list that reads the file: the month's records found,
// unpacked and sorted.
void BM_MonthScan(benchmark::State& state) {
  const fs::path& dir = Directory(state.range(0));
  const reports::DateRange month = reports::MonthRange(kYear, kMonth);
  for (auto _ : state) {
    bool ok = true;
    const auto found = reports::IncidentsIn(dir, month, &ok);
    if (!ok) state.SkipWithError("the file could not be read");
    benchmark::DoNotOptimize(found.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MonthScan)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The reference of the list and the export: the incident file read once, a
// block at a time, as the scan reads it, and nothing done with it.
void BM_ReadIncidentFile(benchmark::State& state) {
  const fs::path& dir = Directory(state.range(0));
  for (auto _ : state) {
    std::FILE* f = std::fopen((dir / "KVR04001.DAT").c_str(), "rb");
    if (f == nullptr) {
      state.SkipWithError("no incident file");
      return;
    }
    std::string block(4096 * 450, '\0');
    std::size_t total = 0, got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), f)) > 0) total += got;
    std::fclose(f);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadIncidentFile)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MonthCsvExport)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthNerisExport)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MonthList)
    ->Arg(125'000)
    ->Arg(250'000)
    ->Arg(500'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_MonthExport)
    ->Arg(125'000)
    ->Arg(250'000)
    ->Arg(500'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Root(), ec);
  return 0;
}
