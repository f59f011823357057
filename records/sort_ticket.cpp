/*
 * Stores, reads and deletes a ticket file that holds a single record: a program, a resume code, a
 * file name and a record length. One layout table serves both packing and unpacking, so the two
 * directions cannot disagree. WriteSortTicket empties the file, writes record 1 and syncs it;
 * ReadSortTicket takes record 1 back.
 */
#include "records/sort_ticket.h"

#include "platform/codec.h"
#include "platform/random_file.h"

namespace records {

namespace codec = platform::codec;

namespace {

using T = SortTicket;
// Positions count from 1: the program takes 1 to 10, the resume code 11, the file name 12 to 25,
// and the record length starts at 26. Moving a field changes how tickets already on disk are read.
constexpr codec::Layout<T, 4> kSortTicketLayout{platform::kSortTicketLength,
                                                {{
                                                    codec::Name(&T::program, 1, 10),
                                                    codec::Char(&T::resumeCode, 11),
                                                    codec::Name(&T::fileName, 12, 14),
                                                    codec::Mbf(&T::recordLength, 26),
                                                }}};
static_assert(codec::WellFormed(kSortTicketLayout));

}  // namespace

SortTicket UnpackSortTicket(std::string_view image) {
  return codec::Unpack(kSortTicketLayout, image);
}

std::string PackSortTicket(const SortTicket& t) { return codec::Pack(kSortTicketLayout, t); }

// Only one character is stored, so step 3 becomes '3' while 0 or 12 becomes a blank, which
// DecodeResume turns into kNoResume.
char EncodeResume(int step) { return step >= 1 && step <= 9 ? codec::DigitChar(step) : ' '; }

int DecodeResume(char code) {
  return code >= '1' && code <= '9' ? codec::DigitValue(code) : kNoResume;
}

SortTicket MakeSortTicket(std::string_view program, char resumeCode, std::string_view fileName,
                          int recordLength) {
  SortTicket t;
  t.program = std::string(program);
  t.resumeCode = resumeCode;
  t.fileName = std::string(fileName);
  t.recordLength = recordLength;
  // A new ticket has no record read from disk behind it, so its image starts as a full record of
  // blanks.
  t.image = std::string(platform::kSortTicketLength, ' ');
  return t;
}

// Gives 0 on success and -1 for a missing, unopenable or unreadable file alike. The caller's
// ticket is assigned only after the read succeeds, so a failure leaves it unchanged.
int ReadSortTicket(const std::filesystem::path& dir, SortTicket& ticket) {
  if (!platform::FileExists(dir, kSortTicketName)) return -1;
  platform::RandomFile file;
  if (!file.Open(dir, kSortTicketName, platform::kSortTicketLength)) return -1;
  std::string image;
  if (file.Read(1, image) != 0) return -1;
  ticket = UnpackSortTicket(image);
  return 0;
}

platform::WriteResult WriteSortTicket(const std::filesystem::path& dir, const SortTicket& ticket,
                                      const platform::WriteFaults* faults) {
  platform::RandomFile file;
  // The first step that fails ends the write and hands back its own result, so Sync runs only
  // after record 1 is written.
  if (platform::WriteResult opened =
          file.Open(dir, kSortTicketName, platform::kSortTicketLength, faults);
      !opened) {
    return opened;
  }
  // The ticket is the file's only record, whatever it held before; it is on
  // the disk before the program that reads it is started.
  if (platform::WriteResult cut = file.Truncate(); !cut) return cut;
  if (platform::WriteResult written = file.Write(1, PackSortTicket(ticket)); !written) {
    return written;
  }
  return file.Sync();
}

platform::WriteResult DeleteSortTicket(const std::filesystem::path& dir) {
  return platform::DeleteFile(dir, kSortTicketName);
}

}  // namespace records
