// The entry start's rebuild of the incident index from a data file of
// 999,999 incident records (450 bytes each, 450 MB), beside reading the same
// file once in the same blocks, as cat(1) would: the rebuild should cost
// little more than the read.
//
//   bench_rebuild [benchmark flags]       the benchmarks, on the data file in
//                                         $EMBERLINK_REBUILD_INPUT (made in a
//                                         temporary directory when unset)
//   bench_rebuild make-input DIR [COUNT]  writes DIR/KVR04001.DAT
//   bench_rebuild rebuild DIR             rebuilds DIR/KVR04001.IDX once, as
//                                         a whole process, for timing beside
//                                         cat(1)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "kernel/index.h"
#include "platform/files.h"
#include "platform/random_file.h"

namespace {

namespace fs = std::filesystem;

constexpr long kRecords = 999'999;
const platform::FilePair& kPair = platform::kIncidentPair;

void MakeInput(const fs::path& dir, long count) {
  fs::create_directories(dir);
  std::ofstream out(dir / std::string(kPair.data), std::ios::binary | std::ios::trunc);
  std::mt19937_64 rng(450);
  std::uniform_int_distribution<long> report(1, 999999);
  std::string record(static_cast<std::size_t>(kPair.dataLength), 'X');
  char key[16];
  for (long i = 0; i < count; ++i) {
    std::snprintf(key, sizeof key, "%-6ld%02ld", report(rng), static_cast<long>(rng() % 4));
    record.replace(0, 8, key, 8);
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
  }
}

fs::path InputDir() {
  if (const char* dir = std::getenv("EMBERLINK_REBUILD_INPUT")) return dir;
  fs::path dir = fs::temp_directory_path() / "emberlink-rebuild-bench";
  if (!fs::exists(dir / std::string(kPair.data))) MakeInput(dir, kRecords);
  return dir;
}

bool Rebuild(const fs::path& dir) {
  platform::RandomFile data;
  platform::RandomFile index;
  return data.Open(dir, kPair.data, kPair.dataLength) &&
         index.Open(dir, kPair.index, kPair.indexLength) &&
         kernel::RebuildIndex(data, index, kPair.keyLength);
}

void BM_RebuildIndex(benchmark::State& state) {
  const fs::path dir = InputDir();
  for (auto _ : state) {
    if (!Rebuild(dir)) {
      state.SkipWithError("the rebuild failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<long>(fs::file_size(dir / std::string(kPair.data))));
}
BENCHMARK(BM_RebuildIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the data file read once in blocks of 4 MB, and nothing else.
void BM_ReadDataOnce(benchmark::State& state) {
  const fs::path dir = InputDir();
  platform::RandomFile data;
  if (!data.Open(dir, kPair.data, kPair.dataLength)) {
    state.SkipWithError("cannot open the data file");
    return;
  }
  const long block = (4L << 20) / kPair.dataLength;
  std::unique_ptr<char[]> buf(new char[static_cast<std::size_t>(block * kPair.dataLength)]);
  const long count = data.Count();
  for (auto _ : state) {
    long read = 0;
    for (long first = 1; first <= count; first += block) {
      read += data.ReadRecords(first, std::min(block, count - first + 1), buf.get());
    }
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(state.iterations() * count * kPair.dataLength);
}
BENCHMARK(BM_ReadDataOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "make-input") {
    MakeInput(argv[2], argc >= 4 ? std::strtol(argv[3], nullptr, 10) : kRecords);
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "rebuild") {
    if (Rebuild(argv[2])) return 0;
    std::cerr << "the rebuild failed\n";
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
