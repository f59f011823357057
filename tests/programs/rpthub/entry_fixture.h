// A data directory as ENTRYCHK leaves it for RPTHUB (the code tables of the
// basic incident screen, the control record, an empty hand-over record), the
// key script of a whole basic incident screen, and the stand-ins of the
// section programs and the printing program.
#pragma once

#include <sys/types.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/session.h"
#include "platform/virtual_console.h"
#include "records/handover.h"
#include "records/incident.h"
#include "records/sort_ticket.h"
#include "tests/support/temp_dir.h"

namespace rpthubtest {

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

// Makes the writes to a file that the program under test holds open fail,
// root or not: each descriptor of the file is pointed at /dev/full (kDiskFull:
// writes end with ENOSPC) or at the same file opened for reading only
// (kReadOnly: writes end with EBADF, reads still work) until Mend, or the end
// of the fault, points it back.
class WriteFault {
 public:
  enum class Kind { kDiskFull, kReadOnly };

  WriteFault(const std::filesystem::path& file, Kind kind);
  ~WriteFault() { Mend(); }
  WriteFault(const WriteFault&) = delete;
  WriteFault& operator=(const WriteFault&) = delete;

  void Mend();

 private:
  // Whether fd still refers to what the fault put in its place.
  bool StandsIn(int fd) const;

  struct Swap {
    int fd;     // the program's descriptor
    int saved;  // a duplicate of what it referred to
  };
  Kind kind_;
  dev_t dev_ = 0;  // the stand-in: /dev/full, or the file itself
  ino_t ino_ = 0;
  std::vector<Swap> swaps_;
};

struct Entry {
  Entry();

  testsupport::TempDir dir;
  SteppedConsole vc;
  platform::Session session{vc, dir.path()};

  // Runs RPTHUB with the keys added; returns the program it starts.
  std::string Run(std::string_view keys);
  // Runs RPTHUB until the keys run out (the script must run out).
  void RunOut(std::string_view keys);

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
  void SetTicket(char code) const;
  int CursorRow() const { return vc.Screen().CursorRow(); }
  int CursorCol() const { return vc.Screen().CursorCol(); }
};

// A report as the keys type it on the basic incident screen, field group by
// field group. The defaults make a valid structure fire on 07-04-88.
struct ReportKeys {
  std::string date = "070488";
  std::string dayOfWeek = "2";
  std::string alarm = "1000";
  std::string arrival = "1010";
  std::string inService = "1100";
  std::string situation = "11";
  std::string action = "1";
  std::string mutualAid = " ";
  std::string propertyUse = "419";
  std::string ignition = "31";  // not typed when the situation is 20 or more
  std::string address = "1 MAIN ST<ENTER>";
  std::string zip = "12345";
  std::string census = "001250";
  std::string occupant = "<ENTER><ENTER><ENTER><ENTER><ENTER>";  // name, phone, room
  std::string owner = "<ENTER><ENTER><ENTER><ENTER><ENTER>";     // name, address, phone
  std::string alarmMethod = "1";
  std::string district = "<ENTER><ENTER>";  // district and shift
  std::string alarms = "1";
  std::string apparatus = "<ENTER><ENTER><ENTER><ENTER>";
  std::string officer = "SMITH<ENTER>";
  std::string officerDate = "070488";
  std::string reportBy = "<ENTER>";
  std::string reportDate = "<ENTER><ENTER><ENTER>";
  std::string confirm = "Y";

  // Fields 1 to 46 in order.
  std::string All() const;
  // Fields 1 to 7 only.
  std::string Times() const { return date + dayOfWeek + alarm + arrival + inService; }
};

// Function 1 for a report number and exposure, as typed on the function menu.
std::string AddKeys(long reportNo, int exposure);

// The stand-ins of the programs RPTHUB starts that are not part of this
// test: a section program hands back with return code 1; FIRESECT goes on to
// STRUSECT for a new structure fire, and FIRESECT and STRUSECT turn function
// 1 into 4 as they do; the printing program hands back with return code 9
// when it was started with ticket 8, and deletes the ticket.
std::string SectionStandIn(platform::Session& session);
std::string FireSectionStandIn(platform::Session& session);
std::string StructureSectionStandIn(platform::Session& session);
std::string PrinterStandIn(platform::Session& session);

}  // namespace rpthubtest
