/*
 * Turns a count into one line of text and keeps it on the console's status row for the lifetime of
 * an object, limiting redraws by a steady clock.
 */
#include "platform/progress.h"

#include <algorithm>

namespace platform {

namespace {

constexpr int kBarCells = 50;
constexpr std::chrono::milliseconds kEvery{100};

}  // namespace

std::string ProgressText(long done, long total) {
  // At least 1, so that a total of 0 does not divide by zero.
  const long t = std::max(total, 1L);
  const long d = std::clamp(done, 0L, t);
  const auto filled = static_cast<std::size_t>(d * kBarCells / t);
  std::string text = std::string(filled, '#') + std::string(kBarCells - filled, '.');
  const std::string count = std::to_string(d) + " OF " + std::to_string(total);
  // Pads the count to end at column 80: 16 characters get 14 blanks. Beyond 28 characters two
  // blanks remain and the end is cut.
  text += std::string(std::max<std::size_t>(2, 30 - std::min<std::size_t>(30, count.size())), ' ');
  text += count;
  return text.substr(0, static_cast<std::size_t>(kCols));
}

ProgressRow::ProgressRow(Console& con, long total, long least)
    : con_(con), total_(total), shown_(total >= least), last_(std::chrono::steady_clock::now()) {
  if (shown_) con_.ShowStatus(ProgressText(0, total_));
}

ProgressRow::~ProgressRow() {
  if (shown_) con_.ShowStatus("");
}

void ProgressRow::Update(long done) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  // The final count skips the time limit, so the bar ends full.
  if (done < total_ && now - last_ < kEvery) return;
  last_ = now;
  con_.ShowStatus(ProgressText(done, total_));
}

}  // namespace platform
