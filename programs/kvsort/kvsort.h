// KVSORT: sorts the file named in the sort ticket KVSORTK.DAT and starts the
// program the ticket names. It runs without the kernel: its screen is a few
// progress lines printed from the top of a cleared screen.
//
// A ticket is refused, with a plain message on the screen, without creating,
// changing or sorting any file and without starting any program, when
//   - KVSORTK.DAT holds no ticket (or is a link),
//   - the program to start is not one that hands work to the sort and takes
//     it back: ENTRYCHK (its integrity check), RPTHUB (leaving entry and
//     printing) and APPMENU (after the last sort of leaving entry),
//   - the file to sort is not one of the five index files, or its record
//     length is not that index's own: KVR06001.IDX 15, KVR04001.IDX 16,
//     KVR04002.IDX, KVR04003.IDX and KVR04004.IDX 19. Data files, the
//     control record and every other file can never be named.
// A sort that fails (the file cannot be read, a work file cannot be
// created, written, forced to the disk or renamed onto the file) leaves the
// file exactly as it was and removes its work files, says why in plain words,
// for example "CANNOT SORT KVR04001.IDX - THE DISK IS FULL - PRESS ENTER",
// and after Enter starts the main menu instead of the program of the ticket:
// that program would go on as if the file were sorted. The next start of
// entry finds the index out of order and has it sorted again.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/session.h"
#include "programs/kvsort/sort.h"
#include "records/sort_ticket.h"

namespace kvsort {

// The programs a ticket may name.
bool IsTicketProgram(std::string_view program);
// The index files a ticket may name, each with its record length.
const std::array<platform::FilePair, 5>& SortedIndexes();
// Why KVSORT does not do what the ticket asks, in plain words ("SORT NOT
// DONE - KVR04001.DAT IS NOT AN INDEX FILE"); empty for a ticket it obeys.
std::string TicketRefusal(const records::SortTicket& ticket);

// The cause of a failed sort in plain words, from its status, the result of
// the write that failed and its errno: "THE DISK IS FULL", ...
std::string FailureCause(const SortResult& result);
// "CANNOT SORT KVR04001.IDX - THE DISK IS FULL - PRESS ENTER"
std::string FailureText(std::string_view fileName, const SortResult& result);

// n in the picture "######": right-aligned in 6 columns, a wider number in
// full behind a "%".
std::string FormatCount(long n);

// Returns the program named in the ticket, or sign-off.
std::string Run(platform::Session& session);

}  // namespace kvsort
