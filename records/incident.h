// The incident record: one record of KVR04001.DAT, 450 bytes, one per report
// number and exposure.
//
// Bytes (from 1) and their owners:
//   1-273, 439  basic incident screen        274-424  fire/casualty section
//   425-435     structure-fire section       436, 437 casualty reports
//   438         comments                     440-450  no program
// Every program that saves the record unpacks all of it and packs all of it
// back, so the bytes it does not edit are written as they were read.
//
// Encodings (platform/codec.h): text fields keep their stored characters
// (width characters, trailing blanks included) and are blank-filled or cut on
// packing; digit strings and one-digit codes are numbers here and are written
// zero-filled ("0" for a one-digit 0, never a blank).
//
// Unpack followed by Pack gives back every byte of any 450-byte image except
// where a number field holds something other than its digits:
//   - a digit string holding anything but digits (leading blanks, letters,
//     a "-") reads as the value of its leading digits after leading blanks
//     and is written back as that value zero-filled ("  7" -> "007",
//     "12AB" -> "0012", "    " -> "0000");
//   - a one-digit position holding anything but a digit reads as 0 and is
//     written back as "0".
// The estimated loss (364-372) is kept as text, since a new record holds
// blanks there, and so survives whatever it holds; bytes 440 to 450 are
// kept from the image as read.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/random_file.h"

namespace records {

inline constexpr int kReportKeyLength = platform::kIncidentPair.keyLength;

// Report key: the report number (1 to 999999) left-justified and
// blank-filled to 6, then the exposure number (0 to 99) as 2 digits. A
// report number of more than 6 digits is cut to its first 6; an exposure
// keeps its last 2 digits.
std::string ReportKey(long reportNo, int exposure);
// The two numbers of a key (digit-string reading of its first 6 and last 2
// characters).
long KeyReportNo(std::string_view key);
int KeyExposure(std::string_view key);
// The report as a section screen heads it: the report number right-justified
// in 6 columns, "-" and the 2 exposure characters of the key ("    42-00").
std::string ReportNoText(std::string_view key);

struct IncidentRecord {
  // --- basic section -----------------------------------------------------
  std::string reportKey;        // 1-8 text
  int exposureNo = 0;           // 9-10 digits: the exposure number again
  std::string incidentMonth;    // 11-12 text ("07"; blanks while not entered)
  std::string incidentDay;      // 13-14 text
  std::string incidentYear;     // 15-16 text
  int dayOfWeek = 0;            // 17 digit: 1 Sunday .. 7 Saturday
  int alarmTime = 0;            // 18-21 digits HHMM
  int arrivalTime = 0;          // 22-25 digits HHMM
  int inServiceTime = 0;        // 26-29 digits HHMM
  int situationFound1 = 0;      // 30 digit
  int situationFound2 = 0;      // 31 digit
  int actionTaken = 0;          // 32 digit
  std::string mutualAid;        // 33 text: "R" received, "G" given, blank none
  int propertyUse1 = 0;         // 34 digit
  int propertyUse2 = 0;         // 35 digit
  int propertyUse3 = 0;         // 36 digit
  int ignitionFactor1 = 0;      // 37 digit
  int ignitionFactor2 = 0;      // 38 digit
  std::string address;          // 39-78 text
  int zipCode = 0;              // 79-83 digits
  int censusTract = 0;          // 84-89 digits: tract x 100 (4 digits + 2-digit suffix)
  std::string occupantName;     // 90-109 text
  int occupantArea = 0;         // 110-112 digits: telephone area code
  int occupantExchange = 0;     // 113-115 digits
  int occupantNumber = 0;       // 116-119 digits
  std::string room;             // 120-124 text: room or apartment
  std::string ownerName;        // 125-144 text
  std::string ownerAddress;     // 145-169 text
  int ownerArea = 0;            // 170-172 digits
  int ownerExchange = 0;        // 173-175 digits
  int ownerNumber = 0;          // 176-179 digits
  int alarmMethod = 0;          // 180 digit: method of alarm
  std::string district;         // 181-183 text: complaint/inspection district
  std::string shift;            // 184-188 text
  int alarmCount = 0;           // 189 digit: number of alarms
  int personnel = 0;            // 190-192 digits: personnel responding
  int engines = 0;              // 193-195 digits: engines responding
  int aerials = 0;              // 196-198 digits: aerial apparatus responding
  int otherVehicles = 0;        // 199-201 digits: other vehicles responding
  std::string officerInCharge;  // 202-231 text
  std::string officerMonth;     // 232-233 text: officer's date
  std::string officerDay;       // 234-235 text
  std::string officerYear;      // 236-237 text
  std::string reportMadeBy;     // 238-267 text
  std::string reportMonth;      // 268-269 text: report date
  std::string reportDay;        // 270-271 text
  std::string reportYear;       // 272-273 text

  // --- fire/casualty section ---------------------------------------------
  int injuriesFireService = 0;    // 274-276 digits
  int injuriesOther = 0;          // 277-279 digits
  int fatalitiesFireService = 0;  // 280-282 digits
  int fatalitiesOther = 0;        // 283-285 digits
  int complex1 = 0;               // 286 digit
  int complex2 = 0;               // 287 digit
  int mobileProperty1 = 0;        // 288 digit: mobile property type
  int mobileProperty2 = 0;        // 289 digit
  int mobileYear = 0;             // 290-291 digits
  std::string mobileMake;         // 292-306 text
  std::string mobileModel;        // 307-321 text
  std::string mobileSerial;       // 322-341 text
  std::string mobileLicence;      // 342-351 text
  int areaOfOrigin1 = 0;          // 352 digit
  int areaOfOrigin2 = 0;          // 353 digit
  int equipmentInvolved1 = 0;     // 354 digit: equipment involved in ignition
  int equipmentInvolved2 = 0;     // 355 digit
  int formOfHeat1 = 0;            // 356 digit: form of heat of ignition
  int formOfHeat2 = 0;            // 357 digit
  int materialType1 = 0;          // 358 digit: type of material ignited
  int materialType2 = 0;          // 359 digit
  int materialForm1 = 0;          // 360 digit: form of material ignited
  int materialForm2 = 0;          // 361 digit
  int extinguishment = 0;         // 362 digit: method of extinguishment
  int levelOfOrigin = 0;          // 363 digit
  std::string estimatedLoss;      // 364-372: whole dollars, 9 digits once
                                  // entered, 9 blanks in a new record
  int equipmentYear = 0;          // 373-374 digits
  std::string equipmentMake;      // 375-389 text
  std::string equipmentModel;     // 390-404 text
  std::string equipmentSerial;    // 405-424 text

  // --- structure-fire section --------------------------------------------
  int stories = 0;               // 425 digit: number of stories
  int constructionType = 0;      // 426 digit
  int flameDamage = 0;           // 427 digit: extent of flame damage
  int smokeDamage = 0;           // 428 digit: extent of smoke damage
  int detectorPerformance = 0;   // 429 digit
  int sprinklerPerformance = 0;  // 430 digit
  int smokeMaterialType1 = 0;    // 431 digit: type of material generating most smoke
  int smokeMaterialType2 = 0;    // 432 digit
  int smokeTravel = 0;           // 433 digit: avenue of smoke travel
  int smokeMaterialForm1 = 0;    // 434 digit: form of material generating most smoke
  int smokeMaterialForm2 = 0;    // 435 digit

  // --- counts kept by the casualty and comment programs -------------------
  int civilianCasualties = 0;     // 436 digit: civilian casualty reports
  int fireServiceCasualties = 0;  // 437 digit: fire-service casualty reports
  int commentSections = 0;        // 438 digit: comment page-sections

  std::string transactionType;  // 439 text: blank report, "C" change, "D" delete

  // The 450 bytes as read (blanks for a new record); Pack starts from them,
  // so bytes 440 to 450 survive.
  std::string image;
};

// Any bytes: a short image reads as if blank-filled to 450, a long one is
// cut. Never fails.
IncidentRecord UnpackIncident(std::string_view image);
// The 450-byte image of rec.
std::string PackIncident(const IncidentRecord& rec);

// The empty record of a new report, change or delete transaction: every text
// field blank, every number 0 (so digit strings "000" and one-digit codes
// "0"), the estimated loss 9 blanks, bytes 440 to 450 blank; the key and its
// exposure number (bytes 9-10 repeat it) and the transaction type
// (" ", "C" or "D") set.
IncidentRecord NewIncident(std::string_view key, char transactionType);

// The estimated loss in whole dollars (blanks read as 0), and setting it
// (written as 9 digits with leading zeros; a value outside 0 to 999999999 is
// held at the nearest bound).
double EstimatedLoss(const IncidentRecord& rec);
void SetEstimatedLoss(IncidentRecord& rec, double dollars);

// Whether a section has ever been saved, as the record shows it. The
// fire/casualty section writes the estimated loss as nine digits; a record
// that never had it saved holds the nine blanks of a new record there. A
// structure-fire section that was never saved holds "0" in all eleven of its
// positions (a section saved with every code 0 cannot be told from it and
// reads as never saved).
bool FireSectionSaved(const IncidentRecord& rec);
bool StructureSectionSaved(const IncidentRecord& rec);

// Reads record recordNo of the open incident file: 0, or -1 (rec untouched)
// when recordNo x 450 exceeds the file length or recordNo < 1.
int ReadIncident(const platform::RandomFile& file, long recordNo, IncidentRecord& rec);
// Packs rec and writes it as record recordNo.
platform::WriteResult WriteIncident(platform::RandomFile& file, long recordNo,
                                    const IncidentRecord& rec);

// The records of a casualty or comment file (pair: KVR04002, KVR04003 or
// KVR04004) that the incident reports count but the file does not hold: the
// reports whose count (civilian casualties, comment page-sections or
// fire-service casualties; the highest of a report's records, change
// transactions included) is more than the records of the file for them, and
// how many records they miss in all. Reads KVR04001.DAT and the data file
// from the first record to the last, for reading only; a missing file holds
// nothing.
struct MissingRecords {
  long reports = 0;
  long records = 0;
};
MissingRecords CountedButMissing(const std::filesystem::path& dir, const platform::FilePair& pair);

// A report whose casualty records on file are more than its incident record
// counts: a save of CIVSECT or FSVCSECT stopped (killed, a power cut) after
// the casualty record was written and before the incident record counted it.
// Counting them raises the report's counts (bytes 436 and 437) to the
// records of each kind on file.
struct UncountedCasualties {
  std::string reportKey;
  long incidentRecordNo = 0;  // the report's record in KVR04001.DAT
  int civilian = 0;           // the counts that hold every record on file
  int fireService = 0;
  std::vector<int> civilianNumbers;  // the casualty numbers counted now
  std::vector<int> fireServiceNumbers;
};

// The reports of dir whose uncounted casualty records can be counted without
// doubt: the report is on file in exactly one incident record; each count is
// no more than the records of its kind on file (none of them is missing);
// after counting, each count is at most 9; and the numbers on file of both
// kinds together are 1 to the sum of the counts, each once, as the casualty
// programs give them. A report with a gap (count 1, records 1 and 3), a
// number on file twice, or more records than a digit counts is left as it
// is: the casualty program offers its uncounted record again when one of its
// kind is added. Casualty records of a report not on file are left too.
// Reads KVR04001.DAT, KVR04002.DAT and KVR04004.DAT for reading only.
std::vector<UncountedCasualties> FindUncountedCasualties(const std::filesystem::path& dir);

}  // namespace records
