// The harness of every program test: a program run on a fresh data
// directory with a stepped virtual console and a session whose file system
// refuses the writes a test chooses, and the records of the entry files read
// and written by the test. Also the stand-ins of the programs an entry
// program starts, for tests that run a chain of programs.
//
//   testsupport::ProgramRun run(rpthub::Run);
//   testsupport::MakeEntryDirectory(run.dir);      // as ENTRYCHK leaves it
//   run.vc.Then([&] {                              // when the keys run out
//     run.faults.Fail("KVR04001.DAT", platform::WriteStatus::kDiskFull);
//     run.vc.AddKeys("Y");
//   });
//   EXPECT_EQ(run.Run("1" "42<ENTER>" ...), "FIRESECT");
//   EXPECT_EQ(run.HandOver().incidentCount, 1);
//   EXPECT_TRUE(testsupport::ScreenIs(run.vc, {"KVS04007 ...", ...}));  // screen_match.h
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/session.h"
#include "platform/virtual_console.h"
#include "platform/write_faults.h"
#include "records/handover.h"
#include "records/incident.h"
#include "records/sort_ticket.h"
#include "tests/support/chain.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

// A VirtualConsole with steps between keys: when the key script runs out,
// the next step queued with Then runs (and adds the keys that follow)
// before the run gives up; a step queued with AtNextClear runs when the
// program next clears the screen. A test breaks a file, checks the screen
// and mends the file in the middle of one run of a program.
class SteppedConsole : public platform::VirtualConsole {
 public:
  void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void AtNextClear(std::function<void()> step) { atClear_ = std::move(step); }

  platform::Key ReadKey() override;
  void Clear() override;

 private:
  std::deque<std::function<void()>> steps_;
  std::function<void()> atClear_;
};

// Makes the writes to one file of the session's file system fail until Mend
// or the end of the fault: kDiskFull as on a full disk, kReadOnly as on a
// file that cannot be written (reads still work).
class WriteFault {
 public:
  enum class Kind { kDiskFull, kReadOnly };

  WriteFault(platform::WriteFaults& faults, std::string_view file, Kind kind);
  ~WriteFault() { Mend(); }
  WriteFault(const WriteFault&) = delete;
  WriteFault& operator=(const WriteFault&) = delete;

  void Mend() { faults_.Mend(file_); }

 private:
  platform::WriteFaults& faults_;
  std::string file_;
};

// Where the cursor waits, compared as one value.
struct Cursor {
  int row, col;
  bool operator==(const Cursor&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Cursor& c) {
  return os << "(" << c.row << "," << c.col << ")";
}

struct ProgramRun {
  explicit ProgramRun(platform::ProgramFn program);

  TempDir dir;
  SteppedConsole vc;
  platform::WriteFaults faults;
  platform::Session session{.console = vc, .dataDir = dir.path(), .writeFaults = &faults};
  platform::ProgramFn program;

  // Runs the program with the keys added; returns the program it starts.
  std::string Run(std::string_view keys = "");
  // Runs the program until the keys run out (the script must run out).
  void RunOut(std::string_view keys);
  // Runs the chain from start (RunChain) with the keys added.
  ChainResult Chain(const Registry& programs, std::string start, std::string_view keys = "");

  int CursorRow() const { return vc.Screen().CursorRow(); }
  int CursorCol() const { return vc.Screen().CursorCol(); }
  Cursor At() const { return {CursorRow(), CursorCol()}; }

  // --- the entry files ---------------------------------------------------------
  records::HandOverRecord HandOver() const;
  void SetHandOver(const records::HandOverRecord& rec) const;
  // Record n of KVR04001.DAT, unpacked; its bytes with IncidentBytes.
  records::IncidentRecord Incident(long n) const;
  std::string IncidentBytes(long n) const;
  long IncidentCount() const;
  // Appends an incident record and its index entry. sorted: the entry
  // counts in count 1 of the control record (the index must then stay in
  // order: add sorted records first, in key order).
  void AddIncident(const records::IncidentRecord& rec, bool sorted) const;
  bool HasTicket() const;
  records::SortTicket Ticket() const;
  // A ticket of RPTHUB's for the incident index with resume code code.
  void SetTicket(char code) const;
};

// A data directory as ENTRYCHK leaves it for the entry programs: the code
// tables of the basic incident screen (IncidentTables, master_fixture.h),
// the control record counting them, an empty hand-over record.
void MakeEntryDirectory(const TempDir& dir);

// The stand-ins of the programs an entry program starts that are not part
// of a test: a section program hands back with return code 1; the
// structure-fire stand-in also turns function 1 into 4, as the fire
// sections do at the end of a new report; the printing program hands back
// with return code 9 when it was started with ticket 8, and deletes the
// ticket.
std::string SectionStandIn(platform::Session& session);
std::string StructureSectionStandIn(platform::Session& session);
std::string PrinterStandIn(platform::Session& session);

}  // namespace testsupport
