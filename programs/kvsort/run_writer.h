// The writer of KVSORT's work files: records appended through a buffer,
// forced to the disk behind its writes. Part of the sort (sort.h).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "platform/random_file.h"
#include "programs/kvsort/bytes.h"
#include "programs/kvsort/first_error.h"

namespace kvsort::detail {

// Appends records to a work file through a buffer. A failed write is kept
// and reported by Flush.
class Writer {
 public:
  Writer(platform::RandomFile& file, std::size_t bufferBytes, FirstError& error)
      : error_(error),
        file_(file),
        length_(static_cast<std::size_t>(file.RecordLength())),
        capacity_(BlockRecords(bufferBytes, length_) * length_),
        buf_(new char[capacity_]) {}

  // The record number the next record appended gets.
  long NextRecord() const { return flushedTo_ + static_cast<long>(used_ / length_); }

  // One whole record, as it stands in another work file.
  void AppendRecord(const char* record) {
    if (every_ != 0 && (NextRecord() - 1) % every_ == 0) samples_.append(record, length_);
    CopyBytes(buf_.get() + used_, record, length_);
    used_ += length_;
    if (used_ == capacity_) Flush();
  }
  // Whole records, as they stand in another work file.
  // Whole records in one go; as many as the buffer holds or more are
  // written at once, without a copy.
  void AppendRecords(const char* records, std::size_t count) {
    if (every_ != 0) Sample(records, count);
    const std::size_t bytes = count * length_;
    if (used_ + bytes > capacity_) Flush();
    if (bytes >= capacity_) {
      Put(std::string_view(records, bytes));
      flushedTo_ += static_cast<long>(count);
      Written();
      return;
    }
    std::memcpy(buf_.get() + used_, records, bytes);
    used_ += bytes;
    if (used_ == capacity_) Flush();
  }
  bool Flush() {
    if (used_ != 0) {
      Put(std::string_view(buf_.get(), used_));
      flushedTo_ += static_cast<long>(used_ / length_);
      used_ = 0;
      Written();
    }
    return ok_;
  }

  // Records written in one go, past the buffer (what it holds is written
  // first).
  void WriteThrough(const char* records, std::size_t count) {
    if (every_ != 0) Sample(records, count);
    Flush();
    Put(std::string_view(records, count * length_));
    flushedTo_ += static_cast<long>(count);
    Written();
  }

  // From now on a copy of every record whose number is 1 more than a
  // multiple of every is kept: Samples() holds those of records 1,
  // 1 + every, 1 + 2 x every, ... one after the other.
  void KeepSamples(long every) { every_ = every; }
  const std::string& Samples() const { return samples_; }
  long SampleEvery() const { return every_; }

  // Told the number of records written to the file so far, after each write.
  void OnWritten(std::function<void(long)> written) { onWritten_ = std::move(written); }

  // Drops what is buffered and starts the file again from nothing.
  bool Restart() {
    samples_.clear();
    used_ = 0;
    flushedTo_ = 1;
    if (!ok_) return false;
    errno = 0;
    ok_ = error_.Check(file_.Truncate());
    return ok_;
  }

 private:
  void Sample(const char* records, std::size_t count) {
    const long first = NextRecord();
    const long skip = (every_ - (first - 1) % every_) % every_;
    for (auto k = static_cast<std::size_t>(skip); k < count;
         k += static_cast<std::size_t>(every_)) {
      samples_.append(records + k * length_, length_);
    }
  }

  void Put(std::string_view bytes) {
    if (!ok_) return;
    errno = 0;
    ok_ = error_.Check(file_.WriteRecords(flushedTo_, bytes));
  }
  void Written() {
    if (onWritten_) onWritten_(flushedTo_ - 1);
  }

  FirstError& error_;
  platform::RandomFile& file_;
  std::size_t length_;
  std::size_t capacity_;  // a whole number of records
  std::unique_ptr<char[]> buf_;
  std::size_t used_ = 0;
  long flushedTo_ = 1;
  bool ok_ = true;
  std::function<void(long)> onWritten_;
  long every_ = 0;
  std::string samples_;
};

}  // namespace kvsort::detail
