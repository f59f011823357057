// The hand-over record: record 1 of INCSTAT.DAT, 75 bytes, the state that
// one entry program passes to the next.
//
//   bytes   field                 bytes   field
//   1-8     key (text)            34-37   incidentCount      (KVR04001.DAT)
//   9-12    returnCode            38-41   civilianCount      (KVR04002.DAT)
//   13-16   sortPending           42-45   commentCount       (KVR04003.DAT)
//   17-20   function              46-49   fireServiceCount   (KVR04004.DAT)
//   21-24   recordNo              50-53   countsCurrent
//   25      transactionType (text) 54-57  sortIncidentIndex  (KVR04001.IDX)
//   26-29   incidentDate MMDDYY   58-61   sortCivilianIndex  (KVR04002.IDX)
//   30-33   alarmTime HHMM        62-65   sortCommentIndex   (KVR04003.IDX)
//                                 66-69   sortFireServiceIndex (KVR04004.IDX)
//   70-75   not used; written back as read
//
// Every number is a 4-byte MBF single, rounded to a whole number on reading.
// A number that is unchanged since the read is written back with its stored
// bytes, so Unpack followed by Pack gives back any image byte for byte except
// where a number field holds a value that is not a whole number in the range
// of int (it is then written as its rounded value).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/random_file.h"

namespace records {

// The record length is platform::kHandOverLength (platform/files.h).

struct HandOverRecord {
  std::string key;               // the current report's key, 8 characters
  int returnCode = 0;            // 0 none, 1 back from a section, 9 back from printing
  int sortPending = 0;           // 1: an incident index has unsorted entries
  int function = 0;              // 1 add, 2 change transaction, 3 delete transaction, 4 change
  int recordNo = 0;              // the current report's record number in KVR04001.DAT
  std::string transactionType;   // 1 character: blank, "C" or "D"
  int incidentDate = 0;          // MMDDYY as month x 10000 + day x 100 + year
  int alarmTime = 0;             // HHMM
  int incidentCount = 0;         // records in KVR04001.DAT
  int civilianCount = 0;         // records in KVR04002.DAT
  int commentCount = 0;          // records in KVR04003.DAT
  int fireServiceCount = 0;      // records in KVR04004.DAT
  int countsCurrent = 0;         // 1: the four counts are newer than the control record
  int sortIncidentIndex = 0;     // 1: KVR04001.IDX needs sorting
  int sortCivilianIndex = 0;     // 1: KVR04002.IDX needs sorting
  int sortCommentIndex = 0;      // 1: KVR04003.IDX needs sorting
  int sortFireServiceIndex = 0;  // 1: KVR04004.IDX needs sorting

  // The 75 bytes as read (blanks for a new record): the stored bytes of
  // unchanged numbers and of bytes 70 to 75.
  std::string image;
};

// Any bytes: a short image reads as if blank-filled to 75 (a blank number
// field reads as 0), a long one is cut. Never fails.
HandOverRecord UnpackHandOver(std::string_view image);
std::string PackHandOver(const HandOverRecord& rec);

// The record the entry start writes: key and transaction type blank, every
// number 0 (stored as 00 00 00 00), bytes 70 to 75 blank.
HandOverRecord EmptyHandOver();

// Record 1 of the open hand-over file: 0, or -1 (rec untouched) when the
// file holds no record 1.
int ReadHandOver(const platform::RandomFile& file, HandOverRecord& rec);
platform::WriteResult WriteHandOver(platform::RandomFile& file, const HandOverRecord& rec);

// The same on INCSTAT.DAT in dir, opened and closed here. Reading a missing
// file reports -1 and does not create it.
int ReadHandOver(const std::filesystem::path& dir, HandOverRecord& rec);
platform::WriteResult WriteHandOver(const std::filesystem::path& dir, const HandOverRecord& rec);

}  // namespace records
