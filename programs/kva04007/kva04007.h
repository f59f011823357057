// KVA04007: prints the reports of incident entry. Screen KVS04010 asks for
// the kind of report (incident, civilian casualty, fire-service casualty,
// comments) and for all of that kind or one selected report; a confirmed
// print becomes one print job (platform/print_job.h). F1 on a numeric field
// returns to RPTHUB, with return code 9 when RPTHUB started the program
// after its sorts (sort ticket "8").
#pragma once

#include <string>
#include <string_view>

#include "kernel/kernel.h"
#include "platform/session.h"

namespace kva04007 {

inline constexpr std::string_view kInvalidReport = "INVALID REPORT NO";
inline constexpr std::string_view kInvalidCasualty = "INVALID CASUALTY NO";
inline constexpr std::string_view kInvalidPage = "INVALID COMMENT PAGE";
inline constexpr std::string_view kPleaseWait = "PLEASE WAIT";

// After a confirmed print, on the message line of the selection screen
// (at most 30 characters, the part the lookups clear): what the job did, in
// the words of platform::JobOutcomeText, or that it had nothing to print.
inline constexpr std::string_view kNothingToPrint = "NOTHING TO PRINT";

// A record the program cannot work without: it says so and returns to
// RPTHUB without printing. (Without the hand-over record it returns at
// once, and RPTHUB says so.)
inline constexpr std::string_view kNoControlRecord =
    "EOD04.DAT HOLDS NO CONTROL RECORD - NOTHING CAN BE PRINTED - PRESS ENTER";
inline constexpr std::string_view kNoDepartment =
    "FDMAST.DAT HOLDS NO DEPARTMENT RECORD - NOTHING CAN BE PRINTED - PRESS ENTER";

// KVS04010 in the parts it is painted in, each a screen of the table: 1 the
// kinds of report (the screen cleared first), 2 the functions, 3 the fields of
// a selected report, 4 DATA CORRECT. The screen is painted part by part
// (kernel::ShowScreenTexts), never loaded whole.
inline constexpr int kSelectionScreen = 1;
inline constexpr int kFunctionsScreen = 2;
inline constexpr int kSelectedScreen = 3;
inline constexpr int kConfirmScreen = 4;
const kernel::ScreenTable& Screens();

std::string Run(platform::Session& session);

}  // namespace kva04007
