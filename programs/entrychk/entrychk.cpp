#include "programs/entrychk/entrychk.h"

#include <array>
#include <chrono>

#include "kernel/control.h"
#include "kernel/files.h"
#include "kernel/index.h"
#include "kernel/input.h"
#include "kernel/screen.h"
#include "records/handover.h"
#include "records/sort_ticket.h"

namespace entrychk {

const kernel::ScreenTable& Screens() {
  // The notice about the coding standard: seven empty lines.
  static const kernel::ScreenTable table = {
      {0,
       {
           {7, 13, ""},
           {9, 13, ""},
           {11, 13, ""},
           {13, 13, ""},
           {15, 13, ""},
           {17, 13, ""},
           {19, 13, ""},
       }},
  };
  return table;
}

namespace {

constexpr std::chrono::milliseconds kNoticePause{600};

// The four checks in their order; check n's resume code is the digit n.
constexpr std::array<kernel::FilePair, 4> kChecks = {
    kernel::kIncidentPair, kernel::kCivilianPair, kernel::kCommentPair,
    kernel::kFireServicePair};

constexpr int kDataFile = 1;
constexpr int kIndexFile = 2;

void ShowProgress(kernel::Kernel& k) {
  k.con.Clear();
  k.con.Locate(12, 25, false);
  k.con.Print(kProgressLine);
}

enum class Outcome { kInOrder, kRebuilt, kCannotWrite };

// Makes count `check` (C1..C4) of the control record equal to the number of
// records of the data file and the index hold exactly that many entries.
// On kCannotWrite, failedFile names the file that could not be written.
Outcome Check(kernel::Kernel& k, kernel::ControlRecord& control, int check,
              std::string& failedFile) {
  const kernel::FilePair& pair = kChecks[static_cast<std::size_t>(check)];
  const bool opened = k.OpenFile(kDataFile, pair.data, pair.dataLength) &&
                      k.OpenFile(kIndexFile, pair.index, pair.indexLength);
  platform::RandomFile& data = k.File(kDataFile);
  platform::RandomFile& index = k.File(kIndexFile);
  Outcome outcome = Outcome::kInOrder;
  auto fail = [&](std::string_view name) {
    failedFile = std::string(name);
    outcome = Outcome::kCannotWrite;
  };

  const long records = data.Count();
  if (!opened) {
    fail(k.File(kDataFile).IsOpen() ? pair.index : pair.data);
  } else if (control.C[static_cast<std::size_t>(check)] != static_cast<float>(records)) {
    control.C[static_cast<std::size_t>(check)] = static_cast<float>(records);
    if (!kernel::WriteControlRecord(k, control)) fail(kernel::kControlName);
  }

  if (outcome == Outcome::kInOrder && records == 0) {
    if (index.Count() != 0 && !index.Truncate()) fail(pair.index);
  } else if (outcome == Outcome::kInOrder && index.Count() != records) {
    bool written = static_cast<bool>(index.Truncate());
    std::string record;
    for (long r = 1; written && data.Read(r, record) == 0; ++r) {
      written = static_cast<bool>(index.Write(
          r, kernel::IndexEntry(record.substr(0, static_cast<std::size_t>(pair.keyLength)), r)));
    }
    if (written && index.Sync()) {
      outcome = Outcome::kRebuilt;
    } else {
      fail(pair.index);
    }
  }
  k.CloseFile(kDataFile);
  k.CloseFile(kIndexFile);
  return outcome;
}

// A file the check cannot write (a full disk, a file made read-only): entry
// does not start on files it could not put in order. The data files are left
// as they are and the next start checks them again.
std::string CannotWrite(kernel::Kernel& k, std::string_view file) {
  k.CloseAll();
  kernel::ShowMessage(k, "CANNOT WRITE " + std::string(file) +
                             " - CHECK THE DISK. PRESS ENTER FOR THE MENU");
  for (;;) {
    int width = 1;
    const std::string typed = kernel::InputHidden(k, 24, 80, width, "");
    if (k.ExitCode != 0 || typed.empty()) break;
  }
  k.con.Clear();
  return "APPMENU";
}

std::string Finish(kernel::Kernel& k) {
  const bool written =
      k.OpenFile(kernel::kHandOverFile, kernel::kHandOverName, kernel::kHandOverLength) &&
      records::WriteHandOver(k.File(kernel::kHandOverFile), records::EmptyHandOver());
  if (!written) return CannotWrite(k, kernel::kHandOverName);
  k.CloseAll();
  k.con.Clear();
  return "RPTHUB";
}

}  // namespace

std::string Run(platform::Session& session) {
  kernel::Kernel k(session, Screens(), kernel::Variant::B);
  kernel::SetFunctionKeys(k);
  k.con.Locate(1, 1, false);
  // A control record that cannot be opened reads as missing.
  static_cast<void>(k.OpenFile(kernel::kControlFile, kernel::kControlName, kernel::kControlLength));
  kernel::ControlRecord control;
  kernel::ReadControlRecord(k, control);

  int first = -1;  // index into kChecks of the check to run first; 4 = finish
  records::SortTicket ticket;
  if (records::ReadSortTicket(k.dataDir, ticket) == 0) {
    // Started again by KVSORT: continue behind the check whose index it sorted.
    static_cast<void>(records::DeleteSortTicket(k.dataDir));
    if (ticket.resumeCode >= '1' && ticket.resumeCode <= '4') {
      ShowProgress(k);
      first = ticket.resumeCode - '0';
    }
  } else {
    static_cast<void>(records::DeleteSortTicket(k.dataDir));
  }
  if (first < 0) {
    kernel::LoadScreen(k, 1);
    k.con.Pause(kNoticePause);
    ShowProgress(k);
    first = 0;
  }

  for (int check = first; check < static_cast<int>(kChecks.size()); ++check) {
    std::string failedFile;
    const Outcome outcome = Check(k, control, check, failedFile);
    if (outcome == Outcome::kCannotWrite) return CannotWrite(k, failedFile);
    if (outcome == Outcome::kRebuilt) {
      const kernel::FilePair& pair = kChecks[static_cast<std::size_t>(check)];
      k.CloseAll();
      if (!records::WriteSortTicket(
              k.dataDir, records::MakeSortTicket("ENTRYCHK", static_cast<char>('1' + check),
                                                 pair.index, pair.indexLength))) {
        static_cast<void>(records::DeleteSortTicket(k.dataDir));
        return CannotWrite(k, kernel::kSortTicketName);
      }
      return "KVSORT";
    }
  }
  return Finish(k);
}

}  // namespace entrychk
