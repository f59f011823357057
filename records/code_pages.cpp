/*
 * Finds the entry of a code in one table or across consecutive pages. SymptomPages and CausePages
 * give the first key and the page count. FindPagedCode fetches the pages through find and searches
 * them with FindCode, so the earliest matching page wins.
 */
#include "records/code_pages.h"

#include "kernel/text.h"
#include "platform/codec.h"
#include "records/code_field.h"
#include "records/code_keys.h"

namespace records {

namespace codec = platform::codec;

const CodeEntry* FindCode(const CodeTable& table, std::string_view code) {
  // Every string ends with the empty string, so without this test an empty code would match the
  // first entry.
  if (code.empty()) return nullptr;
  for (const CodeEntry& e : table.entries) {
    if (e.code.size() >= code.size() && e.code.ends_with(code)) return &e;
  }
  return nullptr;
}

PagedTable SymptomPages() {
  return {std::string(code_keys::kSymptomFirstPage), code_keys::kSymptomPages};
}

PagedTable CausePages(int firstDigit) {
  return {DigitKey(CodeField{code_keys::kFireFighterCause, 2}, 2, firstDigit, 0),
          code_keys::kFireFighterCausePages};
}

std::string CauseCode(int firstDigit, int rest) {
  return codec::DigitChar(firstDigit) + codec::ZeroFill(rest, 2);
}

const CodeEntry* FindPagedCode(const FindTable& find, const PagedTable& table,
                               std::string_view code) {
  std::string key = codec::PadText(table.firstKey, kCodeTableKeyWidth);
  for (int page = 0; page < table.pages && !code.empty(); ++page) {
    if (const CodeTable* t = find(key); t != nullptr) {
      if (const CodeEntry* e = FindCode(*t, code); e != nullptr) return e;
    }
    // The next page: the key one more in its last digit.
    char& last = key.back();
    // One more than 9 is not a digit, so the walk ends here.
    if (last < '0' || last >= '9') break;
    ++last;
  }
  return nullptr;
}

}  // namespace records
