// kvsetup: the installation kit.
//
//   kvsetup [--fdid ID] [--department NAME] DIR
//       makes DIR a ready data directory, creating it when it is missing:
//       the security master, the control record, the department record and
//       the NFPA 901 code tables. What is already there is kept.
//   kvsetup --tables FILE DIR
//       compiles the code tables in FILE into the data directory DIR,
//       replacing its code tables; incident data is not touched.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/setup.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kvsetup [--fdid ID] [--department NAME] DIR\n"
               "       kvsetup --tables FILE DIR\n");
  return 2;
}

bool Report(const char* dir, const setup::Result& r) {
  if (!r.ok) std::fprintf(stderr, "kvsetup: %s: %s\n", dir, r.message.c_str());
  return r.ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string fdid(setup::kDefaultDepartmentId);
  std::string department(setup::kDefaultDepartmentName);
  std::string tables;
  const char* dirArg = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--fdid" || arg == "--department" || arg == "--tables") && i + 1 < argc) {
      std::string& target = arg == "--fdid" ? fdid : arg == "--department" ? department : tables;
      target = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && dirArg == nullptr) {
      dirArg = argv[i];
    } else {
      return Usage();
    }
  }
  if (dirArg == nullptr) return Usage();
  const std::filesystem::path dir = dirArg;

  if (!tables.empty()) {
    if (!std::filesystem::is_directory(dir)) {
      std::fprintf(stderr, "kvsetup: %s is not a data directory\n", dirArg);
      return 1;
    }
    return Report(dirArg, setup::ReplaceCodeTables(dir, tables)) ? 0 : 1;
  }

  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "kvsetup: %s is not a directory and cannot be created\n", dirArg);
    return 1;
  }
  const std::vector<std::function<setup::Result()>> steps = {
      [&] { return setup::EnsureSecurityMaster(dir); },
      [&] { return setup::EnsureControlRecord(dir); },
      [&] { return setup::EnsureDepartment(dir, fdid, department); },
      [&] { return setup::EnsureCodeTables(dir, EMBERLINK_TABLES); },
  };
  for (const auto& step : steps) {
    if (!Report(dirArg, step())) return 1;
  }
  return 0;
}
