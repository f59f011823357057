/*
 * Checks the 450-byte incident record against a second copy of its layout, the table from
 * Fields(). The layout tests loop over that table, changing one field at a time in a random image
 * and comparing all the bytes. Others cover report keys, new records, damaged number fields,
 * values too wide for their field and the estimated loss, which is kept as text. Random images are
 * sent through unpacking and packing to show which bytes may change, and the last test does the
 * same through a file. Positions in the table count from 1, while string offsets count from 0, so
 * first - 1 turns one into the other.
 */
#include "records/incident.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using records::IncidentRecord;

// How a field is stored: text is filled with blanks on the right, kDigits with zeros on the left,
// and kDigit is a single character from '0' to '9'.
enum class Kind { kText, kDigits, kDigit };

// Every field of the record, written down once more from the record layout:
// the test below proves that the code puts each one exactly there.
struct FieldCase {
  const char* name;
  int first;  // first byte, from 1
  int width;
  Kind kind;
  // One of the two member pointers is set, according to kind. Following the other would
  // dereference a null member pointer, so the loops look at kind first.
  std::string IncidentRecord::*text = nullptr;
  int IncidentRecord::*number = nullptr;
};

// T, D and G build a table row for text, for a number of several digits and for a one-digit code.
// G takes no width because it is 1.
FieldCase T(const char* n, int first, int width, std::string IncidentRecord::*m) {
  return {n, first, width, Kind::kText, m, nullptr};
}
FieldCase D(const char* n, int first, int width, int IncidentRecord::*m) {
  return {n, first, width, Kind::kDigits, nullptr, m};
}
FieldCase G(const char* n, int first, int IncidentRecord::*m) {
  return {n, first, 1, Kind::kDigit, nullptr, m};
}

const std::vector<FieldCase>& Fields() {
  using R = IncidentRecord;
  // Rows must stay in byte order without gaps, because the first layout test walks them as one
  // chain. Bytes 440 to 450 have no row: they belong to no field but must still survive a round
  // trip.
  static const std::vector<FieldCase> fields = {
      T("reportKey", 1, 8, &R::reportKey),
      D("exposureNo", 9, 2, &R::exposureNo),
      T("incidentMonth", 11, 2, &R::incidentMonth),
      T("incidentDay", 13, 2, &R::incidentDay),
      T("incidentYear", 15, 2, &R::incidentYear),
      G("dayOfWeek", 17, &R::dayOfWeek),
      D("alarmTime", 18, 4, &R::alarmTime),
      D("arrivalTime", 22, 4, &R::arrivalTime),
      D("inServiceTime", 26, 4, &R::inServiceTime),
      G("situationFound1", 30, &R::situationFound1),
      G("situationFound2", 31, &R::situationFound2),
      G("actionTaken", 32, &R::actionTaken),
      T("mutualAid", 33, 1, &R::mutualAid),
      G("propertyUse1", 34, &R::propertyUse1),
      G("propertyUse2", 35, &R::propertyUse2),
      G("propertyUse3", 36, &R::propertyUse3),
      G("ignitionFactor1", 37, &R::ignitionFactor1),
      G("ignitionFactor2", 38, &R::ignitionFactor2),
      T("address", 39, 40, &R::address),
      D("zipCode", 79, 5, &R::zipCode),
      D("censusTract", 84, 6, &R::censusTract),
      T("occupantName", 90, 20, &R::occupantName),
      D("occupantArea", 110, 3, &R::occupantArea),
      D("occupantExchange", 113, 3, &R::occupantExchange),
      D("occupantNumber", 116, 4, &R::occupantNumber),
      T("room", 120, 5, &R::room),
      T("ownerName", 125, 20, &R::ownerName),
      T("ownerAddress", 145, 25, &R::ownerAddress),
      D("ownerArea", 170, 3, &R::ownerArea),
      D("ownerExchange", 173, 3, &R::ownerExchange),
      D("ownerNumber", 176, 4, &R::ownerNumber),
      G("alarmMethod", 180, &R::alarmMethod),
      T("district", 181, 3, &R::district),
      T("shift", 184, 5, &R::shift),
      G("alarmCount", 189, &R::alarmCount),
      D("personnel", 190, 3, &R::personnel),
      D("engines", 193, 3, &R::engines),
      D("aerials", 196, 3, &R::aerials),
      D("otherVehicles", 199, 3, &R::otherVehicles),
      T("officerInCharge", 202, 30, &R::officerInCharge),
      T("officerMonth", 232, 2, &R::officerMonth),
      T("officerDay", 234, 2, &R::officerDay),
      T("officerYear", 236, 2, &R::officerYear),
      T("reportMadeBy", 238, 30, &R::reportMadeBy),
      T("reportMonth", 268, 2, &R::reportMonth),
      T("reportDay", 270, 2, &R::reportDay),
      T("reportYear", 272, 2, &R::reportYear),
      D("injuriesFireService", 274, 3, &R::injuriesFireService),
      D("injuriesOther", 277, 3, &R::injuriesOther),
      D("fatalitiesFireService", 280, 3, &R::fatalitiesFireService),
      D("fatalitiesOther", 283, 3, &R::fatalitiesOther),
      G("complex1", 286, &R::complex1),
      G("complex2", 287, &R::complex2),
      G("mobileProperty1", 288, &R::mobileProperty1),
      G("mobileProperty2", 289, &R::mobileProperty2),
      D("mobileYear", 290, 2, &R::mobileYear),
      T("mobileMake", 292, 15, &R::mobileMake),
      T("mobileModel", 307, 15, &R::mobileModel),
      T("mobileSerial", 322, 20, &R::mobileSerial),
      T("mobileLicence", 342, 10, &R::mobileLicence),
      G("areaOfOrigin1", 352, &R::areaOfOrigin1),
      G("areaOfOrigin2", 353, &R::areaOfOrigin2),
      G("equipmentInvolved1", 354, &R::equipmentInvolved1),
      G("equipmentInvolved2", 355, &R::equipmentInvolved2),
      G("formOfHeat1", 356, &R::formOfHeat1),
      G("formOfHeat2", 357, &R::formOfHeat2),
      G("materialType1", 358, &R::materialType1),
      G("materialType2", 359, &R::materialType2),
      G("materialForm1", 360, &R::materialForm1),
      G("materialForm2", 361, &R::materialForm2),
      G("extinguishment", 362, &R::extinguishment),
      G("levelOfOrigin", 363, &R::levelOfOrigin),
      T("estimatedLoss", 364, 9, &R::estimatedLoss),
      D("equipmentYear", 373, 2, &R::equipmentYear),
      T("equipmentMake", 375, 15, &R::equipmentMake),
      T("equipmentModel", 390, 15, &R::equipmentModel),
      T("equipmentSerial", 405, 20, &R::equipmentSerial),
      G("stories", 425, &R::stories),
      G("constructionType", 426, &R::constructionType),
      G("flameDamage", 427, &R::flameDamage),
      G("smokeDamage", 428, &R::smokeDamage),
      G("detectorPerformance", 429, &R::detectorPerformance),
      G("sprinklerPerformance", 430, &R::sprinklerPerformance),
      G("smokeMaterialType1", 431, &R::smokeMaterialType1),
      G("smokeMaterialType2", 432, &R::smokeMaterialType2),
      G("smokeTravel", 433, &R::smokeTravel),
      G("smokeMaterialForm1", 434, &R::smokeMaterialForm1),
      G("smokeMaterialForm2", 435, &R::smokeMaterialForm2),
      G("civilianCasualties", 436, &R::civilianCasualties),
      G("fireServiceCasualties", 437, &R::fireServiceCasualties),
      G("commentSections", 438, &R::commentSections),
      T("transactionType", 439, 1, &R::transactionType),
  };
  return fields;
}

std::string RandomBytes(std::mt19937& rng, std::size_t n) {
  // Drawn as int because the standard distributions do not accept char as their type.
  std::uniform_int_distribution<int> byte(0, 255);
  std::string s(n, ' ');
  for (char& c : s) c = static_cast<char>(byte(rng));
  return s;
}

// An image whose number fields hold digits and everything else anything.
std::string RandomWellFormedImage(std::mt19937& rng) {
  std::string image = RandomBytes(rng, platform::kIncidentPair.dataLength);
  std::uniform_int_distribution<int> digit('0', '9');
  for (const FieldCase& f : Fields()) {
    // Text keeps its random bytes, zero bytes and control characters included, since text fields
    // must survive whatever they hold.
    if (f.kind == Kind::kText) continue;
    for (int i = 0; i < f.width; ++i)
      image[static_cast<std::size_t>(f.first - 1) + static_cast<std::size_t>(i)] =
          static_cast<char>(digit(rng));
  }
  return image;
}

TEST(IncidentLayout, FieldsCoverBytes1To439OnceInOrder) {
  int next = 1;
  for (const FieldCase& f : Fields()) {
    // A gap and an overlap both fail here. The next expected position is then taken from this row
    // itself, so one wrong row does not make all the later ones fail.
    EXPECT_EQ(f.first, next) << f.name;
    next = f.first + f.width;
  }
  EXPECT_EQ(next, 440);
}

// Changing one field changes exactly its own bytes, in its own encoding.
TEST(IncidentLayout, EveryFieldLandsOnItsOwnBytes) {
  // The fixed seed makes a failure come back on the next run.
  std::mt19937 rng(7);
  const std::string original = RandomWellFormedImage(rng);
  for (const FieldCase& f : Fields()) {
    // Unpacked afresh for each field, so that the change made for the previous field does not
    // carry over into this comparison.
    IncidentRecord rec = records::UnpackIncident(original);
    std::string expected;
    switch (f.kind) {
      case Kind::kText:
        rec.*f.text = "@";  // blank-filled to the width
        expected = "@" + std::string(static_cast<std::size_t>(f.width - 1), ' ');
        break;
      case Kind::kDigits:
        rec.*f.number = 7;  // zero-filled to the width
        expected = std::string(static_cast<std::size_t>(f.width - 1), '0') + "7";
        break;
      case Kind::kDigit:
        // The new digit must differ from the stored one, or the test could pass without the field
        // being written. A stored 7 therefore becomes 3, and anything else becomes 7.
        rec.*f.number = (original[static_cast<std::size_t>(f.first - 1)] == '7') ? 3 : 7;
        expected = std::string(1, static_cast<char>('0' + rec.*f.number));
        break;
    }
    const std::string packed = records::PackIncident(rec);
    ASSERT_EQ(packed.size(), 450u);
    const auto begin = static_cast<std::size_t>(f.first - 1);
    const auto width = static_cast<std::size_t>(f.width);
    EXPECT_EQ(packed.substr(begin, width), expected) << f.name;
    // The bytes before and after the field must equal the original. The part after it includes
    // bytes 440 to 450, which the record has to carry along unseen.
    EXPECT_EQ(packed.substr(0, begin), original.substr(0, begin)) << f.name;
    EXPECT_EQ(packed.substr(begin + width), original.substr(begin + width)) << f.name;
  }
}

TEST(IncidentLayout, UnpackReadsEachFieldFromItsBytes) {
  // Starts from blanks, so the fields not filled in below read as never entered. Offsets here
  // count from 0: the alarm time at bytes 18-21 is replaced at 17.
  std::string image(450, ' ');
  image.replace(0, 8, "1234  05");
  image.replace(8, 2, "05");
  image.replace(17, 4, "1432");    // alarm time
  image.replace(83, 6, "001250");  // census tract 12.50
  image[29] = '1';                 // situation found 1
  image[30] = '1';
  image.replace(363, 9, "000012345");  // estimated loss
  image.replace(404, 20, "SN-0042             ");
  image[438] = 'C';
  const IncidentRecord rec = records::UnpackIncident(image);
  EXPECT_EQ(rec.reportKey, "1234  05");
  EXPECT_EQ(rec.exposureNo, 5);
  EXPECT_EQ(rec.alarmTime, 1432);
  // The tract is kept as a whole number of hundredths, so 12.50 is stored as 001250 and read as
  // 1250.
  EXPECT_EQ(rec.censusTract, 1250);
  EXPECT_EQ(rec.situationFound1 * 10 + rec.situationFound2, 11);
  // The field itself stays nine characters of text; EstimatedLoss turns them into a number when
  // asked.
  EXPECT_EQ(records::EstimatedLoss(rec), 12345.0);
  EXPECT_EQ(rec.equipmentSerial, "SN-0042             ");
  EXPECT_EQ(rec.transactionType, "C");
  EXPECT_EQ(rec.incidentMonth, "  ");  // never entered
}

TEST(IncidentRecord, NewRecordHoldsZerosInNumberFieldsAndBlanksElsewhere) {
  for (char type : {' ', 'C', 'D'}) {
    const std::string packed = records::PackIncident(records::NewIncident("4711  03", type));
    std::string expected(450, ' ');
    expected.replace(0, 8, "4711  03");
    expected.replace(8, 2, "03");  // the exposure number again
    for (const FieldCase& f : Fields()) {
      // The exposure number at byte 9 was set to 03 above, from the last two characters of the
      // key, and must not be overwritten with zeros. The estimated loss is text in the table, so
      // it stays blank here.
      if (f.kind == Kind::kText || f.first == 9) continue;
      expected.replace(static_cast<std::size_t>(f.first - 1), static_cast<std::size_t>(f.width),
                       std::string(static_cast<std::size_t>(f.width), '0'));
    }
    expected[438] = type;
    EXPECT_EQ(packed, expected) << "transaction type '" << type << "'";
    // The positions a new record is known by, one by one.
    EXPECT_EQ(packed.substr(273, 12), "000000000000");
    EXPECT_EQ(packed.substr(363, 9), std::string(9, ' '));
    // Bytes 425-438 are fourteen one-digit codes, from the number of stories to the count of
    // comment sections.
    EXPECT_EQ(packed.substr(424, 14), std::string(14, '0'));
    EXPECT_EQ(packed.substr(439), std::string(11, ' '));
  }
}

TEST(ReportKey, NumberLeftJustifiedThenTwoDigitExposure) {
  struct Case {
    long reportNo;
    int exposure;
    const char* key;
  };
  // A number takes six places and the exposure two. With 100000 and 10 the key is digits
  // throughout, so reading it back has to split after the sixth place and cannot wait for a blank.
  const Case cases[] = {
      {1, 0, "1     00"},  {999999, 99, "99999999"}, {1234, 0, "1234  00"},
      {12, 7, "12    07"}, {100000, 10, "10000010"},
  };
  for (const Case& c : cases) {
    const std::string key = records::ReportKey(c.reportNo, c.exposure);
    EXPECT_EQ(key, c.key) << c.reportNo << "-" << c.exposure;
    EXPECT_EQ(records::KeyReportNo(key), c.reportNo) << key;
    EXPECT_EQ(records::KeyExposure(key), c.exposure) << key;
  }
}

// Number fields holding something other than digits read as the value of
// their leading digits after leading blanks and are written back normalised.
TEST(IncidentRecord, DamagedNumberFieldsReadAsTheirLeadingDigits) {
  struct Case {
    const char* stored;  // bytes 18-21, the alarm time
    int value;
    const char* written;
  };
  // Leading blanks are skipped, then digits are taken until something else comes. " 1 2" stops at
  // the second blank and gives 1, while "-123" gives 0 because the minus sign is not a digit.
  const Case cases[] = {
      {"1432", 1432, "1432"},
      {"    ", 0, "0000"},
      {"  75", 75, "0075"},
      {"12AB", 12, "0012"},
      {"AB12", 0, "0000"},
      {"-123", 0, "0000"},
      {" 1 2", 1, "0001"},
      {"\xff\x00"
       "12",
       0, "0000"},
  };
  for (const Case& c : cases) {
    std::string image = records::PackIncident(records::NewIncident("1     00", ' '));
    // The length is given because one case holds a zero byte, where a string built from the
    // pointer alone would end.
    image.replace(17, 4, std::string(c.stored, 4));
    const IncidentRecord rec = records::UnpackIncident(image);
    EXPECT_EQ(rec.alarmTime, c.value) << c.stored;
    EXPECT_EQ(records::PackIncident(rec).substr(17, 4), c.written) << c.stored;
  }
  // A one-digit code that is not a digit reads as 0 and is written "0".
  for (char stored : {' ', 'X', '\0', '-'}) {
    std::string image = records::PackIncident(records::NewIncident("1     00", ' '));
    // Offset 424 is byte 425.
    image[424] = stored;  // number of stories
    const IncidentRecord rec = records::UnpackIncident(image);
    EXPECT_EQ(rec.stories, 0);
    EXPECT_EQ(records::PackIncident(rec)[424], '0');
  }
}

TEST(IncidentRecord, NumbersTooWideForTheirFieldKeepTheirLastDigitsNegativesWriteZero) {
  IncidentRecord rec = records::NewIncident("1     00", ' ');
  rec.censusTract = 1250;  // tract 12.50
  // Four digits are kept from the right, so 123456 is written as 3456. The one-digit stories field
  // works the same way and turns 12 into 2.
  rec.alarmTime = 123456;  // too wide for 4
  rec.personnel = -5;
  rec.stories = 12;
  const std::string packed = records::PackIncident(rec);
  EXPECT_EQ(packed.substr(83, 6), "001250");
  EXPECT_EQ(packed.substr(17, 4), "3456");
  EXPECT_EQ(packed.substr(189, 3), "000");
  EXPECT_EQ(packed[424], '2');
}

TEST(IncidentRecord, EstimatedLossIsBlankUntilSetThenNineDigits) {
  IncidentRecord rec = records::NewIncident("1     00", ' ');
  // A new record leaves the field blank, and blank reads as 0 just as a stored 000000000 does.
  EXPECT_EQ(records::EstimatedLoss(rec), 0.0);
  struct Case {
    double dollars;
    const char* stored;
  };
  // Unlike the number fields above, a loss that is too large is held at 999999999 and does not
  // lose its front digits. Cents are rounded, so 12.6 becomes 13, and a negative amount becomes 0.
  const Case cases[] = {{0, "000000000"},    {1234, "000001234"}, {999999999, "999999999"},
                        {1e12, "999999999"}, {-3, "000000000"},   {12.6, "000000013"}};
  for (const Case& c : cases) {
    records::SetEstimatedLoss(rec, c.dollars);
    EXPECT_EQ(records::PackIncident(rec).substr(363, 9), c.stored) << c.dollars;
  }
  // Whatever the field holds survives a round trip: it is kept as text.
  std::string image = records::PackIncident(rec);
  // The literal is split because \x01 would otherwise take the following 5 as another hex digit.
  image.replace(363, 9,
                "12 X4\x01"
                "5  ");
  EXPECT_EQ(records::PackIncident(records::UnpackIncident(image)), image);
  // Reading stops at the blank after 12, so the later characters do not count.
  EXPECT_EQ(records::EstimatedLoss(records::UnpackIncident(image)), 12.0);
}

TEST(IncidentRecord, WellFormedImagesSurviveUnpackAndPackByteForByte) {
  std::mt19937 rng(20240501);
  // Number fields hold digits in these images, so nothing needs normalising and the whole image
  // must come back equal.
  for (int i = 0; i < 2000; ++i) {
    const std::string image = RandomWellFormedImage(rng);
    ASSERT_EQ(records::PackIncident(records::UnpackIncident(image)), image) << "image " << i;
  }
}

// Any 450 bytes: only number fields that held non-digits change, they then
// hold digits, and a second round trip changes nothing.
TEST(IncidentRecord, AnyImageChangesOnlyInNumberFieldsHoldingNonDigits) {
  std::mt19937 rng(99);
  // Marks the bytes that belong to number fields. The others, text and bytes 440 to 450 alike,
  // must not change below.
  std::vector<bool> numberByte(450, false);
  for (const FieldCase& f : Fields()) {
    if (f.kind == Kind::kText) continue;
    for (int i = 0; i < f.width; ++i)
      numberByte[static_cast<std::size_t>(f.first - 1) + static_cast<std::size_t>(i)] = true;
  }
  for (int i = 0; i < 2000; ++i) {
    std::string image = RandomBytes(rng, 450);
    // Mix in digits so that the number fields are sometimes partly valid.
    for (char& c : image) {
      // About one byte in three becomes a digit. With purely random bytes a number field of
      // several digits would hardly ever be valid, and the check for untouched fields further down
      // would have little to work on.
      if (rng() % 3 == 0) c = static_cast<char>('0' + rng() % 10);
    }
    const std::string once = records::PackIncident(records::UnpackIncident(image));
    ASSERT_EQ(once.size(), 450u);
    for (std::size_t b = 0; b < 450; ++b) {
      if (numberByte[b]) {
        // Whatever was stored, packing writes digits here, even where the field had none.
        ASSERT_TRUE(once[b] >= '0' && once[b] <= '9') << "byte " << b + 1;
      } else {
        ASSERT_EQ(once[b], image[b]) << "byte " << b + 1;
      }
    }
    for (const FieldCase& f : Fields()) {
      if (f.kind == Kind::kText) continue;
      const std::string stored =
          image.substr(static_cast<std::size_t>(f.first - 1), static_cast<std::size_t>(f.width));
      // A field that held digits throughout must keep them exactly, leading zeros included. Fields
      // with other characters were already covered byte by byte above.
      if (std::all_of(stored.begin(), stored.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        ASSERT_EQ(once.substr(static_cast<std::size_t>(f.first - 1), stored.size()), stored)
            << f.name;
      }
    }
    // After the first trip the number fields are digits, so a second one has nothing left to
    // correct.
    ASSERT_EQ(records::PackIncident(records::UnpackIncident(once)), once);
  }
}

TEST(IncidentRecord, DamagedImagesOfAnyLengthNeverFail) {
  // The lengths are empty, one key, one byte short, exact and far too long. The zero and 0xff
  // images give the number fields nothing that reads as a digit.
  const std::string cases[] = {
      "",
      "1     00",
      std::string(449, '9'),
      std::string(450, '\0'),
      std::string(450, '\xff'),
      std::string(1000, 'A'),
  };
  for (const std::string& image : cases) {
    const IncidentRecord rec = records::UnpackIncident(image);
    const std::string packed = records::PackIncident(rec);
    ASSERT_EQ(packed.size(), 450u) << image.size();
    // A short image reads as if blank-filled, a long one is cut: bytes
    // 440-450 come back as the image held them, or blank.
    EXPECT_EQ(packed.substr(439), (image + std::string(450, ' ')).substr(439, 11)) << image.size();
  }
  EXPECT_EQ(records::UnpackIncident("1     00").reportKey, "1     00");
  EXPECT_EQ(records::UnpackIncident("1     00").address, std::string(40, ' '));
  // A record built field by field with no image at all packs too.
  IncidentRecord bare;
  bare.reportKey = "77    01";
  // The key says exposure 01, yet bytes 9-10 come out as 00: packing writes the key and the
  // exposure number separately and does not derive one from the other. NewIncident is what sets
  // them to match.
  EXPECT_EQ(records::PackIncident(bare).substr(0, 10), "77    0100");
}

TEST(IncidentFile, RecordsBeyondTheEndReadAsNotPresentAndWritesKeepUnownedBytes) {
  testsupport::TempDir dir;
  platform::RandomFile file;
  ASSERT_TRUE(file.Open(dir.path(), "KVR04001.DAT", platform::kIncidentPair.dataLength));
  // Record numbers start at 1, and the five are written in order so that the file has no holes.
  for (long n = 1; n <= 5; ++n) {
    ASSERT_TRUE(
        records::WriteIncident(file, n, records::NewIncident(records::ReportKey(n, 0), ' ')));
  }
  IncidentRecord rec;
  rec.reportKey = "untouched";
  EXPECT_EQ(records::ReadIncident(file, 6, rec), -1);
  // 0 lies before the first record and is answered like a number past the end, again without
  // touching rec.
  EXPECT_EQ(records::ReadIncident(file, 0, rec), -1);
  EXPECT_EQ(rec.reportKey, "untouched");
  ASSERT_EQ(records::ReadIncident(file, 5, rec), 0);
  EXPECT_EQ(rec.reportKey, "5     00");

  // Bytes 440-450, which no program owns, survive a read-edit-write cycle.
  std::string image = dir.Record("KVR04001.DAT", 450, 3);
  image.replace(439, 11, "UNOWNED\x01\x02\x03!");
  // The file is closed before its bytes are changed from outside and opened again afterwards, so
  // that the read below sees the new contents.
  file.Close();
  std::string whole = dir.Read("KVR04001.DAT");
  // Record 3 starts after two whole records, at offset 900.
  whole.replace(2 * 450, 450, image);
  dir.Write("KVR04001.DAT", whole);
  ASSERT_TRUE(file.Open(dir.path(), "KVR04001.DAT", platform::kIncidentPair.dataLength));
  // The record read here has to bring bytes 440 to 450 with it, because the write below replaces
  // all 450 bytes. Building a new record in its place would blank them.
  ASSERT_EQ(records::ReadIncident(file, 3, rec), 0);
  rec.engines = 4;
  ASSERT_TRUE(records::WriteIncident(file, 3, rec));
  const std::string after = dir.Record("KVR04001.DAT", 450, 3);
  EXPECT_EQ(after.substr(439), "UNOWNED\x01\x02\x03!");
  // The engines field is bytes 193-195, so 4 is stored as 004 at offset 192.
  EXPECT_EQ(after.substr(192, 3), "004");
  // Writing record 3 replaces it in place, so the file still holds five records.
  EXPECT_EQ(file.Count(), 5);
}

}  // namespace
