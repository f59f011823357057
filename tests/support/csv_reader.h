// Reads a CSV file back the way a spreadsheet would, with libcsv's parser in
// strict mode: a quoting error fails the read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

using CsvRows = std::vector<std::vector<std::string>>;

// The rows of text, or none when it is not well-formed CSV.
std::optional<CsvRows> ParseCsv(std::string_view text);

}  // namespace testsupport
