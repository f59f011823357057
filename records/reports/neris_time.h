// Local times of a report as NERIS wants them: ISO 8601 date-times with the
// UTC offset in force at that moment in the department's time zone, daylight
// saving included ("2026-05-09T14:00:00-05:00"), through the machine's
// time-zone database.
#pragma once

#include <string>
#include <string_view>

namespace date {
class time_zone;
}

namespace reports {

class NerisClock {
 public:
  // zone: an IANA name the database knows (checked by CheckNerisTimeZone);
  // an unknown name gives a clock that is not Ok().
  explicit NerisClock(std::string_view zone);
  bool Ok() const { return zone_ != nullptr; }

  // What a local time needed besides the conversion.
  enum class Note {
    kNone,
    kSkipped,  // the time does not exist that day (the clocks went forward):
               // given as the first moment after the gap
    kTwice,    // the time happened twice (the clocks went back): the first
               // of the two is given
  };
  // The local time `minutes` after midnight of the date (more than a day's
  // minutes run into the next days).
  std::string Iso(int year, int month, int day, int minutes, Note* note = nullptr) const;

 private:
  const date::time_zone* zone_ = nullptr;
};

}  // namespace reports
