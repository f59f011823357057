#include "programs/notesect/notesect.h"

#include <optional>

#include "kernel/form.h"
#include "kernel/index.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "platform/codec.h"
#include "programs/notesect/fields.h"
#include "programs/notesect/menu_list.h"
#include "programs/notesect/page_editor.h"
#include "records/comment.h"
#include "records/entry.h"

namespace notesect {

namespace {

using kernel::KeyAction;
using platform::kSectionFile;
using platform::kSectionIndex;
using records::CommentRecord;

// What a key that ends a line does: F1 leaves without saving, F2 goes to
// DATA CORRECT, F3 to the next line, F4 to F10 enter the same line again
// (the editor ignores Ctrl+W).
constexpr kernel::KeyRules kLineKeys = kernel::Keys(
    KeyAction::kLeave, KeyAction::kConfirm, KeyAction::kNext, KeyAction::kAgain, KeyAction::kAgain);

// The key lines of the menu, the change prompt and the comment lines.
constexpr std::string_view kMenuKeys = "1 ADDS A PAGE-SECTION  2 CHANGES ONE  F1 SECTION MENU";
constexpr std::string_view kChangeKeys = "TYPE PAGE AND SECTION (12 = PAGE 01 SECTION 2)  F1 MENU";
// The line keys' part of a comment line's key line; the editor names the
// editing keys before it.
constexpr std::string_view kLineKeyLine = "F2 CONFIRM  F1 LEAVE";

// The function field of the menu and the number asked for a change.
constexpr int kFunctionRow = 23;
constexpr int kFunctionCol = 31;
constexpr int kPromptRow = 24;
constexpr int kPromptCol = 29;

struct Notes : records::Entry {
  using Entry::Entry;
  // The number typed last at the change prompt (0 at start-up).
  int lastChangeNo = 0;
};

// The page-section on the page-section screen.
struct PageSection {
  CommentRecord rec;
  long recordNo = 0;    // its record number in KVR04003.DAT
  bool onFile = false;  // false: a new record, appended when saved
  int count = 0;        // the report's page-section count once it is saved
};

enum class Choice { kAdd, kChange, kLeave };

// The report number at row 1, column 16: the number right-justified in 6
// columns, "-" and the exposure.
void ShowReportNumber(Notes& n) {
  kernel::PrintAt(n.k, 1, 16,
                  kernel::FormatUsing(static_cast<double>(records::KeyReportNo(n.key)), "######") +
                      "-" + n.key.substr(6, 2));
}

// The record number of page-section number of the report, or 0 when it is
// on file neither among the sorted index entries nor among the records added
// since the last sort.
long FindPageSection(Notes& n, int number) {
  return kernel::FindRecord(n.k, kSectionFile, kSectionIndex, records::CommentKey(n.key, number));
}

std::optional<CommentRecord> ReadPageSection(Notes& n, long recordNo) {
  CommentRecord rec;
  if (recordNo < 1 || records::ReadComment(n.k.File(kSectionFile), recordNo, rec) != 0) {
    return std::nullopt;
  }
  return rec;
}

// The menu KVS04009 with the list of page-sections; the function typed.
Choice Menu(Notes& n) {
  kernel::Kernel& k = n.k;
  kernel::LoadScreen(k, kMenuScreen);
  ShowReportNumber(n);
  const int count = n.incident.commentSections;
  ShowPageSectionList(k, count, [&n](int number) -> std::optional<std::string> {
    const std::optional<CommentRecord> rec = ReadPageSection(n, FindPageSection(n, number));
    if (!rec) return std::nullopt;
    return rec->lines[0];
  });
  for (;;) {
    kernel::ShowKeyLine(k, kMenuKeys);
    const float function = kernel::InputNumber(k, kFunctionRow, kFunctionCol, 1, 1, 2, 0);
    if (k.ExitCode == kernel::kExitF1) return Choice::kLeave;
    if (k.ExitCode != kernel::kExitEnter) continue;  // the other keys ask again
    if (function == 2) return Choice::kChange;
    if (count < kMaxPageSections) return Choice::kAdd;
    // The count is one digit of the incident record: a tenth page-section
    // would not be counted.
    kernel::ShowMessage(k, kNoMoreSections);
    k.con.Bell();
  }
}

// Screen KVS04006 for page-section number; the stored lines of a page-section
// on file are shown as they are stored.
void ShowPageSectionScreen(Notes& n, const PageSection& p) {
  kernel::Kernel& k = n.k;
  kernel::LoadScreen(k, kPageScreen);
  ShowReportNumber(n);
  kernel::PrintAt(k, 1, 68, platform::codec::ZeroFill(records::PageOf(p.rec.pageSection), 2));
  kernel::PrintAt(k, 1, 79,
                  kernel::NumberText(static_cast<float>(records::SectionOf(p.rec.pageSection))));
  if (!p.onFile) return;
  for (int line = 1; line <= kPageLines; ++line) {
    const kernel::FormField<CommentRecord>& f = PageFields()[static_cast<std::size_t>(line - 1)];
    kernel::PrintAt(k, f.row, f.col, p.rec.lines[static_cast<std::size_t>(line - 1)]);
  }
}

// Writes the page-section and then the report's count. The record comes
// first: a count raised for a record that did not land would leave the
// report counting a page-section it does not have, while a record saved
// before a count that did not land is found again by the next add of its
// number. Once the record is on file, saving again writes it in place.
platform::WriteResult Save(Notes& n, PageSection& p) {
  p.rec.transactionType = platform::codec::PadText(n.handOver.transactionType, 1);
  const std::string image = records::PackComment(p.rec);
  if (!p.onFile) {
    platform::WriteResult r = records::AppendWithIndex(n, kSectionFile, kSectionIndex, p.recordNo,
                                                       p.rec.commentKey, image);
    if (!r) return r;
    p.onFile = true;
    records::CountAdded(n, platform::kCommentPair);
  } else {
    platform::RandomFile& file = n.k.File(kSectionFile);
    platform::WriteResult r = file.Write(p.recordNo, image);
    if (r) r = file.Sync();
    if (!r) return r;
  }
  const int stored = n.incident.commentSections;
  n.incident.commentSections = p.count;
  platform::WriteResult r = records::SaveIncident(n);
  if (!r) n.incident.commentSections = stored;
  return r;
}

// The line fields and DATA CORRECT; the page-section is saved after "Y".
void EditPageSection(Notes& n, PageSection& p) {
  kernel::Kernel& k = n.k;
  PageEditor editor;
  editor.page = p.rec.lines;
  for (std::string& line : editor.page) line = platform::codec::PadText(line, kLineWidth);
  kernel::Form<CommentRecord> form(k, PageFields(), p.rec, kLineKeys);
  const auto lineField = [&](int no) -> int {
    if (no == kConfirmField) return kernel::kStandardField;
    const kernel::FormField<CommentRecord>& f = form.Field(no);
    EditLine(k, editor, f.row, f.col, no, kLineKeyLine);
    // The editor may have changed any line of the page.
    p.rec.lines = editor.page;
    const int exit = k.ExitCode;
    if (exit == kernel::kExitBack) return k.FieldNo + 1;
    if (exit == kernel::kExitEnter) return no + 1;
    switch (form.keys().For(exit)) {
      case KeyAction::kLeave: return kernel::kLeaveForm;
      case KeyAction::kConfirm: return kConfirmField;
      case KeyAction::kNext: return no + 1;
      case KeyAction::kAgain:
      case KeyAction::kCheckAgain: return no;
    }
    return no;
  };
  form.RunUntilSaved(1, lineField, [&] { return Save(n, p); });
}

// Function 1: the page-section after those the report counts.
void Add(Notes& n) {
  PageSection p;
  p.count = n.incident.commentSections + 1;
  // The number follows from the count, not from the last page-section
  // found: a counted page-section missing from the file does not give its
  // number to the new one.
  const int number = records::PageSectionNumber(p.count);
  const std::string key = records::CommentKey(n.key, number);
  p.rec = records::NewComment(key);
  const long found = FindPageSection(n, number);
  std::optional<CommentRecord> existing = ReadPageSection(n, found);
  if (existing) {
    // Never a second record for a key: the page-section on file (saved
    // before its count was) is opened, and counted when it is saved.
    p.rec = *existing;
    p.recordNo = found;
    p.onFile = true;
  } else {
    p.recordNo = records::NextRecordNo(n, kSectionFile);
  }
  ShowPageSectionScreen(n, p);
  if (existing) kernel::ShowMessage(n.k, kAlreadyOnFile);
  EditPageSection(n, p);
}

// Function 2: the page-section whose number is typed.
void Change(Notes& n) {
  kernel::Kernel& k = n.k;
  kernel::PrintAt(k, kPromptRow, kPromptCol, kEnterPageSection);
  for (;;) {
    kernel::ShowKeyLine(k, kernel::KeysAndEnterAgain(kChangeKeys, n.lastChangeNo, 1, 999));
    const float typed = kernel::InputNumber(k, kPromptRow, kPromptCol, 3, 1, 999,
                                            static_cast<float>(n.lastChangeNo));
    if (k.ExitCode != kernel::kExitEnter) return;
    n.lastChangeNo = static_cast<int>(typed);
    const long found = FindPageSection(n, n.lastChangeNo);
    std::optional<CommentRecord> rec = ReadPageSection(n, found);
    if (!rec) {
      kernel::ShowMessage(k, kNotOnFile);
      k.con.Bell();
      continue;
    }
    PageSection p;
    p.rec = *rec;
    p.recordNo = found;
    p.onFile = true;
    p.count = n.incident.commentSections;
    ShowPageSectionScreen(n, p);
    EditPageSection(n, p);
    return;
  }
}

}  // namespace

std::string Run(platform::Session& session) {
  Notes n(session, Screens(), kernel::Variant::B);
  using namespace platform;
  if (std::optional<std::string> missing = records::StartSection(
          n,
          {{kIncidentFile, kSectionFile, kSectionIndex, kControlFile, kHandOverFile},
           &kCommentPair},
          {})) {
    return *missing;
  }
  for (;;) {
    // Read again at every return to the menu: an abandoned add leaves the
    // count as it was.
    if (!records::ReadCurrentIncident(n)) return records::HandBackMissing(n, true);
    switch (Menu(n)) {
      case Choice::kAdd: Add(n); break;
      case Choice::kChange: Change(n); break;
      case Choice::kLeave:
        return records::HandBack(n, {platform::kRptHub, records::kReturnFromSection, false});
    }
  }
}

}  // namespace notesect
