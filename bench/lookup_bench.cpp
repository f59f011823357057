// A lookup of a report that is not on file in an incident file of 1,000,000
// sorted records with 1,000 appended since the last sort: the binary search
// of the sorted part, then the scan of the appended records. Beside it the
// binary search alone. The goal: well under a millisecond.
//
//   bench_lookup [benchmark flags]
//
// The data file is sparse: only the appended records are written, since the
// lookup reads nothing of the sorted part but what the index names.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/index.h"
#include "kernel/kernel.h"
#include "platform/files.h"
#include "platform/virtual_console.h"

namespace {

namespace fs = std::filesystem;

constexpr long kSorted = 1'000'000;
constexpr long kAppended = 1'000;
constexpr int kDataLength = platform::kIncidentPair.dataLength;
constexpr int kIndexLength = platform::kIncidentPair.indexLength;

// Report numbers 100000 on, exposures 0 to 3: key "nnnnnnee".
std::string Key(long i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%-6ld%02ld", 100000 + i / 4, i % 4);
  return std::string(buf, 8);
}

const fs::path& LookupDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("bench_lookup." + std::to_string(::getpid()));
    fs::create_directories(d);
    {
      std::ofstream index(d / std::string(platform::kIncidentPair.index), std::ios::binary);
      char buf[32];
      for (long i = 0; i < kSorted; ++i) {
        std::snprintf(buf, sizeof buf, "%s%06ld  ", Key(i).c_str(), i + 1);
        index.write(buf, kIndexLength);
      }
      // The appended entries, behind the sorted part.
      for (long i = 0; i < kAppended; ++i) {
        std::snprintf(buf, sizeof buf, "%s%06ld  ", Key(kSorted + i).c_str(), kSorted + i + 1);
        index.write(buf, kIndexLength);
      }
    }
    const fs::path data = d / std::string(platform::kIncidentPair.data);
    const int fd = ::open(data.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(kSorted) * kDataLength) != 0) std::abort();
    std::string record;
    for (long i = 0; i < kAppended; ++i) {
      record = Key(kSorted + i);
      record.resize(kDataLength, ' ');
      if (::pwrite(fd, record.data(), record.size(),
                   static_cast<off_t>(kSorted + i) * kDataLength) != kDataLength) {
        std::abort();
      }
    }
    ::close(fd);
    return d;
  }();
  return dir;
}

struct Files {
  platform::VirtualConsole vc;
  platform::Session session{vc, LookupDir()};
  kernel::ScreenTable screens{};
  kernel::Kernel k{session, screens, kernel::Variant::A};

  Files() {
    if (!k.OpenFile(platform::kIncidentFile, platform::kIncidentPair.data, kDataLength) ||
        !k.OpenFile(platform::kIncidentIndex, platform::kIncidentPair.index, kIndexLength)) {
      std::abort();
    }
    k.RecordCount[platform::kIncidentFile] = kSorted;
    k.RecordCount[platform::kIncidentIndex] = kSorted;
  }
};

// A key between two keys of the sorted part, on neither part.
const std::string kMissing =
    "1500000"
    "9";

void BM_LookupNotOnFile(benchmark::State& state) {
  Files f;
  for (auto _ : state) {
    const long r =
        kernel::FindRecord(f.k, platform::kIncidentFile, platform::kIncidentIndex, kMissing);
    if (r != 0) state.SkipWithError("found a report that is not on file");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_LookupNotOnFile)->Unit(benchmark::kMicrosecond);

// The last report appended: the whole scan, and found.
void BM_LookupAppended(benchmark::State& state) {
  Files f;
  const std::string key = Key(kSorted + kAppended - 1);
  for (auto _ : state) {
    const long r = kernel::FindRecord(f.k, platform::kIncidentFile, platform::kIncidentIndex, key);
    if (r != kSorted + kAppended) state.SkipWithError("the appended report is not found");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_LookupAppended)->Unit(benchmark::kMicrosecond);

// The reference: the binary search of the sorted part alone.
void BM_BinarySearchOnly(benchmark::State& state) {
  Files f;
  for (auto _ : state) {
    const kernel::SearchResult s = kernel::SearchIndex(f.k, platform::kIncidentIndex, kMissing);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_BinarySearchOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(LookupDir(), ec);
  return 0;
}
