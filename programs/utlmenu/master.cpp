// The master information: the list of the code tables, one table with its
// changes, the printout of the tables and the department record.
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/form.h"
#include "kernel/input.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "maintenance/master_info.h"
#include "platform/codec.h"
#include "platform/print_command.h"
#include "platform/print_job.h"
#include "programs/utlmenu/parts.h"
#include "records/reports/neris_settings.h"

namespace utlmenu {

namespace {

namespace fs = std::filesystem;

// The list: 16 tables a page on rows 5 to 20.
constexpr int kListFirstRow = 5;
// Paging rests on this number: the table at index i stands on page i / 16, counted from 0, on row
// 5 + i % 16.
constexpr int kListRows = 16;
// The codes of a table on rows 7 to 16.
constexpr int kCodeFirstRow = 7;

// The closing underscore marks the place of the answer, so any question given to Confirmed must
// end with one too.
constexpr std::string_view kConfirmText = "DATA CORRECT (Y/N) _";

// Strips spaces only, at both ends; a text of nothing but spaces becomes "", which callers take as
// not set.
std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// Right-aligns n, so Numbered(7, 3) gives "  7"; a number longer than width is kept whole and not
// cut.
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
  // The answer is taken on the question's last character: the standard question has 20 characters
  // from column 31, so its underscore is at column 50.
  const bool yes = AskYesNo(k, 24, 31 + static_cast<int>(question.size()) - 1, keys);
  At(k, 24, 1, std::string(79, ' '));
  return yes;
}

// Draws all the slots, the unused ones with their number alone. The number takes columns 2 and 3,
// the code starts at column 6 and the description at 11 after a code of three characters;
// TableFunction's entry fields use the same columns, so both must move together.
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
  // With no codes in the table count is 0 and no number is accepted, so F1 is the one way out.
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
  // The change goes into a copy, so m still matches what was loaded or last saved when the write
  // fails.
  std::vector<records::CodeTable> tables = m.tables;
  tables[index] = t;
  const platform::WriteResult w = maintenance::SaveMasterTables(k.dataDir, tables, k.writeFaults);
  if (!w) return std::string(kernel::NotSavedText(w));
  // The move replaces the vector's storage. References into the former tables, such as t and e in
  // TableFunction, must not be used after a successful save.
  m.tables = std::move(tables);
  return std::string(done);
}

// One table: its codes, and its changes until F1.
void TableFunction(kernel::Kernel& k, maintenance::MasterTables& m, std::size_t index) {
  int function = 0;
  // The outcome of one pass is carried to the next and said only after LoadScreen and ShowCodes
  // have drawn the screen; refused adds the bell.
  std::string message;
  bool refused = false;
  for (;;) {
    // Bound anew on each pass, because a save in the pass before may have replaced the tables.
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
      // Tried first with the description as it stands, so that a code whose change is refused in
      // any case is refused before the user types.
      message = maintenance::CheckDescriptionChange(t, no, e.description);
      if (!message.empty()) {
        refused = true;
        continue;
      }
      int width = records::kCodeDescriptionWidth;
      kernel::ShowKeyLine(k, "THE NEW DESCRIPTION  F1 LEAVES IT AS IT WAS");
      // The field lies over the old description in the list: code number 3 is edited on row 7 + 3
      // - 1 = 9, from column 11.
      const std::string typed =
          kernel::InputText(k, kCodeFirstRow + no - 1, 11, width, Trimmed(e.description));
      if (k.ExitCode != kernel::kExitEnter) continue;
      message = maintenance::CheckDescriptionChange(t, no, typed);
      if (!message.empty()) {
        refused = true;
        continue;
      }
      maintenance::ChangeDescription(changed, no, typed);
      // The changed copy is shown before the question, so the user confirms the table as it will
      // be written.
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
      // The first free line, just below the last code: with 4 codes it is row 7 + 4 = 11, the line
      // of slot 5. The room check above has to come first, as a full table has no such line.
      const int row = kCodeFirstRow + count;
      At(k, row, 6, "___  ___________________________________");
      kernel::ShowKeyLine(k, "THE NEW CODE, THEN ITS DESCRIPTION  F1 LEAVES");
      int width = records::kCodeWidth;
      const std::string code = kernel::InputText(k, row, 6, width, "");
      if (k.ExitCode != kernel::kExitEnter) continue;
      width = records::kCodeDescriptionWidth;
      const std::string description = kernel::InputText(k, row, 11, width, "");
      if (k.ExitCode != kernel::kExitEnter) continue;
      // Code and description are checked together, after both are typed and before the copy is
      // touched.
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
      // Copied as text for the question and the message. "DELETE CODE 12 (Y/N) _" has 22
      // characters, so Confirmed takes its answer at column 52.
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

// The tables are loaded once. TableFunction saves through the same m, so the list shows its
// changes without reading the file again; count and pages stay right because a save replaces a
// table in its place and neither adds nor removes one.
void TableListFunction(kernel::Kernel& k) {
  maintenance::MasterTables m = maintenance::LoadMasterTables(k.dataDir);
  const long count = static_cast<long>(m.tables.size());
  // Rounds up: 40 tables give (40 + 15) / 16 = 3 pages, 32 give 2. An empty list still counts as
  // one page, so the screen reads PAGE 1 OF 1.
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
    // The tables that were loaded stay listed and can be chosen; the line only tells that the list
    // may be short.
    if (!m.readOk) Say(k, kMessageRow, "KVR06001.DAT CANNOT BE READ TO ITS END");
    kernel::ShowKeyLine(k,
                        "NUMBER AND ENTER SHOWS THE TABLE  F5 NEXT PAGE  F6 PRIOR PAGE  F1 BACK");
    // Leaving this loop by break redraws the list. Anything else, such as F5 on the last page or a
    // number above count, rings the bell and asks again on the same screen.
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
        // The number may belong to a table on another page, so the list returns to the page of the
        // table just shown: number 17 gives (17 - 1) / 16 = 1, the second page.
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
    // Stays empty for function 1, and the empty key is what PrintMasterTables gets when all tables
    // are wanted.
    std::string key;
    if (function == 2) {
      // Loaded for each request, so the key is checked against the tables as they are on file now.
      const maintenance::MasterTables m = maintenance::LoadMasterTables(k.dataDir);
      At(k, 11, 30, "TABLE KEY _______");
      kernel::ShowKeyLine(k, "THE KEY OF THE TABLE (AS THE LIST SHOWS IT)  F1 BACK");
      for (;;) {
        int width = records::kCodeTableKeyWidth;
        // The key typed is offered again after a refusal, so that it can be corrected.
        key = kernel::InputText(k, 11, 40, width, key);
        if (k.ExitCode == kernel::kExitF1) break;
        if (k.ExitCode == kernel::kExitEnter && m.Find(key) != nullptr) break;
        Say(k, kMessageRow, "TABLE " + key + " IS NOT ON FILE", true);
      }
      // The break on F1 ends only the key loop, so the exit code is tested once more here to go
      // back to the menu without printing.
      if (k.ExitCode == kernel::kExitF1) continue;
      Say(k, kMessageRow, "");
    }
    if (!Confirmed(k, kConfirmText, "Y PRINTS  N GOES BACK")) {
      // Without this the outcome of an earlier printout would be said again after an N.
      message.clear();
      continue;
    }
    Say(k, kMessageRow, "PLEASE WAIT");
    k.con.Show();
    message = platform::JobOutcomeText(maintenance::PrintMasterTables(
        k.dataDir, key, platform::CommandWords(k.printerCommand), k.writeFaults));
  }
}

// The department record with the NERIS settings of NERIS.DAT, which its
// screen shows and saves with it; the record's own bytes stay as read.
struct Department : records::DepartmentRecord {
  std::string nerisId;
  std::string timeZone;
  std::string state;
};
// The numbers go on from the record's own fields, 1 and 2, and DepartmentScreen::Field selects on
// them; the confirmation is 6.
enum DepartmentField { kNerisIdField = 3, kTimeZoneField, kStateField, kDepartmentConfirm };
constexpr kernel::FormField<Department> kDepartmentFields[] = {
    kernel::TextField<Department>(1, 5, 32, 5, &Department::id, 1),
    kernel::TextField<Department>(2, 7, 32, 30, &Department::name, 1),
    kernel::WithKeys(
        kernel::TextField<Department>(kNerisIdField, 9, 32, 10, &Department::nerisId, 2),
        "FD AND EIGHT DIGITS"),
    kernel::WithKeys(
        kernel::TextField<Department>(kTimeZoneField, 11, 32, 40, &Department::timeZone, 3),
        "AS AMERICA/CHICAGO"),
    kernel::WithKeys(kernel::TextField<Department>(kStateField, 13, 32, 2, &Department::state, 4),
                     "TWO LETTERS"),
    kernel::ConfirmField<Department>(kDepartmentConfirm, 24, 50),
};
constexpr kernel::KeyRules kDepartmentKeys =
    kernel::Keys(kernel::KeyAction::kLeave, kernel::KeyAction::kConfirm, kernel::KeyAction::kAgain,
                 kernel::KeyAction::kAgain, kernel::KeyAction::kAgain);
// Where the screen says whether NERIS.DAT holds settings.
constexpr int kNerisStateRow = 15;

reports::NerisSettings NerisOf(const Department& d) {
  // The values are given by position, in the order id, state, time zone, which is not the order of
  // the screen.
  return {Trimmed(d.nerisId), Trimmed(d.state), Trimmed(d.timeZone)};
}

// Expects trimmed values, as NerisOf gives them; a value of spaces would not count as blank.
bool Blank(const reports::NerisSettings& s) {
  return s.departmentId.empty() && s.state.empty() && s.timeZone.empty();
}

// What the settings lack when some of the three are typed and some not:
// "THE TIME ZONE AND THE STATE", or "" when all three or none are there.
std::string MissingNerisValues(const reports::NerisSettings& s) {
  if (Blank(s)) return "";
  // At least one value is present here, so at most two are missing and two are joined by " AND ".
  // The caller looks for that word to choose between IS and ARE.
  std::vector<std::string_view> missing;
  if (s.departmentId.empty()) missing.emplace_back("THE NERIS ID");
  if (s.timeZone.empty()) missing.emplace_back("THE TIME ZONE");
  if (s.state.empty()) missing.emplace_back("THE STATE");
  std::string text;
  for (std::size_t i = 0; i < missing.size(); ++i) {
    if (i > 0) text += i + 1 == missing.size() ? " AND " : ", ";
    text += missing[i];
  }
  return text;
}

// A check's plain words in the screen's capitals, without the closing
// quotation of the value, which the field shows.
std::string OnScreen(std::string problem) {
  // A text such as: two letters, not "T1" is cut at the comma and becomes TWO LETTERS.
  if (const std::size_t quoted = problem.find(", not \""); quoted != std::string::npos) {
    problem.resize(quoted);
  }
  // The cast to unsigned char is needed because toupper is undefined for negative char values
  // other than EOF.
  for (char& c : problem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return problem;
}

// Runs the department form over two files. Each pass of Run reads both and keeps what it found in
// before_ and onFile_; Save relies on these to see whether the settings changed and to undo the
// record's write.
class DepartmentScreen {
 public:
  explicit DepartmentScreen(kernel::Kernel& k) : k_(k) {}

  void Run() {
    std::string message;
    for (;;) {
      // Tells Save how to undo: a record that was there is written back, one that was not is
      // deleted again.
      const bool fdmastThere = platform::FileExists(k_.dataDir, platform::kDepartmentName);
      before_ = maintenance::LoadDepartment(k_.dataDir);
      Department rec;
      // Assigns the record part only; the three NERIS strings stay empty unless settings are read
      // below.
      static_cast<records::DepartmentRecord&>(rec) = before_;
      const reports::NerisSettingsRead neris = reports::ReadNerisSettings(k_.dataDir);
      onFile_ = neris.settings;
      if (onFile_) {
        rec.nerisId = onFile_->departmentId;
        rec.timeZone = onFile_->timeZone;
        rec.state = onFile_->state;
      }
      kernel::LoadScreen(k_, kDepartmentScreen);
      if (!message.empty()) Say(k_, kMessageRow, message);
      kernel::Form<Department> form(k_, kDepartmentFields, rec, kDepartmentKeys);
      // A value not set keeps its underscores.
      for (const kernel::FormField<Department>& f : form.Fields()) {
        if (f.kind != kernel::FieldKind::kText || !Trimmed(form.Text(f)).empty()) {
          form.ShowStored(f);
        }
      }
      // is_symlink looks at the link itself, so a link whose target is gone still counts as a
      // NERIS.DAT that cannot be used, not as values never set.
      if (!onFile_) {
        At(k_, kNerisStateRow, 10,
           platform::FileExists(k_.dataDir, reports::kNerisSettingsName) ||
                   fs::is_symlink(k_.dataDir / reports::kNerisSettingsName)
               ? "NERIS.DAT CANNOT BE USED - TYPE THE THREE NERIS VALUES ANEW"
               : "THE NERIS VALUES ARE NOT SET");
      }
      refused_ = false;
      // Both callbacks refer to this pass's form and rec. After a save the loop starts over and
      // shows what is read back from the files; false leaves the screen.
      const bool saved = form.RunUntilSaved(
          1, [&](int no) { return Field(form, no); }, [&] { return Save(rec, fdmastThere); });
      if (!saved) return;
      // savedNeris_ is also false when the settings were blank or unchanged, as nothing was
      // written to NERIS.DAT then.
      message = savedNeris_ ? "THE DEPARTMENT RECORD AND THE NERIS VALUES ARE SAVED"
                            : "THE DEPARTMENT RECORD IS SAVED - THE NEXT PRINTOUT SHOWS IT";
    }
  }

 private:
  // Handles the NERIS fields and the confirmation itself; the id and the name of the department
  // are left to the form's standard handling.
  int Field(kernel::Form<Department>& form, int no) {
    switch (no) {
      case kNerisIdField:
        return NerisField(form, no, [](const std::string& v) { return reports::CheckNerisId(v); });
      case kTimeZoneField:
        return NerisField(form, no,
                          [](const std::string& v) { return reports::CheckNerisTimeZone(v); });
      case kStateField:
        return NerisField(form, no,
                          [](const std::string& v) { return reports::CheckNerisState(v); });
      case kDepartmentConfirm: {
        const int end = form.DataCorrect();
        if (end != kernel::kSaveForm) return end;
        // Whether the three belong together can be judged only here, since each field on its own
        // may be left blank.
        const reports::NerisSettings s = NerisOf(form.rec());
        const std::string missing = MissingNerisValues(s);
        if (missing.empty()) return end;
        Refuse("THE NERIS VALUES GO TOGETHER - " + missing +
               (missing.find(" AND ") == std::string::npos ? " IS MISSING" : " ARE MISSING"));
        // Goes to the first missing value in screen order: with only the id typed, that is the
        // time zone.
        if (s.departmentId.empty()) return kNerisIdField;
        return s.timeZone.empty() ? kTimeZoneField : kStateField;
      }
      default: return kernel::kStandardField;
    }
  }

  // A NERIS value: blank, or one its check takes; a value refused is said on
  // the message line with the bell and asked again. A time zone is taken in
  // the database's spelling, whatever the case typed.
  template <class Check>
  int NerisField(kernel::Form<Department>& form, int no, Check check) {
    const kernel::FormField<Department>& f = form.Field(no);
    for (;;) {
      const int exit = form.Take(f);
      // Going back or leaving skips the check, so a wrong value does not hold the user in the
      // field.
      if (exit == kernel::kExitBack || form.Leaves(exit)) return form.Next(f, exit);
      // A reference, so the trimmed value and the time zone's spelling are what the form holds and
      // Save later writes.
      std::string& value = form.Text(f);
      value = Trimmed(value);
      // Has to come before the check and before ShowEntered, so that both work on the spelling
      // that is kept.
      if (no == kTimeZoneField) value = reports::NerisTimeZoneNamed(value);
      form.ShowEntered(f);
      const std::string problem = value.empty() ? "" : check(value);
      if (problem.empty()) {
        // Blanks the message row only when a refusal stands there, which leaves other messages,
        // such as the one on the last save, in view.
        if (refused_) Say(k_, kMessageRow, "");
        refused_ = false;
        return form.Next(f, exit);
      }
      Refuse(OnScreen(problem));
    }
  }

  void Refuse(const std::string& text) {
    Say(k_, kMessageRow, text, true);
    refused_ = true;
  }

  // The department record, then the NERIS settings when they are typed and
  // differ from NERIS.DAT's. When the settings cannot be written the record
  // is put back as it was, so a failure saves nothing.
  platform::WriteResult Save(const Department& rec, bool fdmastThere) {
    // Reset before anything can return, so Run never reports the NERIS values of an earlier save.
    savedNeris_ = false;
    const platform::WriteResult w = maintenance::SaveDepartment(k_.dataDir, rec, k_.writeFaults);
    if (!w) return w;
    const reports::NerisSettings s = NerisOf(rec);
    // Three blanks leave NERIS.DAT as it is. Comparing the packed forms avoids a write when the
    // settings would come out the same.
    if (Blank(s) || (onFile_ && PackNerisSettings(*onFile_) == PackNerisSettings(s))) return w;
    const platform::WriteResult n = reports::SaveNerisSettings(k_.dataDir, s, k_.writeFaults);
    if (n) {
      savedNeris_ = true;
      return n;
    }
    // Uses before_ as read at the start of the pass, so the whole former record is written back,
    // not just the fields on the screen.
    const platform::WriteResult undone =
        fdmastThere ? maintenance::SaveDepartment(k_.dataDir, before_, k_.writeFaults)
                    : platform::DeleteFile(k_.dataDir, platform::kDepartmentName);
    if (!undone) {
      Say(k_, kMessageRow, "THE DEPARTMENT RECORD IS SAVED BUT NOT THE NERIS VALUES", true);
    }
    // The failure of the settings is returned even when the undo succeeded, so the form does not
    // take the record as saved.
    return n;
  }

  kernel::Kernel& k_;
  records::DepartmentRecord before_;
  // Empty when NERIS.DAT gave no settings; Save then writes whatever complete set is typed.
  std::optional<reports::NerisSettings> onFile_;
  bool refused_ = false;
  bool savedNeris_ = false;
};

void DepartmentFunction(kernel::Kernel& k) { DepartmentScreen(k).Run(); }

}  // namespace

void MasterInformation(kernel::Kernel& k) {
  // Kept outside the loop so that the function chosen last is offered again on return to this
  // menu.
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
      // ChooseFunction gives 1 to 3 here, so the default stands for 3, the department record.
      default: DepartmentFunction(k); break;
    }
  }
}

}  // namespace utlmenu
