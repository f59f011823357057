#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/files.h"
#include "platform/programs.h"
#include "tests/support/master_fixture.h"

namespace testsupport {

platform::Key SteppedConsole::ReadKey() {
  // A step that adds no keys lets the next one run at once. Each step leaves the queue before it
  // is called, so it can itself queue more with Then.
  while (KeysLeft() == 0 && !steps_.empty()) {
    std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    step();
  }
  return VirtualConsole::ReadKey();
}

void SteppedConsole::Clear() {
  // The step runs while the old screen is still there to check. Emptying atClear_ first makes it
  // run once and lets it set another step for a later clear.
  if (atClear_) std::exchange(atClear_, nullptr)();
  VirtualConsole::Clear();
}

WriteFault::WriteFault(platform::WriteFaults& faults, std::string_view file, Kind kind)
    : faults_(faults), file_(file) {
  faults_.Fail(file_, kind == Kind::kDiskFull ? platform::WriteStatus::kDiskFull
                                              : platform::WriteStatus::kFailed);
}

ProgramRun::ProgramRun(platform::ProgramFn fn) : program(fn) {}

std::string ProgramRun::Run(std::string_view keys) {
  vc.AddKeys(keys);
  return program(session);
}

// Queued steps count as part of the script: the run gives up only when both keys and steps are
// used up. A program that returns earlier fails the test, with the keys in the message.
void ProgramRun::RunOut(std::string_view keys) {
  vc.AddKeys(keys);
  EXPECT_THROW(program(session), platform::ScriptExhausted) << keys;
}

ChainResult ProgramRun::Chain(const Registry& programs, std::string start, std::string_view keys) {
  vc.AddKeys(keys);
  return RunChain(session, programs, std::move(start));
}

records::HandOverRecord ProgramRun::HandOver() const {
  records::HandOverRecord rec;
  EXPECT_EQ(records::ReadHandOver(dir.path(), rec), 0) << "INCSTAT.DAT has no record";
  return rec;
}

void ProgramRun::SetHandOver(const records::HandOverRecord& rec) const {
  EXPECT_TRUE(records::WriteHandOver(dir.path(), rec));
}

std::string ProgramRun::IncidentBytes(long n) const {
  return dir.Record(platform::kIncidentPair.data, platform::kIncidentPair.dataLength, n);
}

records::IncidentRecord ProgramRun::Incident(long n) const {
  return records::UnpackIncident(IncidentBytes(n));
}

// Whole records only: the division drops an incomplete one at the end of the file.
long ProgramRun::IncidentCount() const {
  return static_cast<long>(dir.Read(platform::kIncidentPair.data).size() /
                           platform::kIncidentPair.dataLength);
}

// The new record's number is the count before the append plus 1. Its index entry is the first 8
// characters of the report key, the number padded with zeros to 6 digits (7 gives 000007) and two
// blanks, 16 characters in all.
void ProgramRun::AddIncident(const records::IncidentRecord& rec, bool sorted) const {
  const long n = IncidentCount() + 1;
  dir.Write("KVR04001.DAT", dir.Read("KVR04001.DAT") + records::PackIncident(rec));
  std::string number = std::to_string(n);
  number.insert(0, 6 - number.size(), '0');
  dir.Write("KVR04001.IDX", dir.Read("KVR04001.IDX") + rec.reportKey.substr(0, 8) + number + "  ");
  if (sorted) SetControlCount(dir, 1, static_cast<float>(n));
}

bool ProgramRun::HasTicket() const { return dir.Exists(platform::kSortTicketName); }

records::SortTicket ProgramRun::Ticket() const {
  records::SortTicket t;
  EXPECT_EQ(records::ReadSortTicket(dir.path(), t), 0) << "no sort ticket";
  return t;
}

void ProgramRun::SetTicket(char code) const {
  EXPECT_TRUE(records::WriteSortTicket(
      dir.path(), records::MakeSortTicket(platform::kRptHub, code, "KVR04001.IDX", 16)));
}

void MakeEntryDirectory(const TempDir& dir) {
  WriteMasterFile(dir, IncidentTables());
  EXPECT_TRUE(records::WriteHandOver(dir.path(), records::EmptyHandOver()));
}

namespace {

// Without a hand-over record nothing is written and control still goes back to RPTHUB.
std::string HandBack(platform::Session& session, bool fireSection) {
  records::HandOverRecord ho;
  if (records::ReadHandOver(session.dataDir, ho) != 0) return "RPTHUB";
  if (fireSection && ho.function == 1) ho.function = 4;
  ho.returnCode = 1;
  EXPECT_TRUE(records::WriteHandOver(session.dataDir, ho));
  return "RPTHUB";
}

}  // namespace

std::string SectionStandIn(platform::Session& session) { return HandBack(session, false); }

std::string StructureSectionStandIn(platform::Session& session) { return HandBack(session, true); }

std::string PrinterStandIn(platform::Session& session) {
  records::SortTicket ticket;
  // The ticket is read before it is deleted, since its resume code decides the return code below.
  // Without a ticket the hand-over record stays as it was.
  const bool withTicket = records::ReadSortTicket(session.dataDir, ticket) == 0;
  EXPECT_TRUE(records::DeleteSortTicket(session.dataDir));
  records::HandOverRecord ho;
  if (records::ReadHandOver(session.dataDir, ho) == 0 && withTicket) {
    ho.returnCode = records::DecodeResume(ticket.resumeCode) == records::kResumePrinting ? 9 : 0;
    EXPECT_TRUE(records::WriteHandOver(session.dataDir, ho));
  }
  return "RPTHUB";
}

}  // namespace testsupport
