#include "records/incident.h"

#include <cmath>

#include "records/codec.h"

namespace records {

namespace {

// Every field of the record with its first byte (from 1) and width, in byte
// order. Unpack and Pack both walk this one list, so the two can never
// disagree about where a field lies.
template <class Record, class V>
void VisitFields(Record& r, V& v) {
  v.Text(r.reportKey, 1, 8);
  v.Digits(r.exposureNo, 9, 2);
  v.Text(r.incidentMonth, 11, 2);
  v.Text(r.incidentDay, 13, 2);
  v.Text(r.incidentYear, 15, 2);
  v.Digit(r.dayOfWeek, 17);
  v.Digits(r.alarmTime, 18, 4);
  v.Digits(r.arrivalTime, 22, 4);
  v.Digits(r.inServiceTime, 26, 4);
  v.Digit(r.situationFound1, 30);
  v.Digit(r.situationFound2, 31);
  v.Digit(r.actionTaken, 32);
  v.Text(r.mutualAid, 33, 1);
  v.Digit(r.propertyUse1, 34);
  v.Digit(r.propertyUse2, 35);
  v.Digit(r.propertyUse3, 36);
  v.Digit(r.ignitionFactor1, 37);
  v.Digit(r.ignitionFactor2, 38);
  v.Text(r.address, 39, 40);
  v.Digits(r.zipCode, 79, 5);
  v.Digits(r.censusTract, 84, 6);
  v.Text(r.occupantName, 90, 20);
  v.Digits(r.occupantArea, 110, 3);
  v.Digits(r.occupantExchange, 113, 3);
  v.Digits(r.occupantNumber, 116, 4);
  v.Text(r.room, 120, 5);
  v.Text(r.ownerName, 125, 20);
  v.Text(r.ownerAddress, 145, 25);
  v.Digits(r.ownerArea, 170, 3);
  v.Digits(r.ownerExchange, 173, 3);
  v.Digits(r.ownerNumber, 176, 4);
  v.Digit(r.alarmMethod, 180);
  v.Text(r.district, 181, 3);
  v.Text(r.shift, 184, 5);
  v.Digit(r.alarmCount, 189);
  v.Digits(r.personnel, 190, 3);
  v.Digits(r.engines, 193, 3);
  v.Digits(r.aerials, 196, 3);
  v.Digits(r.otherVehicles, 199, 3);
  v.Text(r.officerInCharge, 202, 30);
  v.Text(r.officerMonth, 232, 2);
  v.Text(r.officerDay, 234, 2);
  v.Text(r.officerYear, 236, 2);
  v.Text(r.reportMadeBy, 238, 30);
  v.Text(r.reportMonth, 268, 2);
  v.Text(r.reportDay, 270, 2);
  v.Text(r.reportYear, 272, 2);

  v.Digits(r.injuriesFireService, 274, 3);
  v.Digits(r.injuriesOther, 277, 3);
  v.Digits(r.fatalitiesFireService, 280, 3);
  v.Digits(r.fatalitiesOther, 283, 3);
  v.Digit(r.complex1, 286);
  v.Digit(r.complex2, 287);
  v.Digit(r.mobileProperty1, 288);
  v.Digit(r.mobileProperty2, 289);
  v.Digits(r.mobileYear, 290, 2);
  v.Text(r.mobileMake, 292, 15);
  v.Text(r.mobileModel, 307, 15);
  v.Text(r.mobileSerial, 322, 20);
  v.Text(r.mobileLicence, 342, 10);
  v.Digit(r.areaOfOrigin1, 352);
  v.Digit(r.areaOfOrigin2, 353);
  v.Digit(r.equipmentInvolved1, 354);
  v.Digit(r.equipmentInvolved2, 355);
  v.Digit(r.formOfHeat1, 356);
  v.Digit(r.formOfHeat2, 357);
  v.Digit(r.materialType1, 358);
  v.Digit(r.materialType2, 359);
  v.Digit(r.materialForm1, 360);
  v.Digit(r.materialForm2, 361);
  v.Digit(r.extinguishment, 362);
  v.Digit(r.levelOfOrigin, 363);
  v.Text(r.estimatedLoss, 364, 9);
  v.Digits(r.equipmentYear, 373, 2);
  v.Text(r.equipmentMake, 375, 15);
  v.Text(r.equipmentModel, 390, 15);
  v.Text(r.equipmentSerial, 405, 20);

  v.Digit(r.stories, 425);
  v.Digit(r.constructionType, 426);
  v.Digit(r.flameDamage, 427);
  v.Digit(r.smokeDamage, 428);
  v.Digit(r.detectorPerformance, 429);
  v.Digit(r.sprinklerPerformance, 430);
  v.Digit(r.smokeMaterialType1, 431);
  v.Digit(r.smokeMaterialType2, 432);
  v.Digit(r.smokeTravel, 433);
  v.Digit(r.smokeMaterialForm1, 434);
  v.Digit(r.smokeMaterialForm2, 435);

  v.Digit(r.civilianCasualties, 436);
  v.Digit(r.fireServiceCasualties, 437);
  v.Digit(r.commentSections, 438);
  v.Text(r.transactionType, 439, 1);
}

constexpr std::size_t At(int firstByte) { return static_cast<std::size_t>(firstByte - 1); }

struct Unpacker {
  std::string_view image;
  void Text(std::string& f, int first, int width) {
    f = codec::Slice(image, At(first), static_cast<std::size_t>(width));
  }
  void Digits(int& f, int first, int width) {
    f = static_cast<int>(codec::DigitsValue(codec::Slice(image, At(first), static_cast<std::size_t>(width))));
  }
  void Digit(int& f, int first) { f = codec::DigitValue(image[At(first)]); }
};

struct Packer {
  std::string& image;
  void Text(const std::string& f, int first, int width) {
    image.replace(At(first), static_cast<std::size_t>(width), codec::PadText(f, static_cast<std::size_t>(width)));
  }
  void Digits(const int& f, int first, int width) {
    image.replace(At(first), static_cast<std::size_t>(width), codec::ZeroFill(f, static_cast<std::size_t>(width)));
  }
  void Digit(const int& f, int first) { image[At(first)] = codec::DigitChar(f); }
};

constexpr std::size_t kLossWidth = 9;
constexpr double kLossLargest = 999'999'999.0;

}  // namespace

std::string ReportKey(long reportNo, int exposure) {
  std::string number = reportNo < 0 ? std::string("0") : std::to_string(reportNo);
  return codec::PadText(number, 6) + codec::ZeroFill(exposure, 2);
}

long KeyReportNo(std::string_view key) { return codec::DigitsValue(codec::Slice(key, 0, 6)); }

int KeyExposure(std::string_view key) {
  return static_cast<int>(codec::DigitsValue(codec::Slice(key, 6, 2)));
}

IncidentRecord UnpackIncident(std::string_view image) {
  IncidentRecord rec;
  rec.image = codec::FixedLength(image, kIncidentLength);
  Unpacker u{rec.image};
  VisitFields(rec, u);
  return rec;
}

std::string PackIncident(const IncidentRecord& rec) {
  std::string image = codec::FixedLength(rec.image, kIncidentLength);
  Packer p{image};
  VisitFields(rec, p);
  return image;
}

IncidentRecord NewIncident(std::string_view key, char transactionType) {
  // A blank image unpacks to blank texts and zero numbers; the estimated
  // loss, being text, is blank as well.
  IncidentRecord rec = UnpackIncident(std::string(kIncidentLength, ' '));
  rec.reportKey = codec::PadText(key, kReportKeyLength);
  rec.exposureNo = KeyExposure(rec.reportKey);
  rec.transactionType = std::string(1, transactionType);
  return rec;
}

double EstimatedLoss(const IncidentRecord& rec) {
  return static_cast<double>(codec::DigitsValue(codec::PadText(rec.estimatedLoss, kLossWidth)));
}

void SetEstimatedLoss(IncidentRecord& rec, double dollars) {
  double v = std::isnan(dollars) ? 0.0 : std::round(dollars);
  if (v < 0) v = 0;
  if (v > kLossLargest) v = kLossLargest;
  rec.estimatedLoss = codec::ZeroFill(static_cast<long>(v), kLossWidth);
}

int ReadIncident(const platform::RandomFile& file, long recordNo, IncidentRecord& rec) {
  std::string image;
  if (file.Read(recordNo, image) != 0) return -1;
  rec = UnpackIncident(image);
  return 0;
}

bool WriteIncident(platform::RandomFile& file, long recordNo, const IncidentRecord& rec) {
  return file.Write(recordNo, PackIncident(rec));
}

}  // namespace records
