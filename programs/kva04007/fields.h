// The fields of the selection screen KVS04010: what they fill (Choice), their
// numbers by name, and the field table, the one map between the two.
#pragma once

#include <span>

#include "kernel/form.h"

namespace kva04007 {

// The kind of report, all or one, and which one.
struct Choice {
  int type = 0;
  int function = 0;
  long reportNo = 0;
  int exposure = 0;
  int casualtyNo = 0;
  int commentPage = 0;
};

enum FieldNo : int {
  kType = 1,
  kFunction,
  kReportNo,
  kExposure,
  kCasualtyNo,
  kCommentPage,
  kConfirm
};

// The field table of KVS04010.
std::span<const kernel::FormField<Choice>> Fields();

}  // namespace kva04007
