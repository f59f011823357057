/*
 * Collects the fields and row ends that libcsv reports into a list of rows, and returns none when
 * strict parsing fails.
 */
#include "tests/support/csv_reader.h"

#include <csv.h>

namespace testsupport {

namespace {

struct Reading {
  CsvRows rows;
  std::vector<std::string> row;
};

void Field(void* data, std::size_t length, void* reading) {
  static_cast<Reading*>(reading)->row.emplace_back(static_cast<const char*>(data), length);
}

void RowEnd(int, void* reading) {
  auto* r = static_cast<Reading*>(reading);
  r->rows.push_back(std::move(r->row));
  // A moved-from vector has unspecified contents, so it is emptied before the next row.
  r->row.clear();
}

}  // namespace

std::optional<CsvRows> ParseCsv(std::string_view text) {
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) return std::nullopt;
  Reading reading;
  const std::size_t used = csv_parse(&parser, text.data(), text.size(), Field, RowEnd, &reading);
  // csv_fini also delivers a last row without a line end, so the rows are complete only after it.
  const bool ok = used == text.size() && csv_fini(&parser, Field, RowEnd, &reading) == 0;
  csv_free(&parser);
  if (!ok) return std::nullopt;
  return reading.rows;
}

}  // namespace testsupport
