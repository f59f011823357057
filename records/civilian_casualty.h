// The civilian casualty record: one record of KVR04002.DAT, 110 bytes, one
// per injured or killed civilian of a report.
//
//   bytes  field                       bytes  field
//   1-11   casualty key (text)         91     casualty type (digit)
//   12-19  report key (text)           92     severity
//   20-22  casualty number (digits)    93     affiliation
//   23-32  last name (text)            94     familiarity with structure
//   33-41  first name (text)           95     location at ignition
//   42     middle initial (text)       96     condition before injury
//   43-48  date of birth MM DD YY      97     condition preventing escape
//          (digits, 2 each; 00 when    98     activity at time of injury
//          no date is given)           99     cause of injury
//   49-50  age (digits)                100    nature of injury
//   51-54  time of injury HHMM         101    part of body injured
//   55-79  address (text)              102    disposition
//   80-89  telephone 3-3-4 (digits)    103    see additional report (text)
//   90     sex (text)                  104    transaction type (text)
//   105-110  no program; kept as read
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/random_file.h"
#include "records/casualty.h"

namespace records {

inline constexpr int kCivilianCasualtyLength = platform::kCivilianPair.dataLength;

struct CivilianCasualty {
  std::string casualtyKey;      // 1-11: report key + casualty number as 3 digits
  std::string reportKey;        // 12-19
  int casualtyNo = 0;           // 20-22
  std::string lastName;         // 23-32
  std::string firstName;        // 33-41
  std::string middleInitial;    // 42
  int birthMonth = 0;           // 43-44
  int birthDay = 0;             // 45-46
  int birthYear = 0;            // 47-48
  int age = 0;                  // 49-50
  int injuryTime = 0;           // 51-54 HHMM
  std::string address;          // 55-79
  int phoneArea = 0;            // 80-82
  int phoneExchange = 0;        // 83-85
  int phoneNumber = 0;          // 86-89
  std::string sex;              // 90: "M" or "F"
  int casualtyType = 0;         // 91: 1 fire, 2 action, 3 EMS
  int severity = 0;             // 92: 1 injury, 2 death
  int affiliation = 0;          // 93: 2 other emergency personnel, 3 civilian
  int familiarity = 0;          // 94: table 2041100
  int locationAtIgnition = 0;   // 95: table 2042100
  int conditionBefore = 0;      // 96: table 2043100
  int conditionPreventing = 0;  // 97: table 2051100
  int activity = 0;             // 98: table 2052100
  int causeOfInjury = 0;        // 99: table 2053100
  int natureOfInjury = 0;       // 100: table 2061100
  int partOfBody = 0;           // 101: table 2062100
  int disposition = 0;          // 102: table 2063100
  std::string seeAdditional;    // 103: "Y" or "N"
  std::string transactionType;  // 104: the report's, at the last save

  // The 110 bytes as read (blanks for a new record).
  std::string image;
};

// Any bytes: a short image reads as if blank-filled to 110, a long one is
// cut. Never fails. Text fields keep their stored characters; a digit field
// reads as the value of its leading digits (blanks as 0).
CivilianCasualty UnpackCivilianCasualty(std::string_view image);
// The 110-byte image: every field in its encoding (texts blank-filled or
// cut, numbers zero-filled, a one-digit 0 as "0"), bytes 105 to 110 as read.
std::string PackCivilianCasualty(const CivilianCasualty& rec);

// A new casualty record: the casualty key, the report key and the casualty
// number set from key, every other text blank and every number 0.
CivilianCasualty NewCivilianCasualty(std::string_view key);

// Reads record recordNo of the open KVR04002.DAT: 0, or -1 (rec untouched)
// when there is no such record.
int ReadCivilianCasualty(const platform::RandomFile& file, long recordNo, CivilianCasualty& rec);
// Writes rec as record recordNo.
platform::WriteResult WriteCivilianCasualty(platform::RandomFile& file, long recordNo,
                                            const CivilianCasualty& rec);

}  // namespace records
