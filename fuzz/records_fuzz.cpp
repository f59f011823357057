// Every record layout on any bytes: the first byte chooses the layout, the
// rest is the image. Unpacking never fails and packing gives an image of
// the record's length; packing what was unpacked from a packed image gives
// that image back byte for byte (a second save never changes a record), and
// the layouts whose every field is text give back any image unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "kernel/index.h"
#include "platform/files.h"
#include "records/civilian_casualty.h"
#include "records/comment.h"
#include "records/department.h"
#include "records/fire_service_casualty.h"
#include "records/handover.h"
#include "records/incident.h"
#include "records/master_table.h"
#include "records/security.h"
#include "records/sort_ticket.h"

namespace {

template <typename UnpackFn, typename PackFn>
void RoundTrip(std::string_view image, std::size_t length, bool exact, UnpackFn unpack,
               PackFn pack) {
  const std::string once = pack(unpack(image));
  FUZZ_CHECK(once.size() == length);
  FUZZ_CHECK(pack(unpack(once)) == once);
  if (exact && image.size() == length) FUZZ_CHECK(once == image);
  // A short image reads as if blank-filled.
  if (image.size() < length) {
    std::string filled(image);
    filled.resize(length, ' ');
    FUZZ_CHECK(pack(unpack(filled)) == once);
  }
}

// Index entries: the key, the record number as 6 digits, 2 unused bytes.
void IndexEntries(std::string_view bytes) {
  for (int keyLength : {7, 8, 11}) {
    const long number = kernel::EntryRecordNo(bytes, keyLength);
    FUZZ_CHECK(number >= 0 && number <= 999'999);
    const std::string entry =
        kernel::IndexEntry(bytes.substr(0, std::min<std::size_t>(bytes.size(), keyLength)), number);
    if (bytes.size() >= static_cast<std::size_t>(keyLength) && number > 0) {
      FUZZ_CHECK(kernel::EntryRecordNo(entry, keyLength) == number);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view image(reinterpret_cast<const char*>(data) + 1, size - 1);
  using namespace records;
  switch (data[0] % 10) {
    case 0: RoundTrip(image, 450, false, UnpackIncident, PackIncident); break;
    case 1: RoundTrip(image, 110, false, UnpackCivilianCasualty, PackCivilianCasualty); break;
    case 2: RoundTrip(image, 100, false, UnpackFireServiceCasualty, PackFireServiceCasualty); break;
    case 3: RoundTrip(image, 1430, false, UnpackComment, PackComment); break;
    case 4: RoundTrip(image, 400, true, UnpackCodeTable, PackCodeTable); break;
    case 5: RoundTrip(image, platform::kHandOverLength, false, UnpackHandOver, PackHandOver); break;
    case 6:
      RoundTrip(image, platform::kSortTicketLength, false, UnpackSortTicket, PackSortTicket);
      break;
    case 7: RoundTrip(image, platform::kSecurityLength, true, UnpackSecurity, PackSecurity); break;
    case 8:
      RoundTrip(image, platform::kDepartmentLength, true, UnpackDepartment, PackDepartment);
      break;
    default: IndexEntries(image); break;
  }
  return 0;
}
