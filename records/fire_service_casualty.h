// The fire-service casualty record: one record of KVR04004.DAT, 100 bytes,
// one per injured or killed member of the fire service at a report.
//
//   bytes  field                         bytes  field
//   1-11   casualty key (text)           66     status before alarm
//   12-19  report key (text)             67-68  activity, two digits
//   20-22  casualty number (digits)      69-70  where injury occurred, two digits
//   23-28  date of injury MMDDYY         71     cause of injury, first digit
//          (digits; 000000 when none)    72-73  cause of injury, second part (digits)
//   29-32  time of injury HHMM           74     medical care provided
//   33-52  name (text)                   75-77  coat: worn, status, problem
//   53     type (digit)                  78-80  trousers: worn, status, problem
//   54-55  age (digits)                  81-83  boots/shoes: worn, status, problem
//   56     sex (text)                    84-86  helmet: worn, status, problem
//   57     severity                      87-88  face protection: worn, problem
//   58-59  primary apparent symptom      89-92  breathing apparatus: worn, status,
//          (digits)                             problem first and second digit
//   60-61  primary part of body, 2 digits 93-94 gloves: worn, problem
//   62     taken to                      95-97  special equipment: worn, status, problem
//   63     assignment                    98     transaction type (text)
//   64     responses prior to injury     99-100 no program; kept as read
//   65     physical condition
// Every field not marked is one digit.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/random_file.h"
#include "records/casualty.h"

namespace records {

inline constexpr int kFireServiceCasualtyLength = platform::kFireServicePair.dataLength;

struct FireServiceCasualty {
  std::string casualtyKey;                            // 1-11
  std::string reportKey;                              // 12-19
  int casualtyNo = 0;                                 // 20-22
  int injuryDate = 0;                                 // 23-28: month x 10000 + day x 100 + year
  int injuryTime = 0;                                 // 29-32
  std::string name;                                   // 33-52
  int type = 0;                                       // 53: table 3020100
  int age = 0;                                        // 54-55
  std::string sex;                                    // 56
  int severity = 0;                                   // 57: table 3030100
  int symptom = 0;                                    // 58-59: tables 3030200 to 3030207
  int bodyPart1 = 0;                                  // 60: table 3040100
  int bodyPart2 = 0;                                  // 61
  int takenTo = 0;                                    // 62: table 3040200
  int assignment = 0;                                 // 63: table 3050100
  int responses = 0;                                  // 64: table 3050200
  int physicalCondition = 0;                          // 65: table 3050300
  int statusBeforeAlarm = 0;                          // 66: table 3050400
  int activity1 = 0;                                  // 67: table 3060100
  int activity2 = 0;                                  // 68
  int where1 = 0;                                     // 69: table 3060200
  int where2 = 0;                                     // 70
  int cause1 = 0;                                     // 71: table 3070100
  int cause2 = 0;                                     // 72-73: the cause's pages
  int medicalCare = 0;                                // 74: table 3070200
  int coatWorn = 0, coatStatus = 0, coatProblem = 0;  // 75-77
  int trousersWorn = 0, trousersStatus = 0, trousersProblem = 0;  // 78-80
  int bootsWorn = 0, bootsStatus = 0, bootsProblem = 0;           // 81-83
  int helmetWorn = 0, helmetStatus = 0, helmetProblem = 0;        // 84-86
  int faceWorn = 0, faceProblem = 0;                              // 87-88
  int breathingWorn = 0, breathingStatus = 0;                     // 89-90
  int breathingProblem1 = 0, breathingProblem2 = 0;               // 91-92
  int glovesWorn = 0, glovesProblem = 0;                          // 93-94
  int specialWorn = 0, specialStatus = 0, specialProblem = 0;     // 95-97
  std::string transactionType;                                    // 98

  // The 100 bytes as read (blanks for a new record).
  std::string image;
};

// Any bytes: a short image reads as if blank-filled to 100, a long one is
// cut. Never fails. Text fields keep their stored characters; a digit field
// reads as the value of its leading digits (blanks as 0).
FireServiceCasualty UnpackFireServiceCasualty(std::string_view image);
// The 100-byte image: every field in its encoding, bytes 99 and 100 as read.
std::string PackFireServiceCasualty(const FireServiceCasualty& rec);

// A new casualty record: the casualty key, the report key and the casualty
// number set from key, every other text blank and every number 0 (so the
// date of injury is 000000).
FireServiceCasualty NewFireServiceCasualty(std::string_view key);

// Reads record recordNo of the open KVR04004.DAT: 0, or -1 (rec untouched)
// when there is no such record.
int ReadFireServiceCasualty(const platform::RandomFile& file, long recordNo,
                            FireServiceCasualty& rec);
platform::WriteResult WriteFireServiceCasualty(platform::RandomFile& file, long recordNo,
                                               const FireServiceCasualty& rec);

}  // namespace records
