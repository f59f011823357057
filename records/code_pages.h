// Looking up a code's description in the code tables of the master file, for
// every program and tool that prints or exports codes beside their meaning:
// the code in one table, and the code in a table that runs over several
// pages (the fire-service symptoms, the causes of a fire fighter's injury).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "records/master_table.h"

namespace records {

// The code table with a key (7 characters, blank-filled), or nullptr when it
// is not on file. The pointer stays valid while the lookup runs.
using FindTable = std::function<const CodeTable*(std::string_view key)>;

// The first entry of table whose code ends in code (its characters as
// entered: "41" finds " 41"); nullptr when none does or code is empty.
const CodeEntry* FindCode(const CodeTable& table, std::string_view code);

// A table over several pages: the table with key firstKey and the keys after
// it, each one more in its last digit (pages fewer than ten).
struct PagedTable {
  std::string firstKey;
  int pages = 1;
};

// The fire-service casualty's primary apparent symptom: the pages from
// code_keys::kSymptomFirstPage.
PagedTable SymptomPages();
// The causes of a fire fighter's injury (three characters: the first digit
// and two more) whose first digit is firstDigit: the pages of the table
// derived from that digit, as the second digit's table is.
PagedTable CausePages(int firstDigit);

// The code of a fire fighter's injury as printed and looked up in its pages:
// the first digit and the two after it ("103").
std::string CauseCode(int firstDigit, int rest);

// The entry of code on the first page of table that holds it; nullptr when
// none does. A page not on file is passed over; the pages are looked up by
// their own keys, never by keys derived from the code's digits.
const CodeEntry* FindPagedCode(const FindTable& find, const PagedTable& table,
                               std::string_view code);

}  // namespace records
