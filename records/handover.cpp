#include "records/handover.h"

#include "kernel/files.h"
#include "records/codec.h"

namespace records {

namespace {

// Every field with its first byte (from 1), in byte order; numbers are 4
// bytes wide.
template <class Record, class V>
void VisitFields(Record& r, V& v) {
  v.Text(r.key, 1, 8);
  v.Number(r.returnCode, 9);
  v.Number(r.sortPending, 13);
  v.Number(r.function, 17);
  v.Number(r.recordNo, 21);
  v.Text(r.transactionType, 25, 1);
  v.Number(r.incidentDate, 26);
  v.Number(r.alarmTime, 30);
  v.Number(r.incidentCount, 34);
  v.Number(r.civilianCount, 38);
  v.Number(r.commentCount, 42);
  v.Number(r.fireServiceCount, 46);
  v.Number(r.countsCurrent, 50);
  v.Number(r.sortIncidentIndex, 54);
  v.Number(r.sortCivilianIndex, 58);
  v.Number(r.sortCommentIndex, 62);
  v.Number(r.sortFireServiceIndex, 66);
}

constexpr std::size_t At(int firstByte) { return static_cast<std::size_t>(firstByte - 1); }
constexpr std::size_t kNumberWidth = 4;

struct Unpacker {
  std::string_view image;
  void Text(std::string& f, int first, int width) {
    f = codec::Slice(image, At(first), static_cast<std::size_t>(width));
  }
  void Number(int& f, int first) { f = codec::MbfCount(codec::Slice(image, At(first), kNumberWidth)); }
};

struct Packer {
  std::string& image;
  void Text(const std::string& f, int first, int width) {
    image.replace(At(first), static_cast<std::size_t>(width),
                  codec::PadText(f, static_cast<std::size_t>(width)));
  }
  void Number(const int& f, int first) {
    image.replace(At(first), kNumberWidth, codec::MbfField(image.substr(At(first), kNumberWidth), f));
  }
};

}  // namespace

HandOverRecord UnpackHandOver(std::string_view image) {
  HandOverRecord rec;
  rec.image = codec::FixedLength(image, kHandOverRecordLength);
  Unpacker u{rec.image};
  VisitFields(rec, u);
  return rec;
}

std::string PackHandOver(const HandOverRecord& rec) {
  std::string image = codec::FixedLength(rec.image, kHandOverRecordLength);
  Packer p{image};
  VisitFields(rec, p);
  return image;
}

HandOverRecord EmptyHandOver() {
  HandOverRecord rec;
  rec.key = std::string(8, ' ');
  rec.transactionType = " ";
  rec.image = std::string(kHandOverRecordLength, ' ');
  return rec;
}

int ReadHandOver(const platform::RandomFile& file, HandOverRecord& rec) {
  std::string image;
  if (file.Read(1, image) != 0) return -1;
  rec = UnpackHandOver(image);
  return 0;
}

bool WriteHandOver(platform::RandomFile& file, const HandOverRecord& rec) {
  return file.Write(1, PackHandOver(rec));
}

int ReadHandOver(const std::filesystem::path& dir, HandOverRecord& rec) {
  if (!platform::FileExists(dir, kernel::kHandOverName)) return -1;
  platform::RandomFile file;
  if (!file.Open(dir, kernel::kHandOverName, kHandOverRecordLength)) return -1;
  return ReadHandOver(file, rec);
}

bool WriteHandOver(const std::filesystem::path& dir, const HandOverRecord& rec) {
  platform::RandomFile file;
  if (!file.Open(dir, kernel::kHandOverName, kHandOverRecordLength)) return false;
  return WriteHandOver(file, rec);
}

}  // namespace records
