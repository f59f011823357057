// The sort ticket on any bytes: it unpacks, packs to its 50 bytes, and what
// it packed unpacks to the same program, resume code and file name and packs
// the same again; a ticket KVSORT obeys names a program that hands work to
// the sort and one of the five index files with its own record length.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/files.h"
#include "programs/kvsort/kvsort.h"
#include "records/sort_ticket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  const records::SortTicket ticket = records::UnpackSortTicket(image);
  const std::string packed = records::PackSortTicket(ticket);
  FUZZ_CHECK(packed.size() == static_cast<std::size_t>(platform::kSortTicketLength));
  const records::SortTicket again = records::UnpackSortTicket(packed);
  FUZZ_CHECK(again.program == ticket.program);
  FUZZ_CHECK(again.fileName == ticket.fileName);
  FUZZ_CHECK(again.resumeCode == ticket.resumeCode);
  FUZZ_CHECK(records::PackSortTicket(again) == packed);

  if (kvsort::TicketRefusal(ticket).empty()) {
    FUZZ_CHECK(ticket.program == "ENTRYCHK" || ticket.program == "RPTHUB" ||
               ticket.program == "APPMENU");
    const bool index = (ticket.fileName == "KVR06001.IDX" && ticket.recordLength == 15) ||
                       (ticket.fileName == "KVR04001.IDX" && ticket.recordLength == 16) ||
                       ((ticket.fileName == "KVR04002.IDX" || ticket.fileName == "KVR04003.IDX" ||
                         ticket.fileName == "KVR04004.IDX") &&
                        ticket.recordLength == 19);
    FUZZ_CHECK(index);
  }
  return 0;
}
