/*
 * Makes a uniquely named directory under the system's temporary path and deletes it with its
 * contents at the end. Files pass through binary streams whose errors are not reported, so a
 * missing file reads as "".
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
  // mkdtemp replaces the six X's in place, so the string must be writable and afterwards holds the
  // real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "emberlink-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code remove_all reports failure instead of throwing, which in a destructor would
  // end the program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Read(std::string_view name) const {
  std::ifstream in(path_ / std::string(name), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(path_ / std::string(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool TempDir::Exists(std::string_view name) const {
  return std::filesystem::exists(path_ / std::string(name));
}

void TempDir::CopyFrom(const TempDir& other) const {
  for (const auto& entry : std::filesystem::directory_iterator(other.path_)) {
    std::filesystem::copy(entry.path(), path_ / entry.path().filename(),
                          std::filesystem::copy_options::overwrite_existing |
                              std::filesystem::copy_options::recursive);
  }
}

std::string TempDir::Record(std::string_view name, int recordLength, long n) const {
  const std::string all = Read(name);
  const std::size_t start =
      static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(recordLength);
  // Record 3 of length 450 needs bytes 900 to 1349, so a file of 1349 bytes gives "".
  if (n < 1 || start + static_cast<std::size_t>(recordLength) > all.size()) return "";
  return all.substr(start, static_cast<std::size_t>(recordLength));
}

}  // namespace testsupport
