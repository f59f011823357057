// Builders for the sort tests: files of fixed-length records and what the
// sorted file must hold.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kvsorttest {

// The sorted file: the first length - 2 bytes of every record, in ascending
// byte order (equal ones all kept), each followed by 2 blanks.
inline std::string Sorted(const std::string& file, int length) {
  const auto l = static_cast<std::size_t>(length);
  std::vector<std::string> keys;
  for (std::size_t at = 0; at + l <= file.size(); at += l) keys.push_back(file.substr(at, l - 2));
  std::stable_sort(keys.begin(), keys.end());
  std::string out;
  for (const std::string& k : keys) out += k + "  ";
  return out;
}

// An index entry: key and record number as 6 digits, then 2 bytes that the
// sort does not carry ("XY", so that a test sees them replaced by blanks).
inline std::string Entry(const std::string& key, long recordNo) {
  std::string number = std::to_string(recordNo);
  return key + std::string(6 - number.size(), '0') + number + "XY";
}

// A key of the incident index: report number left-justified to 6 and a
// 2-digit exposure.
inline std::string IncidentKey(long reportNo, int exposure) {
  std::string n = std::to_string(reportNo);
  std::string e = std::to_string(exposure);
  return n + std::string(6 - n.size(), ' ') + std::string(2 - e.size(), '0') + e;
}

// count index entries of the incident index (length 16) in record-number
// order for the given report numbers.
inline std::string IncidentIndex(const std::vector<long>& reportNos) {
  std::string out;
  long n = 0;
  for (long r : reportNos) out += Entry(IncidentKey(r, 0), ++n);
  return out;
}

// count random records of length bytes over an alphabet of the given size
// (small alphabets give many equal records).
inline std::string RandomRecords(std::mt19937& rng, long count, int length, int alphabet) {
  std::uniform_int_distribution<int> pick(0, alphabet - 1);
  std::string out;
  out.reserve(static_cast<std::size_t>(count * length));
  for (long i = 0; i < count * length; ++i) out += static_cast<char>('0' + pick(rng));
  return out;
}

}  // namespace kvsorttest
