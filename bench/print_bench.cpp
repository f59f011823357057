// Printing "all incident reports" of an incident file of 10,000 to 100,000
// reports, in reports per second and how the time grows with the file:
//   BM_PrintText  the reports read through the index, laid out with their
//                 code descriptions and written to the text file
//   BM_PrintPdf   the PDF of that text file, made and written
//   BM_PrintJob   the whole print as KVA04007 does it after "Y": both
//                 files in PRINTOUT/, what the user waits for
// The data directory is made under $TMPDIR (or /tmp) with the shipped code
// tables; half the reports are structure fires, half rescue calls.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kernel/index.h"
#include "kernel/kernel.h"
#include "platform/files.h"
#include "platform/line_printer.h"
#include "platform/mbf.h"
#include "platform/pdf_document.h"
#include "platform/print_job.h"
#include "platform/virtual_console.h"
#include "programs/kva04007/kva04007.h"
#include "programs/kva04007/master_tables.h"
#include "programs/kva04007/printing.h"
#include "records/department.h"
#include "records/handover.h"
#include "records/incident.h"
#include "tools/setup.h"

namespace {

namespace fs = std::filesystem;

// Fixed values fill every report, so only the key and the kind of call vary with n: an even n
// gives a rescue call, an odd n a structure fire.
records::IncidentRecord Report(long n) {
  records::IncidentRecord r = records::NewIncident(records::ReportKey(n, 0), ' ');
  r.incidentMonth = "07";
  r.incidentDay = "04";
  r.incidentYear = "88";
  r.dayOfWeek = 2;
  r.alarmTime = 905;
  r.arrivalTime = 912;
  r.inServiceTime = 1130;
  r.actionTaken = 1;
  r.propertyUse1 = 4;
  r.propertyUse2 = 1;
  r.propertyUse3 = 9;
  r.address = "1200 OAK STREET";
  r.occupantName = "JONES, MARY";
  r.alarmMethod = 1;
  r.personnel = 24;
  r.engines = 3;
  r.officerInCharge = "CAPT. R. SMITH";
  if (n % 2 == 0) {  // a rescue call
    r.situationFound1 = 3;
    r.situationFound2 = 2;
    // A rescue call ends here, and its fire fields keep what NewIncident put there.
    return r;
  }
  r.situationFound1 = 1;
  r.situationFound2 = 1;
  r.ignitionFactor1 = 2;
  r.ignitionFactor2 = 1;
  r.complex1 = 4;
  r.complex2 = 1;
  r.mobileProperty2 = 8;
  r.areaOfOrigin1 = 2;
  r.areaOfOrigin2 = 1;
  r.equipmentInvolved1 = 2;
  r.equipmentInvolved2 = 1;
  r.formOfHeat1 = 4;
  r.formOfHeat2 = 4;
  r.materialType1 = 6;
  r.materialType2 = 1;
  r.materialForm1 = 2;
  r.materialForm2 = 1;
  r.extinguishment = 2;
  r.levelOfOrigin = 2;
  records::SetEstimatedLoss(r, 12500);
  r.stories = 1;
  r.constructionType = 5;
  r.flameDamage = 3;
  r.smokeDamage = 3;
  r.detectorPerformance = 8;
  r.sprinklerPerformance = 8;
  r.smokeMaterialType1 = 2;
  r.smokeMaterialType2 = 1;
  r.smokeTravel = 2;
  r.smokeMaterialForm1 = 2;
  r.smokeMaterialForm2 = 1;
  return r;
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be opened or measured right after. An existing file is replaced whole.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Sets count n, numbered from 1, in the control record, which holds each count as a 4-byte MBF
// single: count 6 takes bytes 20 to 23. The file must already reach that far, since replace throws
// when the offset lies past the end. A float holds whole numbers exactly up to 16,777,216, well
// above the sizes used here.
void SetCount(const fs::path& dir, int n, long value) {
  const fs::path path = dir / std::string(platform::kControlName);
  std::ifstream in(path, std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  image.replace(static_cast<std::size_t>(n - 1) * 4, 4,
                platform::MbfString(static_cast<float>(value)));
  WriteBytes(path, image);
}

// A data directory as RPTHUB leaves it before printing: n reports, their
// index sorted, the counts in the control record. Made once per size.
class PrintDirectory {
 public:
  // The process id and n in the name keep parallel runs and the different sizes apart.
  explicit PrintDirectory(long n)
      : dir_(fs::temp_directory_path() /
             ("emberlink-print-bench-" + std::to_string(::getpid()) + "-" + std::to_string(n))) {
    // Clears what an earlier process with the same id may have left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The control record has to exist before SetCount below can patch it, and the code tables
    // before their index is measured.
    if (!setup::EnsureSecurityMaster(dir_).ok || !setup::EnsureControlRecord(dir_).ok ||
        !setup::EnsureDepartment(dir_, "12345", "NORTH COUNTY FIRE DISTRICT").ok ||
        !setup::EnsureCodeTables(dir_, EMBERLINK_TABLES).ok) {
      std::abort();
    }
    std::string data;
    std::vector<std::string> entries;
    // i is both the report number and the place of the record in the data file, counted from 1, so
    // each index entry names the record just appended.
    for (long i = 1; i <= n; ++i) {
      const records::IncidentRecord r = Report(i);
      data += records::PackIncident(r);
      // The two blanks fill the entry up to the length of an index record.
      entries.push_back(kernel::IndexEntry(r.reportKey, i) + "  ");
    }
    // Only the index is sorted; the data stays in order of writing, and the record number inside
    // each entry still leads to its report.
    std::sort(entries.begin(), entries.end());
    std::string index;
    for (const std::string& e : entries) index += e;
    WriteBytes(dir_ / std::string(platform::kIncidentPair.data), data);
    WriteBytes(dir_ / std::string(platform::kIncidentPair.index), index);
    SetCount(dir_, 1, n);
    // The number of code table entries comes from the size of the index that setup wrote, so it
    // follows the shipped tables without a constant here.
    tables_ = static_cast<long>(fs::file_size(dir_ / std::string(platform::kMasterPair.index)) /
                                platform::kMasterPair.indexLength);
    SetCount(dir_, 6, tables_);
    WriteBytes(dir_ / std::string(platform::kHandOverName),
               records::PackHandOver(records::EmptyHandOver()));
  }
  ~PrintDirectory() { fs::remove_all(dir_); }

  const fs::path& dir() const { return dir_; }
  long tables() const { return tables_; }
  // The text of all reports, written by the first text run.
  fs::path TextFile() const { return dir_ / "all.txt"; }

 private:
  fs::path dir_;
  long tables_ = 0;
};

// Callers ask for the directory ahead of their timed loop, so making it is not measured. The map
// owns each directory through a pointer, so a returned reference stays valid when other sizes are
// added.
PrintDirectory& Directory(long n) {
  static std::map<long, std::unique_ptr<PrintDirectory>> made;
  auto& d = made[n];
  if (!d) d = std::make_unique<PrintDirectory>(n);
  return *d;
}

// Prints all incident reports of the directory into the file out.
long PrintAllText(const PrintDirectory& d, const fs::path& out) {
  // Returns the number of reports printed, or -1 on a failure. Callers compare the result with n,
  // so a failure and a short print are caught by the same test.
  platform::VirtualConsole vc;
  platform::Session session{vc, d.dir()};
  kernel::ScreenTable none;
  kernel::Kernel k(session, none, kernel::Variant::A);
  using platform::kIncidentPair;
  using platform::kMasterPair;
  if (!k.OpenFile(platform::kMasterFile, kMasterPair.data, kMasterPair.dataLength) ||
      !k.OpenFile(platform::kMasterIndex, kMasterPair.index, kMasterPair.indexLength) ||
      !k.OpenFile(platform::kIncidentFile, kIncidentPair.data, kIncidentPair.dataLength) ||
      !k.OpenFile(platform::kIncidentIndex, kIncidentPair.index, kIncidentPair.indexLength)) {
    return -1;
  }
  // The kernel is set up by hand here, so the count of table entries is handed to it directly.
  k.RecordCount[platform::kMasterIndex] = static_cast<int>(d.tables());
  const records::DepartmentRecord department =
      records::MakeDepartment("12345", "NORTH COUNTY FIRE DISTRICT");
  kva04007::MasterTables tables(k);
  platform::LinePrinter lp;
  std::FILE* file = std::fopen(out.c_str(), "wb");
  if (file == nullptr) return -1;
  // The last member is the sink of the run: it moves the text taken from lp into the file and
  // returns false on a short write.
  kva04007::PrintRun run{k, department, tables, lp, [&] {
                           const std::string bytes = lp.Take();
                           return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
                         }};
  const long printed = kva04007::PrintAll(run, kva04007::ReportType::kIncident);
  k.CloseAll();
  // A print file that does not close whole counts as nothing printed.
  return std::fclose(file) == 0 ? printed : -1;
}

constexpr long kSizes[] = {10'000, 30'000, 100'000};

// One iteration per size gives one point each, and the three points are fitted to a line through
// Complexity to show whether time grows in step with the file.
void Sizes(benchmark::internal::Benchmark* b) {
  for (long n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity(benchmark::oN);
}

void BM_PrintText(benchmark::State& state) {
  const long n = state.range(0);
  const PrintDirectory& d = Directory(n);
  for (auto _ : state) {
    // The text file stays in the directory, where BM_PrintPdf picks it up.
    if (PrintAllText(d, d.TextFile()) != n) state.SkipWithError("not every report printed");
  }
  state.SetComplexityN(n);
  // The rate counter divides all reports printed by the measured time: 10,000 reports in half a
  // second show as 20,000.
  state.counters["reports/s"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["MB"] = static_cast<double>(fs::file_size(d.TextFile())) / 1e6;
}
BENCHMARK(BM_PrintText)->Apply(Sizes);

void BM_PrintPdf(benchmark::State& state) {
  const long n = state.range(0);
  const PrintDirectory& d = Directory(n);
  // When a filter leaves out BM_PrintText, the text is made here, outside the timing.
  if (!fs::exists(d.TextFile()) && PrintAllText(d, d.TextFile()) != n) {
    state.SkipWithError("the text could not be made");
    return;
  }
  const fs::path out = d.dir() / "all.pdf";
  for (auto _ : state) {
    std::ifstream in(d.TextFile(), std::ios::binary);
    platform::PdfDocument pdf;
    std::string chunk(1 << 16, '\0');
    // The last read comes up short and fails, yet gcount still holds its bytes. A text of 150,000
    // bytes is fed as 65,536, 65,536 and 18,928, and the next read of 0 bytes ends the loop.
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
      pdf.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
    }
    std::ofstream file(out, std::ios::binary);
    if (!pdf.Save([&](std::string_view bytes) {
          file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
          return static_cast<bool>(file);
        })) {
      state.SkipWithError("the PDF could not be made");
    }
  }
  state.SetComplexityN(n);
  state.counters["reports/s"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  // The output stream closed with its iteration, so the size includes everything it had buffered.
  state.counters["MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
}
BENCHMARK(BM_PrintPdf)->Apply(Sizes);

void BM_PrintJob(benchmark::State& state) {
  const long n = state.range(0);
  const PrintDirectory& d = Directory(n);
  bool printed = true;
  for (auto _ : state) {
    platform::VirtualConsole vc;
    platform::Session session{vc, d.dir()};
    // The script ends with the confirming Y. Run then asks for a further key, and the exception
    // this raises is the normal way out of it.
    vc.AddKeys("11Y");
    try {
      kva04007::Run(session);
    } catch (const platform::ScriptExhausted&) {
      // back on the selection screen after the print
    }
    // Searching the screen and deleting the printout are kept out of the timing. The deletion lets
    // each iteration start without a PRINTOUT folder.
    state.PauseTiming();
    // One iteration without the printed message keeps this false to the end.
    printed = printed && vc.Dump().find(platform::kPrinted) != std::string::npos;
    fs::remove_all(d.dir() / "PRINTOUT");
    state.ResumeTiming();
  }
  if (!printed) state.SkipWithError("not printed");
  state.SetComplexityN(n);
  state.counters["reports/s"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintJob)->Apply(Sizes);

}  // namespace

// The directories made are deleted when the static map in Directory is destroyed at normal exit.
BENCHMARK_MAIN();
