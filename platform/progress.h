// How far a long step has got, on row 25 of the screen, which no screen of
// the system uses: a bar and a count, such as
//   ##########################............   612345 OF 999999
// shown as the step begins and brought up to date as it works (at most ten
// times a second), then cleared. A step of fewer units than least shows
// nothing: it is over before the row could be read.
#pragma once

#include <chrono>
#include <string>

#include "platform/console.h"

namespace platform {

// The fewest units (records) a step must have to show its progress.
inline constexpr long kProgressLeast = 100'000;

// The row for done of total: a bar of 50 cells, then the count.
std::string ProgressText(long done, long total);

class ProgressRow {
 public:
  ProgressRow(Console& con, long total, long least = kProgressLeast);
  ProgressRow(const ProgressRow&) = delete;
  ProgressRow& operator=(const ProgressRow&) = delete;
  // Clears the row.
  ~ProgressRow();

  void Update(long done);
  bool Shown() const { return shown_; }

 private:
  Console& con_;
  long total_;
  bool shown_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace platform
