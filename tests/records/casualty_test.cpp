// The civilian (KVR04002.DAT) and fire-service (KVR04004.DAT) casualty
// records: every field written down once more from the record layout, the
// bytes of a whole record pinned, and round trips.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/random_file.h"
#include "records/casualty.h"
#include "records/civilian_casualty.h"
#include "records/fire_service_casualty.h"
#include "tests/support/temp_dir.h"

namespace {

using records::CivilianCasualty;
using records::FireServiceCasualty;

// The encodings of a field: text filled up with blanks, a number filled up with zeros to its
// width, and a single digit. The single digit is kept apart because its test value has to be
// chosen by what the byte already holds.
enum class Kind { kText, kDigits, kDigit };

// One row of a layout written down by hand, apart from the tables of the record code, so that a
// slip in either one shows as a mismatch. The kind tells which of the two member pointers may be
// followed.
template <class R>
struct FieldCase {
  const char* name;
  int first;  // from 1
  int width;
  Kind kind;
  // Null in rows for numbers, just as the number pointer is null in rows for text.
  std::string R::*text = nullptr;
  int R::*number = nullptr;
};

// Makes a text row and leaves the number pointer null. The record type is named at each call, as
// in T<R>, to keep the tables short.
template <class R>
FieldCase<R> T(const char* n, int first, int width, std::string R::*m) {
  return {n, first, width, Kind::kText, m, nullptr};
}
// Makes a row for a zero-filled number; the width is the count of digits in the record, not the
// size of the int.
template <class R>
FieldCase<R> D(const char* n, int first, int width, int R::*m) {
  return {n, first, width, Kind::kDigits, nullptr, m};
}
// Makes a row for a one-digit code, whose width is fixed at 1 and so is not asked for.
template <class R>
FieldCase<R> G(const char* n, int first, int R::*m) {
  return {n, first, 1, Kind::kDigit, nullptr, m};
}

// The rows must stay in byte order without gaps, because the coverage check walks them from byte
// 1. A new field needs its row here at its place.
const std::vector<FieldCase<CivilianCasualty>>& CivilianFields() {
  using R = CivilianCasualty;
  // Built at the first call and kept to the end of the program, so the reference handed out stays
  // valid.
  static const std::vector<FieldCase<R>> fields = {
      T<R>("casualtyKey", 1, 11, &R::casualtyKey),
      T<R>("reportKey", 12, 8, &R::reportKey),
      D<R>("casualtyNo", 20, 3, &R::casualtyNo),
      T<R>("lastName", 23, 10, &R::lastName),
      T<R>("firstName", 33, 9, &R::firstName),
      T<R>("middleInitial", 42, 1, &R::middleInitial),
      D<R>("birthMonth", 43, 2, &R::birthMonth),
      D<R>("birthDay", 45, 2, &R::birthDay),
      D<R>("birthYear", 47, 2, &R::birthYear),
      D<R>("age", 49, 2, &R::age),
      D<R>("injuryTime", 51, 4, &R::injuryTime),
      T<R>("address", 55, 25, &R::address),
      D<R>("phoneArea", 80, 3, &R::phoneArea),
      D<R>("phoneExchange", 83, 3, &R::phoneExchange),
      D<R>("phoneNumber", 86, 4, &R::phoneNumber),
      T<R>("sex", 90, 1, &R::sex),
      G<R>("casualtyType", 91, &R::casualtyType),
      G<R>("severity", 92, &R::severity),
      G<R>("affiliation", 93, &R::affiliation),
      G<R>("familiarity", 94, &R::familiarity),
      G<R>("locationAtIgnition", 95, &R::locationAtIgnition),
      G<R>("conditionBefore", 96, &R::conditionBefore),
      G<R>("conditionPreventing", 97, &R::conditionPreventing),
      G<R>("activity", 98, &R::activity),
      G<R>("causeOfInjury", 99, &R::causeOfInjury),
      G<R>("natureOfInjury", 100, &R::natureOfInjury),
      G<R>("partOfBody", 101, &R::partOfBody),
      G<R>("disposition", 102, &R::disposition),
      T<R>("seeAdditional", 103, 1, &R::seeAdditional),
      T<R>("transactionType", 104, 1, &R::transactionType),
  };
  return fields;
}

// The same kind of table for the fire-service record. Most codes take one byte, but symptom and
// cause2 take two: cause2 starts at 72, so medicalCare follows at 74.
const std::vector<FieldCase<FireServiceCasualty>>& FireServiceFields() {
  using R = FireServiceCasualty;
  static const std::vector<FieldCase<R>> fields = {
      T<R>("casualtyKey", 1, 11, &R::casualtyKey),
      T<R>("reportKey", 12, 8, &R::reportKey),
      D<R>("casualtyNo", 20, 3, &R::casualtyNo),
      D<R>("injuryDate", 23, 6, &R::injuryDate),
      D<R>("injuryTime", 29, 4, &R::injuryTime),
      T<R>("name", 33, 20, &R::name),
      G<R>("type", 53, &R::type),
      D<R>("age", 54, 2, &R::age),
      T<R>("sex", 56, 1, &R::sex),
      G<R>("severity", 57, &R::severity),
      D<R>("symptom", 58, 2, &R::symptom),
      G<R>("bodyPart1", 60, &R::bodyPart1),
      G<R>("bodyPart2", 61, &R::bodyPart2),
      G<R>("takenTo", 62, &R::takenTo),
      G<R>("assignment", 63, &R::assignment),
      G<R>("responses", 64, &R::responses),
      G<R>("physicalCondition", 65, &R::physicalCondition),
      G<R>("statusBeforeAlarm", 66, &R::statusBeforeAlarm),
      G<R>("activity1", 67, &R::activity1),
      G<R>("activity2", 68, &R::activity2),
      G<R>("where1", 69, &R::where1),
      G<R>("where2", 70, &R::where2),
      G<R>("cause1", 71, &R::cause1),
      D<R>("cause2", 72, 2, &R::cause2),
      G<R>("medicalCare", 74, &R::medicalCare),
      G<R>("coatWorn", 75, &R::coatWorn),
      G<R>("coatStatus", 76, &R::coatStatus),
      G<R>("coatProblem", 77, &R::coatProblem),
      G<R>("trousersWorn", 78, &R::trousersWorn),
      G<R>("trousersStatus", 79, &R::trousersStatus),
      G<R>("trousersProblem", 80, &R::trousersProblem),
      G<R>("bootsWorn", 81, &R::bootsWorn),
      G<R>("bootsStatus", 82, &R::bootsStatus),
      G<R>("bootsProblem", 83, &R::bootsProblem),
      G<R>("helmetWorn", 84, &R::helmetWorn),
      G<R>("helmetStatus", 85, &R::helmetStatus),
      G<R>("helmetProblem", 86, &R::helmetProblem),
      G<R>("faceWorn", 87, &R::faceWorn),
      G<R>("faceProblem", 88, &R::faceProblem),
      G<R>("breathingWorn", 89, &R::breathingWorn),
      G<R>("breathingStatus", 90, &R::breathingStatus),
      G<R>("breathingProblem1", 91, &R::breathingProblem1),
      G<R>("breathingProblem2", 92, &R::breathingProblem2),
      G<R>("glovesWorn", 93, &R::glovesWorn),
      G<R>("glovesProblem", 94, &R::glovesProblem),
      G<R>("specialWorn", 95, &R::specialWorn),
      G<R>("specialStatus", 96, &R::specialStatus),
      G<R>("specialProblem", 97, &R::specialProblem),
      T<R>("transactionType", 98, 1, &R::transactionType),
  };
  return fields;
}

// The pack and unpack functions of one record kind.
template <class R>
struct Codec {
  // Plain function pointers let the same checks run over both record kinds.
  R (*unpack)(std::string_view);
  std::string (*pack)(const R&);
  // The size of the whole record, with the tail that belongs to no field.
  int length;
  int written;  // bytes 1 to written belong to fields
};

// The fields end at byte 104 of 110, which leaves six bytes that must survive a round trip.
const Codec<CivilianCasualty> kCivilian{records::UnpackCivilianCasualty,
                                        records::PackCivilianCasualty, 110, 104};
// The fields end at byte 98 of 100, so the tail here is two bytes.
const Codec<FireServiceCasualty> kFireService{records::UnpackFireServiceCasualty,
                                              records::PackFireServiceCasualty, 100, 98};

// Walks the rows and expects each to start where the one before ended: a key at 1 with width 11
// makes 12 the next start. A gap or an overlap fails at the row after it.
template <class R>
void ExpectFieldsCoverTheWrittenBytes(const std::vector<FieldCase<R>>& fields, const Codec<R>& c) {
  int next = 1;
  for (const auto& f : fields) {
    EXPECT_EQ(f.first, next) << f.name;
    // Taken from the row itself and not from the expected start, so one wrong row does not make
    // all the later ones fail.
    next = f.first + f.width;
  }
  // Catches a field missing at the end, which the walk cannot see. For the civilian record the
  // last row starts at 104 with width 1, giving 105.
  EXPECT_EQ(next, c.written + 1);
}

// An image whose number fields hold digits and every other byte anything.
template <class R>
std::string WellFormedImage(const std::vector<FieldCase<R>>& fields, const Codec<R>& c,
                            unsigned seed) {
  // A fixed seed gives the same image on each run, so a failure can be repeated.
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  // Drawn as int and cast back to char, because the standard distribution is not defined for char
  // types.
  std::uniform_int_distribution<int> digit('0', '9');
  std::string image(static_cast<std::size_t>(c.length), ' ');
  // Fills the whole record first, the tail included; the number fields are then overwritten with
  // digits.
  for (char& ch : image) ch = static_cast<char>(byte(rng));
  for (const auto& f : fields) {
    // Text may hold any byte and still come back. A number field may not: a letter reads as 0 and
    // would be packed as a different byte.
    if (f.kind == Kind::kText) continue;
    for (int i = 0; i < f.width; ++i) {
      // Rows count bytes from 1 and the string from 0, hence the minus one.
      image[static_cast<std::size_t>(f.first - 1) + static_cast<std::size_t>(i)] =
          static_cast<char>(digit(rng));
    }
  }
  return image;
}

// Changing one field changes exactly its own bytes, in its own encoding; and
// any well-formed image comes back byte for byte, the unused tail included.
template <class R>
void ExpectEveryFieldOnItsOwnBytes(const std::vector<FieldCase<R>>& fields, const Codec<R>& c) {
  const std::string original = WellFormedImage(fields, c, 11);
  // Stops here if the plain round trip fails, since the comparisons below take the original as
  // what the untouched bytes must be.
  ASSERT_EQ(c.pack(c.unpack(original)), original);
  for (const auto& f : fields) {
    // Unpacked anew for each row, so the packed result differs from the original by this one
    // field.
    R rec = c.unpack(original);
    std::string expected;
    switch (f.kind) {
      case Kind::kText:
        // One character in a wider field also shows the blank fill. In a field of width 1 the fill
        // is empty and the expected text is just the sign.
        rec.*f.text = "@";
        expected = "@" + std::string(static_cast<std::size_t>(f.width - 1), ' ');
        break;
      case Kind::kDigits:
        // A small number shows the zero fill: in a field of width 4 it must be stored as 0007.
        rec.*f.number = 7;
        expected = std::string(static_cast<std::size_t>(f.width - 1), '0') + "7";
        break;
      case Kind::kDigit:
        // The byte may already hold 7 by chance, and setting 7 again would prove nothing; then 3
        // is used instead.
        rec.*f.number = original[static_cast<std::size_t>(f.first - 1)] == '7' ? 3 : 7;
        expected = std::string(1, static_cast<char>('0' + rec.*f.number));
        break;
    }
    const std::string packed = c.pack(rec);
    // Must hold before the substr calls below, which throw when the start lies past the end of the
    // string.
    ASSERT_EQ(packed.size(), static_cast<std::size_t>(c.length)) << f.name;
    const auto begin = static_cast<std::size_t>(f.first - 1);
    const auto width = static_cast<std::size_t>(f.width);
    EXPECT_EQ(packed.substr(begin, width), expected) << f.name;
    EXPECT_EQ(packed.substr(0, begin), original.substr(0, begin)) << f.name;
    // Compares everything behind the field up to the end of the record, so the unused tail is
    // covered too.
    EXPECT_EQ(packed.substr(begin + width), original.substr(begin + width)) << f.name;
    // And it reads back as set.
    const R back = c.unpack(packed);
    if (f.kind == Kind::kText) {
      // Text comes back at its full width, so it is compared with the blank-filled form and not
      // with the single sign that was set.
      EXPECT_EQ(back.*f.text, expected) << f.name;
    } else {
      EXPECT_EQ(back.*f.number, rec.*f.number) << f.name;
    }
  }
}

// The report key is filled with blanks to eight characters and the number with zeros to three,
// which makes eleven: "1" and 10 give a 1, seven blanks and 010.
TEST(CasualtyKey, ReportKeyAndThreeDigits) {
  EXPECT_EQ(records::CasualtyKey("1234  05", 2), "1234  05002");
  EXPECT_EQ(records::CasualtyKey("99999999", 999), "99999999999");
  EXPECT_EQ(records::CasualtyKey("1", 10), "1       010");
}

TEST(CivilianCasualtyLayout, FieldsCoverBytes1To104InOrder) {
  ExpectFieldsCoverTheWrittenBytes(CivilianFields(), kCivilian);
}

TEST(CivilianCasualtyLayout, EveryFieldLandsOnItsOwnBytes) {
  ExpectEveryFieldOnItsOwnBytes(CivilianFields(), kCivilian);
}

TEST(FireServiceCasualtyLayout, FieldsCoverBytes1To98InOrder) {
  ExpectFieldsCoverTheWrittenBytes(FireServiceFields(), kFireService);
}

TEST(FireServiceCasualtyLayout, EveryFieldLandsOnItsOwnBytes) {
  ExpectEveryFieldOnItsOwnBytes(FireServiceFields(), kFireService);
}

// Checks the layout without the field tables, so a mistake made alike in the table here and in the
// record code would still show.
TEST(CivilianCasualtyLayout, AWholeRecordByteForByte) {
  CivilianCasualty c = records::NewCivilianCasualty(records::CasualtyKey("1234  05", 2));
  c.lastName = "DOE";
  c.firstName = "JANE";
  c.middleInitial = "Q";
  c.birthMonth = 5;
  c.birthDay = 10;
  c.birthYear = 50;
  c.age = 38;
  // Has fewer digits than its field and must be stored as 0930; the phone area 12 below likewise
  // becomes 012.
  c.injuryTime = 930;
  c.address = "1 MAIN ST";
  c.phoneArea = 12;
  c.phoneExchange = 555;
  c.phoneNumber = 123;
  c.sex = "F";
  // The twelve codes from here to disposition count up from 1 and pass through 0, so two swapped
  // neighbours would change the expected 1234567890 and 12.
  c.casualtyType = 1;
  c.severity = 2;
  c.affiliation = 3;
  c.familiarity = 4;
  c.locationAtIgnition = 5;
  c.conditionBefore = 6;
  c.conditionPreventing = 7;
  c.activity = 8;
  c.causeOfInjury = 9;
  c.natureOfInjury = 0;
  c.partOfBody = 1;
  c.disposition = 2;
  c.seeAdditional = "N";
  c.transactionType = "C";
  const std::string expected =
      "1234  05002"
      "1234  05"
      "002"
      "DOE       "
      "JANE     "
      "Q"
      "05"
      "10"
      "50"
      "38"
      "0930"
      "1 MAIN ST                "
      "012"
      "555"
      "0123"
      "F"
      "1234567890"
      "12"
      "N"
      "C"
      "      ";
  // Checks the literal itself first, so a miscounted blank in it is not mistaken for a packing
  // error.
  ASSERT_EQ(expected.size(), 110u);
  EXPECT_EQ(records::PackCivilianCasualty(c), expected);
}

TEST(CivilianCasualtyLayout, ANewRecordHoldsItsKeyZerosAndBlanks) {
  const CivilianCasualty c = records::NewCivilianCasualty("42    00001");
  // The number is read out of the last three characters of the key, 001.
  EXPECT_EQ(c.casualtyNo, 1);
  // The runs follow the layout: 20 blanks for the names, zeros for birth date, age and time, 25
  // blanks for the address, ten zeros for the phone, a blank for sex, twelve zero codes, then two
  // blank texts and the blank tail.
  EXPECT_EQ(records::PackCivilianCasualty(c),
            "42    00001"
            "42    00"
            "001" +
                std::string(20, ' ') +
                "00000000"
                "0000" +
                std::string(25, ' ') +
                "0000000000"
                " "
                "000000000000"
                "  " +
                std::string(6, ' '));
}

TEST(FireServiceCasualtyLayout, AWholeRecordByteForByte) {
  FireServiceCasualty c = records::NewFireServiceCasualty(records::CasualtyKey("  42  00", 3));
  // Both keys are set again by hand, while casualtyNo keeps the 3 it got from the key above and
  // gives the 003 in the expected bytes.
  c.reportKey = "42    00";
  c.casualtyKey = "42    00003";
  // Written without its leading zero, which C++ would read as the start of an octal number.
  // Packing puts it back: 070488.
  c.injuryDate = 70488;  // 07-04-88
  c.injuryTime = 1015;
  c.name = "JOHN SMITH";
  c.type = 1;
  c.age = 34;
  c.sex = "M";
  c.severity = 4;
  c.symptom = 41;
  c.bodyPart1 = 3;
  c.bodyPart2 = 2;
  c.takenTo = 2;
  c.assignment = 1;
  c.responses = 3;
  c.physicalCondition = 1;
  c.statusBeforeAlarm = 2;
  c.activity1 = 2;
  c.activity2 = 1;
  c.where1 = 1;
  c.where2 = 1;
  c.cause1 = 1;
  // A two-digit field among one-digit codes, so 3 is stored as 03.
  c.cause2 = 3;
  c.medicalCare = 5;
  c.coatWorn = 1, c.coatStatus = 2, c.coatProblem = 3;
  c.trousersWorn = 9, c.trousersStatus = 8, c.trousersProblem = 8;
  c.bootsWorn = 4, c.bootsStatus = 5, c.bootsProblem = 6;
  c.helmetWorn = 7, c.helmetStatus = 1, c.helmetProblem = 2;
  c.faceWorn = 8, c.faceProblem = 8;
  c.breathingWorn = 8, c.breathingStatus = 8, c.breathingProblem1 = 9, c.breathingProblem2 = 8;
  c.glovesWorn = 1, c.glovesProblem = 0;
  c.specialWorn = 3, c.specialStatus = 4, c.specialProblem = 5;
  c.transactionType = " ";
  const std::string expected =
      "42    00003"
      "42    00"
      "003"
      "070488"
      "1015"
      "JOHN SMITH          "
      "1"
      "34"
      "M"
      "4"
      "41"
      "32"
      "2131"
      "2"
      "21"
      "11"
      "1"
      "03"
      "5"
      "123"
      "988"
      "456"
      "712"
      "88"
      "8898"
      "10"
      "345"
      " "
      "  ";
  ASSERT_EQ(expected.size(), 100u);
  EXPECT_EQ(records::PackFireServiceCasualty(c), expected);
}

// A new record holds zeros for date and time, not blanks, and its name is blank.
TEST(FireServiceCasualtyLayout, ANewRecordHasNoDateOfInjury) {
  const FireServiceCasualty c = records::NewFireServiceCasualty("42    00002");
  const std::string packed = records::PackFireServiceCasualty(c);
  EXPECT_EQ(packed.substr(0, 32),
            "42    00002"
            "42    00"
            "002"
            "000000"
            "0000");
  EXPECT_EQ(packed.substr(32, 20), std::string(20, ' '));
  // From offset 97 on stand the blank transaction type and the two bytes of the tail.
  EXPECT_EQ(packed.substr(97), "   ");
}

// Follows two files of different record lengths from empty on: reads that find no record, writes
// at a given number, and the file sizes that result.
TEST(CasualtyRecords, ReadPastTheEndIsMinusOneAndWritesLandAtTheirNumber) {
  testsupport::TempDir dir;
  platform::RandomFile civ;
  platform::RandomFile fs;
  ASSERT_TRUE(civ.Open(dir.path(), "KVR04002.DAT", 110));
  ASSERT_TRUE(fs.Open(dir.path(), "KVR04004.DAT", 100));
  CivilianCasualty c = records::NewCivilianCasualty("1     00001");
  // The file is still empty, so even record 1 lies past the end.
  EXPECT_EQ(records::ReadCivilianCasualty(civ, 1, c), -1);
  EXPECT_EQ(c.casualtyNo, 1);  // untouched
  c.lastName = "ONE";
  ASSERT_TRUE(records::WriteCivilianCasualty(civ, 1, c));
  c.lastName = "TWO";
  ASSERT_TRUE(records::WriteCivilianCasualty(civ, 2, c));
  CivilianCasualty back;
  ASSERT_EQ(records::ReadCivilianCasualty(civ, 1, back), 0);
  // The text comes back blank-filled to ten. It is still ONE, so the write of record 2 left record
  // 1 alone.
  EXPECT_EQ(back.lastName, "ONE       ");
  EXPECT_EQ(records::ReadCivilianCasualty(civ, 3, back), -1);
  // Record numbers start at 1; 0 is refused for reading and for writing alike.
  EXPECT_EQ(records::ReadCivilianCasualty(civ, 0, back), -1);
  EXPECT_FALSE(records::WriteCivilianCasualty(civ, 0, c));
  // Two records of 110 bytes. Neither the reads past the end nor the refused write made the file
  // longer.
  EXPECT_EQ(dir.Read("KVR04002.DAT").size(), 220u);

  FireServiceCasualty f = records::NewFireServiceCasualty("1     00003");
  EXPECT_EQ(records::ReadFireServiceCasualty(fs, 1, f), -1);
  ASSERT_TRUE(records::WriteFireServiceCasualty(fs, 1, f));
  FireServiceCasualty fback;
  ASSERT_EQ(records::ReadFireServiceCasualty(fs, 1, fback), 0);
  EXPECT_EQ(fback.casualtyKey, "1     00003");
  EXPECT_EQ(dir.Read("KVR04004.DAT").size(), 100u);
}

TEST(CasualtyRecords, ShortOrDamagedImagesReadWithoutFault) {
  // Four characters do not even fill the key; the missing bytes read as blanks, and a blank number
  // field as 0.
  const CivilianCasualty c = records::UnpackCivilianCasualty("1234");
  EXPECT_EQ(c.casualtyKey, "1234       ");
  EXPECT_EQ(c.age, 0);
  // The image ends after byte 55: 52 blanks, an X in the type at byte 53 and " 7" in the age at
  // bytes 54 and 55.
  const FireServiceCasualty f =
      records::UnpackFireServiceCasualty(std::string(52, ' ') + "X" + " 7");
  EXPECT_EQ(f.type, 0);  // a letter in a one-digit field
  EXPECT_EQ(f.age, 7);   // a leading blank in a digit string
  // Packing writes the values as they were read, not the damaged bytes: type 0 and age 07 make
  // 007.
  EXPECT_EQ(records::PackFireServiceCasualty(f).substr(52, 3), "007");
}

}  // namespace
