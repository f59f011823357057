/*
 * Converts the sort ticket between its 50-byte image and a struct, and reads, writes or deletes
 * the file that holds it. The image stays in the struct from unpacking to packing, so bytes that
 * no field covers survive the round trip. One program writes the ticket and another reads it, so
 * the offsets below are a format shared between them.
 */
#include "records/sort_ticket.h"

#include "platform/random_file.h"
#include "records/codec.h"

namespace records {

namespace {

constexpr std::size_t kProgramOffset = 0;
constexpr std::size_t kProgramWidth = 10;
constexpr std::size_t kResumeOffset = 10;
constexpr std::size_t kFileOffset = 11;
constexpr std::size_t kFileWidth = 14;
constexpr std::size_t kLengthOffset = 25;
constexpr std::size_t kLengthWidth = 4;

std::string WithoutTrailingBlanks(std::string text) {
  const std::size_t end = text.find_last_not_of(' ');
  // For text of blanks alone nothing is found and erasing starts at 0, which leaves it empty.
  // Otherwise the last character kept is at end, and blanks inside the text stay.
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

}  // namespace

SortTicket UnpackSortTicket(std::string_view image) {
  SortTicket t;
  // The image is brought to full length before any field is taken, so the fixed offsets below are
  // valid even for a short input.
  t.image = codec::FixedLength(image, platform::kSortTicketLength);
  t.program = WithoutTrailingBlanks(codec::Slice(t.image, kProgramOffset, kProgramWidth));
  t.resumeCode = t.image[kResumeOffset];
  t.fileName = WithoutTrailingBlanks(codec::Slice(t.image, kFileOffset, kFileWidth));
  t.recordLength = codec::MbfCount(codec::Slice(t.image, kLengthOffset, kLengthWidth));
  return t;
}

std::string PackSortTicket(const SortTicket& t) {
  std::string image = codec::FixedLength(t.image, platform::kSortTicketLength);
  image.replace(kProgramOffset, kProgramWidth, codec::PadText(t.program, kProgramWidth));
  image[kResumeOffset] = t.resumeCode;
  image.replace(kFileOffset, kFileWidth, codec::PadText(t.fileName, kFileWidth));
  // The four bytes already in the image go in together with the number, so that an unchanged
  // length can keep its stored form.
  image.replace(kLengthOffset, kLengthWidth,
                codec::MbfField(image.substr(kLengthOffset, kLengthWidth), t.recordLength));
  return image;
}

SortTicket MakeSortTicket(std::string_view program, char resumeCode, std::string_view fileName,
                          int recordLength) {
  SortTicket t;
  t.program = std::string(program);
  t.resumeCode = resumeCode;
  t.fileName = std::string(fileName);
  t.recordLength = recordLength;
  // The blank image supplies the unused tail when the ticket is packed; the fields set above are
  // laid over it then.
  t.image = std::string(platform::kSortTicketLength, ' ');
  return t;
}

int ReadSortTicket(const std::filesystem::path& dir, SortTicket& ticket) {
  // The file is looked for first because Open, which WriteSortTicket uses as well, creates a
  // missing one.
  if (!platform::FileExists(dir, kSortTicketName)) return -1;
  platform::RandomFile file;
  if (!file.Open(dir, kSortTicketName, platform::kSortTicketLength)) return -1;
  std::string image;
  // The image is read into a local string and unpacked only on success, which leaves the caller's
  // ticket untouched on failure.
  if (file.Read(1, image) != 0) return -1;
  ticket = UnpackSortTicket(image);
  return 0;
}

platform::WriteResult WriteSortTicket(const std::filesystem::path& dir, const SortTicket& ticket,
                                      const platform::WriteFaults* faults) {
  platform::RandomFile file;
  if (platform::WriteResult opened =
          file.Open(dir, kSortTicketName, platform::kSortTicketLength, faults);
      !opened) {
    return opened;
  }
  // The ticket is the file's only record, whatever it held before; it is on
  // the disk before the program that reads it is started.
  if (platform::WriteResult cut = file.Truncate(); !cut) return cut;
  // The old content has been cut by now, so a failure here does not bring the previous ticket
  // back.
  if (platform::WriteResult written = file.Write(1, PackSortTicket(ticket)); !written) {
    return written;
  }
  // The result of Sync is the result of the whole call: a ticket written but not synced is
  // reported as failed.
  return file.Sync();
}

platform::WriteResult DeleteSortTicket(const std::filesystem::path& dir) {
  return platform::DeleteFile(dir, kSortTicketName);
}

}  // namespace records
