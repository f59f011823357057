// A fresh data directory per test, removed afterwards, with helpers to put
// files into it and read them back byte for byte.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The whole file, or "" when it is missing.
  std::string Read(std::string_view name) const;
  void Write(std::string_view name, std::string_view bytes) const;
  bool Exists(std::string_view name) const;
  // Puts a copy of every file of other here, in place of a file of the same
  // name: a directory made once serves many runs.
  void CopyFrom(const TempDir& other) const;
  // Record n (from 1) of a file of fixed record length, or "" past the end.
  std::string Record(std::string_view name, int recordLength, long n) const;

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
