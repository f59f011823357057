// The data files of the system: their fixed names, record lengths and the
// open-file numbers under which every program opens them. This is the one
// home of these names; the record layouts (records/) take their lengths from
// here, and KVSORT, which links no kernel, sees them too.
#pragma once

#include <string_view>

namespace platform {

// Open-file numbers: data file n, its index n + 10.
inline constexpr int kMasterFile = 1;      // KVR06001.DAT; MST0400.DAT in APPMENU and ACCMNT04
inline constexpr int kIncidentFile = 2;    // KVR04001.DAT
inline constexpr int kSectionFile = 3;     // the program's casualty or comment file
inline constexpr int kMasterIndex = 11;    // KVR06001.IDX
inline constexpr int kIncidentIndex = 12;  // KVR04001.IDX
inline constexpr int kSectionIndex = 13;
inline constexpr int kControlFile = 17;   // EOD04.DAT
inline constexpr int kHandOverFile = 18;  // INCSTAT.DAT; FDMAST.DAT in KVA04007
// KVSORTK.DAT, the sort ticket, is opened by name (records/sort_ticket.h).

// A data file and its index. The index entry is the key, the data record
// number as 6 digits and 2 unused bytes: indexLength = keyLength + 8.
struct FilePair {
  std::string_view data;
  int dataLength;
  std::string_view index;
  int indexLength;
  int keyLength;
};

inline constexpr FilePair kMasterPair{"KVR06001.DAT", 400, "KVR06001.IDX", 15, 7};
inline constexpr FilePair kIncidentPair{"KVR04001.DAT", 450, "KVR04001.IDX", 16, 8};
inline constexpr FilePair kCivilianPair{"KVR04002.DAT", 110, "KVR04002.IDX", 19, 11};
inline constexpr FilePair kCommentPair{"KVR04003.DAT", 1430, "KVR04003.IDX", 19, 11};
inline constexpr FilePair kFireServicePair{"KVR04004.DAT", 100, "KVR04004.IDX", 19, 11};

static_assert(kMasterPair.indexLength == kMasterPair.keyLength + 8);
static_assert(kIncidentPair.indexLength == kIncidentPair.keyLength + 8);
static_assert(kCivilianPair.indexLength == kCivilianPair.keyLength + 8);
static_assert(kCommentPair.indexLength == kCommentPair.keyLength + 8);
static_assert(kFireServicePair.indexLength == kFireServicePair.keyLength + 8);

inline constexpr std::string_view kControlName = "EOD04.DAT";
// The work files of KVSORT: the sorted runs, and the merged result.
inline constexpr std::string_view kSortRunFileName = "WSORT.$$$";
inline constexpr std::string_view kSortMergeFileName = "SORT.WRK";
inline constexpr int kControlLength = 75;
inline constexpr std::string_view kHandOverName = "INCSTAT.DAT";
inline constexpr int kHandOverLength = 75;
inline constexpr std::string_view kSortTicketName = "KVSORTK.DAT";
inline constexpr int kSortTicketLength = 50;
inline constexpr std::string_view kSecurityName = "MST0400.DAT";
inline constexpr int kSecurityLength = 644;
inline constexpr std::string_view kDepartmentName = "FDMAST.DAT";
inline constexpr int kDepartmentLength = 120;

}  // namespace platform
