// The sort ticket on any bytes: it unpacks, packs to its 50 bytes, and what
// it packed unpacks to the same program, resume code and file name and packs
// the same again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/files.h"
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
  return 0;
}
