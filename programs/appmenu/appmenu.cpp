#include "programs/appmenu/appmenu.h"

#include <string>

#include "kernel/form.h"
#include "kernel/input.h"
#include "kernel/screen.h"
#include "platform/files.h"
#include "records/security.h"

namespace appmenu {

const kernel::ScreenTable& Screens() {
  static const kernel::ScreenTable table = {
      {2,
       {
           {1, 1, "KVS040"},
           {1, 26, "FIRE INCIDENT REPORTING SYSTEM"},
           {1, 69, "F1=SIGN OFF"},
           {3, 30, "ENTER APPLICATION NO _"},
           {5, 2, "1. ENTRY:"},
           {6, 7, "all incidents"},
           {7, 7, "fire/casualty"},
           {8, 7, "structure fires only"},
           {9, 7, "civilian casualty"},
           {10, 7, "fire service casualty"},
           {11, 7, "comments"},
           {12, 25, "2. REPORTS:"},
           {13, 30, "incident list by dates"},
           {14, 30, "monthly incident edit list"},
           {15, 30, "create monthly report file"},
           {16, 30, "print monthly reports"},
           {17, 30, "update report summaries"},
           {18, 49, "3. UTILITIES:"},
           {19, 54, "master information"},
           {20, 54, "backup/restore master files"},
           {21, 54, "month-end processing"},
           {22, 54, "delete incident record"},
           {23, 54, "restore history diskette"},
           {24, 54, "print history reports"},
       }},
  };
  return table;
}

namespace {

constexpr int kApplicationRow = 3;
constexpr int kApplicationCol = 51;
constexpr int kCodeCol = 56;
constexpr int kAlarmRow = 5;
constexpr int kAlarmCol = 29;
constexpr int kSecurityMessageRow = 4;
constexpr int kSecurityMessageCol = 17;
constexpr std::string_view kInvalidSecurity = "   INVALID SECURITY    ";

std::string_view ProgramOf(int application) {
  switch (application) {
    case 1: return platform::kEntryChk;
    case 2: return platform::kRptMenu;
    default: return platform::kUtlMenu;
  }
}

// Reads the security record of an application; false when it is missing.
bool ReadSecurity(kernel::Kernel& k, int application, records::SecurityRecord& rec) {
  std::string image;
  bool found = false;
  // A missing security master is not created: the directory is no data
  // directory, or it was removed.
  if (platform::FileExists(k.dataDir, platform::kSecurityName) &&
      k.OpenFile(platform::kMasterFile, platform::kSecurityName, records::kSecurityLength)) {
    found = k.File(platform::kMasterFile).Read(application, image) == 0;
  }
  k.CloseFile(platform::kMasterFile);
  if (found) rec = records::UnpackSecurity(image);
  return found;
}

// The message about the security master, on row 4: the only row between
// the title and the alarm that no menu text uses (the message line, row 24,
// holds "print history reports").
void ShowNoSecurity(kernel::Kernel& k, std::string_view text) {
  k.con.SetColor(platform::kNormalFg, platform::kNormalBg);
  k.con.Locate(kSecurityMessageRow, kSecurityMessageCol, false);
  k.con.Print(text);
}

// The key lines of the two fields.
constexpr std::string_view kApplicationKeys = "1 ENTRY  2 REPORTS  3 UTILITIES  F1 SIGN OFF";
constexpr std::string_view kCodeKeys =
    "TYPE THE ACCESS CODE (IT IS NOT SHOWN)  F1 SIGN OFF  BACKSPACE APPLICATION NO";

struct Menu {
  explicit Menu(kernel::Kernel& kernel) : k(kernel) {}

  kernel::Kernel& k;
  int application = 0;
  std::string code;
  bool codeNeeded = false;
  bool messageShown = false;

  // Field 1: the application number. Asked again until a number of 1 to 3 is
  // entered whose security record exists, or F1.
  void ApplicationField() {
    for (;;) {
      kernel::ShowKeyLine(k, kernel::KeysAndEnterAgain(kApplicationKeys, application, 1, 3));
      application = static_cast<int>(kernel::InputNumber(k, kApplicationRow, kApplicationCol, 1, 1,
                                                         3, static_cast<float>(application)));
      k.con.SetColor(platform::kNormalFg, platform::kNormalBg);
      k.con.Locate(kAlarmRow, kAlarmCol, true);
      k.con.Print(std::string(23, ' '));
      if (k.ExitCode == kernel::kExitF1) return;
      if (k.ExitCode != kernel::kExitEnter) {
        k.FieldNo = 1;
        continue;
      }
      if (messageShown) {
        ShowNoSecurity(k, std::string(kNoSecurityMaster.size(), ' '));
        messageShown = false;
      }
      records::SecurityRecord rec;
      if (!ReadSecurity(k, application, rec)) {
        // Without its security record nobody can tell whether the
        // application is protected: nobody gets in.
        ShowNoSecurity(k, kNoSecurityMaster);
        messageShown = true;
        k.FieldNo = 1;
        continue;
      }
      codeNeeded = false;
      for (const auto& slot : rec.slots) codeNeeded = codeNeeded || records::IsAssigned(slot.code);
      if (!codeNeeded) k.FieldNo = k.nfields;
      return;
    }
  }

  // Field 2: the access code, typed invisibly.
  void CodeField() {
    kernel::ShowKeyLine(k, kCodeKeys);
    int width = 4;
    code = kernel::InputHidden(k, kApplicationRow, kCodeCol, width, "NONE");
  }

  bool CodeAccepted() {
    records::SecurityRecord rec;
    if (!ReadSecurity(k, application, rec)) return false;
    for (const auto& slot : rec.slots) {
      if (records::IsAssigned(slot.code) && slot.code == code) return true;
    }
    return false;
  }
};

std::string SignOff(kernel::Kernel& k) {
  k.con.Clear();
  k.con.Locate(1, 1, false);
  k.CloseAll();
  return platform::kSignOff;
}

}  // namespace

std::string Run(platform::Session& session) {
  kernel::Kernel k(session, Screens(), kernel::Variant::B);
  kernel::SetFunctionKeys(k);
  k.con.Locate(1, 1, false);
  // A ticket that cannot be removed is tried again at the next start.
  static_cast<void>(platform::DeleteFile(k.dataDir, platform::kSortTicketName));
  kernel::LoadScreen(k, 1);

  Menu menu(k);
  for (;;) {
    menu.codeNeeded = false;
    for (k.FieldNo = 1; k.FieldNo <= k.nfields; ++k.FieldNo) {
      if (k.FieldNo == 1) {
        menu.ApplicationField();
      } else {
        menu.CodeField();
      }
      if (k.ExitCode == kernel::kExitF1) return SignOff(k);
    }
    if (!menu.codeNeeded || menu.CodeAccepted()) break;
    kernel::LoadScreen(k, 1);
    k.con.Bell();  // the access code is refused
    k.con.Locate(kAlarmRow, kAlarmCol, false);
    k.con.SetColor(platform::kBlink, 7);
    k.con.Print(kInvalidSecurity);
    k.con.SetColor(platform::kNormalFg, platform::kNormalBg);
    menu.application = 0;
  }
  k.con.Clear();
  k.CloseAll();
  return std::string(ProgramOf(menu.application));
}

}  // namespace appmenu
