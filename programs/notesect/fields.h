// The fields of the page-section screen KVS04006: its 20 comment lines,
// taken through the page editor, and DATA CORRECT. The field table is the one
// map of their places.
#pragma once

#include <span>

#include "kernel/form.h"
#include "records/comment.h"

namespace notesect {

// Line n of the page-section is field n.
enum PageField : int {
  kFirstLine = 1,
  kLastLine = records::kCommentLines,
  kConfirmField,
};

// The field table of KVS04006: the lines at rows 3 to 22, column 6, 70
// wide (the page editor fills the record's lines), then DATA CORRECT.
std::span<const kernel::FormField<records::CommentRecord>> PageFields();

}  // namespace notesect
