/*
 * Moves a department's NERIS settings between a struct and the single record of NERIS.DAT,
 * checking them on the way. A read goes from the record through UnpackNerisSettings to
 * CheckNerisSettings; a write goes through the same checks, then PackNerisSettings, then to the
 * disk. The checks and WriteNerisSettings answer with a text that is empty on success, so callers
 * test for an empty string. SaveNerisSettings runs no checks itself and relies on its caller to
 * have done so.
 */
#include "records/reports/neris_settings.h"

#include <date/tz.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>

#include "kernel/text.h"
#include "platform/codec.h"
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

// An image that ends at or before the field gives an empty value. The test is needed because
// substr throws when its start lies past the end; a width that runs past the end is simply cut
// short.
std::string Field(std::string_view image, std::size_t from, std::size_t width) {
  if (image.size() <= from) return {};
  return Trimmed(image.substr(from, width));
}

// The result is exactly width characters, cut or filled with blanks, so an overlong value cannot
// shift the fields after it: "ILL" at width 2 gives "IL".
std::string Padded(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

const char kHowToSet[] =
    "; set them with kvsetup --neris-id FDnnnnnnnn --time-zone ZONE --state ST DIR";

}  // namespace

std::string CheckNerisId(std::string_view id) {
  // The length is tested first, so both substr calls run on ten characters only; on a text shorter
  // than two, substr(2) would throw.
  const bool ok =
      id.size() == 10 && id.substr(0, 2) == "FD" && platform::codec::AllDigits(id.substr(2));
  return ok ? ""
            : "the NERIS identifier must be FD and eight digits (FD12345678), not \"" +
                  std::string(id) + "\"";
}

std::string CheckNerisState(std::string_view state) {
  // The comparison is exact, so "il" is refused although "IL" passes.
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
  // 40 is the width of the zone's field in the record; PackNerisSettings would cut a longer name.
  if (zone.empty() || zone.size() > 40) return problem;
  // locate_zone reports an unknown name by throwing, and the exception ends here as the same
  // message a bad length gets.
  try {
    (void)date::locate_zone(zone);
  } catch (const std::exception&) {
    return problem;
  }
  return "";
}

std::string NerisTimeZoneNamed(std::string_view typed) {
  const auto same = [typed](std::string_view name) {
    // The sizes must agree before std::equal runs, because it reads as many characters of typed as
    // name has.
    return name.size() == typed.size() &&
           std::equal(name.begin(), name.end(), typed.begin(), [](char a, char b) {
             // The casts matter: tolower is undefined for a negative char, which a typed byte
             // above 127 can be.
             return std::tolower(static_cast<unsigned char>(a)) ==
                    std::tolower(static_cast<unsigned char>(b));
           });
  };
  std::string found;
  int matches = 0;
  try {
    // The machine's database lists its links (US/Central) among the zones.
    for (const date::time_zone& z : date::get_tzdb().zones) {
      if (same(z.name())) {
        found = std::string(z.name());
        ++matches;
      }
    }
  } catch (const std::exception&) {
    return std::string(typed);
  }
  // Two names that differ only in case would leave the choice open, so anything but one match
  // returns the text as typed, and CheckNerisTimeZone then judges it.
  return matches == 1 ? found : std::string(typed);
}

std::string CheckNerisSettings(const NerisSettings& s) {
  // The list is built before the loop starts, so all three checks run each time; their order
  // decides which problem is told first: identifier, time zone, state.
  for (const std::string& problem :
       {CheckNerisId(s.departmentId), CheckNerisTimeZone(s.timeZone), CheckNerisState(s.state)}) {
    if (!problem.empty()) return problem;
  }
  return "";
}

std::string PackNerisSettings(const NerisSettings& s) {
  // The order and widths here must agree with the offsets in UnpackNerisSettings: identifier at 0,
  // state at 10, zone at 12. That fills 52 characters, and the outer Padded adds 28 blanks to
  // reach 80.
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

platform::WriteResult SaveNerisSettings(const std::filesystem::path& dir, const NerisSettings& s,
                                        const platform::WriteFaults* faults) {
  // Asked before Open, since afterwards there is no telling whether the file was there already.
  const bool wasThere = platform::FileExists(dir, kNerisSettingsName);
  platform::RandomFile f;
  platform::WriteResult w = f.Open(dir, kNerisSettingsName, kNerisSettingsLength, faults);
  if (!w) return w;
  w = f.Write(1, PackNerisSettings(s));
  if (w) w = f.Sync();
  if (!w && !wasThere) {
    // Closed before the delete, because some systems refuse to remove a file that is still open.
    f.Close();
    static_cast<void>(platform::DeleteFile(dir, kNerisSettingsName));
  }
  return w;
}

std::string WriteNerisSettings(const std::filesystem::path& dir, const NerisSettings& s) {
  if (std::string problem = CheckNerisSettings(s); !problem.empty()) return problem;
  const platform::WriteResult written = SaveNerisSettings(dir, s);
  // A link is told apart before the general failure, so that it gets its own message.
  if (written.Linked()) return std::string(kNerisSettingsName) + " is a link to another file";
  if (!written) {
    return std::string(kNerisSettingsName) +
           (written.DiskFull() ? " cannot be written: the disk is full" : " cannot be written");
  }
  return "";
}

}  // namespace reports
