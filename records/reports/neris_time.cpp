/*
 * Turns a date and a count of minutes into ISO 8601 text by going from local time to an instant
 * and back to local time. The constructor looks the zone up once; Iso uses that pointer without
 * testing it, so Ok() must be true before Iso is called.
 */
#include "records/reports/neris_time.h"

#include <date/date.h>
#include <date/tz.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace reports {

NerisClock::NerisClock(std::string_view zone) {
  try {
    zone_ = date::locate_zone(zone);
  } catch (const std::exception&) {
    zone_ = nullptr;
  }
}

std::string NerisClock::Iso(int year, int month, int day, int minutes, Note* note) const {
  using namespace std::chrono;
  if (note != nullptr) *note = Note::kNone;
  const date::local_days days{date::year{year} / month / day};
  const date::local_seconds local = days + std::chrono::minutes{minutes};
  const date::local_info info = zone_->get_info(local);
  sys_seconds instant;
  // In America/Chicago, 02:30 on 8 March 2026 does not exist, so the result is 03:00:00 with
  // offset -05:00.
  if (info.result == date::local_info::nonexistent) {
    // The first moment after the gap: the transition itself.
    instant = info.second.begin;
    if (note != nullptr) *note = Note::kSkipped;
  } else {
    // For a time that happens twice, first holds the offset before the clocks went back, which
    // gives the earlier instant.
    instant = sys_seconds{local.time_since_epoch()} - info.first.offset;
    if (info.result == date::local_info::ambiguous && note != nullptr) *note = Note::kTwice;
  }
  // The offset is looked up again from the instant, because a skipped time is shown with the
  // offset that starts at the transition.
  const date::sys_info at = zone_->get_info(instant);
  const date::local_seconds shown{instant.time_since_epoch() + at.offset};
  const auto shownDays = date::floor<date::days>(shown);
  const date::year_month_day ymd{shownDays};
  const date::hh_mm_ss<seconds> hms{shown - shownDays};
  const long offset = static_cast<long>(at.offset.count());
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<long>(hms.hours().count()), static_cast<long>(hms.minutes().count()),
                static_cast<long>(hms.seconds().count()));
  std::string out(text);
  // The sign is printed on its own, so the divisions work on a positive number: -12600 seconds
  // gives "-03:30".
  const long abs = std::labs(offset);
  std::snprintf(text, sizeof text, "%c%02ld:%02ld", offset < 0 ? '-' : '+', abs / 3600,
                abs % 3600 / 60);
  return out + text;
}

}  // namespace reports
