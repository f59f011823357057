/*
 * Converts civilian casualty records between their fixed-length image and a struct. One table of
 * member, first byte and width drives unpacking, packing and the blank record, so a field moved
 * there moves in all three. Reading fetches an image and unpacks it; writing packs the struct and
 * stores it.
 */
#include "records/civilian_casualty.h"

#include "platform/codec.h"
#include "records/incident.h"

namespace records {

namespace codec = platform::codec;

namespace {

using R = CivilianCasualty;
// clang-format off
constexpr codec::Layout<R, 30> kCivilianLayout{kCivilianCasualtyLength, {{
    codec::Text(&R::casualtyKey, 1, 11),
    codec::Text(&R::reportKey, 12, 8),
    codec::Digits(&R::casualtyNo, 20, 3),
    codec::Text(&R::lastName, 23, 10),
    codec::Text(&R::firstName, 33, 9),
    codec::Text(&R::middleInitial, 42, 1),
    codec::Digits(&R::birthMonth, 43, 2),
    codec::Digits(&R::birthDay, 45, 2),
    codec::Digits(&R::birthYear, 47, 2),
    codec::Digits(&R::age, 49, 2),
    codec::Digits(&R::injuryTime, 51, 4),
    codec::Text(&R::address, 55, 25),
    codec::Digits(&R::phoneArea, 80, 3),
    codec::Digits(&R::phoneExchange, 83, 3),
    codec::Digits(&R::phoneNumber, 86, 4),
    codec::Text(&R::sex, 90, 1),
    codec::Digit(&R::casualtyType, 91),
    codec::Digit(&R::severity, 92),
    codec::Digit(&R::affiliation, 93),
    codec::Digit(&R::familiarity, 94),
    codec::Digit(&R::locationAtIgnition, 95),
    codec::Digit(&R::conditionBefore, 96),
    codec::Digit(&R::conditionPreventing, 97),
    codec::Digit(&R::activity, 98),
    codec::Digit(&R::causeOfInjury, 99),
    codec::Digit(&R::natureOfInjury, 100),
    codec::Digit(&R::partOfBody, 101),
    codec::Digit(&R::disposition, 102),
    codec::Text(&R::seeAdditional, 103, 1),
    codec::Text(&R::transactionType, 104, 1),
}}};
// clang-format on
static_assert(codec::WellFormed(kCivilianLayout));

}  // namespace

CivilianCasualty UnpackCivilianCasualty(std::string_view image) {
  return codec::Unpack(kCivilianLayout, image);
}

// Start from an unpacked or new record: bytes 105 to 110 have no field and are carried only by
// rec.image.
std::string PackCivilianCasualty(const CivilianCasualty& rec) {
  return codec::Pack(kCivilianLayout, rec);
}

// The key is padded to its full length first, so both cuts stay in range: 12345678002 gives report
// key 12345678 and number 2.
CivilianCasualty NewCivilianCasualty(std::string_view key) {
  CivilianCasualty rec = codec::Blank(kCivilianLayout);
  rec.casualtyKey = codec::PadText(key, kCasualtyKeyLength);
  rec.reportKey = rec.casualtyKey.substr(0, kReportKeyLength);
  rec.casualtyNo = static_cast<int>(codec::DigitsValue(rec.casualtyKey.substr(kReportKeyLength)));
  return rec;
}

// The image goes into a local string and rec is assigned only after a good read, which keeps rec
// untouched on failure.
int ReadCivilianCasualty(const platform::RandomFile& file, long recordNo, CivilianCasualty& rec) {
  std::string image;
  if (recordNo < 1 || file.Read(recordNo, image) != 0) return -1;
  rec = UnpackCivilianCasualty(image);
  return 0;
}

platform::WriteResult WriteCivilianCasualty(platform::RandomFile& file, long recordNo,
                                            const CivilianCasualty& rec) {
  // Records count from 1, so a number still at its initial 0 is refused before the file is
  // touched.
  if (recordNo < 1) return platform::WriteResult::Failed();
  return file.Write(recordNo, PackCivilianCasualty(rec));
}

}  // namespace records
