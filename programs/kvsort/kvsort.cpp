#include "programs/kvsort/kvsort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/programs.h"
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
constexpr std::size_t kLeastBufferBytes = std::size_t{16} * 1024;

std::string Stop(platform::Console& con, std::string_view message) {
  con.PrintLine(message);
  con.Pause(kMessagePause);
  return platform::kSignOff;
}

// A sort that failed: the file is as it was and the work files are gone.
// The message says why and waits for Enter; then the main menu, never the
// program of the ticket, which would go on as if the file were sorted. The
// next start of entry finds the index out of order and has it sorted again.
std::string Failed(platform::Console& con, std::string_view fileName, const SortResult& result) {
  con.PrintLine(FailureText(fileName, result));
  for (;;) {
    const platform::Key key = con.ReadKey();
    if (key.code == platform::kEnter) break;
  }
  return std::string(platform::kAppMenu);
}

bool IsOwnFile(std::string_view name) {
  return name == records::kSortTicketName || name == kRunFileName || name == kMergeFileName;
}

}  // namespace

bool IsIndexRecordLength(int recordLength) {
  return recordLength == 15 || recordLength == 16 || recordLength == 19;
}

std::string FailureCause(const SortResult& result) {
  if (result.status == SortStatus::kCannotRead && result.error != EIO) {
    return "THE FILE CANNOT BE READ";
  }
  if (result.written.DiskFull()) return "THE DISK IS FULL";
  switch (result.error) {
    case EIO: return "THE DISK REPORTS A READ OR WRITE ERROR";
    case EROFS:
    case EACCES:
    case EPERM: return "THE DATA DIRECTORY CANNOT BE WRITTEN";
    case EFBIG: return "A WORK FILE WOULD GROW TOO LARGE";
    default: return "A WORK FILE CANNOT BE WRITTEN";
  }
}

std::string FailureText(std::string_view fileName, const SortResult& result) {
  return "CANNOT SORT " + std::string(fileName) + " - " +
         FailureCause(result) + " - PRESS ENTER";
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
  if (!platform::IsProgramName(ticket.program) || ticket.program == platform::kKvsort) {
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
  options.faults = session.writeFaults;
  const SortResult result =
      SortFile(session.dataDir, ticket.fileName, ticket.recordLength, options, [&](Phase phase) {
        if (phase == Phase::kInput) {
          con.PrintLine("INPUT PHASE");
        } else {
          con.PrintLine("OUTPUT PHASE");
          con.PrintLine("");
        }
      });

  if (result.status != SortStatus::kSorted) return Failed(con, ticket.fileName, result);
  if (result.records == 0) {
    con.PrintLine("RECORDS SORTED = 0");
  } else {
    con.PrintLine("RECORDS SORTED = " + FormatCount(result.records));
    con.PrintLine("");
  }
  return ticket.program;
}

}  // namespace kvsort
