#include "programs/kvsort/kvsort.h"

#include <algorithm>
#include <chrono>

#include "platform/random_file.h"
#include "programs/kvsort/sort.h"
#include "records/sort_ticket.h"

namespace kvsort {

namespace {

// How long a message that ends KVSORT without a next program stays on the
// screen before the system signs off.
constexpr std::chrono::milliseconds kMessagePause{4000};

// Buffers for reading and writing take this share of the free memory, and
// at least kLeastBufferBytes.
constexpr std::size_t kBufferShare = 8;
constexpr std::size_t kLeastBufferBytes = 16 * 1024;

std::string Stop(platform::Console& con, std::string_view message) {
  con.PrintLine(message);
  con.Pause(kMessagePause);
  return platform::kSignOff;
}

bool IsOwnFile(std::string_view name) {
  return name == records::kSortTicketName || name == kRunFileName || name == kMergeFileName;
}

}  // namespace

bool IsIndexRecordLength(int recordLength) {
  return recordLength == 15 || recordLength == 16 || recordLength == 19;
}

std::string FormatCount(long n) {
  const std::string digits = std::to_string(n);
  if (digits.size() > 6) return "%" + digits;
  return std::string(6 - digits.size(), ' ') + digits;
}

std::string Run(platform::Session& session) {
  platform::Console& con = session.console;
  con.Clear();
  con.PrintLine("** KVSORT **");
  con.PrintLine("");

  records::SortTicket ticket;
  if (records::ReadSortTicket(session.dataDir, ticket) != 0) {
    return Stop(con, "NO SORT TICKET IN KVSORTK.DAT");
  }
  if (!platform::IsProgramName(ticket.program) || ticket.program == "KVSORT") {
    return Stop(con, "PROGRAM NAME NOT ACCEPTED: " + ticket.program);
  }
  if (!platform::IsPlainFileName(ticket.fileName) || IsOwnFile(ticket.fileName)) {
    return Stop(con, "FILE NAME NOT ACCEPTED: " + ticket.fileName);
  }
  if (!IsIndexRecordLength(ticket.recordLength)) {
    return Stop(con, "RECORD LENGTH NOT ACCEPTED: " + std::to_string(ticket.recordLength));
  }

  SortOptions options;
  options.memoryLoad = MemoryLoad(session.sortMemory, ticket.recordLength);
  options.bufferBytes = std::max(session.sortMemory / kBufferShare, kLeastBufferBytes);
  const SortResult result =
      SortFile(session.dataDir, ticket.fileName, ticket.recordLength, options, [&](Phase phase) {
        if (phase == Phase::kInput) {
          con.PrintLine("INPUT PHASE");
        } else {
          con.PrintLine("OUTPUT PHASE");
          con.PrintLine("");
        }
      });

  switch (result.status) {
    case SortStatus::kSorted:
      break;
    case SortStatus::kCannotRead:
      return Stop(con, "FILE CANNOT BE READ: " + ticket.fileName);
    case SortStatus::kWorkFilesFailed:
      return Stop(con, "TOO MANY WORK FILES");
  }
  if (result.records == 0) {
    con.PrintLine("RECORDS SORTED = 0");
  } else {
    con.PrintLine("RECORDS SORTED = " + FormatCount(result.records));
    con.PrintLine("");
  }
  return ticket.program;
}

}  // namespace kvsort
