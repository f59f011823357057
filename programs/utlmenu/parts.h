// The pieces the screens of UTLMENU share: their numbers in the screen
// table, the rows of messages, and the small entries every screen takes.
#pragma once

#include <string>
#include <string_view>

#include "kernel/kernel.h"

namespace utlmenu {

enum ScreenNo {
  kMenuScreen = 1,
  kMasterScreen,
  kTableListScreen,
  kTableScreen,
  kPrintScreen,
  kDepartmentScreen,
  kBackupMenuScreen,
  kBackupScreen,
  kRestoreScreen,
  kRestoreCheckScreen,
  kMonthEndScreen,
  kDeleteScreen,
  kRestoreHistoryScreen,
  kRestoreHistoryCheckScreen,
  kHistoryReportsScreen,
  kHistoryPrintScreen,
};

// The message row of every screen but the menus' (row 24 holds DATA
// CORRECT), and the row of the keys of a paged list.
inline constexpr int kMessageRow = 22;
inline constexpr int kKeysRow = 24;

void At(kernel::Kernel& k, int row, int col, std::string_view text);
// text on row from column 2, the rest of the row blanked; with the bell
// when it refuses something.
void Say(kernel::Kernel& k, int row, std::string_view text, bool bell = false);

// A function of a menu: a number 1 to most at (row, col), the last one
// chosen offered; 0 on F1.
int ChooseFunction(kernel::Kernel& k, int row, int col, int most, int& current,
                   std::string_view keys);

// "Y" or "N" at (row, col), asked again (with the bell) until one of them;
// F1 answers no.
bool AskYesNo(kernel::Kernel& k, int row, int col, std::string_view keys);

// The functions of the application.
void MasterInformation(kernel::Kernel& k);
void BackupAndRestore(kernel::Kernel& k);
void MonthEnd(kernel::Kernel& k);
void DeleteIncident(kernel::Kernel& k);
void RestoreHistoryFunction(kernel::Kernel& k);
void PrintHistoryReports(kernel::Kernel& k);

}  // namespace utlmenu
