// Output files in a folder of the data directory (EXPORT/, PRINTOUT/): files
// that are not data files and that other programs or people read whole. Each
// is written under a temporary name beside its final one and renamed into
// place only when every byte has landed, so a failed or interrupted write
// never leaves half a file under the final name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/random_file.h"

namespace platform {

class WriteFaults;

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  // An output that was not committed is removed.
  ~OutputFile();

  // Starts the file name in the folder folder of dir (created when missing,
  // platform::MakeDataFolder: a folder that is a link is refused): its bytes
  // go to a temporary file ".name.part" until Commit. folder and name must be
  // plain file names. Returns false when the folder or the file cannot be
  // made (errno says why); Refusal then names a folder that is a link or no
  // folder. faults: the writes the session's file system refuses (none when
  // null); a fault named folder fails the start, every write and the commit
  // of each file in it.
  bool Start(const std::filesystem::path& dir, std::string_view folder, std::string_view name,
             const WriteFaults* faults = nullptr);
  // Appends bytes; false once any write has failed.
  bool Write(std::string_view bytes);
  // Writes what is buffered and forces it to the disk under the temporary
  // name, which it keeps until Commit: a set of files is made complete file
  // by file, and only then renamed, so that a failure on the way leaves the
  // set of before whole. False when any of that failed: then the temporary
  // file is removed.
  bool Complete();
  // Completes the file (when not done yet) and renames it to its final name,
  // replacing an older one. False when any of that failed: then the
  // temporary file is removed and nothing is under the final name that was
  // not there before.
  bool Commit();
  // Removes the temporary file without committing.
  void Discard();

  bool IsOpen() const { return fd_ >= 0; }
  // After a Start that failed: how (a link, no folder, a full disk, ...).
  WriteResult StartResult() const { return started_; }
  // After a Start that failed on a folder that is a link or no folder, the
  // plain words that name it ("EXPORT IS A LINK TO ANOTHER FOLDER"); empty
  // otherwise.
  const std::string& Refusal() const { return refusal_; }
  // The final path of the file.
  const std::filesystem::path& Path() const { return final_; }

 private:
  bool Flush();
  // False (errno as the failure would set it) when the session's faults
  // refuse this write of the folder.
  bool Allowed() const;

  int fd_ = -1;
  const WriteFaults* faults_ = nullptr;
  std::string folder_;
  bool failed_ = false;
  bool complete_ = false;  // written whole under the temporary name
  WriteResult started_;
  std::string refusal_;
  std::string buffer_;
  std::filesystem::path temp_;
  std::filesystem::path final_;
};

}  // namespace platform
