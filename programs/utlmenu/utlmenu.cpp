/*
 * Holds the texts of the utilities' screens and runs their top menu. Run builds one kernel on the
 * session and the screen table, finishes restores that were cut short, then loops: paint the menu,
 * ask for a function, call it, paint again. The functions are handed that same kernel, so they
 * share its files and its exit code. The helpers that ask a question learn from k.ExitCode which
 * key ended the input, and F1 on the menu closes the files and names the program to start next.
 */
#include "programs/utlmenu/utlmenu.h"

#include <array>
#include <string>

#include "kernel/form.h"
#include "kernel/input.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "maintenance/backup.h"
#include "maintenance/history.h"
#include "platform/codec.h"
#include "platform/programs.h"
#include "programs/utlmenu/parts.h"

namespace utlmenu {

namespace {

// Shared by the three screens that ask for a folder, at row 3, column 9, so the field looks the
// same on each.
constexpr std::string_view kFolderLine =
    "____________________________________________________________";
// Used by the two backup screens; the history screen words its own hint, because an empty folder
// there stands for two directories.
constexpr std::string_view kFolderHint = "(NOTHING TYPED: BACKUP/ OF THE DATA DIRECTORY)";

}  // namespace

// The table is built on the first call and the same object is returned afterwards. LoadScreen is
// given a screen's number, and the entries are told apart by their place in the list, so a new
// screen belongs at the end: one put in the middle would shift the numbers of those after it.
const kernel::ScreenTable& Screens() {
  // Each text is given as row, column and words. The underscores mark where a field is asked, so
  // they must agree with the position the code passes: the menu's "_" at row 17, column 25 is the
  // field Run asks for with 17 and 25.
  static const kernel::ScreenTable table = {
      {1,
       {
           {1, 2, "KVS06001"},
           {1, 36, "UTILITIES"},
           {1, 71, "F1 = MENU"},
           {5, 25, "1 - MASTER INFORMATION"},
           {7, 25, "2 - BACKUP/RESTORE MASTER FILES"},
           {9, 25, "3 - MONTH-END PROCESSING"},
           {11, 25, "4 - DELETE INCIDENT RECORD"},
           {13, 25, "5 - RESTORE HISTORY DISKETTE"},
           {15, 25, "6 - PRINT HISTORY REPORTS"},
           {17, 25, "_ - SELECT FUNCTION"},
       }},
      {1,
       {
           {1, 2, "KVS06002"},
           {1, 32, "MASTER INFORMATION"},
           {1, 71, "F1 = MENU"},
           {5, 30, "1 - CODE TABLES"},
           {7, 30, "2 - PRINT CODE TABLES"},
           {9, 30, "3 - DEPARTMENT RECORD"},
           {11, 30, "_ - SELECT FUNCTION"},
       }},
      {1,
       {
           {1, 2, "KVS06003"},
           {1, 35, "CODE TABLES"},
           {1, 71, "F1 = MENU"},
           {3, 2, "NO  TABLE    TITLE"},
           {4, 1, kernel::kScreenRule},
           {21, 1, kernel::kScreenRule},
           {23, 2, "TABLE NO ___"},
           {24, 2, "F5 = NEXT PAGE   F6 = PRIOR PAGE   F1 = MENU"},
       }},
      {1,
       {
           {1, 2, "KVS06004"},
           {1, 36, "CODE TABLE"},
           {1, 71, "F1 = MENU"},
           {5, 2, "NO  CODE DESCRIPTION"},
           {6, 1, kernel::kScreenRule},
           {17, 1, kernel::kScreenRule},
           {18, 2, "1 - CHANGE A DESCRIPTION   2 - ADD A CODE   3 - DELETE A CODE"},
           {20, 2, "_ - SELECT FUNCTION"},
       }},
      {1,
       {
           {1, 2, "KVS06005"},
           {1, 32, "PRINT CODE TABLES"},
           {1, 71, "F1 = MENU"},
           {5, 30, "1 - ALL TABLES"},
           {7, 30, "2 - ONE TABLE"},
           {9, 30, "_ - SELECT FUNCTION"},
       }},
      {6,
       {
           {1, 2, "KVS06006"},
           {1, 32, "DEPARTMENT RECORD"},
           {1, 71, "F1 = MENU"},
           {5, 10, "DEPARTMENT ID (FDID)  _____"},
           {7, 10, "DEPARTMENT NAME       ______________________________"},
           {9, 10, "NERIS ID              __________"},
           {11, 10, "NERIS TIME ZONE       ________________________________________"},
           {13, 10, "NERIS STATE           __"},
           {17, 10, "EVERY PRINTED HEADING SHOWS THE NAME AND THE FDID."},
           {18, 10, "THE NERIS FILES OF THE MONTH'S EXPORT NEED ALL THREE NERIS VALUES."},
           {24, 31, "DATA CORRECT (Y/N) _"},
       }},
      {1,
       {
           {1, 2, "KVS06007"},
           {1, 27, "BACKUP/RESTORE MASTER FILES"},
           {1, 71, "F1 = MENU"},
           {5, 30, "1 - MAKE A BACKUP"},
           {7, 30, "2 - RESTORE A BACKUP"},
           {9, 30, "_ - SELECT FUNCTION"},
       }},
      {4,
       {
           {1, 2, "KVS06008"},
           {1, 34, "MAKE A BACKUP"},
           {1, 71, "F1 = MENU"},
           {3, 2, "FOLDER"},
           {3, 9, kFolderLine},
           {4, 9, kFolderHint},
           {6, 2, "PRINTOUT/ TOO (Y/N) _"},
           {7, 2, "EXPORT/ TOO   (Y/N) _"},
           {24, 31, "DATA CORRECT (Y/N) _"},
       }},
      {2,
       {
           {1, 2, "KVS06009"},
           {1, 33, "RESTORE A BACKUP"},
           {1, 71, "F1 = MENU"},
           {3, 2, "FOLDER"},
           {3, 9, kFolderLine},
           {4, 9, kFolderHint},
           {20, 2, "BACKUP NO __"},
       }},
      {1,
       {
           {1, 2, "KVS06010"},
           {1, 33, "RESTORE A BACKUP"},
           {1, 71, "F1 = MENU"},
           {5, 2, "FILE          RECORDS NOW  IN THE BACKUP"},
           {6, 1, kernel::kScreenRule},
           {24, 31, "RESTORE (Y/N) _"},
       }},
      {1,
       {
           {1, 2, "KVS06011"},
           {1, 31, "MONTH-END PROCESSING"},
           {1, 71, "F1 = MENU"},
           {3, 2, "MONTH (MM-YY)"},
           {3, 17, "__-__"},
       }},
      {1,
       {
           {1, 2, "KVS06012"},
           {1, 30, "DELETE INCIDENT RECORD"},
           {1, 71, "F1 = MENU"},
           {3, 2, "REPORT NO"},
           {3, 13, "______"},
           {3, 21, "EXPOSURE"},
           {3, 30, "__"},
       }},
      {2,
       {
           {1, 2, "KVS06013"},
           {1, 29, "RESTORE HISTORY DISKETTE"},
           {1, 71, "F1 = MENU"},
           {3, 2, "FOLDER"},
           {3, 9, kFolderLine},
           {4, 9, "(NOTHING TYPED: HISTORY/ AND DELETED/ OF THE DATA DIRECTORY)"},
           {5, 2, "NO HISTORY                           REPORTS CIV CAS COMMENT FSV CAS"},
           {6, 1, kernel::kScreenRule},
           {21, 2, "HISTORY NO __"},
       }},
      {1,
       {
           {1, 2, "KVS06014"},
           {1, 29, "RESTORE HISTORY DISKETTE"},
           {1, 71, "F1 = MENU"},
       }},
      {1,
       {
           {1, 2, "KVS06015"},
           {1, 30, "PRINT HISTORY REPORTS"},
           {1, 71, "F1 = MENU"},
           {5, 25, "1 - INCIDENT LIST OF A CLOSED MONTH"},
           {7, 25, "2 - MONTHLY SUMMARY OF A CLOSED MONTH"},
           {9, 25, "3 - REPORT SUMMARIES OF A YEAR"},
           {11, 25, "_ - SELECT FUNCTION"},
       }},
      {1,
       {
           {1, 2, "KVS06016"},
           {1, 30, "PRINT HISTORY REPORTS"},
           {1, 71, "F1 = MENU"},
       }},
  };
  return table;
}

// Print writes at the cursor, so the position has to be set first.
void At(kernel::Kernel& k, int row, int col, std::string_view text) {
  kernel::Position(k, row, col);
  k.con.Print(text);
}

// Writes a message over the full row: one blank, the text, then blanks up to column 80, so nothing
// of a longer earlier message stays behind. "DONE" is followed by 75 blanks; of a longer text 79
// characters fit.
void Say(kernel::Kernel& k, int row, std::string_view text, bool bell) {
  At(k, row, 1, platform::codec::PadText(" " + std::string(text), 80));
  if (bell) k.con.Bell();
}

// Asks until F1, which gives 0, or Enter on a number of at least 1, which gives that number.
// current goes in as the value offered and comes out as the value last entered; 0 means nothing
// chosen yet. The field is one column wide, so most can be 9 at the highest.
int ChooseFunction(kernel::Kernel& k, int row, int col, int most, int& current,
                   std::string_view keys) {
  kernel::ShowKeyLine(k, keys);
  for (;;) {
    current = static_cast<int>(kernel::InputNumber(k, row, col, 1, 1, static_cast<float>(most),
                                                   static_cast<float>(current)));
    // F1 is told by the returned 0 alone; current may already hold what the field gave back.
    if (k.ExitCode == kernel::kExitF1) return 0;
    if (k.ExitCode == kernel::kExitEnter && current >= 1) return current;
    // A value kept by Enter on a field never typed is asked again.
    if (k.ExitCode == kernel::kExitEnter) k.con.Bell();
    // Paints the field again before the next try: the number when there is one, the underscore for
    // 0.
    At(k, row, col, current >= 1 ? std::to_string(current) : "_");
  }
}

// True only for Y confirmed with Enter. Both N and F1 give false; a caller that must tell them
// apart has to look at k.ExitCode.
bool AskYesNo(kernel::Kernel& k, int row, int col, std::string_view keys) {
  kernel::ShowKeyLine(k, keys);
  for (;;) {
    int width = 1;
    const std::string answer = kernel::InputText(k, row, col, width, "");
    if (k.ExitCode == kernel::kExitF1) return false;
    // Other keys ask again without the bell, which is kept for an Enter on something other than Y
    // or N.
    if (k.ExitCode != kernel::kExitEnter) continue;
    if (answer == "Y" || answer == "N") return answer == "Y";
    k.con.Bell();
    At(k, row, col, "_");
  }
}

std::string Run(platform::Session& session) {
  kernel::Kernel k(session, Screens(), kernel::Variant::A);
  kernel::SetFunctionKeys(k);
  // A restore that was stopped is finished (or undone) before anything of
  // the data is shown.
  static_cast<void>(maintenance::FinishInterruptedRestore(k.dataDir, k.writeFaults));
  // Both results are dropped, so the menu opens whatever the two calls report.
  static_cast<void>(maintenance::FinishInterruptedHistory(k.dataDir, k.writeFaults));
  // Kept outside the loop so that the menu offers the last choice again: after function 5 returns,
  // Enter alone runs 5 once more. The 0 at the start offers nothing.
  int function = 0;
  for (;;) {
    // Loaded on each pass, since the function just run has painted its own screens.
    kernel::LoadScreen(k, kMenuScreen);
    if (ChooseFunction(k, 17, 25, 6, function, "1 TO 6 CHOOSES THE FUNCTION  F1 MAIN MENU") == 0) {
      k.con.Clear();
      k.CloseAll();
      return std::string(platform::kAppMenu);
    }
    // Zero has returned above and the field is asked for 1 to 6, so default stands for 6. A
    // seventh function needs a case here, a higher limit and key line in the call above, and a
    // line on the menu screen.
    switch (function) {
      case 1: MasterInformation(k); break;
      case 2: BackupAndRestore(k); break;
      case 3: MonthEnd(k); break;
      case 4: DeleteIncident(k); break;
      case 5: RestoreHistoryFunction(k); break;
      default: PrintHistoryReports(k); break;
    }
  }
}

}  // namespace utlmenu
