// What RPTHUB keeps while it runs, shared by its flow (rpthub.cpp) and its
// basic incident screen (basic_screen.cpp).
#pragma once

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "kernel/control.h"
#include "kernel/kernel.h"
#include "platform/session.h"
#include "records/handover.h"
#include "records/incident.h"

namespace rpthub {

// The functions of the function menu.
inline constexpr int kAdd = 1;
inline constexpr int kChangeTransaction = 2;
inline constexpr int kDeleteTransaction = 3;
inline constexpr int kChange = 4;
inline constexpr int kPrint = 5;

// Exit codes of the field routines.
inline constexpr int kExitEnter = 0;
inline constexpr int kExitMinus = -1;
inline constexpr int kExitBack = 8;
inline constexpr int kExitF1 = 11;
inline constexpr int kExitF2 = 12;
inline constexpr int kExitF3 = 13;
inline constexpr int kExitF4 = 14;
inline constexpr int kExitF5 = 15;

struct Hub {
  explicit Hub(platform::Session& session);

  kernel::Kernel k;
  kernel::ControlRecord control;
  records::HandOverRecord handOver;
  // The function in hand: after a report has been added it becomes kChange,
  // while handOver.function keeps the function as chosen.
  int function = kAdd;
  // The current report: its key, record number and unpacked record.
  std::string key;
  long recordNo = 0;
  records::IncidentRecord incident;
  // The transaction type chosen on the function menu for a new record.
  char transactionType = ' ';

  // A message for the next menu to show once it is drawn: why a program was
  // not started. messageShown: the length of the message the function menu
  // shows, which its next key search clears.
  std::string message;
  std::size_t messageShown = 0;

  // Writes the hand-over record; false when it cannot be written.
  bool WriteHandOver();
};

// A write that did not land: the file, and whether the disk was full.
struct WriteFailure {
  std::string_view file;
  bool diskFull = false;

  // "INCSTAT.DAT CANNOT BE WRITTEN - THE DISK IS FULL"
  std::string Text() const {
    return std::string(file) + " CANNOT BE WRITTEN" + (diskFull ? " - THE DISK IS FULL" : "");
  }
};

// Runs write, a call that returns false when its write did not land, and
// tells why from errno as the failed system call left it (cleared before, so
// that a file that was never open counts as one that cannot be written).
template <class Write>
std::optional<WriteFailure> Attempt(std::string_view file, Write&& write) {
  errno = 0;
  if (write()) return std::nullopt;
  return WriteFailure{file, errno == ENOSPC || errno == EDQUOT};
}

// Where the basic incident screen goes when it is done.
enum class BasicEnd {
  kFunctionMenu,
  kSectionMenu,
  kFireSection,  // a new fire report: FIRESECT at once
};

// Runs screen KVS04001 on h.incident (a new record for functions 1 to 3,
// the current report for function 4) and saves it on "Y".
BasicEnd BasicIncidentScreen(Hub& h);

}  // namespace rpthub
