// Backup and restore of a large data directory, and the closing of a month,
// as whole processes for bench/run, which times them beside tar czf, tar
// xzf and cp of the same files:
//
//   bench_backup make-input DIR N [MONTHS]
//                                   a data directory of N incident records
//                                   (one civilian casualty a tenth of them,
//                                   one fire-service casualty a twentieth,
//                                   two comment sections a fifth); with
//                                   MONTHS, the records filed month by month
//                                   from January 2018, N / MONTHS a month
//   bench_backup close DIR YYYY-MM  the month closed into DIR/HISTORY (as
//                                   UTLMENU and kvhistory --close --yes)
//   bench_backup reopen DIR YYYY-MM the closed month restored
//   bench_backup backup DIR FOLDER  the backup of DIR into FOLDER, read back
//                                   and checked (as UTLMENU and kvbackup)
//   bench_backup restore ARCHIVE DIR
//                                   the restore of ARCHIVE into DIR (checked,
//                                   DIR kept as a backup of its own first)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "maintenance/backup.h"
#include "maintenance/history.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// Writes count records of length from make(n, record) as file name of dir.
template <class Make>
void WriteFile(const fs::path& dir, std::string_view name, int length, long count, Make make) {
  std::ofstream out(dir / std::string(name), std::ios::binary | std::ios::trunc);
  std::string chunk;
  std::string rec(static_cast<std::size_t>(length), ' ');
  for (long n = 1; n <= count; ++n) {
    rec.assign(static_cast<std::size_t>(length), ' ');
    make(n, rec);
    chunk += rec;
    if (chunk.size() >= (1u << 22)) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
}

// The report key of report n: the number left-justified in 6, exposure 00.
void Key(long n, std::string& rec) {
  char key[16];
  std::snprintf(key, sizeof key, "%-6ld00", n % 1000000);
  rec.replace(0, 8, key, 8);
}

// Puts text at offset at, the record's length kept.
void Put(std::string& rec, std::size_t at, std::string_view text) {
  rec.replace(at, text.size(), text);
}

void Digits(std::string& rec, std::size_t at, long value, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*ld", width, value);
  rec.replace(at, static_cast<std::size_t>(width), text, static_cast<std::size_t>(width));
}

int MakeInput(const fs::path& dir, long n, long months) {
  fs::create_directories(dir);
  WriteFile(dir, platform::kSecurityName, platform::kSecurityLength, 3, [](long, std::string&) {});
  WriteFile(dir, platform::kControlName, platform::kControlLength, 1, [](long, std::string&) {});
  WriteFile(dir, platform::kDepartmentName, platform::kDepartmentLength, 1,
            [](long, std::string& r) { Put(r, 0, "12345BENCH FIRE DEPT"); });
  const long perMonth = months > 0 ? std::max(1L, n / months) : 0;
  const auto incident = [perMonth](long i, std::string& r) {
    Key(i, r);
    const long m = perMonth > 0 ? (i - 1) / perMonth : 0;
    Digits(r, 10, perMonth > 0 ? 1 + m % 12 : 1 + i % 12, 2);
    Digits(r, 12, 1 + i % 28, 2);
    Digits(r, 14, perMonth > 0 ? (18 + m / 12) % 100 : 26, 2);
    Digits(r, 20, (i * 7) % 2400, 4);
    Digits(r, 40, 11 + i % 80, 2);
    Put(r, 60, std::to_string(100 + i % 900) + " MAIN ST");
    Digits(r, 300, i % 9973, 9);
  };
  WriteFile(dir, platform::kIncidentPair.data, platform::kIncidentPair.dataLength, n, incident);
  WriteFile(dir, platform::kIncidentPair.index, platform::kIncidentPair.indexLength, n,
            [](long i, std::string& r) {
              Key(i, r);
              Digits(r, 8, i, 6);
            });
  const auto casualty = [](long every, long count, int length) {
    return [every, count, length](long i, std::string& r) {
      Key(i * every, r);
      Digits(r, 8, 1 + i % 9, 3);
      Digits(r, 20, i % count, 6);
      Put(r, 30, "SMITH JOHN");
      r[static_cast<std::size_t>(length - 1)] = ' ';
    };
  };
  WriteFile(dir, platform::kCivilianPair.data, platform::kCivilianPair.dataLength, n / 10,
            casualty(10, n, platform::kCivilianPair.dataLength));
  WriteFile(dir, platform::kFireServicePair.data, platform::kFireServicePair.dataLength, n / 20,
            casualty(20, n, platform::kFireServicePair.dataLength));
  WriteFile(dir, platform::kCommentPair.data, platform::kCommentPair.dataLength, 2 * (n / 5),
            [](long i, std::string& r) {
              Key(5 * ((i + 1) / 2), r);
              Digits(r, 8, 10 + 1 + i % 2, 3);
              Put(r, 11, "ARRIVED TO FIND SMOKE SHOWING FROM THE SECOND FLOOR WINDOWS.");
              Put(r, 81, "CREW ADVANCED A HANDLINE AND KNOCKED IT.");
            });
  for (const platform::FilePair& p :
       {platform::kCivilianPair, platform::kFireServicePair, platform::kCommentPair}) {
    const long count = static_cast<long>(fs::file_size(dir / std::string(p.data)) /
                                         static_cast<unsigned>(p.dataLength));
    WriteFile(dir, p.index, p.indexLength, count, [](long i, std::string& r) {
      Key(i, r);
      Digits(r, 11, i, 6);
    });
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "make-input" && (argc == 4 || argc == 5)) {
    return MakeInput(argv[2], std::atol(argv[3]), argc == 5 ? std::atol(argv[4]) : 0);
  }
  if ((mode == "close" || mode == "reopen") && argc == 4) {
    const auto month = reports::ParseIsoMonth(argv[3]);
    if (!month) return 2;
    maintenance::HistoryOptions options;
    options.when = platform::Now();
    const maintenance::HistoryResult r =
        mode == "close" ? maintenance::CloseMonth(argv[2], *month, options)
                        : maintenance::RestoreHistory(
                              argv[2], maintenance::HistoryPath(argv[2], argv[3]), false, options);
    if (!r.ok()) {
      std::fprintf(stderr, "%s: %s\n", mode.c_str(),
                   maintenance::HistoryProblemText(r.problem).c_str());
      return 1;
    }
    return 0;
  }
  if (mode == "backup" && argc == 4) {
    maintenance::BackupOptions options;
    options.folder = argv[3];
    options.when = platform::Now();
    const maintenance::BackupResult r = maintenance::MakeBackup(argv[2], options);
    if (!r.ok()) {
      std::fprintf(stderr, "backup: %s\n", maintenance::ProblemText(r.problem).c_str());
      return 1;
    }
    std::printf("%s %lld\n", r.archive.c_str(), r.bytes);
    return 0;
  }
  if (mode == "restore" && argc == 4) {
    maintenance::RestoreOptions options;
    options.when = platform::Now();
    const maintenance::RestoreResult r = maintenance::RestoreBackup(argv[2], argv[3], options);
    if (!r.ok()) {
      std::fprintf(stderr, "restore: %s\n", maintenance::ProblemText(r.problem).c_str());
      return 1;
    }
    return 0;
  }
  std::fprintf(
      stderr,
      "usage: bench_backup make-input DIR N [MONTHS] | backup DIR FOLDER | restore ARCHIVE "
      "DIR | close DIR YYYY-MM | reopen DIR YYYY-MM\n");
  return 2;
}
