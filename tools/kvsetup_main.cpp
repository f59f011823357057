// kvsetup DIR: makes DIR a ready data directory for the system, creating it
// when it is missing. What is already there is kept.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/setup.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: kvsetup DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Usage();
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "kvsetup: %s is not a directory and cannot be created\n", argv[1]);
    return 1;
  }
  for (const auto& step : {setup::EnsureSecurityMaster, setup::EnsureControlRecord}) {
    const setup::Result r = step(dir);
    if (!r.ok) {
      std::fprintf(stderr, "kvsetup: %s: %s\n", argv[1], r.message.c_str());
      return 1;
    }
  }
  return 0;
}
