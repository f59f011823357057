// What RPTHUB keeps while it runs, shared by its flow (rpthub.cpp) and its
// basic incident screen (basic_screen.cpp): the entry skeleton's state
// (records/entry.h) and the hub's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kernel/form.h"
#include "platform/random_file.h"
#include "platform/session.h"
#include "records/entry.h"

namespace rpthub {

using records::kAdd;
using records::kChange;
using records::kChangeTransaction;
using records::kDeleteTransaction;
using records::kPrint;

struct Hub : records::Entry {
  explicit Hub(platform::Session& session);

  // The function in hand: after a report has been added it becomes kChange,
  // while handOver.function keeps the function as chosen.
  int function = kAdd;
  // The transaction type chosen on the function menu for a new record.
  char transactionType = ' ';

  // A message for the next menu to show once it is drawn: why a program was
  // not started. messageShown: the length of the message the function menu
  // shows, which its next key search clears.
  std::string message;
  std::size_t messageShown = 0;
};

// A write that did not land: the file, and why.
struct WriteFailure {
  std::string_view file;
  platform::WriteResult result;

  // "INCSTAT.DAT CANNOT BE WRITTEN - THE DISK IS FULL"
  std::string Text() const { return kernel::CannotWriteText(file, result); }
};

// No value when written was written; otherwise the failure on file.
inline std::optional<WriteFailure> Failed(std::string_view file, platform::WriteResult written) {
  if (written) return std::nullopt;
  return WriteFailure{file, written};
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
