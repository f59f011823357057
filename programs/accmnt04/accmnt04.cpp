#include "programs/accmnt04/accmnt04.h"

#include <algorithm>

#include "kernel/form.h"
#include "kernel/input.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "records/security.h"

namespace accmnt04 {

namespace {

constexpr std::string_view kSlotLine = "____  ______________________________";

}  // namespace

const kernel::ScreenTable& Screens() {
  static const kernel::ScreenTable table = {
      {34,
       {
           {1, 1, "KVS049"},
           {1, 26, "S E C U R I T Y   M A S T E R"},
           {1, 71, "F1=MENU"},
           {3, 29, "_  APPLICATION NUMBER"},
           {6, 3, "CODE  ASSIGNED TO:"},
           {6, 43, "CODE  ASSIGNED TO:"},
           {8, 3, kSlotLine},
           {9, 3, kSlotLine},
           {10, 3, kSlotLine},
           {11, 3, kSlotLine},
           {12, 3, kSlotLine},
           {13, 3, kSlotLine},
           {14, 3, kSlotLine},
           {15, 3, kSlotLine},
           {8, 43, kSlotLine},
           {9, 43, kSlotLine},
           {10, 43, kSlotLine},
           {11, 43, kSlotLine},
           {12, 43, kSlotLine},
           {13, 43, kSlotLine},
           {14, 43, kSlotLine},
           {15, 43, kSlotLine},
           {18, 31, "DATA CORRECT (Y/N) _"},
       }},
  };
  return table;
}

namespace {

constexpr int kConfirmField = 34;

// Screen position of slot i (0..15): slots 1 to 8 on rows 8 to 15 at the
// left, 9 to 16 on the same rows at the right.
int SlotRow(int i) { return 8 + i % 8; }
int CodeCol(int i) { return i < 8 ? 3 : 43; }
int NameCol(int i) { return CodeCol(i) + 6; }

struct Maintenance {
  explicit Maintenance(kernel::Kernel& kernel) : k(kernel) {}

  kernel::Kernel& k;
  int application = 0;
  bool loaded = false;  // the slots in memory are those of record `application`
  records::SecurityRecord rec = records::BlankSecurity();
  bool end = false;

  void ShowSlots() {
    for (int i = 0; i < records::kSecuritySlots; ++i) {
      k.con.Locate(SlotRow(i), CodeCol(i), false);
      k.con.Print(platform::codec::PadText(rec.slots[i].code, records::kSecurityCodeWidth));
      k.con.Locate(SlotRow(i), NameCol(i), false);
      k.con.Print(platform::codec::PadText(rec.slots[i].name, records::kSecurityNameWidth));
    }
  }

  void ApplicationField() {
    const int before = application;
    // The number stays from the last record and Enter gives it again; the
    // screen, painted anew, shows "_".
    kernel::ShowKeyLine(k, kernel::KeysAndEnterAgain("1 ENTRY  2 REPORTS  3 UTILITIES  F1 LEAVE",
                                                     application, 1, 3));
    const float value = kernel::InputNumber(k, 3, 29, 1, 1, 3, static_cast<float>(application));
    if (k.ExitCode == kernel::kExitMinus) {
      // "-" would make the number negative; the field is simply asked again.
      application = before;
      k.FieldNo = 0;
      return;
    }
    application = static_cast<int>(value);
    if (k.ExitCode != kernel::kExitEnter) return;
    std::string image;
    if (k.File(platform::kMasterFile).Read(application, image) != 0) {
      end = true;
      return;
    }
    rec = records::UnpackSecurity(image);
    loaded = true;
    ShowSlots();
  }

  void SlotField(int field) {
    const int slot = (field - 2) / 2;
    const bool isCode = (field % 2) == 0;
    auto& value = isCode ? rec.slots[slot].code : rec.slots[slot].name;
    int width = isCode ? records::kSecurityCodeWidth : records::kSecurityNameWidth;
    kernel::ShowKeyLine(k, isCode
                               ? "TYPE A CODE OF 4 (4 BLANKS TAKE IT AWAY)  F1 LEAVE  F2 CONFIRM"
                               : "TYPE THE NAME  F1 LEAVE  F2 CONFIRM  BACKSPACE PREVIOUS FIELD");
    value =
        kernel::InputText(k, SlotRow(slot), isCode ? CodeCol(slot) : NameCol(slot), width, value);
  }

  // Returns true when the answer is "Y".
  bool ConfirmField() {
    kernel::ShowKeyLine(k, kernel::kConfirmKeys);
    for (;;) {
      int width = 1;
      const std::string answer = kernel::InputText(k, 18, 50, width, "");
      // F1, F2 and Backspace act as on every field; other keys ask again.
      if (k.ExitCode == kernel::kExitF1 || k.ExitCode == kernel::kExitF2 ||
          k.ExitCode == kernel::kExitBack)
        return false;
      if (k.ExitCode != kernel::kExitEnter) continue;
      if (answer == "N") {
        k.FieldNo = 0;
        return false;
      }
      if (answer == "Y") return true;
      // Neither Y nor N: asked again.
      kernel::ShowKeyLine(k, kernel::kConfirmKeys);
      kernel::RefuseLetter(k, answer, "YN");
    }
  }

  // Empties the slots whose code is four blanks and moves the empty slots to
  // the end, keeping the order of the assigned ones; then writes the record
  // and forces it to the disk.
  platform::WriteResult Save() {
    for (auto& slot : rec.slots) {
      if (platform::codec::PadText(slot.code, records::kSecurityCodeWidth) == "    ") {
        slot.code.clear();
        slot.name.clear();
      }
    }
    std::stable_partition(rec.slots.begin(), rec.slots.end(),
                          [](const records::SecuritySlot& s) { return !s.code.empty(); });
    platform::RandomFile& file = k.File(platform::kMasterFile);
    if (platform::WriteResult written = file.Write(application, records::PackSecurity(rec));
        !written) {
      return written;
    }
    return file.Sync();
  }
};

}  // namespace

std::string Run(platform::Session& session) {
  kernel::Kernel k(session, Screens(), kernel::Variant::B);
  kernel::SetFunctionKeys(k);
  // A security master that cannot be opened for writing is said when a
  // save fails.
  static_cast<void>(
      k.OpenFile(platform::kMasterFile, platform::kSecurityName, platform::kSecurityLength));
  Maintenance m(k);
  // Why the last save did not land, shown on the screen painted after it.
  std::string_view notSaved;
  while (!m.end) {
    kernel::LoadScreen(k, 1);
    if (!notSaved.empty()) kernel::ShowMessage(k, notSaved);
    notSaved = {};
    bool confirmed = false;
    for (k.FieldNo = 1; k.FieldNo <= k.nfields && !m.end; ++k.FieldNo) {
      if (k.FieldNo == 1) {
        m.ApplicationField();
      } else if (k.FieldNo < kConfirmField) {
        m.SlotField(k.FieldNo);
      } else {
        confirmed = m.ConfirmField();
        if (confirmed) break;
      }
      if (k.ExitCode == kernel::kExitF1) m.end = true;
      if (k.ExitCode == kernel::kExitF2) k.FieldNo = kConfirmField - 1;
    }
    if (m.end) break;
    // A record is written only when it was read for the application shown.
    if (confirmed && m.loaded) {
      if (const platform::WriteResult saved = m.Save(); !saved)
        notSaved = kernel::NotSavedText(saved);
    }
  }
  k.con.Clear();
  k.CloseAll();
  return platform::kSignOff;
}

}  // namespace accmnt04
