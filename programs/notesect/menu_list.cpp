/*
 * Walks the entries from 1 to count in order, getting each first line through the caller's
 * callback, so this code reads no file itself. The rows on screen are mirrored in an array, which
 * lets a full list scroll by redrawing without a second lookup.
 */
#include "programs/notesect/menu_list.h"

#include "kernel/screen.h"
#include "kernel/text.h"
#include "platform/codec.h"
#include "programs/notesect/notesect.h"
#include "records/comment.h"

namespace notesect {

namespace {

constexpr int kNumberCol = 3;
constexpr int kLineCol = 9;

struct Entry {
  int number = 0;
  std::optional<std::string> firstLine;  // nothing: not on file, the row stays empty
};

void ShowEntry(kernel::Kernel& k, int row, const Entry& e) {
  if (!e.firstLine) return;
  kernel::PrintAt(k, row, kNumberCol,
                  platform::codec::ZeroFill(records::PageOf(e.number), 2) + "-" +
                      kernel::NumberText(static_cast<float>(records::SectionOf(e.number))));
  kernel::PrintAt(k, row, kLineCol, *e.firstLine);
}

}  // namespace

void ShowPageSectionList(kernel::Kernel& k, int count, const FirstLineOf& firstLine) {
  if (count <= 0) return;
  kernel::PrintAt(k, 3, 27, kAlreadyExist);
  std::array<Entry, kListRows> shown{};
  for (int n = 1; n <= count; ++n) {
    Entry e{records::PageSectionNumber(n), firstLine(records::PageSectionNumber(n))};
    if (!e.firstLine) kernel::ShowMessage(k, kNotOnFile);
    if (n <= kListRows) {
      shown[static_cast<std::size_t>(n - 1)] = e;
      ShowEntry(k, kFirstListRow + n - 1, e);
      continue;
    }
    // The list scrolls: the first entry goes, the others move up a row.
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
      // Ascending order matters: each slot is copied before it is overwritten. At n = 16, entry 2
      // moves from row 6 to row 5.
      shown[i] = shown[i + 1];
      const int row = kFirstListRow + static_cast<int>(i);
      // ShowEntry prints nothing for an entry not on file, so the row must be blanked first or its
      // old text would stay.
      kernel::PrintAt(k, row, kNumberCol, platform::codec::PadText("", kLineCol - kNumberCol));
      kernel::PrintAt(k, row, kLineCol, platform::codec::PadText("", 80 - kLineCol + 1));
      ShowEntry(k, row, shown[i]);
    }
    shown.back() = e;
    const int last = kFirstListRow + kListRows - 1;
    // 78 blanks clear columns 3 to 80.
    kernel::PrintAt(k, last, kNumberCol, platform::codec::PadText("", 80 - kNumberCol + 1));
    ShowEntry(k, last, e);
  }
}

}  // namespace notesect
