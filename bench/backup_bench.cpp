// Backup and restore of a large data directory, as whole processes for
// bench/run, which times them beside tar czf and tar xzf of the same files:
//
//   bench_backup make-input DIR N   a data directory of N incident records
//                                   (one civilian casualty a tenth of them,
//                                   one fire-service casualty a twentieth,
//                                   two comment sections a fifth)
//   bench_backup backup DIR FOLDER  the backup of DIR into FOLDER, read back
//                                   and checked (as UTLMENU and kvbackup)
//   bench_backup restore ARCHIVE DIR
//                                   the restore of ARCHIVE into DIR (checked,
//                                   DIR kept as a backup of its own first)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "maintenance/backup.h"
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

int MakeInput(const fs::path& dir, long n) {
  fs::create_directories(dir);
  WriteFile(dir, platform::kSecurityName, platform::kSecurityLength, 3, [](long, std::string&) {});
  WriteFile(dir, platform::kControlName, platform::kControlLength, 1, [](long, std::string&) {});
  WriteFile(dir, platform::kDepartmentName, platform::kDepartmentLength, 1,
            [](long, std::string& r) { Put(r, 0, "12345BENCH FIRE DEPT"); });
  const auto incident = [](long i, std::string& r) {
    Key(i, r);
    Digits(r, 10, 1 + i % 12, 2);
    Digits(r, 12, 1 + i % 28, 2);
    Digits(r, 14, 26, 2);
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
  if (mode == "make-input" && argc == 4) return MakeInput(argv[2], std::atol(argv[3]));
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
  std::fprintf(stderr,
               "usage: bench_backup make-input DIR N | backup DIR FOLDER | restore ARCHIVE DIR\n");
  return 2;
}
