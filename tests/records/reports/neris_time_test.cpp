// Local times of a report as ISO 8601 date-times with the offset in force in
// the department's time zone: standard and daylight time, the hour the
// clocks skip and the hour they repeat, times past midnight.
#include "records/reports/neris_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Note = reports::NerisClock::Note;

TEST(NerisTime, LocalTimesCarryTheOffsetInForceThatDay) {
  struct Case {
    std::string zone;
    int year, month, day, minutes;
    std::string iso;
    Note note;
  };
  const std::vector<Case> cases = {
      {"America/Chicago", 2026, 1, 15, 14 * 60, "2026-01-15T14:00:00-06:00", Note::kNone},
      {"America/Chicago", 2026, 5, 9, 14 * 60, "2026-05-09T14:00:00-05:00", Note::kNone},
      // Daylight saving begins on 2026-03-08 at 02:00: 01:59 is standard
      // time, 03:00 daylight time, and 02:30 does not exist.
      {"America/Chicago", 2026, 3, 8, 1 * 60 + 59, "2026-03-08T01:59:00-06:00", Note::kNone},
      {"America/Chicago", 2026, 3, 8, 3 * 60, "2026-03-08T03:00:00-05:00", Note::kNone},
      {"America/Chicago", 2026, 3, 8, 2 * 60 + 30, "2026-03-08T03:00:00-05:00", Note::kSkipped},
      // It ends on 2026-11-01 at 02:00: 01:30 happens twice.
      {"America/Chicago", 2026, 11, 1, 90, "2026-11-01T01:30:00-05:00", Note::kTwice},
      {"America/Chicago", 2026, 11, 1, 2 * 60 + 30, "2026-11-01T02:30:00-06:00", Note::kNone},
      // Past midnight: the next day, also across a month's and a year's end.
      {"America/Chicago", 2026, 3, 31, 24 * 60 + 4, "2026-04-01T00:04:00-05:00", Note::kNone},
      {"America/Chicago", 2026, 12, 31, 24 * 60, "2027-01-01T00:00:00-06:00", Note::kNone},
      {"Asia/Kolkata", 2026, 7, 1, 9 * 60, "2026-07-01T09:00:00+05:30", Note::kNone},
      {"America/Phoenix", 2026, 7, 1, 9 * 60, "2026-07-01T09:00:00-07:00", Note::kNone},
      {"UTC", 2026, 7, 1, 0, "2026-07-01T00:00:00+00:00", Note::kNone},
  };
  for (const Case& c : cases) {
    const reports::NerisClock clock(c.zone);
    ASSERT_TRUE(clock.Ok()) << c.zone;
    Note note = Note::kNone;
    EXPECT_EQ(clock.Iso(c.year, c.month, c.day, c.minutes, &note), c.iso) << c.zone;
    EXPECT_EQ(note, c.note) << c.iso;
  }
}

TEST(NerisTime, AZoneTheDatabaseDoesNotKnowGivesNoClock) {
  EXPECT_FALSE(reports::NerisClock("America/Chikago").Ok());
  EXPECT_FALSE(reports::NerisClock("").Ok());
}

}  // namespace
