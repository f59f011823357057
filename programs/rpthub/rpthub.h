// RPTHUB: the hub of incident entry. Resumes where a sort or a section
// program sends it back, shows the function menu KVS04007 (add, change
// transaction, delete transaction, change, print), finds or refuses the
// report key, shows the basic incident screen KVS04001 and the section menu
// KVS04000, and starts the section programs, the printing program, the sort
// and, when the user leaves, the main menu.
#pragma once

#include <string>
#include <string_view>

#include "kernel/kernel.h"
#include "platform/session.h"

namespace rpthub {

// Screen 1 = KVS04007 (function menu), 2 = KVS04000 (section menu),
// 3 = KVS04001 (basic incident screen).
const kernel::ScreenTable& Screens();

inline constexpr std::string_view kAlreadyOnFile = "REPORT ALREADY ON FILE";
inline constexpr std::string_view kNotOnFile = "REPORT NOT ON FILE";
inline constexpr std::string_view kMutualAidGiven = "MUTUAL AID IS GIVEN - SECTION NOT REQUIRED";
inline constexpr std::string_view kNotStructureFire = "SITUATION FOUND not '11' - 'STRUCTURE FIRE'";
// The two records that must exist and may be missing after a damage to the
// data directory; RPTHUB says so and returns to the main menu.
inline constexpr std::string_view kHandOverMissing =
    "INCSTAT.DAT HOLDS NO HAND-OVER RECORD - PRESS ENTER FOR THE MAIN MENU";
inline constexpr std::string_view kIncidentMissing =
    "THE REPORT'S RECORD IS MISSING IN KVR04001.DAT - PRESS ENTER FOR THE MAIN MENU";

// A save of the basic incident screen that did not land, on the message line
// beside DATA CORRECT (Y/N), which stays to be answered again.
inline constexpr std::string_view kNotSavedDiskFull = "NOT SAVED - THE DISK IS FULL";
inline constexpr std::string_view kNotSavedCannotWrite = "NOT SAVED - CANNOT WRITE FILE";
// A record that the next program reads could not be written, so it is not
// started; each is followed by the file and the reason (WriteFailure::Text).
inline constexpr std::string_view kSavedButNotHandedOver = "REPORT SAVED - ";
inline constexpr std::string_view kSectionNotStarted = "CANNOT START THE SECTION - ";
inline constexpr std::string_view kCannotLeave = "CANNOT LEAVE - ";
inline constexpr std::string_view kCannotPrint = "CANNOT PRINT - ";
// Halfway through the sorts the hub cannot go back: it tries again.
inline constexpr std::string_view kTryAgain = " - PRESS ENTER TO TRY AGAIN";

std::string Run(platform::Session& session);

}  // namespace rpthub
