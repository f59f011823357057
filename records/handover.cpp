/*
 * Converts the hand-over record between its fixed-length image and a struct, and keeps it as
 * record 1 of its file. Unpacking and packing share one layout table. The overloads that take a
 * directory open the file themselves and pass it to the overloads that take an open file.
 */
#include "records/handover.h"

#include "platform/codec.h"
#include "platform/files.h"

namespace records {

namespace codec = platform::codec;

namespace {

// Every field of the record with its first byte (from 1), width and
// encoding, in byte order: unpacking and packing both walk this one list.
using R = HandOverRecord;
// clang-format off
constexpr codec::Layout<R, 17> kHandOverLayout{platform::kHandOverLength, {{
      codec::Text(&R::key, 1, 8),
      codec::Mbf(&R::returnCode, 9),
      codec::Mbf(&R::sortPending, 13),
      codec::Mbf(&R::function, 17),
      codec::Mbf(&R::recordNo, 21),
      codec::Text(&R::transactionType, 25, 1),
      codec::Mbf(&R::incidentDate, 26),
      codec::Mbf(&R::alarmTime, 30),
      codec::Mbf(&R::incidentCount, 34),
      codec::Mbf(&R::civilianCount, 38),
      codec::Mbf(&R::commentCount, 42),
      codec::Mbf(&R::fireServiceCount, 46),
      codec::Mbf(&R::countsCurrent, 50),
      codec::Mbf(&R::sortIncidentIndex, 54),
      codec::Mbf(&R::sortCivilianIndex, 58),
      codec::Mbf(&R::sortCommentIndex, 62),
      codec::Mbf(&R::sortFireServiceIndex, 66),
}}};
// clang-format on
static_assert(codec::WellFormed(kHandOverLayout));

}  // namespace

HandOverRecord UnpackHandOver(std::string_view image) {
  return codec::Unpack(kHandOverLayout, image);
}

std::string PackHandOver(const HandOverRecord& rec) { return codec::Pack(kHandOverLayout, rec); }

HandOverRecord EmptyHandOver() {
  HandOverRecord rec;
  // The widths 8 and 1 repeat those of the two text fields in kHandOverLayout and must change with
  // them.
  rec.key = std::string(8, ' ');
  rec.transactionType = " ";
  rec.image = std::string(platform::kHandOverLength, ' ');
  return rec;
}

int ReadHandOver(const platform::RandomFile& file, HandOverRecord& rec) {
  std::string image;
  // The bytes go to a local string first, so a failed read leaves the caller's record as it was.
  if (file.Read(1, image) != 0) return -1;
  rec = UnpackHandOver(image);
  return 0;
}

platform::WriteResult WriteHandOver(platform::RandomFile& file, const HandOverRecord& rec) {
  return file.Write(1, PackHandOver(rec));
}

int ReadHandOver(const std::filesystem::path& dir, HandOverRecord& rec) {
  // Tested before Open, so Open is not called for a file that is absent. The caller gets the same
  // -1 for that, a failed open and a missing record 1.
  if (!platform::FileExists(dir, platform::kHandOverName)) return -1;
  platform::RandomFile file;
  if (!file.Open(dir, platform::kHandOverName, platform::kHandOverLength)) return -1;
  return ReadHandOver(file, rec);
}

platform::WriteResult WriteHandOver(const std::filesystem::path& dir, const HandOverRecord& rec) {
  platform::RandomFile file;
  // A failed open is returned as it came, so the caller sees one result type for both steps.
  if (platform::WriteResult opened =
          file.Open(dir, platform::kHandOverName, platform::kHandOverLength);
      !opened) {
    return opened;
  }
  return WriteHandOver(file, rec);
}

}  // namespace records
