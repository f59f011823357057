// The sort ticket: the one record of KVSORTK.DAT, 50 bytes, with which a
// program asks KVSORT to sort a file and names the program to start after.
//
//   offset  width  content
//   0       10     program to start when the sort is done, blank-padded
//   10      1      resume code, chosen by the caller and read back by it
//   11      14     name of the file to sort, blank-padded
//   25      4      record length of that file (MBF single)
//   29      21     not used; written back as read
//
// The program and file names lose their trailing blanks on reading and are
// blank-padded (or cut) on writing; a record length unchanged since the read
// keeps its stored bytes. So Unpack followed by Pack gives back any image byte
// for byte, except a record length that is not a whole number in the range
// of int (written back as its rounded value).
//
// Part of the library records_ticket, which links platform only: KVSORT uses
// it without the kernel.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/random_file.h"

namespace records {

// The file's name and record length are platform::kSortTicketName and
// platform::kSortTicketLength (platform/files.h).
using platform::kSortTicketName;

struct SortTicket {
  std::string program;  // without trailing blanks
  char resumeCode = ' ';
  std::string fileName;  // without trailing blanks
  int recordLength = 0;
  // The 50 bytes as read (blanks for a new ticket), for the unused tail and
  // the stored bytes of the record length.
  std::string image;
};

// Any bytes: a short image reads as if blank-filled to 50, a long one is
// cut. Never fails.
SortTicket UnpackSortTicket(std::string_view image);
std::string PackSortTicket(const SortTicket& ticket);

// The resume code of a ticket: the step, 1 to 9, at which the program that
// wrote it goes on when KVSORT starts it again, as the digit of that step; a
// blank for none (a ticket that hands on to another program). The steps
// are the writer's own: ENTRYCHK's checks 1 to 4, RPTHUB's leaving sorts
// 1 to 3, its print chain sorts 4 to 7 and kResumePrinting.
inline constexpr int kNoResume = 0;
// RPTHUB's print chain is done: KVA04007 prints, then returns from printing.
inline constexpr int kResumePrinting = 8;

// Step 1 to 9 as its digit; any other step as a blank.
char EncodeResume(int step);
// The digit 1 to 9 as its step; anything else (a blank, a damaged byte) as
// kNoResume.
int DecodeResume(char code);

// A new ticket (unused bytes blank).
SortTicket MakeSortTicket(std::string_view program, char resumeCode, std::string_view fileName,
                          int recordLength);

// Reads record 1 of KVSORTK.DAT in dir: 0, or -1 (ticket untouched) when the
// file is missing or holds no whole record. Never creates the file.
int ReadSortTicket(const std::filesystem::path& dir, SortTicket& ticket);
// Writes the ticket as the only record of KVSORTK.DAT (created or replaced).
// faults: the writes the session's file system refuses (none when null).
platform::WriteResult WriteSortTicket(const std::filesystem::path& dir, const SortTicket& ticket,
                                      const platform::WriteFaults* faults = nullptr);
// Removes KVSORTK.DAT; a missing file is not an error.
platform::WriteResult DeleteSortTicket(const std::filesystem::path& dir);

}  // namespace records
