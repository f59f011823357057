/*
 * Moves ten counters between record 1 of a control file and an array of floats. The read keeps the
 * raw image beside the decoded values, and the write starts from that image, so both must stay
 * together in one ControlRecord: bytes past the counters get back to the disk only through it.
 */
#include "kernel/control.h"

#include <cmath>
#include <limits>

#include "platform/codec.h"
#include "platform/files.h"
#include "platform/mbf.h"

namespace kernel {

namespace {

constexpr std::size_t kCounterBytes = 4;

// An image too short for counter i gives an empty view: in 39 bytes, i = 9 would need bytes 36 to
// 39 and is absent.
std::string_view CounterBytes(std::string_view image, std::size_t i) {
  const std::size_t at = i * kCounterBytes;
  return at + kCounterBytes <= image.size() ? image.substr(at, kCounterBytes) : std::string_view{};
}

}  // namespace

int ReadControlRecord(const platform::RandomFile& file, ControlRecord& rec) {
  rec.C.fill(0.0f);
  const int length = file.IsOpen() ? file.RecordLength() : platform::kControlLength;
  if (!file.IsOpen() || file.Read(1, rec.image) != 0) {
    rec.image.assign(static_cast<std::size_t>(length), ' ');
    return -1;
  }
  for (std::size_t i = 0; i < rec.C.size(); ++i) {
    const std::string_view bytes = CounterBytes(rec.image, i);
    rec.C[i] = bytes.empty() ? 0.0f : platform::DecodeMbf(bytes);
  }
  return 0;
}

platform::WriteResult WriteControlRecord(platform::RandomFile& file, const ControlRecord& rec) {
  if (!file.IsOpen()) return platform::WriteResult::Failed();
  std::string image = rec.image;
  image.resize(static_cast<std::size_t>(file.RecordLength()), ' ');
  for (std::size_t i = 0; i < rec.C.size(); ++i) {
    const std::string_view stored = CounterBytes(image, i);
    if (stored.empty()) break;
    // A counter that still holds the value it was read with keeps its bytes,
    // so that counters of other applications survive byte for byte.
    image.replace(i * kCounterBytes, kCounterBytes,
                  platform::codec::MbfSingleField(stored, rec.C[i]));
  }
  return file.Write(1, image);
}

// The bounds are tested before the cast because converting an out-of-range double to an integer is
// undefined. Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
std::int32_t CountOf(float counter) {
  using Limits = std::numeric_limits<std::int32_t>;
  if (std::isnan(counter)) return 0;
  const double r = std::round(static_cast<double>(counter));
  if (r <= Limits::min()) return Limits::min();
  if (r >= Limits::max()) return Limits::max();
  return static_cast<std::int32_t>(r);
}

}  // namespace kernel
