/*
 * Converts a fire-service casualty record between its stored bytes and a struct, and reads or
 * writes it by record number. Unpacking, packing and blank new records share one layout table, in
 * which each entry ties a member to its starting byte and, for texts and longer numbers, its
 * width. A new field or a moved one is therefore changed in that table, and the static_assert
 * checks the table when the program is built.
 */
#include "records/fire_service_casualty.h"

#include "platform/codec.h"
#include "records/incident.h"

namespace records {

namespace codec = platform::codec;

namespace {

using R = FireServiceCasualty;
// clang-format off
constexpr codec::Layout<R, 49> kFireServiceLayout{kFireServiceCasualtyLength, {{
    codec::Text(&R::casualtyKey, 1, 11),
    codec::Text(&R::reportKey, 12, 8),
    codec::Digits(&R::casualtyNo, 20, 3),
    codec::Digits(&R::injuryDate, 23, 6),
    codec::Digits(&R::injuryTime, 29, 4),
    codec::Text(&R::name, 33, 20),
    codec::Digit(&R::type, 53),
    codec::Digits(&R::age, 54, 2),
    codec::Text(&R::sex, 56, 1),
    codec::Digit(&R::severity, 57),
    codec::Digits(&R::symptom, 58, 2),
    codec::Digit(&R::bodyPart1, 60),
    codec::Digit(&R::bodyPart2, 61),
    codec::Digit(&R::takenTo, 62),
    codec::Digit(&R::assignment, 63),
    codec::Digit(&R::responses, 64),
    codec::Digit(&R::physicalCondition, 65),
    codec::Digit(&R::statusBeforeAlarm, 66),
    codec::Digit(&R::activity1, 67),
    codec::Digit(&R::activity2, 68),
    codec::Digit(&R::where1, 69),
    codec::Digit(&R::where2, 70),
    codec::Digit(&R::cause1, 71),
    codec::Digits(&R::cause2, 72, 2),
    codec::Digit(&R::medicalCare, 74),
    codec::Digit(&R::coatWorn, 75),
    codec::Digit(&R::coatStatus, 76),
    codec::Digit(&R::coatProblem, 77),
    codec::Digit(&R::trousersWorn, 78),
    codec::Digit(&R::trousersStatus, 79),
    codec::Digit(&R::trousersProblem, 80),
    codec::Digit(&R::bootsWorn, 81),
    codec::Digit(&R::bootsStatus, 82),
    codec::Digit(&R::bootsProblem, 83),
    codec::Digit(&R::helmetWorn, 84),
    codec::Digit(&R::helmetStatus, 85),
    codec::Digit(&R::helmetProblem, 86),
    codec::Digit(&R::faceWorn, 87),
    codec::Digit(&R::faceProblem, 88),
    codec::Digit(&R::breathingWorn, 89),
    codec::Digit(&R::breathingStatus, 90),
    codec::Digit(&R::breathingProblem1, 91),
    codec::Digit(&R::breathingProblem2, 92),
    codec::Digit(&R::glovesWorn, 93),
    codec::Digit(&R::glovesProblem, 94),
    codec::Digit(&R::specialWorn, 95),
    codec::Digit(&R::specialStatus, 96),
    codec::Digit(&R::specialProblem, 97),
    codec::Text(&R::transactionType, 98, 1),
}}};
// clang-format on
static_assert(codec::WellFormed(kFireServiceLayout));

}  // namespace

FireServiceCasualty UnpackFireServiceCasualty(std::string_view image) {
  return codec::Unpack(kFireServiceLayout, image);
}

// Pass a record that came from unpacking or from NewFireServiceCasualty, since the bytes outside
// the layout are taken from its image.
std::string PackFireServiceCasualty(const FireServiceCasualty& rec) {
  return codec::Pack(kFireServiceLayout, rec);
}

FireServiceCasualty NewFireServiceCasualty(std::string_view key) {
  FireServiceCasualty rec = codec::Blank(kFireServiceLayout);
  // Padding comes first so that the two substr calls below have a full-length key to cut, even
  // when the caller's key is short.
  rec.casualtyKey = codec::PadText(key, kCasualtyKeyLength);
  rec.reportKey = rec.casualtyKey.substr(0, kReportKeyLength);
  // The characters after the report key are the casualty number: key ABCDEFGH012 gives report key
  // ABCDEFGH and number 12.
  rec.casualtyNo = static_cast<int>(codec::DigitsValue(rec.casualtyKey.substr(kReportKeyLength)));
  return rec;
}

int ReadFireServiceCasualty(const platform::RandomFile& file, long recordNo,
                            FireServiceCasualty& rec) {
  std::string image;
  // Record numbers start at 1, so 0 or less is refused before the file is touched.
  if (recordNo < 1 || file.Read(recordNo, image) != 0) return -1;
  rec = UnpackFireServiceCasualty(image);
  return 0;
}

// Unlike SaveIncident, no Sync follows the write, so forcing the record to the disk is left to the
// caller.
platform::WriteResult WriteFireServiceCasualty(platform::RandomFile& file, long recordNo,
                                               const FireServiceCasualty& rec) {
  if (recordNo < 1) return platform::WriteResult::Failed();
  return file.Write(recordNo, PackFireServiceCasualty(rec));
}

}  // namespace records
