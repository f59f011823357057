// The master information: the list of the code tables, one table with its
// changes, the printout of the tables and the department record.
#include <string>

#include "kernel/form.h"
#include "kernel/input.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "maintenance/master_info.h"
#include "platform/codec.h"
#include "platform/print_command.h"
#include "platform/print_job.h"
#include "programs/utlmenu/parts.h"

namespace utlmenu {

namespace {

// The list: 16 tables a page on rows 5 to 20.
constexpr int kListFirstRow = 5;
constexpr int kListRows = 16;
// The codes of a table on rows 7 to 16.
constexpr int kCodeFirstRow = 7;

constexpr std::string_view kConfirmText = "DATA CORRECT (Y/N) _";

std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string Numbered(long n, int width) {
  std::string text = std::to_string(n);
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

// DATA CORRECT (Y/N) on row 24; the row is blanked afterwards.
bool Confirmed(kernel::Kernel& k, std::string_view question = kConfirmText,
               std::string_view keys = "Y SAVES THE CHANGE  N LEAVES IT") {
  At(k, 24, 31, question);
  const bool yes = AskYesNo(k, 24, 31 + static_cast<int>(question.size()) - 1, keys);
  At(k, 24, 1, std::string(79, ' '));
  return yes;
}

void ShowCodes(kernel::Kernel& k, const maintenance::MasterTables& m, const records::CodeTable& t) {
  At(k, 3, 2, platform::codec::PadText("TABLE " + t.key + "  " + m.TitleOf(t.key), 78));
  for (int slot = 1; slot <= records::kCodeTableSlots; ++slot) {
    const records::CodeEntry& e = t.entries[static_cast<std::size_t>(slot - 1)];
    std::string line = Numbered(slot, 2) + "  ";
    if (slot <= maintenance::CodeCount(t)) line += e.code + "  " + e.description;
    At(k, kCodeFirstRow + slot - 1, 2, platform::codec::PadText(line, 78));
  }
}

// A code of the table by its number; 0 on F1.
int TakeCodeNo(kernel::Kernel& k, const records::CodeTable& t) {
  At(k, 21, 2, "CODE NO __");
  kernel::ShowKeyLine(k, "THE NUMBER OF THE CODE  F1 BACK");
  const int count = maintenance::CodeCount(t);
  for (;;) {
    const int no = static_cast<int>(kernel::InputNumber(k, 21, 10, 2, 0, 99, 0));
    if (k.ExitCode == kernel::kExitF1) return 0;
    if (k.ExitCode == kernel::kExitEnter && no >= 1 && no <= count) return no;
    k.con.Bell();
    At(k, 21, 10, "__");
  }
}

// Writes tables with t in place of table index; the message says how it went.
std::string Save(kernel::Kernel& k, maintenance::MasterTables& m, std::size_t index,
                 const records::CodeTable& t, std::string_view done) {
  std::vector<records::CodeTable> tables = m.tables;
  tables[index] = t;
  const platform::WriteResult w = maintenance::SaveMasterTables(k.dataDir, tables, k.writeFaults);
  if (!w) return std::string(kernel::NotSavedText(w));
  m.tables = std::move(tables);
  return std::string(done);
}

// One table: its codes, and its changes until F1.
void TableFunction(kernel::Kernel& k, maintenance::MasterTables& m, std::size_t index) {
  int function = 0;
  std::string message;
  bool refused = false;
  for (;;) {
    const records::CodeTable& t = m.tables[index];
    kernel::LoadScreen(k, kTableScreen);
    ShowCodes(k, m, t);
    if (!message.empty()) Say(k, kMessageRow, message, refused);
    message.clear();
    refused = false;
    if (ChooseFunction(k, 20, 2, 3, function,
                       "1 CHANGE A DESCRIPTION  2 ADD A CODE  3 DELETE A CODE  F1 THE LIST") == 0) {
      return;
    }
    Say(k, kMessageRow, "");
    records::CodeTable changed = t;
    const int count = maintenance::CodeCount(t);
    if (function == 1) {
      const int no = TakeCodeNo(k, t);
      if (no == 0) continue;
      const records::CodeEntry& e = t.entries[static_cast<std::size_t>(no - 1)];
      message = maintenance::CheckDescriptionChange(t, no, e.description);
      if (!message.empty()) {
        refused = true;
        continue;
      }
      int width = records::kCodeDescriptionWidth;
      kernel::ShowKeyLine(k, "THE NEW DESCRIPTION  F1 LEAVES IT AS IT WAS");
      const std::string typed =
          kernel::InputText(k, kCodeFirstRow + no - 1, 11, width, Trimmed(e.description));
      if (k.ExitCode != kernel::kExitEnter) continue;
      message = maintenance::CheckDescriptionChange(t, no, typed);
      if (!message.empty()) {
        refused = true;
        continue;
      }
      maintenance::ChangeDescription(changed, no, typed);
      ShowCodes(k, m, changed);
      if (!Confirmed(k)) continue;
      message =
          Save(k, m, index, changed, "THE DESCRIPTION OF CODE " + Trimmed(e.code) + " IS CHANGED");
    } else if (function == 2) {
      // Full and paged tables are refused before anything is typed.
      message = maintenance::CheckRoomForCode(t);
      if (!message.empty()) {
        refused = true;
        continue;
      }
      const int row = kCodeFirstRow + count;
      At(k, row, 6, "___  ___________________________________");
      kernel::ShowKeyLine(k, "THE NEW CODE, THEN ITS DESCRIPTION  F1 LEAVES");
      int width = records::kCodeWidth;
      const std::string code = kernel::InputText(k, row, 6, width, "");
      if (k.ExitCode != kernel::kExitEnter) continue;
      width = records::kCodeDescriptionWidth;
      const std::string description = kernel::InputText(k, row, 11, width, "");
      if (k.ExitCode != kernel::kExitEnter) continue;
      message = maintenance::CheckAddition(t, code, description);
      if (!message.empty()) {
        refused = true;
        continue;
      }
      maintenance::AddCode(changed, code, description);
      ShowCodes(k, m, changed);
      if (!Confirmed(k)) continue;
      message = Save(k, m, index, changed, "CODE " + Trimmed(code) + " IS ADDED");
    } else {
      const int no = TakeCodeNo(k, t);
      if (no == 0) continue;
      const std::string code = Trimmed(t.entries[static_cast<std::size_t>(no - 1)].code);
      message = maintenance::CheckDeletion(t, no);
      if (!message.empty()) {
        refused = true;
        continue;
      }
      maintenance::DeleteCode(changed, no);
      ShowCodes(k, m, changed);
      if (!Confirmed(k, "DELETE CODE " + code + " (Y/N) _")) continue;
      message = Save(k, m, index, changed, "CODE " + code + " IS DELETED");
    }
  }
}

void TableListFunction(kernel::Kernel& k) {
  maintenance::MasterTables m = maintenance::LoadMasterTables(k.dataDir);
  const long count = static_cast<long>(m.tables.size());
  const long pages = count == 0 ? 1 : (count + kListRows - 1) / kListRows;
  long page = 0;
  for (;;) {
    kernel::LoadScreen(k, kTableListScreen);
    for (int r = 0; r < kListRows; ++r) {
      const long i = page * kListRows + r;
      std::string line;
      if (i < count) {
        const records::CodeTable& t = m.tables[static_cast<std::size_t>(i)];
        line = Numbered(i + 1, 3) + "  " + t.key + "  " + m.TitleOf(t.key);
      }
      At(k, kListFirstRow + r, 1, platform::codec::PadText(line, 80));
    }
    At(k, 23, 60, "PAGE " + std::to_string(page + 1) + " OF " + std::to_string(pages));
    if (!m.readOk) Say(k, kMessageRow, "KVR06001.DAT CANNOT BE READ TO ITS END");
    kernel::ShowKeyLine(k,
                        "NUMBER AND ENTER SHOWS THE TABLE  F5 NEXT PAGE  F6 PRIOR PAGE  F1 BACK");
    for (;;) {
      const long no = static_cast<long>(kernel::InputNumber(k, 23, 11, 3, 0, 999, 0));
      if (k.ExitCode == kernel::kExitF1) return;
      if (k.ExitCode == kernel::kExitF5 && page + 1 < pages) {
        ++page;
        break;
      }
      if (k.ExitCode == kernel::kExitF6 && page > 0) {
        --page;
        break;
      }
      if (k.ExitCode == kernel::kExitEnter && no >= 1 && no <= count) {
        TableFunction(k, m, static_cast<std::size_t>(no - 1));
        page = (no - 1) / kListRows;
        break;
      }
      k.con.Bell();
      At(k, 23, 11, "___");
    }
  }
}

void PrintFunction(kernel::Kernel& k) {
  int function = 0;
  std::string message;
  for (;;) {
    kernel::LoadScreen(k, kPrintScreen);
    if (!message.empty()) Say(k, kMessageRow, message);
    if (ChooseFunction(k, 9, 30, 2, function, "1 ALL TABLES  2 ONE TABLE  F1 BACK") == 0) return;
    std::string key;
    if (function == 2) {
      const maintenance::MasterTables m = maintenance::LoadMasterTables(k.dataDir);
      At(k, 11, 30, "TABLE KEY _______");
      kernel::ShowKeyLine(k, "THE KEY OF THE TABLE (AS THE LIST SHOWS IT)  F1 BACK");
      for (;;) {
        int width = records::kCodeTableKeyWidth;
        key = kernel::InputText(k, 11, 40, width, key);
        if (k.ExitCode == kernel::kExitF1) break;
        if (k.ExitCode == kernel::kExitEnter && m.Find(key) != nullptr) break;
        Say(k, kMessageRow, "TABLE " + key + " IS NOT ON FILE", true);
      }
      if (k.ExitCode == kernel::kExitF1) continue;
      Say(k, kMessageRow, "");
    }
    if (!Confirmed(k, kConfirmText, "Y PRINTS  N GOES BACK")) {
      message.clear();
      continue;
    }
    Say(k, kMessageRow, "PLEASE WAIT");
    k.con.Show();
    message = platform::JobOutcomeText(maintenance::PrintMasterTables(
        k.dataDir, key, platform::CommandWords(k.printerCommand), k.writeFaults));
  }
}

using Department = records::DepartmentRecord;
constexpr kernel::FormField<Department> kDepartmentFields[] = {
    kernel::TextField<Department>(1, 5, 32, 5, &Department::id, 1),
    kernel::TextField<Department>(2, 7, 32, 30, &Department::name, 1),
    kernel::ConfirmField<Department>(3, 24, 50),
};
constexpr kernel::KeyRules kDepartmentKeys =
    kernel::Keys(kernel::KeyAction::kLeave, kernel::KeyAction::kConfirm, kernel::KeyAction::kAgain,
                 kernel::KeyAction::kAgain, kernel::KeyAction::kAgain);

void DepartmentFunction(kernel::Kernel& k) {
  std::string message;
  for (;;) {
    Department rec = maintenance::LoadDepartment(k.dataDir);
    kernel::LoadScreen(k, kDepartmentScreen);
    if (!message.empty()) Say(k, kMessageRow, message);
    kernel::Form<Department> form(k, kDepartmentFields, rec, kDepartmentKeys);
    form.ShowAll();
    if (form.Run(1, [](int) { return kernel::kStandardField; }) == kernel::kLeaveForm) return;
    const platform::WriteResult w = maintenance::SaveDepartment(k.dataDir, rec, k.writeFaults);
    message = w ? "THE DEPARTMENT RECORD IS SAVED - THE NEXT PRINTOUT SHOWS IT"
                : std::string(kernel::NotSavedText(w));
  }
}

}  // namespace

void MasterInformation(kernel::Kernel& k) {
  int function = 0;
  for (;;) {
    kernel::LoadScreen(k, kMasterScreen);
    if (ChooseFunction(k, 11, 30, 3, function,
                       "1 CODE TABLES  2 PRINT  3 DEPARTMENT RECORD  F1 UTILITIES") == 0) {
      return;
    }
    switch (function) {
      case 1: TableListFunction(k); break;
      case 2: PrintFunction(k); break;
      default: DepartmentFunction(k); break;
    }
  }
}

}  // namespace utlmenu
