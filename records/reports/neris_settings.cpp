#include "records/reports/neris_settings.h"

#include <date/tz.h>

#include <algorithm>
#include <array>
#include <exception>

#include "kernel/text.h"
#include "platform/random_file.h"

namespace reports {

namespace {

// The states, the District of Columbia and the territories with postal
// codes: the jurisdictions whose departments report to NERIS.
constexpr std::array<std::string_view, 56> kStates = {
    "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL",
    "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE",
    "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA", "RI", "SC", "SD",
    "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY", "AS", "GU", "MP", "PR", "VI"};

std::string Trimmed(std::string_view s) {
  return std::string(s.substr(0, static_cast<std::size_t>(kernel::TrimmedLength(s))));
}

std::string Field(std::string_view image, std::size_t from, std::size_t width) {
  if (image.size() <= from) return {};
  return Trimmed(image.substr(from, width));
}

std::string Padded(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

const char kHowToSet[] =
    "; set them with kvsetup --neris-id FDnnnnnnnn --time-zone ZONE --state ST DIR";

}  // namespace

std::string CheckNerisId(std::string_view id) {
  const bool ok =
      id.size() == 10 && id.substr(0, 2) == "FD" &&
      std::all_of(id.begin() + 2, id.end(), [](char c) { return c >= '0' && c <= '9'; });
  return ok ? ""
            : "the NERIS identifier must be FD and eight digits (FD12345678), not \"" +
                  std::string(id) + "\"";
}

std::string CheckNerisState(std::string_view state) {
  const bool ok = std::find(kStates.begin(), kStates.end(), state) != kStates.end();
  return ok ? ""
            : "the state must be the two capital letters of a state or territory (IL), not \"" +
                  std::string(state) + "\"";
}

std::string CheckNerisTimeZone(std::string_view zone) {
  std::string problem =
      "the time zone must be a name of the time-zone database (America/Chicago), "
      "not \"" +
      std::string(zone) + "\"";
  if (zone.empty() || zone.size() > 40) return problem;
  try {
    (void)date::locate_zone(zone);
  } catch (const std::exception&) {
    return problem;
  }
  return "";
}

std::string CheckNerisSettings(const NerisSettings& s) {
  for (const std::string& problem :
       {CheckNerisId(s.departmentId), CheckNerisTimeZone(s.timeZone), CheckNerisState(s.state)}) {
    if (!problem.empty()) return problem;
  }
  return "";
}

std::string PackNerisSettings(const NerisSettings& s) {
  return Padded(Padded(s.departmentId, 10) + Padded(s.state, 2) + Padded(s.timeZone, 40),
                kNerisSettingsLength);
}

NerisSettings UnpackNerisSettings(std::string_view image) {
  return {Field(image, 0, 10), Field(image, 10, 2), Field(image, 12, 40)};
}

NerisSettingsRead ReadNerisSettings(const std::filesystem::path& dir) {
  NerisSettingsRead r;
  platform::RandomFile f;
  std::string image;
  if (!f.OpenForReading(dir, kNerisSettingsName, kNerisSettingsLength) || f.Read(1, image) != 0) {
    r.problem =
        "the NERIS settings are not set (no " + std::string(kNerisSettingsName) + ")" + kHowToSet;
    return r;
  }
  const NerisSettings s = UnpackNerisSettings(image);
  const std::string problem = CheckNerisSettings(s);
  if (!problem.empty()) {
    r.problem = "the NERIS settings in " + std::string(kNerisSettingsName) +
                " are wrong: " + problem + kHowToSet;
    return r;
  }
  r.settings = s;
  return r;
}

std::string WriteNerisSettings(const std::filesystem::path& dir, const NerisSettings& s) {
  if (std::string problem = CheckNerisSettings(s); !problem.empty()) return problem;
  platform::RandomFile f;
  const platform::WriteResult opened = f.Open(dir, kNerisSettingsName, kNerisSettingsLength);
  if (!opened) {
    return std::string(kNerisSettingsName) +
           (opened.Linked() ? " is a link to another file" : " cannot be written");
  }
  const platform::WriteResult written = f.Write(1, PackNerisSettings(s));
  if (!written) {
    return std::string(kNerisSettingsName) +
           (written.DiskFull() ? " cannot be written: the disk is full" : " cannot be written");
  }
  return "";
}

}  // namespace reports
