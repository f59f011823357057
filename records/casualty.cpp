/*
 * Joins report key and casualty number at fixed widths; number 1007 is written as 007.
 */
#include "records/casualty.h"

#include "platform/codec.h"
#include "records/incident.h"

namespace records {

namespace codec = platform::codec;

std::string CasualtyKey(std::string_view reportKey, int number) {
  return codec::PadText(reportKey, kReportKeyLength) + codec::ZeroFill(number % 1000, 3);
}

}  // namespace records
