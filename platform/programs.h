// The programs of this system by name: one constant per program, and the
// list of the only names a program may start.
#pragma once

#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::string_view kIncident = "INCIDENT";
inline constexpr std::string_view kAppMenu = "APPMENU";
inline constexpr std::string_view kAccmnt04 = "ACCMNT04";
inline constexpr std::string_view kEntryChk = "ENTRYCHK";
inline constexpr std::string_view kKvsort = "KVSORT";
inline constexpr std::string_view kRptHub = "RPTHUB";
inline constexpr std::string_view kFireSect = "FIRESECT";
inline constexpr std::string_view kStruSect = "STRUSECT";
inline constexpr std::string_view kNoteSect = "NOTESECT";
inline constexpr std::string_view kCivSect = "CIVSECT";
inline constexpr std::string_view kFsvcSect = "FSVCSECT";
inline constexpr std::string_view kPrintProgram = "KVA04007";
// The report and utility applications of the main menu.
inline constexpr std::string_view kRptMenu = "RPTMENU";
inline constexpr std::string_view kUtlMenu = "UTLMENU";

const std::vector<std::string_view>& ProgramNames();
bool IsProgramName(std::string_view name);

}  // namespace platform
