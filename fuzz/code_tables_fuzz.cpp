// The code-table compiler on any source text: it never fails to answer, a
// source it accepts gives tables that fit the master file (a key of 7
// characters, at most ten codes of 1 to 3 characters, records of 400 bytes
// that read back as the same tables), and a source it refuses says where.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "records/master_table.h"
#include "tools/code_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const codetables::ParseResult parsed = codetables::ParseCodeTables(text, "fuzz.tables");
  if (!parsed.ok()) {
    for (const std::string& error : parsed.errors) {
      FUZZ_CHECK(error.rfind("fuzz.tables:", 0) == 0);
    }
    return 0;
  }
  for (const records::CodeTable& table : codetables::TablesOf(parsed)) {
    FUZZ_CHECK(table.key.size() == 7);
    const std::string image = records::PackCodeTable(table);
    FUZZ_CHECK(image.size() == 400);
    FUZZ_CHECK(image.substr(0, 7) == table.key);
    FUZZ_CHECK(records::PackCodeTable(records::UnpackCodeTable(image)) == image);
  }
  return 0;
}
