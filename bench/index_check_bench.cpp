// The pass of the entry start over an index of 1,000,000 entries of the
// incident index (16 bytes each) that needs no mending, beside reading the
// same index once in the same blocks without looking at it: the pass should
// cost about as much as the read, well under 10 ms.
//
//   bench_index_check [benchmark flags]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/index.h"
#include "platform/random_file.h"

namespace {

namespace fs = std::filesystem;

constexpr long kEntries = 1'000'000;
constexpr int kLength = 16;

// A sorted index: report numbers rising, exposures 0 to 3, every record
// named once.
const fs::path& IndexDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("bench_index_check." + std::to_string(::getpid()));
    fs::create_directories(d);
    std::ofstream out(d / "KVR04001.IDX", std::ios::binary | std::ios::trunc);
    char buf[32];
    for (long i = 0; i < kEntries; ++i) {
      std::snprintf(buf, sizeof buf, "%-6ld%02ld%06ld  ", 100000 + i / 4, i % 4,
                    (i * 7919) % kEntries + 1);
      out.write(buf, kLength);
    }
    return d;
  }();
  return dir;
}

void BM_CheckIndex(benchmark::State& state) {
  platform::RandomFile index;
  if (!index.Open(IndexDir(), "KVR04001.IDX", kLength)) {
    state.SkipWithError("cannot open the index");
    return;
  }
  for (auto _ : state) {
    const kernel::IndexCheck check = kernel::CheckIndex(index, kEntries);
    if (!check.InOrder(kEntries) || check.duplicateEntries != 0) {
      state.SkipWithError("the index is not in order");
      return;
    }
    benchmark::DoNotOptimize(check.entries);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
  state.SetBytesProcessed(state.iterations() * kEntries * kLength);
}
BENCHMARK(BM_CheckIndex)->Unit(benchmark::kMillisecond);

// The reference: the same blocks read and nothing else.
void BM_ReadIndexOnce(benchmark::State& state) {
  platform::RandomFile index;
  if (!index.Open(IndexDir(), "KVR04001.IDX", kLength)) {
    state.SkipWithError("cannot open the index");
    return;
  }
  const long block = (1 << 20) / kLength;
  std::string buf;
  for (auto _ : state) {
    long read = 0;
    for (long first = 1; first <= kEntries; first += block) {
      read += index.ReadRecords(first, std::min(block, kEntries - first + 1), buf);
    }
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(state.iterations() * kEntries * kLength);
}
BENCHMARK(BM_ReadIndexOnce)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(IndexDir(), ec);
  return 0;
}
