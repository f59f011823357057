#include "programs/kva04007/master_tables.h"

#include "kernel/index.h"
#include "kernel/text.h"
#include "platform/codec.h"
#include "platform/files.h"

namespace kva04007 {

const records::CodeTable* MasterTables::Find(std::string_view key) {
  const std::string wanted = platform::codec::PadText(key, records::kCodeTableKeyWidth);
  auto it = tables_.find(wanted);
  if (it == tables_.end()) {
    ++reads_;
    std::optional<records::CodeTable> table;
    const kernel::SearchResult found = kernel::SearchIndex(k_, platform::kMasterIndex, wanted);
    std::string image;
    if (found.NotFound == 0 &&
        k_.File(platform::kMasterFile).Read(static_cast<long>(found.Position), image) == 0) {
      records::CodeTable read = records::UnpackCodeTable(image);
      // An index entry that leads to another table (a damaged index) lends
      // nothing: the description of another field's table is never printed.
      if (read.key == wanted) table = std::move(read);
    }
    it = tables_.emplace(wanted, std::move(table)).first;
  }
  return it->second ? &*it->second : nullptr;
}

}  // namespace kva04007
