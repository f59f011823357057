// The data file names, lengths and open-file numbers live in platform/files.h
// (KVSORT sees them there without the kernel); this header gives them their
// kernel:: names as well, for code that spells them so. New code includes
// platform/files.h.
#pragma once

#include "platform/files.h"

namespace kernel {

using platform::FilePair;
using platform::kCivilianPair;
using platform::kCommentPair;
using platform::kControlFile;
using platform::kControlLength;
using platform::kControlName;
using platform::kDepartmentLength;
using platform::kDepartmentName;
using platform::kFireServicePair;
using platform::kHandOverFile;
using platform::kHandOverLength;
using platform::kHandOverName;
using platform::kIncidentFile;
using platform::kIncidentIndex;
using platform::kIncidentPair;
using platform::kMasterFile;
using platform::kMasterIndex;
using platform::kMasterPair;
using platform::kSectionFile;
using platform::kSectionIndex;
using platform::kSecurityLength;
using platform::kSecurityName;
using platform::kSortTicketFile;
using platform::kSortTicketLength;
using platform::kSortTicketName;

}  // namespace kernel
