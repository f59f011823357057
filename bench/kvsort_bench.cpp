// KVSORT's sort against a million 16-byte entries of the incident index, in
// process: in random order, sorted with a 1% tail of appended entries (what
// the entry programs leave behind), already sorted and in reverse order.
//
//   bench_kvsort make-input DIR COUNT   writes DIR/random.idx, nearly.idx,
//                                       sorted.idx, reverse.idx and the same
//                                       records as text lines (random.txt ...)
//                                       for sort(1)
//   bench_kvsort sort DIR FILE LENGTH   sorts DIR/FILE in place as KVSORT does,
//                                       with KVSORT's default memory: one
//                                       sort as a whole process, for timing
//                                       beside sort(1) or cp(1)
//   bench_kvsort [benchmark flags]      runs the benchmarks on the inputs in
//                                       $EMBERLINK_SORT_INPUT (made in a
//                                       temporary directory when unset) and
//                                       leaves the last sorted files there as
//                                       random.out, nearly.out ...
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "platform/session.h"
#include "programs/kvsort/sort.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLength = 16;
constexpr long kDefaultCount = 1'000'000;

// An incident index entry: report number left-justified to 6, exposure as 2
// digits, record number as 6 digits, 2 blanks.
std::string Entry(long reportNo, int exposure, long recordNo) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%-6ld%02d%06ld  ", reportNo, exposure, recordNo % 1000000);
  return std::string(buf, kLength);
}

std::vector<std::string> RandomEntries(std::mt19937_64& rng, long count) {
  std::uniform_int_distribution<long> report(1, 999999);
  std::uniform_int_distribution<int> exposure(0, 3);
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(count));
  for (long i = 1; i <= count; ++i) out.push_back(Entry(report(rng), exposure(rng), i));
  return out;
}

void WriteFiles(const fs::path& dir, const std::string& name,
                const std::vector<std::string>& entries) {
  std::ofstream idx(dir / (name + ".idx"), std::ios::binary | std::ios::trunc);
  std::ofstream txt(dir / (name + ".txt"), std::ios::binary | std::ios::trunc);
  for (const std::string& e : entries) {
    idx << e;
    txt << e << '\n';
  }
}

void MakeInput(const fs::path& dir, long count) {
  fs::create_directories(dir);
  std::mt19937_64 rng(901);
  WriteFiles(dir, "random", RandomEntries(rng, count));
  // The sorted part of an index and 1% of entries appended behind it.
  std::vector<std::string> nearly = RandomEntries(rng, count);
  const auto sorted = nearly.begin() + (count - count / 100);
  std::sort(nearly.begin(), sorted);
  WriteFiles(dir, "nearly", nearly);
  std::vector<std::string> inOrder = RandomEntries(rng, count);
  std::sort(inOrder.begin(), inOrder.end());
  WriteFiles(dir, "sorted", inOrder);
  std::reverse(inOrder.begin(), inOrder.end());
  WriteFiles(dir, "reverse", inOrder);
}

kvsort::SortOptions DefaultOptions(int length) {
  kvsort::SortOptions options;
  options.memoryLoad = kvsort::MemoryLoad(platform::kDefaultSortMemory, length);
  options.bufferBytes = platform::kDefaultSortMemory / 8;
  return options;
}

fs::path InputDir() {
  if (const char* dir = std::getenv("EMBERLINK_SORT_INPUT")) return dir;
  fs::path dir = fs::temp_directory_path() / "emberlink-sort-bench";
  if (!fs::exists(dir / "reverse.idx")) MakeInput(dir, kDefaultCount);
  return dir;
}

// Sorts a fresh copy of name.idx per iteration, with the memory and buffers
// KVSORT takes from the default sort memory.
void SortCopy(benchmark::State& state, const std::string& name) {
  const fs::path dir = InputDir();
  const std::string work = name + ".out";
  const kvsort::SortOptions options = DefaultOptions(kLength);
  long records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(dir / (name + ".idx"), dir / work, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    const kvsort::SortResult r = kvsort::SortFile(dir, work, kLength, options, nullptr);
    if (r.status != kvsort::SortStatus::kSorted) {
      state.SkipWithError("the sort failed");
      break;
    }
    records = r.records;
    state.counters["runs"] = static_cast<double>(r.runsFormed);
    state.counters["table_merges"] = static_cast<double>(r.tableMerges);
    state.counters["final_runs"] = static_cast<double>(r.finalRuns);
    state.counters["merged_per_record"] =
        static_cast<double>(r.tableMergedRecords) / static_cast<double>(std::max(1L, r.records));
  }
  state.SetItemsProcessed(state.iterations() * records);
}

void BM_KvsortRandom(benchmark::State& state) { SortCopy(state, "random"); }
void BM_KvsortNearlySorted(benchmark::State& state) { SortCopy(state, "nearly"); }
void BM_KvsortSorted(benchmark::State& state) { SortCopy(state, "sorted"); }
void BM_KvsortReverse(benchmark::State& state) { SortCopy(state, "reverse"); }

BENCHMARK(BM_KvsortRandom)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_KvsortNearlySorted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_KvsortSorted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_KvsortReverse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One sort of a file in place, as KVSORT sorts it; 0 when it is sorted.
int SortInPlace(const char* dir, const char* file, int length) {
  const kvsort::SortResult r = kvsort::SortFile(dir, file, length, DefaultOptions(length), nullptr);
  if (r.status != kvsort::SortStatus::kSorted) {
    std::cerr << "the sort failed\n";
    return 1;
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::cout << r.records << " records, " << r.runsFormed << " runs, " << r.finalRuns
            << " merged at the end, peak memory " << usage.ru_maxrss << " KB\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "make-input") {
    MakeInput(argv[2], argc >= 4 ? std::strtol(argv[3], nullptr, 10) : kDefaultCount);
    return 0;
  }
  if (argc == 5 && std::string(argv[1]) == "sort")
    return SortInPlace(argv[2], argv[3], static_cast<int>(std::strtol(argv[4], nullptr, 10)));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
