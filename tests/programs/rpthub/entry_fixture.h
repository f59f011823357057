// A data directory as ENTRYCHK leaves it for RPTHUB (the code tables of the
// basic incident screen, the control record, an empty hand-over record), the
// key script of a whole basic incident screen, and the stand-ins of the
// section programs and the printing program.
#pragma once

#include <string>
#include <string_view>

#include "platform/session.h"
#include "platform/virtual_console.h"
#include "records/handover.h"
#include "records/incident.h"
#include "records/sort_ticket.h"
#include "tests/support/temp_dir.h"

namespace rpthubtest {

struct Entry {
  Entry();

  testsupport::TempDir dir;
  platform::VirtualConsole vc;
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
