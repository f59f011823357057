// Backup and restore of the data directory: a backup into BACKUP/ or a
// folder typed on the screen, and the restore of one of the backups of a
// folder after it has been checked and shown with what it would replace.
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/form.h"
#include "kernel/input.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "maintenance/backup.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "programs/utlmenu/parts.h"

namespace utlmenu {

namespace fs = std::filesystem;

namespace {

// Shared by the backup form and the restore prompt, so a folder that fits one fits the other.
constexpr int kFolderWidth = 60;
// The list of backups: rows 8 to 19.
constexpr int kBackupFirstRow = 8;
// Backups past the twelfth are not listed and cannot be chosen; the number is asked for on row 20,
// right below the list.
constexpr int kBackupRows = 12;

// Strips blanks at both ends only. Input of nothing but blanks comes back empty, which the callers
// take as nothing typed.
std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// The folder typed: BACKUP/ of the data directory when nothing was typed,
// a relative name taken from the data directory.
fs::path FolderOf(const kernel::Kernel& k, std::string_view typed) {
  const std::string folder = Trimmed(typed);
  if (folder.empty()) return k.dataDir / std::string(maintenance::kBackupFolder);
  // With OLD typed the result is OLD inside the data directory; an absolute path is used as it
  // stands.
  const fs::path p = folder;
  return p.is_absolute() ? p : k.dataDir / p;
}

std::string Why(maintenance::Problem p) { return maintenance::ProblemText(p); }

// Groups the digits in threes: 1234567 becomes 1234,567 and then 1,234,567, while 999 stays as it
// is. n must not be negative, since a minus sign would be counted as a digit.
std::string Thousands(long long n) {
  std::string digits = std::to_string(n);
  // Works from the right end to the left, so that a comma put in does not shift the places still
  // to come.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

// The folder and the choices of a backup.
struct BackupChoice {
  // Left blank, it stands for the default folder.
  std::string folder;
  std::string printout = "N";
  std::string exports = "N";
};

// MakeBackupFunction tests for fields 2 and 3 by number, so renumbering here has to be followed
// there.
constexpr kernel::FormField<BackupChoice> kBackupFields[] = {
    kernel::TextField<BackupChoice>(1, 3, 9, kFolderWidth, &BackupChoice::folder, 1),
    kernel::TextField<BackupChoice>(2, 6, 22, 1, &BackupChoice::printout, 1),
    kernel::TextField<BackupChoice>(3, 7, 22, 1, &BackupChoice::exports, 2),
    kernel::ConfirmField<BackupChoice>(4, 24, 50),
};
constexpr kernel::KeyRules kBackupKeys =
    kernel::Keys(kernel::KeyAction::kLeave, kernel::KeyAction::kConfirm, kernel::KeyAction::kAgain,
                 kernel::KeyAction::kAgain, kernel::KeyAction::kAgain);

// Column 13 is the one right after the twelve characters of the prompt, and the padding covers
// whatever question stood on row 24.
void WaitForEnter(kernel::Kernel& k) {
  At(k, 24, 1, platform::codec::PadText(" PRESS ENTER", 79));
  kernel::ShowKeyLine(k, "ENTER GOES BACK");
  kernel::WaitForEnter(k, 24, 13);
}

// Takes the choices with a form, writes the archive and reports on rows 10 to 12. Leaving the form
// with F1 returns before anything is written.
void MakeBackupFunction(kernel::Kernel& k) {
  BackupChoice choice;
  kernel::LoadScreen(k, kBackupScreen);
  kernel::Form<BackupChoice> form(k, kBackupFields, choice, kBackupKeys);
  // The answers offered; the folder keeps its underscores until typed.
  form.ShowStored(form.Field(2));
  form.ShowStored(form.Field(3));
  // The lambda returns the number of the field to go to next. Only the two Y/N fields get a check
  // of their own; the others are left to the form's standard handling.
  const int end = form.Run(1, [&](int no) {
    if (no != 2 && no != 3) return kernel::kStandardField;
    const int next = form.Standard(no);
    std::string& answer = form.Text(form.Field(no));
    // The answer is checked only on the way forward, so the operator can still go back or leave
    // with a wrong letter standing. X in field 2 with 3 as the next field rings the bell, puts N
    // back and stays on field 2.
    if (next == no + 1 && answer != "Y" && answer != "N") {
      k.con.Bell();
      answer = "N";
      form.ShowEntered(form.Field(no));
      return no;
    }
    return next;
  });
  if (end == kernel::kLeaveForm) return;
  Say(k, 10, "WRITING THE BACKUP - PLEASE WAIT");
  // The message has to be on the screen before MakeBackup starts, because this function draws
  // nothing more until it returns.
  k.con.Show();
  maintenance::BackupOptions options;
  options.folder = FolderOf(k, choice.folder);
  // FolderOf has already turned a blank entry into the path of BACKUP/; clearing it again leaves
  // the default to MakeBackup, which thereby can tell it from a typed folder.
  if (Trimmed(choice.folder).empty()) options.folder.clear();
  options.printout = choice.printout == "Y";
  options.exports = choice.exports == "Y";
  options.when = platform::Now();
  options.faults = k.writeFaults;
  const maintenance::BackupResult r = maintenance::MakeBackup(k.dataDir, options);
  if (r.ok()) {
    Say(k, 10,
        "BACKUP DONE: " + r.archive.filename().string() + ", " + Thousands(r.bytes) + " BYTES");
    Say(k, 11, "IN " + r.archive.parent_path().string());
    Say(k, 12,
        std::to_string(r.manifest.files.size()) +
            " FILES, READ BACK AND CHECKED AGAINST THE MANIFEST");
  } else {
    Say(k, 10, "BACKUP NOT WRITTEN - " + maintenance::ProblemText(r.problem, r.detail), true);
    if (!r.detail.empty() && r.problem != maintenance::Problem::kRefused) Say(k, 11, r.detail);
    Say(k, 12, "NO ARCHIVE WAS LEFT");
  }
  WaitForEnter(k);
}

// What the restore of m replaces in the data directory, one line a file.
void ShowReplaced(kernel::Kernel& k, const maintenance::Manifest& m) {
  // Surveys the directory as it stands, to set its record counts beside those of the backup. A
  // negative count means the file is absent, whereas 0 is a file without records.
  const maintenance::Manifest now = maintenance::Survey(k.dataDir);
  int row = 7;
  int outputs = 0;
  // A manifest entry with a negative record count is taken as an output file and is only counted,
  // not listed.
  for (const maintenance::ManifestFile& f : m.files) outputs += f.records < 0 ? 1 : 0;
  for (const maintenance::DataFileName& d : maintenance::DataFileNames()) {
    const long long before = now.Records(d.name);
    const long long after = m.Records(d.name);
    // A file that is neither here nor in the backup gets no line, so the rows stay without gaps.
    if (before < 0 && after < 0) continue;
    // The widths 14 and 13 from column 2 put the present count at column 16 and the backup's at
    // column 29.
    std::string line = platform::codec::PadText(d.name, 14);
    line += platform::codec::PadText(before < 0 ? "NOT THERE" : std::to_string(before), 13);
    line += after < 0 ? std::string("NOT IN THE BACKUP - REMOVED") : std::to_string(after);
    At(k, row++, 2, line);
  }
  if (outputs > 0) {
    At(k, row, 2,
       kernel::Plural(outputs, "FILE", "FILES") + " OF PRINTOUT/ AND EXPORT/ ARE PUT BACK TOO");
  }
  Say(k, kMessageRow, "THE DATA AS IT IS NOW IS FIRST KEPT AS A BACKUP OF ITS OWN IN BACKUP/");
}

// Each pass of the outer loop starts again at the folder prompt with the folder typed before. A
// refusal is kept in message and shown after the next LoadScreen, since writing it before would
// lose it.
void RestoreFunction(kernel::Kernel& k) {
  std::string typed;
  std::string message;
  bool refused = false;
  for (;;) {
    kernel::LoadScreen(k, kRestoreScreen);
    if (!message.empty()) Say(k, kMessageRow, message, refused);
    message.clear();
    refused = false;
    At(k, 3, 9, kernel::PadUnderscore(typed, kFolderWidth));
    kernel::ShowKeyLine(k, "THE FOLDER OF THE BACKUPS (ENTER ALONE: BACKUP/)  F1 BACK");
    int width = kFolderWidth;
    typed = kernel::InputText(k, 3, 9, width, typed);
    if (k.ExitCode == kernel::kExitF1) return;
    if (k.ExitCode != kernel::kExitEnter) continue;
    const fs::path folder = FolderOf(k, typed);
    const std::vector<maintenance::BackupEntry> list = maintenance::ListBackups(folder);
    if (list.empty()) {
      message = "NO BACKUPS IN " + folder.string();
      refused = true;
      continue;
    }
    // Puts the heading at column 5, where the text of each line below starts after its three-place
    // number and a blank.
    At(k, 6, 2, "NO " + maintenance::kBackupListHeading);
    At(k, 7, 1, kernel::kScreenRule);
    const int shown = std::min(static_cast<int>(list.size()), kBackupRows);
    for (int i = 0; i < shown; ++i) {
      // The number is 12 at most, so the subtraction from 3 below cannot go under zero.
      const std::string no = std::to_string(i + 1);
      At(k, kBackupFirstRow + i, 1,
         platform::codec::PadText(std::string(3 - no.size(), ' ') + no + " " +
                                      maintenance::BackupLine(list[static_cast<std::size_t>(i)]),
                                  80));
    }
    kernel::ShowKeyLine(k, "THE NUMBER OF THE BACKUP TO RESTORE  F1 BACK");
    int chosen = 0;
    for (;;) {
      // The field takes 0 to 99 whatever the length of the list, so the choice is checked against
      // shown before it is used as an index.
      chosen = static_cast<int>(kernel::InputNumber(k, 20, 12, 2, 0, 99, 0));
      if (k.ExitCode == kernel::kExitF1) break;
      if (k.ExitCode == kernel::kExitEnter && chosen >= 1 && chosen <= shown) break;
      k.con.Bell();
      At(k, 20, 12, "__");
    }
    // The inner loop ends on F1 or on a good number; the exit code has to be read here, before
    // another input replaces it.
    if (k.ExitCode == kernel::kExitF1) continue;
    const maintenance::BackupEntry& entry = list[static_cast<std::size_t>(chosen - 1)];
    Say(k, kMessageRow, "CHECKING " + entry.archive.filename().string() + " - PLEASE WAIT");
    k.con.Show();
    // The check comes before the question because its manifest supplies the date and the counts
    // shown with it. A backup that fails leads back to the folder prompt.
    const maintenance::VerifyResult checked = maintenance::VerifyBackup(entry.archive);
    if (!checked.ok()) {
      message = entry.archive.filename().string() + ": " + Why(checked.problem);
      refused = true;
      continue;
    }

    kernel::LoadScreen(k, kRestoreCheckScreen);
    At(k, 3, 2, "BACKUP " + entry.archive.filename().string() + " OF " + checked.manifest.created);
    At(k, 4, 2, "CHECKED: EVERY FILE AS ITS MANIFEST SAYS");
    ShowReplaced(k, checked.manifest);
    if (!AskYesNo(k, 24, 45, "Y RESTORES THIS BACKUP  N GOES BACK")) continue;
    Say(k, kMessageRow, "RESTORING - PLEASE WAIT");
    k.con.Show();
    maintenance::RestoreOptions options;
    options.when = platform::Now();
    options.faults = k.writeFaults;
    const maintenance::RestoreResult r =
        maintenance::RestoreBackup(entry.archive, k.dataDir, options);
    kernel::LoadScreen(k, kRestoreCheckScreen);
    // Loading the screen again takes away the list of files; these rows still carry the screen's
    // own text for the question, which does not belong to a result.
    for (int row : {5, 6, 24}) At(k, row, 1, std::string(80, ' '));
    if (r.ok()) {
      Say(k, 10,
          "RESTORED FROM " + entry.archive.filename().string() + " OF " + r.manifest.created);
      Say(k, 11, "THE DATA BEFORE THE RESTORE IS KEPT AS BACKUP/" + r.before.filename().string());
    } else if (!r.committed) {
      // committed separates the two failures: before that point the data is as it was, after it
      // the restore has begun to count and must be finished, not repeated.
      Say(k, 10, "NOT RESTORED - " + maintenance::ProblemText(r.problem, r.detail), true);
      if (!r.detail.empty() && r.problem != maintenance::Problem::kRefused) Say(k, 11, r.detail);
      Say(k, 12, "NOTHING WAS CHANGED");
    } else {
      Say(k, 10, "THE RESTORE IS NOT FINISHED - " + Why(r.problem), true);
      Say(k, 11, "THE NEXT START OF ENTRY OR kvsetup --repair FINISHES IT");
    }
    WaitForEnter(k);
    return;
  }
}

}  // namespace

// The menu is drawn anew after each function, and a result of 0 from ChooseFunction leads back to
// the utilities. function is declared outside the loop, so the last choice is kept from one pass
// to the next.
void BackupAndRestore(kernel::Kernel& k) {
  int function = 0;
  for (;;) {
    kernel::LoadScreen(k, kBackupMenuScreen);
    if (ChooseFunction(k, 9, 30, 2, function,
                       "1 MAKE A BACKUP  2 RESTORE A BACKUP  F1 UTILITIES") == 0) {
      return;
    }
    if (function == 1) {
      MakeBackupFunction(k);
    } else {
      RestoreFunction(k);
    }
  }
}

}  // namespace utlmenu
