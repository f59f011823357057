// Running a program of the build from a test, as a script would.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/pty_screen.h"

namespace testtools {

// Runs a program of the build and returns its exit status and standard
// output.
struct Ran {
  int status = -1;
  std::string out;
};

inline Ran Exec(std::string_view program, const std::vector<std::string>& args) {
  std::string command = (e2e::BinDir() / std::string(program)).string();
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>/dev/null";
  Ran r;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return r;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) r.out.append(buffer, n);
  const int status = ::pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace testtools
