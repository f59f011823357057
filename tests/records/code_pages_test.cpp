// The code descriptions that the printed reports and the export look up: a
// code in one table, and a code in a table that runs over several pages.
#include "records/code_pages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

namespace {

records::CodeTable Table(std::string key, std::map<std::string, std::string> codes) {
  records::CodeTable t;
  t.key = std::move(key);
  std::size_t slot = 0;
  for (const auto& [code, description] : codes) {
    t.entries[slot].code = std::string(3 - code.size(), ' ') + code;
    t.entries[slot].description = description;
    ++slot;
  }
  return t;
}

TEST(CodePages, TheCauseAndSymptomPagesAndTheCauseCode) {
  EXPECT_EQ(records::CausePages(1).firstKey, "3070110");
  EXPECT_EQ(records::CausePages(7).firstKey, "3070170");
  EXPECT_EQ(records::CausePages(1).pages, 3);
  EXPECT_EQ(records::SymptomPages().firstKey, "3030200");
  EXPECT_EQ(records::SymptomPages().pages, 8);
  EXPECT_EQ(records::CauseCode(1, 12), "112");
  EXPECT_EQ(records::CauseCode(4, 3), "403");
}

// The first page that holds the code gives it; a page not on file is passed
// over; the pages end with their count or at a last digit 9; a code on no
// page, or none, finds nothing.
TEST(CodePages, APagedCodeIsFoundOnTheFirstPageThatHoldsIt) {
  const std::map<std::string, records::CodeTable, std::less<>> tables = {
      {"3070110", Table("3070110", {{"100", "FALL"}, {"112", "FIRST PAGE"}})},
      // 3070111 is not on file.
      {"3070112", Table("3070112", {{"112", "THIRD PAGE"}, {"119", "FALL N.C."}})},
      {"3070113", Table("3070113", {{"130", "BEYOND THE PAGES"}})},
      {"3030208", Table("3030208", {{"41", "FRACTURE"}})},
      {"3030209", Table("3030209", {{"42", "ON PAGE 9"}})},
      // A key no derived key is: the character after '9'.
      {"303020:", Table("303020:", {{"77", "NO PAGE"}})},
  };
  const records::FindTable find = [&tables](std::string_view key) -> const records::CodeTable* {
    const auto it = tables.find(key);
    return it != tables.end() ? &it->second : nullptr;
  };
  struct Case {
    records::PagedTable pages;
    std::string code;
    std::string found;  // "": nothing
  };
  for (const Case& c : {
           Case{{"3070110", 3}, "112", "FIRST PAGE"}, Case{{"3070110", 3}, "119", "FALL N.C."},
           Case{{"3070110", 3}, "130", ""},  // on a fourth page
           Case{{"3070110", 3}, "999", ""}, Case{{"3070110", 3}, "", ""},
           Case{{"3030208", 8}, "41", "FRACTURE"}, Case{{"3030208", 8}, "42", "ON PAGE 9"},
           Case{{"3030209", 8}, "77", ""},  // no page follows a last digit 9
       }) {
    const records::CodeEntry* e = records::FindPagedCode(find, c.pages, c.code);
    EXPECT_EQ(e != nullptr ? e->description : "", c.found) << c.pages.firstKey << " " << c.code;
  }
}

}  // namespace
