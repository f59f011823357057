#include "tests/programs/rpthub/entry_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/mbf.h"
#include "programs/rpthub/rpthub.h"
#include "tests/support/master_fixture.h"

namespace rpthubtest {

platform::Key SteppedConsole::ReadKey() {
  while (KeysLeft() == 0 && !steps_.empty()) {
    std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    step();
  }
  return VirtualConsole::ReadKey();
}

void SteppedConsole::Clear() {
  if (atClear_) std::exchange(atClear_, nullptr)();
  VirtualConsole::Clear();
}

WriteFault::WriteFault(const std::filesystem::path& file, Kind kind) : kind_(kind) {
  struct stat target {};
  if (::stat(file.c_str(), &target) != 0) {
    ADD_FAILURE() << file << " does not exist";
    return;
  }
  const int standIn = kind == Kind::kDiskFull ? ::open("/dev/full", O_WRONLY | O_CLOEXEC)
                                              : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (standIn < 0 || ::fstat(standIn, &st) != 0) {
    ADD_FAILURE() << "no stand-in for " << file;
    return;
  }
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  // The descriptors first, the duplicates after, so that no duplicate is
  // taken for one of the program's.
  std::vector<int> fds;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    struct stat fst {};
    if (fd != standIn && ::fstat(fd, &fst) == 0 && fst.st_dev == target.st_dev &&
        fst.st_ino == target.st_ino) {
      fds.push_back(fd);
    }
  }
  for (int fd : fds) {
    const int saved = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (saved >= 0 && ::dup2(standIn, fd) == fd) swaps_.push_back({fd, saved});
  }
  ::close(standIn);
  if (swaps_.empty()) ADD_FAILURE() << file << " is not open";
}

bool WriteFault::StandsIn(int fd) const {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_dev != dev_ || st.st_ino != ino_) return false;
  return kind_ == Kind::kDiskFull || (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY;
}

void WriteFault::Mend() {
  // A descriptor the program has closed (and perhaps reused) meanwhile is
  // left alone.
  for (const Swap& s : swaps_) {
    if (StandsIn(s.fd)) ::dup2(s.saved, s.fd);
    ::close(s.saved);
  }
  swaps_.clear();
}

Entry::Entry() {
  testsupport::WriteMasterFile(dir, testsupport::IncidentTables());
  EXPECT_TRUE(records::WriteHandOver(dir.path(), records::EmptyHandOver()));
}

std::string Entry::Run(std::string_view keys) {
  vc.AddKeys(keys);
  return rpthub::Run(session);
}

void Entry::RunOut(std::string_view keys) {
  vc.AddKeys(keys);
  EXPECT_THROW(rpthub::Run(session), platform::ScriptExhausted) << keys;
}

records::HandOverRecord Entry::HandOver() const {
  records::HandOverRecord rec;
  EXPECT_EQ(records::ReadHandOver(dir.path(), rec), 0) << "INCSTAT.DAT has no record";
  return rec;
}

void Entry::SetHandOver(const records::HandOverRecord& rec) const {
  EXPECT_TRUE(records::WriteHandOver(dir.path(), rec));
}

std::string Entry::IncidentBytes(long n) const { return dir.Record("KVR04001.DAT", 450, n); }

records::IncidentRecord Entry::Incident(long n) const {
  return records::UnpackIncident(IncidentBytes(n));
}

long Entry::IncidentCount() const {
  return static_cast<long>(dir.Read("KVR04001.DAT").size() / 450);
}

void Entry::AddIncident(const records::IncidentRecord& rec, bool sorted) const {
  const long n = IncidentCount() + 1;
  dir.Write("KVR04001.DAT", dir.Read("KVR04001.DAT") + records::PackIncident(rec));
  std::string number = std::to_string(n);
  number.insert(0, 6 - number.size(), '0');
  dir.Write("KVR04001.IDX", dir.Read("KVR04001.IDX") + rec.reportKey.substr(0, 8) + number + "  ");
  if (sorted) testsupport::SetControlCount(dir, 1, static_cast<float>(n));
}

bool Entry::HasTicket() const { return dir.Exists("KVSORTK.DAT"); }

records::SortTicket Entry::Ticket() const {
  records::SortTicket t;
  EXPECT_EQ(records::ReadSortTicket(dir.path(), t), 0) << "no sort ticket";
  return t;
}

void Entry::SetTicket(char code) const {
  EXPECT_TRUE(records::WriteSortTicket(dir.path(), records::MakeSortTicket("RPTHUB", code, "KVR04001.IDX", 16)));
}

std::string ReportKeys::All() const {
  std::string keys = Times() + situation + action + mutualAid + propertyUse;
  const int found = (situation[0] - '0') * 10 + (situation[1] - '0');
  if (found < 20) keys += ignition;
  return keys + address + zip + census + occupant + owner + alarmMethod + district + alarms +
         apparatus + officer + officerDate + reportBy + reportDate + confirm;
}

std::string AddKeys(long reportNo, int exposure) {
  // A field typed to its width ends without Enter.
  const std::string report = std::to_string(reportNo);
  const std::string exp = std::to_string(exposure);
  return "1" + report + (report.size() < 6 ? "<ENTER>" : "") + exp + (exp.size() < 2 ? "<ENTER>" : "");
}

namespace {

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

std::string FireSectionStandIn(platform::Session& session) {
  // A new structure fire goes on to the structure-fire section.
  records::HandOverRecord ho;
  platform::RandomFile incidents;
  records::IncidentRecord rec;
  if (records::ReadHandOver(session.dataDir, ho) == 0 && ho.function == 1 &&
      incidents.Open(session.dataDir, "KVR04001.DAT", platform::kIncidentPair.dataLength) &&
      records::ReadIncident(incidents, ho.recordNo, rec) == 0 && rec.situationFound1 == 1 &&
      rec.situationFound2 == 1) {
    return "STRUSECT";
  }
  return HandBack(session, true);
}

std::string StructureSectionStandIn(platform::Session& session) { return HandBack(session, true); }

std::string PrinterStandIn(platform::Session& session) {
  records::SortTicket ticket;
  const bool withTicket = records::ReadSortTicket(session.dataDir, ticket) == 0;
  EXPECT_TRUE(records::DeleteSortTicket(session.dataDir));
  records::HandOverRecord ho;
  if (records::ReadHandOver(session.dataDir, ho) == 0 && withTicket) {
    ho.returnCode = ticket.resumeCode == '8' ? 9 : 0;
    EXPECT_TRUE(records::WriteHandOver(session.dataDir, ho));
  }
  return "RPTHUB";
}

}  // namespace rpthubtest
