/*
 * Converts incident records between their fixed-length image and a struct, builds and splits
 * report keys, and compares the incident file with the casualty and comment files. Single records
 * pass through one layout table in both directions. The two comparisons walk whole files through
 * EachRecord and match records by the report key at the start of each image, with the running
 * totals held in maps in memory. They change no file and return their findings to the caller.
 */
#include "records/incident.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "kernel/text.h"
#include "platform/codec.h"

namespace records {

namespace codec = platform::codec;

namespace {

// Every field of the record with its first byte (from 1) and width, in byte
// order. Unpack and Pack both walk this one list, so the two can never
// disagree about where a field lies.
// Every field of the record with its first byte (from 1), width and
// encoding, in byte order: unpacking and packing both walk this one list.
using R = IncidentRecord;
// clang-format off
constexpr codec::Layout<R, 92> kIncidentLayout{platform::kIncidentPair.dataLength, {{
      codec::Text(&R::reportKey, 1, 8),
      codec::Digits(&R::exposureNo, 9, 2),
      codec::Text(&R::incidentMonth, 11, 2),
      codec::Text(&R::incidentDay, 13, 2),
      codec::Text(&R::incidentYear, 15, 2),
      codec::Digit(&R::dayOfWeek, 17),
      codec::Digits(&R::alarmTime, 18, 4),
      codec::Digits(&R::arrivalTime, 22, 4),
      codec::Digits(&R::inServiceTime, 26, 4),
      codec::Digit(&R::situationFound1, 30),
      codec::Digit(&R::situationFound2, 31),
      codec::Digit(&R::actionTaken, 32),
      codec::Text(&R::mutualAid, 33, 1),
      codec::Digit(&R::propertyUse1, 34),
      codec::Digit(&R::propertyUse2, 35),
      codec::Digit(&R::propertyUse3, 36),
      codec::Digit(&R::ignitionFactor1, 37),
      codec::Digit(&R::ignitionFactor2, 38),
      codec::Text(&R::address, 39, 40),
      codec::Digits(&R::zipCode, 79, 5),
      codec::Digits(&R::censusTract, 84, 6),
      codec::Text(&R::occupantName, 90, 20),
      codec::Digits(&R::occupantArea, 110, 3),
      codec::Digits(&R::occupantExchange, 113, 3),
      codec::Digits(&R::occupantNumber, 116, 4),
      codec::Text(&R::room, 120, 5),
      codec::Text(&R::ownerName, 125, 20),
      codec::Text(&R::ownerAddress, 145, 25),
      codec::Digits(&R::ownerArea, 170, 3),
      codec::Digits(&R::ownerExchange, 173, 3),
      codec::Digits(&R::ownerNumber, 176, 4),
      codec::Digit(&R::alarmMethod, 180),
      codec::Text(&R::district, 181, 3),
      codec::Text(&R::shift, 184, 5),
      codec::Digit(&R::alarmCount, 189),
      codec::Digits(&R::personnel, 190, 3),
      codec::Digits(&R::engines, 193, 3),
      codec::Digits(&R::aerials, 196, 3),
      codec::Digits(&R::otherVehicles, 199, 3),
      codec::Text(&R::officerInCharge, 202, 30),
      codec::Text(&R::officerMonth, 232, 2),
      codec::Text(&R::officerDay, 234, 2),
      codec::Text(&R::officerYear, 236, 2),
      codec::Text(&R::reportMadeBy, 238, 30),
      codec::Text(&R::reportMonth, 268, 2),
      codec::Text(&R::reportDay, 270, 2),
      codec::Text(&R::reportYear, 272, 2),
      codec::Digits(&R::injuriesFireService, 274, 3),
      codec::Digits(&R::injuriesOther, 277, 3),
      codec::Digits(&R::fatalitiesFireService, 280, 3),
      codec::Digits(&R::fatalitiesOther, 283, 3),
      codec::Digit(&R::complex1, 286),
      codec::Digit(&R::complex2, 287),
      codec::Digit(&R::mobileProperty1, 288),
      codec::Digit(&R::mobileProperty2, 289),
      codec::Digits(&R::mobileYear, 290, 2),
      codec::Text(&R::mobileMake, 292, 15),
      codec::Text(&R::mobileModel, 307, 15),
      codec::Text(&R::mobileSerial, 322, 20),
      codec::Text(&R::mobileLicence, 342, 10),
      codec::Digit(&R::areaOfOrigin1, 352),
      codec::Digit(&R::areaOfOrigin2, 353),
      codec::Digit(&R::equipmentInvolved1, 354),
      codec::Digit(&R::equipmentInvolved2, 355),
      codec::Digit(&R::formOfHeat1, 356),
      codec::Digit(&R::formOfHeat2, 357),
      codec::Digit(&R::materialType1, 358),
      codec::Digit(&R::materialType2, 359),
      codec::Digit(&R::materialForm1, 360),
      codec::Digit(&R::materialForm2, 361),
      codec::Digit(&R::extinguishment, 362),
      codec::Digit(&R::levelOfOrigin, 363),
      codec::Text(&R::estimatedLoss, 364, 9),
      codec::Digits(&R::equipmentYear, 373, 2),
      codec::Text(&R::equipmentMake, 375, 15),
      codec::Text(&R::equipmentModel, 390, 15),
      codec::Text(&R::equipmentSerial, 405, 20),
      codec::Digit(&R::stories, 425),
      codec::Digit(&R::constructionType, 426),
      codec::Digit(&R::flameDamage, 427),
      codec::Digit(&R::smokeDamage, 428),
      codec::Digit(&R::detectorPerformance, 429),
      codec::Digit(&R::sprinklerPerformance, 430),
      codec::Digit(&R::smokeMaterialType1, 431),
      codec::Digit(&R::smokeMaterialType2, 432),
      codec::Digit(&R::smokeTravel, 433),
      codec::Digit(&R::smokeMaterialForm1, 434),
      codec::Digit(&R::smokeMaterialForm2, 435),
      codec::Digit(&R::civilianCasualties, 436),
      codec::Digit(&R::fireServiceCasualties, 437),
      codec::Digit(&R::commentSections, 438),
      codec::Text(&R::transactionType, 439, 1),
}}};
// clang-format on
static_assert(codec::WellFormed(kIncidentLayout));

// The width repeats that of estimatedLoss in kIncidentLayout, and the bound below is the largest
// number of that many digits. All three must change together.
constexpr std::size_t kLossWidth = 9;
constexpr double kLossLargest = 999'999'999.0;

}  // namespace

std::string ReportKey(long reportNo, int exposure) {
  // A negative report number becomes 0, so no minus sign gets into the key. Report 42 with
  // exposure 3 gives "42    03", while 1234567 is cut to the same six characters as 123456.
  std::string number = reportNo < 0 ? std::string("0") : std::to_string(reportNo);
  return codec::PadText(number, 6) + codec::ZeroFill(exposure, 2);
}

// Slice counts from 0, unlike the layout table, which counts from 1. In "42    03" the blanks
// after 42 end the number.
long KeyReportNo(std::string_view key) { return codec::DigitsValue(codec::Slice(key, 0, 6)); }

int KeyExposure(std::string_view key) {
  return static_cast<int>(codec::DigitsValue(codec::Slice(key, 6, 2)));
}

std::string ReportNoText(std::string_view key) {
  // The report number is formatted again because the key holds it left-justified. The exposure is
  // copied as stored, so "42    03" becomes "    42-03".
  return kernel::FormatUsing(static_cast<double>(KeyReportNo(key)), "######") + "-" +
         codec::Slice(key, 6, 2);
}

IncidentRecord UnpackIncident(std::string_view image) {
  return codec::Unpack(kIncidentLayout, image);
}

std::string PackIncident(const IncidentRecord& rec) { return codec::Pack(kIncidentLayout, rec); }

IncidentRecord NewIncident(std::string_view key, char transactionType) {
  // A blank image unpacks to blank texts and zero numbers; the estimated
  // loss, being text, is blank as well.
  IncidentRecord rec = UnpackIncident(std::string(platform::kIncidentPair.dataLength, ' '));
  // Padding comes first because the exposure is read from the last two of the eight characters. A
  // key without them reads as exposure 0.
  rec.reportKey = codec::PadText(key, kReportKeyLength);
  rec.exposureNo = KeyExposure(rec.reportKey);
  rec.transactionType = std::string(1, transactionType);
  return rec;
}

double EstimatedLoss(const IncidentRecord& rec) {
  // Padding cuts a longer text to the nine characters that the field can store. A blank field and
  // a stored zero both give 0 here; FireSectionSaved tells them apart.
  return static_cast<double>(codec::DigitsValue(codec::PadText(rec.estimatedLoss, kLossWidth)));
}

void SetEstimatedLoss(IncidentRecord& rec, double dollars) {
  // NaN is replaced first because it compares false with both bounds and would reach the cast to
  // long. Halves round away from zero: 1234.5 becomes 1235 and is stored as "000001235".
  double v = std::isnan(dollars) ? 0.0 : std::round(dollars);
  if (v < 0) v = 0;
  if (v > kLossLargest) v = kLossLargest;
  // Even a loss of 0 is written as nine zeros, so FireSectionSaved returns true after any call of
  // this function.
  rec.estimatedLoss = codec::ZeroFill(static_cast<long>(v), kLossWidth);
}

bool FireSectionSaved(const IncidentRecord& rec) {
  // An empty string counts as not saved, just like one of blanks, so a default-constructed record
  // gives false.
  return rec.estimatedLoss.find_first_not_of(' ') != std::string::npos;
}

bool StructureSectionSaved(const IncidentRecord& rec) {
  for (int v :
       {rec.stories, rec.constructionType, rec.flameDamage, rec.smokeDamage,
        rec.detectorPerformance, rec.sprinklerPerformance, rec.smokeMaterialType1,
        rec.smokeMaterialType2, rec.smokeTravel, rec.smokeMaterialForm1, rec.smokeMaterialForm2}) {
    if (v != 0) return true;
  }
  return false;
}

int ReadIncident(const platform::RandomFile& file, long recordNo, IncidentRecord& rec) {
  std::string image;
  // Unpacking waits for a successful read, so the caller's record is not overwritten on failure.
  if (file.Read(recordNo, image) != 0) return -1;
  rec = UnpackIncident(image);
  return 0;
}

platform::WriteResult WriteIncident(platform::RandomFile& file, long recordNo,
                                    const IncidentRecord& rec) {
  return file.Write(recordNo, PackIncident(rec));
}

namespace {

// Calls visit with every record of the data file name of dir, read in
// blocks; nothing for a file that is missing or cannot be opened.
void EachRecord(const std::filesystem::path& dir, std::string_view name, int length,
                const std::function<void(std::string_view)>& visit) {
  platform::RandomFile file;
  // The caller is not told of a failed open, so both comparisons treat such a file as one without
  // records.
  if (!file.OpenForReading(dir, name, length)) return;
  constexpr long kBlock = 4096;
  // This buffer is reused for the next block, so the view given to visit holds good only during
  // that call. A visitor must copy what it wants to keep.
  std::string block;
  const long count = file.Count();
  for (long first = 1; first <= count; first += kBlock) {
    // The last block is cut to what remains. With 5000 records, the first read asks for records 1
    // to 4096 and the second for the 904 from 4097.
    const long got = file.ReadRecords(first, std::min(kBlock, count - first + 1), block);
    if (got <= 0) return;
    for (long i = 0; i < got; ++i) {
      visit(std::string_view(block).substr(static_cast<std::size_t>(i * length),
                                           static_cast<std::size_t>(length)));
    }
  }
}

}  // namespace

MissingRecords CountedButMissing(const std::filesystem::path& dir, const platform::FilePair& pair) {
  // The member pointer selects which count is compared, so one routine serves all three files. A
  // pair that is neither the comment nor the fire-service pair is compared with the civilian
  // count.
  int IncidentRecord::*count = &IncidentRecord::civilianCasualties;
  if (pair.data == platform::kCommentPair.data) count = &IncidentRecord::commentSections;
  if (pair.data == platform::kFireServicePair.data) count = &IncidentRecord::fireServiceCasualties;
  const auto reportKeyLength = static_cast<std::size_t>(platform::kIncidentPair.keyLength);
  std::map<std::string, long, std::less<>> counted;  // report key -> records it counts
  EachRecord(dir, platform::kIncidentPair.data, platform::kIncidentPair.dataLength,
             [&](std::string_view image) {
               const IncidentRecord rec = UnpackIncident(image);
               // Reports that count nothing get no map entry, so their records in the other file
               // are passed over below.
               if (rec.*count <= 0) return;
               long& n = counted[rec.reportKey];
               // A new entry starts at 0. Records of one key that count 2 and 3 leave 3, not 5,
               // since they describe the same report.
               n = std::max(n, static_cast<long>(rec.*count));
             });
  if (counted.empty()) return {};
  EachRecord(dir, pair.data, pair.dataLength, [&](std::string_view image) {
    // The std::less<> comparator lets the map be searched with a string_view, without building a
    // string for each record.
    const auto it = counted.find(image.substr(0, reportKeyLength));
    // What is left is the shortfall. A report that counts 3 with two records on file ends at 1;
    // one with more records than it counts goes below 0.
    if (it != counted.end()) --it->second;
  });
  MissingRecords missing;
  for (const auto& [key, left] : counted) {
    // Negative remainders are skipped rather than added, so a surplus in one report cannot hide a
    // shortage in another.
    if (left <= 0) continue;
    ++missing.reports;
    missing.records += left;
  }
  return missing;
}

std::vector<UncountedCasualties> FindUncountedCasualties(const std::filesystem::path& dir) {
  const auto reportKeyLength = static_cast<std::size_t>(platform::kIncidentPair.keyLength);
  // Report key -> the casualty numbers on file, civilian and fire-service.
  struct OnFile {
    std::vector<int> civilian, fireService;
  };
  std::map<std::string, OnFile, std::less<>> onFile;
  // The member pointer names the list to fill, so both casualty files share this code and meet in
  // one entry per report key.
  const auto collect = [&](const platform::FilePair& pair, std::vector<int> OnFile::*numbers) {
    EachRecord(dir, pair.data, pair.dataLength, [&](std::string_view image) {
      const std::string_view digits = image.substr(reportKeyLength, 3);
      // The three bytes after the report key are the casualty number. The size test matters
      // because substr returns fewer characters near the end of an image. A record without three
      // digits there adds nothing to its report.
      if (digits.size() != 3 || !codec::AllDigits(digits)) return;
      const int number = static_cast<int>(codec::DigitsValue(digits));
      (onFile[std::string(image.substr(0, reportKeyLength))].*numbers).push_back(number);
    });
  };
  collect(platform::kCivilianPair, &OnFile::civilian);
  collect(platform::kFireServicePair, &OnFile::fireService);
  if (onFile.empty()) return {};

  // What the incident file says of one report. The position and counts come from the first record
  // of the key and are used only if no second one turns up.
  struct Filed {
    long recordNo = 0;
    long records = 0;  // incident records of the key
    int civilian = 0, fireService = 0;
  };
  std::map<std::string, Filed, std::less<>> filed;
  long recordNo = 0;
  EachRecord(dir, platform::kIncidentPair.data, platform::kIncidentPair.dataLength,
             [&](std::string_view image) {
               // Counted before any return, so that skipped records also advance it and it stays
               // equal to the position in the file.
               ++recordNo;
               const auto it = onFile.find(image.substr(0, reportKeyLength));
               if (it == onFile.end()) return;
               const IncidentRecord rec = UnpackIncident(image);
               Filed& f = filed[it->first];
               if (++f.records == 1) {
                 f.recordNo = recordNo;
                 f.civilian = rec.civilianCasualties;
                 f.fireService = rec.fireServiceCasualties;
               }
             });

  constexpr std::size_t kMostOfAKind = 9;  // the counts are one digit each
  std::vector<UncountedCasualties> found;
  // The map is ordered by key text, and so is the result: "10    00" comes before "9     00".
  for (auto& [key, numbers] : onFile) {
    const auto it = filed.find(key);
    // With several incident records for a key, it would be unclear which one should take the new
    // counts, so the report is left out.
    if (it == filed.end() || it->second.records != 1) continue;
    const Filed& f = it->second;
    std::vector<int>& civ = numbers.civilian;
    std::vector<int>& fs = numbers.fireService;
    const auto civCount = static_cast<std::size_t>(f.civilian);
    const auto fsCount = static_cast<std::size_t>(f.fireService);
    if (civ.size() <= civCount && fs.size() <= fsCount) continue;  // all counted
    // Past the line above, at least one kind has more records than counted. This drops the report
    // if the other kind has fewer, as with counts 1 and 2 against two civilian records and one
    // fire-service record.
    if (civ.size() < civCount || fs.size() < fsCount) continue;    // one is missing
    if (civ.size() > kMostOfAKind || fs.size() > kMostOfAKind) continue;
    // File order need not be number order. Sorting puts the lowest numbers first, and those are
    // taken below as the ones already counted.
    std::sort(civ.begin(), civ.end());
    std::sort(fs.begin(), fs.end());
    std::vector<int> all = civ;
    all.insert(all.end(), fs.begin(), fs.end());
    std::sort(all.begin(), all.end());
    bool runOfNumbers = true;
    for (std::size_t i = 0; i < all.size(); ++i) {
      // In sorted order, position i must hold i + 1. Both 1, 3 and 1, 1, 2 fail at the second
      // position, the first for its gap and the second for its duplicate.
      runOfNumbers = runOfNumbers && all[i] == static_cast<int>(i) + 1;
    }
    if (!runOfNumbers) continue;
    UncountedCasualties u;
    u.reportKey = key;
    u.incidentRecordNo = f.recordNo;
    // These are the new totals, not the increase.
    u.civilian = static_cast<int>(civ.size());
    u.fireService = static_cast<int>(fs.size());
    // The numbers past the old count are the uncounted ones. With counts 1 and 1, civilian numbers
    // 1 and 3 and fire-service number 2, the totals become 2 and 1, this list holds 3 and the next
    // is empty. The earlier size checks keep the starting point within the vector.
    u.civilianNumbers.assign(civ.begin() + static_cast<std::ptrdiff_t>(civCount), civ.end());
    u.fireServiceNumbers.assign(fs.begin() + static_cast<std::ptrdiff_t>(fsCount), fs.end());
    found.push_back(std::move(u));
  }
  return found;
}

}  // namespace records
