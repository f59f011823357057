#include "programs/notesect/fields.h"

#include <array>

#include "programs/notesect/page_editor.h"

namespace notesect {

namespace {

using R = records::CommentRecord;

constexpr int kFirstLineRow = 3;
constexpr int kLineCol = 6;

// The lines hold no member of their own: the page editor works on the whole
// page and the program puts it into the record.
constexpr std::array<kernel::FormField<R>, kConfirmField> Table() {
  std::array<kernel::FormField<R>, kConfirmField> fields{};
  for (int no = kFirstLine; no <= kLastLine; ++no) {
    kernel::FormField<R>& f = fields[static_cast<std::size_t>(no - 1)];
    f.no = no;
    f.row = kFirstLineRow + no - kFirstLine;
    f.col = kLineCol;
    f.width = kLineWidth;
    f.kind = kernel::FieldKind::kText;
    f.back = no > kFirstLine ? no - 1 : kFirstLine;
  }
  fields.back() = kernel::ConfirmField<R>(kConfirmField, 24, 50);
  return fields;
}

constexpr std::array<kernel::FormField<R>, kConfirmField> kFields = Table();

}  // namespace

std::span<const kernel::FormField<R>> PageFields() { return kFields; }

}  // namespace notesect
