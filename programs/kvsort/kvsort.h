// KVSORT: sorts the file named in the sort ticket KVSORTK.DAT and starts the
// program the ticket names. It runs without the kernel: its screen is a few
// progress lines printed from the top of a cleared screen.
//
// A ticket is refused, with a message on the screen and without touching any
// file or starting any program, when
//   - KVSORTK.DAT holds no ticket,
//   - the program to start is not a program of this system, or is KVSORT
//     itself (which would sort the same file again and again),
//   - the file to sort is not a plain file name of the data directory, or is
//     one of the sort's own files (KVSORTK.DAT, WSORT.$$$, SORT.WRK),
//   - the record length is not one the system's indexes have (15, 16, 19).
// A sort that fails (the file cannot be read, a work file cannot be
// created, written, forced to the disk or renamed onto the file) leaves the
// file exactly as it was and removes its work files, says why in plain words,
// for example "CANNOT SORT KVR04001.IDX - THE DISK IS FULL - PRESS ENTER",
// and after Enter starts the main menu instead of the program of the ticket:
// that program would go on as if the file were sorted. The next start of
// entry finds the index out of order and has it sorted again.
#pragma once

#include <string>
#include <string_view>

#include "platform/session.h"
#include "programs/kvsort/sort.h"

namespace kvsort {

// The record lengths of the index files: KVR06001.IDX 15, KVR04001.IDX 16,
// the casualty and comment indexes 19.
bool IsIndexRecordLength(int recordLength);

// The cause of a failed sort in plain words, from its status and the errno
// of the call that failed: "THE DISK IS FULL", ...
std::string FailureCause(SortStatus status, int error);
// "CANNOT SORT KVR04001.IDX - THE DISK IS FULL - PRESS ENTER"
std::string FailureText(std::string_view fileName, const SortResult& result);

// n in the picture "######": right-aligned in 6 columns, a wider number in
// full behind a "%".
std::string FormatCount(long n);

// Returns the program named in the ticket, or sign-off.
std::string Run(platform::Session& session);

}  // namespace kvsort
