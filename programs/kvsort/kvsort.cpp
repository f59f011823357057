#include "programs/kvsort/kvsort.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <optional>

#include "platform/files.h"
#include "platform/programs.h"
#include "platform/progress.h"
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
  con.ShowKeyLine("ENTER GOES ON TO THE MAIN MENU");
  for (;;) {
    const platform::Key key = con.ReadKey();
    if (key.code == platform::kEnter) break;
  }
  return std::string(platform::kAppMenu);
}

}  // namespace

bool IsTicketProgram(std::string_view program) {
  return program == platform::kEntryChk || program == platform::kRptHub ||
         program == platform::kAppMenu;
}

const std::array<platform::FilePair, 5>& SortedIndexes() {
  static constexpr std::array<platform::FilePair, 5> kIndexes = {
      platform::kMasterPair, platform::kIncidentPair, platform::kCivilianPair,
      platform::kCommentPair, platform::kFireServicePair};
  return kIndexes;
}

std::string TicketRefusal(const records::SortTicket& ticket) {
  if (!IsTicketProgram(ticket.program)) {
    return "SORT NOT DONE - THE TICKET NAMES " + ticket.program + ", WHICH DOES NOT ASK FOR SORTS";
  }
  const auto& indexes = SortedIndexes();
  const auto index = std::find_if(indexes.begin(), indexes.end(), [&](const platform::FilePair& p) {
    return p.index == ticket.fileName;
  });
  if (index == indexes.end()) {
    return "SORT NOT DONE - " + ticket.fileName + " IS NOT AN INDEX FILE";
  }
  if (ticket.recordLength != index->indexLength) {
    return "SORT NOT DONE - " + std::string(index->index) + " HAS RECORDS OF " +
           std::to_string(index->indexLength) + " BYTES, NOT " +
           std::to_string(ticket.recordLength);
  }
  return "";
}

std::string FailureCause(const SortResult& result) {
  if (result.written.Linked()) return "IT IS A LINK TO ANOTHER FILE";
  if (result.written.NotPlainFile()) return "IT IS NOT A PLAIN FILE";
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
  return "CANNOT SORT " + std::string(fileName) + " - " + FailureCause(result) + " - PRESS ENTER";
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
  if (const std::string refused = TicketRefusal(ticket); !refused.empty()) {
    return Stop(con, refused);
  }

  SortOptions options;
  options.memoryLoad = MemoryLoad(session.sortMemory, ticket.recordLength);
  options.bufferBytes = std::max(session.sortMemory / kBufferShare, kLeastBufferBytes);
  // Each phase of a long sort shows on row 25 how far it has got.
  std::optional<platform::ProgressRow> row;
  options.progress = [&](Phase, long done, long total) {
    if (!row) row.emplace(con, total);
    row->Update(done);
  };
  options.faults = session.writeFaults;
  const SortResult result =
      SortFile(session.dataDir, ticket.fileName, ticket.recordLength, options, [&](Phase phase) {
        row.reset();
        if (phase == Phase::kInput) {
          con.PrintLine("INPUT PHASE");
        } else {
          con.PrintLine("OUTPUT PHASE");
          con.PrintLine("");
        }
        con.Show();
      });
  row.reset();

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
