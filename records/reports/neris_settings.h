// What NERIS needs of a department that its reports do not hold, kept in the
// data directory in NERIS.DAT: one record of 80 bytes, plain text.
//
//   bytes   width  content
//   1-10    10     the department's NERIS identifier: "FD" and eight digits
//   11-12   2      its state: the two letters of the postal code ("IL")
//   13-52   40     its time zone: the IANA name ("America/Chicago")
//   53-80          not used; blank
//
// Set with `kvsetup --neris-id ID --time-zone ZONE --state ST DIR` and on
// the department record screen of UTLMENU; every value is checked before
// anything is written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/random_file.h"
#include "platform/write_faults.h"

namespace reports {

inline constexpr std::string_view kNerisSettingsName = "NERIS.DAT";
inline constexpr int kNerisSettingsLength = 80;

struct NerisSettings {
  std::string departmentId;  // "FD12345678"
  std::string state;         // "IL"
  std::string timeZone;      // "America/Chicago"
};

// "" when the value is sound, otherwise what is wrong in plain words.
std::string CheckNerisId(std::string_view id);
std::string CheckNerisState(std::string_view state);
// The name must be a zone of the machine's time-zone database.
std::string CheckNerisTimeZone(std::string_view zone);
// The name of the time-zone database that typed names, whatever the case of
// its letters ("AMERICA/CHICAGO" gives "America/Chicago"), for a screen
// typed in capitals; typed itself when no name, or more than one, matches.
std::string NerisTimeZoneNamed(std::string_view typed);
// The first of the three checks that fails, or "" when all pass.
std::string CheckNerisSettings(const NerisSettings& s);

std::string PackNerisSettings(const NerisSettings& s);
NerisSettings UnpackNerisSettings(std::string_view image);

struct NerisSettingsRead {
  std::optional<NerisSettings> settings;  // when present and sound
  std::string problem;                    // otherwise why not, in plain words
};
// Reads NERIS.DAT of dir and checks it. A missing file, a link, or values
// that do not pass their checks give no settings and a problem that says
// how to set them.
NerisSettingsRead ReadNerisSettings(const std::filesystem::path& dir);

// Writes s, whose values have passed their checks, as NERIS.DAT of dir and
// forces it to the disk. When the write fails, a NERIS.DAT that was not there
// before is removed again, so a failure leaves the directory as it was.
// faults: the writes the session's file system refuses, none when null.
platform::WriteResult SaveNerisSettings(const std::filesystem::path& dir, const NerisSettings& s,
                                        const platform::WriteFaults* faults = nullptr);

// Writes the settings (checked first) to NERIS.DAT of dir. "" when written,
// otherwise what went wrong.
std::string WriteNerisSettings(const std::filesystem::path& dir, const NerisSettings& s);

}  // namespace reports
