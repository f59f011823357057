// The print command: when the setting EMBERLINK_PRINTER names one (for
// example "lp -d station1"), each finished print job's text file is handed to
// it. The setting is split into words at blanks and tabs, the command is
// started without a shell, with the path of the text file as its last
// argument and the same file on its standard input; its output does not
// reach the screen.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::string_view kPrinterSetting = "EMBERLINK_PRINTER";

// The setting EMBERLINK_PRINTER: the print command, or "" when none is set.
std::string PrinterCommandSetting();
// The words of a print command: split at blanks and tabs, no quoting.
std::vector<std::string> CommandWords(std::string_view command);

// How a print command ended.
struct CommandResult {
  enum class Outcome {
    kNone,      // no print command set
    kDone,      // the command ran and exited with status 0
    kNotFound,  // the command cannot be found or started
    kFailed,    // it exited with another status, or was ended by a signal
    kTimedOut,  // it did not end within the time allowed and was stopped
  };
  Outcome outcome = Outcome::kNone;
  std::string program;  // the first word of the command
  int status = 0;       // kFailed: the exit status, or 128 + the signal
};

// Starts the words of command (the first names the program; a name without
// "/" is looked up in PATH) with file as last argument and on standard
// input, standard output discarded and standard error read and discarded,
// and waits at most timeoutSeconds for it to end (then it and the
// processes it started are stopped).
CommandResult RunPrintCommand(const std::vector<std::string>& command,
                              const std::filesystem::path& file, int timeoutSeconds = 60);

}  // namespace platform
