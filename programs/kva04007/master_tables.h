// The code tables of the master file as the printed reports read them: found
// through the sorted part of KVR06001.IDX (file 11, RecordCount(11) entries)
// and read from KVR06001.DAT (file 1). The master file is only read while
// KVA04007 runs, so every table is read once and kept.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "kernel/kernel.h"
#include "programs/kva04007/layouts.h"
#include "records/master_table.h"

namespace kva04007 {

class MasterTables : public CodeTables {
 public:
  explicit MasterTables(kernel::Kernel& k) : k_(k) {}

  // The table with key, or nullptr when the index does not hold the key or
  // its entry leads to a record that is missing or holds another table.
  const records::CodeTable* Find(std::string_view key) override;

  // How many times the master file was searched, for tests.
  int Reads() const { return reads_; }

 private:
  kernel::Kernel& k_;
  std::map<std::string, std::optional<records::CodeTable>, std::less<>> tables_;
  int reads_ = 0;
};

}  // namespace kva04007
