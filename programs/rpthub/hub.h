// What RPTHUB keeps while it runs, shared by its flow (rpthub.cpp) and its
// basic incident screen (basic_screen.cpp).
#pragma once

#include <string>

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

  // Writes the hand-over record; false when it cannot be written.
  bool WriteHandOver();
};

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
