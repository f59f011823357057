// NOTESECT: the comments of an incident report. The menu KVS04009 lists the
// page-sections the report has; function 1 adds the next page-section,
// function 2 opens one by its number; each is edited on screen KVS04006, 20
// lines of 70 characters through the page editor, and saved after DATA
// CORRECT. F1 on the menu goes back to RPTHUB.
//
// Page-sections are records of KVR04003.DAT (records/comment.h); byte 438 of
// the incident record counts them, one digit, so a report has at most 9.
#pragma once

#include <string>
#include <string_view>

#include "kernel/kernel.h"
#include "platform/session.h"

namespace notesect {

// Screen 1 = KVS04009 (menu), 2 = KVS04006 (page-section).
const kernel::ScreenTable& Screens();
inline constexpr int kMenuScreen = 1;
inline constexpr int kPageScreen = 2;

inline constexpr std::string_view kAlreadyOnFile = "COMMENT ALREADY ON FILE";
inline constexpr std::string_view kNotOnFile = "COMMENT NOT ON FILE";
inline constexpr std::string_view kAlreadyExist = "COMMENTS ALREADY EXIST FOR:";
inline constexpr std::string_view kEnterPageSection = "___ - ENTER PAGE-SECTION";
// The count of byte 438 is one digit: a tenth page-section is refused.
inline constexpr std::string_view kNoMoreSections =
    "A REPORT HOLDS 9 PAGE-SECTIONS OF COMMENTS - NO MORE CAN BE ADDED";

// The most page-sections a report can count.
inline constexpr int kMaxPageSections = 9;

std::string Run(platform::Session& session);

}  // namespace notesect
