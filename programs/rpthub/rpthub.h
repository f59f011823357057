// RPTHUB: the hub of incident entry. Resumes where a sort or a section
// program sends it back, shows the function menu KVS04007 (add, change
// transaction, delete transaction, change, print), finds or refuses the
// report key, shows the basic incident screen KVS04001 and the section menu
// KVS04000, and starts the section programs, the printing program, the sort
// and, when the user leaves, the main menu.
#pragma once

#include <string>
#include <string_view>

#include "kernel/form.h"
#include "kernel/kernel.h"
#include "platform/session.h"
#include "records/entry.h"

namespace rpthub {

// Screen 1 = KVS04007 (function menu), 2 = KVS04000 (section menu),
// 3 = KVS04001 (basic incident screen).
const kernel::ScreenTable& Screens();

inline constexpr std::string_view kAlreadyOnFile = "REPORT ALREADY ON FILE";
inline constexpr std::string_view kNotOnFile = "REPORT NOT ON FILE";
inline constexpr std::string_view kMutualAidGiven = "MUTUAL AID IS GIVEN - SECTION NOT REQUIRED";
inline constexpr std::string_view kNotStructureFire = "SITUATION FOUND not '11' - 'STRUCTURE FIRE'";
// The two records that must exist (records/entry.h) and a save that did
// not land (kernel/form.h), as RPTHUB shows them.
using records::kHandOverMissing;
using records::kIncidentMissing;
using kernel::kNotSavedDiskFull;
using kernel::kNotSavedCannotWrite;
// A record that the next program reads could not be written, so it is not
// started; each is followed by the file and the reason (WriteFailure::Text).
inline constexpr std::string_view kSavedButNotHandedOver = "REPORT SAVED - ";
inline constexpr std::string_view kSectionNotStarted = "CANNOT START THE SECTION - ";
inline constexpr std::string_view kCannotLeave = "CANNOT LEAVE - ";
inline constexpr std::string_view kCannotPrint = "CANNOT PRINT - ";
// Halfway through the sorts the hub cannot go back: it tries again.
inline constexpr std::string_view kTryAgain = records::kPressEnterToTryAgain;

std::string Run(platform::Session& session);

}  // namespace rpthub
