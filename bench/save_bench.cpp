// What a confirmed save costs now that it reaches the disk before the screen
// moves on: a new incident report (index entry, then record, each forced to
// the disk, then the hand-over record forced to the disk), against the same
// three writes without forcing them. Run in the data directory's file
// system: $EMBERLINK_SAVE_DIR (a temporary directory under /tmp when unset;
// /tmp may be a RAM disk, where forcing costs next to nothing).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "kernel/index.h"
#include "platform/virtual_console.h"
#include "records/entry.h"

namespace {

namespace fs = std::filesystem;

fs::path SaveDir() {
  const char* env = std::getenv("EMBERLINK_SAVE_DIR");
  fs::path base = env != nullptr ? fs::path(env) : fs::temp_directory_path();
  fs::path dir = base / ("emberlink-save-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

struct Bench {
  fs::path dir = SaveDir();
  platform::VirtualConsole vc;
  platform::Session session{vc, dir};
  kernel::ScreenTable screens{};
  records::Entry e{session, screens, kernel::Variant::A};

  Bench() {
    if (!records::WriteHandOver(dir, records::EmptyHandOver())) std::abort();
    records::StartEntry(e, {{platform::kIncidentFile, platform::kIncidentIndex,
                             platform::kControlFile, platform::kHandOverFile}});
  }
  ~Bench() {
    e.k.CloseAll();
    fs::remove_all(dir);
  }
};

void BM_SaveNewReportForced(benchmark::State& state) {
  Bench b;
  long n = 0;
  for (auto _ : state) {
    ++n;
    const std::string key = records::ReportKey(n, 0);
    const std::string image = records::PackIncident(records::NewIncident(key, ' '));
    if (!records::AppendWithIndex(b.e, platform::kIncidentFile, platform::kIncidentIndex, n, key,
                                  image)) {
      state.SkipWithError("append failed");
    }
    records::CountAdded(b.e, platform::kIncidentPair);
    if (!records::WriteHandOver(b.e)) state.SkipWithError("hand-over failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveNewReportForced)->Unit(benchmark::kMicrosecond);

void BM_SaveNewReportNotForced(benchmark::State& state) {
  Bench b;
  platform::RandomFile& data = b.e.k.File(platform::kIncidentFile);
  platform::RandomFile& index = b.e.k.File(platform::kIncidentIndex);
  platform::RandomFile& handOver = b.e.k.File(platform::kHandOverFile);
  long n = 0;
  for (auto _ : state) {
    ++n;
    const std::string key = records::ReportKey(n, 0);
    const std::string image = records::PackIncident(records::NewIncident(key, ' '));
    if (!index.Write(n, kernel::IndexEntry(key, n)) || !data.Write(n, image)) {
      state.SkipWithError("write failed");
    }
    records::CountAdded(b.e, platform::kIncidentPair);
    if (!records::WriteHandOver(handOver, b.e.handOver)) state.SkipWithError("hand-over failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveNewReportNotForced)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
