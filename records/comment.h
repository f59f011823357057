// The comments record: one record of KVR04003.DAT, 1430 bytes, one per
// page-section of a report's comments (20 lines of 70 characters).
//
//   bytes      field
//   1-11       comments key (text): the report key and the page-section
//              number, the same 11 characters as the index key
//   12-19      report key (text)
//   20-22      page-section number PPS (digits): page PP 01 to 99, section
//              S 1 to 3
//   23-92      line 1 (text, 70)
//   ...        line n at 23 + 70 (n - 1) to 92 + 70 (n - 1)
//   1353-1422  line 20
//   1423       transaction type of the report when the page-section was last
//              saved (text): blank report, "C" change, "D" delete transaction
//   1424-1430  not part of the layout; kept as read (blanks in a new record)
//
// The index entry in KVR04003.IDX (19 bytes) is the comments key and the data
// record number as 6 digits (kernel::IndexEntry); bytes 18 and 19 unused.
//
// Page-sections are numbered 011, 012, 013, 021, 022, 023, 031, ...: three
// sections to a page.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/random_file.h"

namespace records {

inline constexpr int kCommentLength = platform::kCommentPair.dataLength;
inline constexpr int kCommentKeyLength = platform::kCommentPair.keyLength;
inline constexpr int kCommentLines = 20;
inline constexpr int kCommentLineWidth = 70;
// The bytes the layout covers; 1424 to 1430 belong to no field.
inline constexpr int kCommentBytesWritten = 1423;

// The report key (blank-filled or cut to 8) followed by the page-section
// number as 3 digits with leading zeros (a number outside 0 to 999 keeps its
// last 3 digits).
std::string CommentKey(std::string_view reportKey, int pageSection);

// The number of the n-th page-section of a report (n from 1): page
// (n - 1) div 3 + 1, section (n - 1) mod 3 + 1, so 1 gives 11, 4 gives 21.
int PageSectionNumber(int n);
// The page-section after number: the next section of the page after
// section 1 or 2 (number + 1), the first section of the next page after
// section 3 (number + 8).
int NextPageSection(int number);
inline int PageOf(int pageSection) { return pageSection / 10; }
inline int SectionOf(int pageSection) { return pageSection % 10; }

struct CommentRecord {
  std::string commentKey;                        // 1-11
  std::string reportKey;                         // 12-19
  int pageSection = 0;                           // 20-22
  std::array<std::string, kCommentLines> lines;  // 23-1422, 70 characters each
  std::string transactionType;                   // 1423

  // The 1430 bytes as read (blanks for a new record): bytes 1424 to 1430
  // are written back from it.
  std::string image;
};

// Any bytes: a short image reads as if blank-filled to 1430, a long one is
// cut. Never fails. Texts keep their stored characters.
CommentRecord UnpackComment(std::string_view image);
// The 1430-byte image: texts blank-filled or cut to their widths (every line
// to 70), the page-section number zero-filled to 3 digits, bytes 1424 to
// 1430 as read.
std::string PackComment(const CommentRecord& rec);

// A new page-section: the comments key, report key and page-section number
// set from key, 20 blank lines, transaction type blank.
CommentRecord NewComment(std::string_view key);

// Reads record recordNo of the open comments file: 0, or -1 (rec untouched)
// when the file holds no such record.
int ReadComment(const platform::RandomFile& file, long recordNo, CommentRecord& rec);
// Packs rec and writes it as record recordNo. Returns false on failure.
bool WriteComment(platform::RandomFile& file, long recordNo, const CommentRecord& rec);

}  // namespace records
