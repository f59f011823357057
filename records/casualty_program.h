// The casualty program that CIVSECT and FSVCSECT share: the menu KVS04008,
// the menu cycle, the numbering of the casualties of a report over both
// kinds, the lookup, the list of existing casualties, addition, change, save
// and exit. Each program gives its kind (files and counts), its entry screen
// and its record (CasualtyScreen).
//
// The casualties of a report are numbered over both kinds: a new one gets
// C + F + 1, C and F being the civilian and fire-service counts of the
// incident record (bytes 436 and 437, one digit each), or the number past
// every casualty record of the report on file, of both kinds, when that is
// higher (a save interrupted before the count). A record of the program's
// own kind that the count does not hold is offered again instead, as
// already on file, and its save counts it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "kernel/kernel.h"
#include "platform/files.h"
#include "platform/random_file.h"
#include "platform/session.h"
#include "records/entry.h"
#include "records/incident.h"

namespace records {

inline constexpr std::string_view kCasualtyAlreadyOnFile = "CASUALTY ALREADY ON FILE";
inline constexpr std::string_view kCasualtyNotOnFile = "CASUALTY NOT ON FILE";
inline constexpr std::string_view kCasualtyListHeading = "CASUALTY REPORTS ALREADY EXIST FOR:";
inline constexpr std::string_view kEnterCasualtyNo = "___ - ENTER CASUALTY NO";

// The screens of a casualty program: 1 the menu, 2 its entry screen.
inline constexpr int kCasualtyMenuScreen = 1;
inline constexpr int kCasualtyEntryScreen = 2;

// Screen KVS04008, the menu of both casualty programs: one field, the
// function (1 add, 2 change).
kernel::Screen CasualtyMenuScreen();

// The one-digit count of a kind holds nine casualties at most.
inline constexpr int kMaxCasualtiesOfAKind = 9;

// What tells the two kinds apart.
struct CasualtyKind {
  const platform::FilePair& pair;
  // Its count in the incident record (civilianCasualties or
  // fireServiceCasualties).
  int IncidentRecord::*count;
  // Refusal of a tenth casualty of the kind, on the menu.
  std::string_view full;
};

// The state of a casualty program, which its entry screen works with: the
// entry skeleton's (control, hand-over and incident records; e.incident is
// the report's record as read at the start of the menu cycle) and the
// casualty in hand.
struct Casualty : Entry {
  Casualty(platform::Session& session, const kernel::ScreenTable& screens,
           const CasualtyKind& kind);

  const CasualtyKind& kind;
  // The counts C and F as they stand for the entry in hand (one more than
  // in the incident record while a casualty is added).
  int civilian = 0;
  int fireService = 0;
  // The casualty in hand: its number, key and record number (for a new one
  // the record number it gets), and whether it is added (the screen's add
  // mode).
  int number = 0;
  std::string casualtyKey;
  long casualtyRecordNo = 0;
  bool adding = false;

  // The report number right-justified in six columns, "-" and the two
  // exposure digits, at row 1, column 16.
  void ShowIncidentNo();
  // The casualty number at row 3, column 13, right-justified in three.
  void ShowCasualtyNo();
  // The incident's ignition factor: first digit x 10 + second.
  int IgnitionFactor() const;
};

// A program's entry screen and record.
class CasualtyScreen {
 public:
  virtual ~CasualtyScreen() = default;
  // Makes the record in memory a new one for key (texts empty, numbers 0).
  virtual void NewRecord(std::string_view key) = 0;
  // Takes a record read from the data file into memory.
  virtual void TakeRecord(std::string_view image) = 0;
  // The record image to write, with transactionType (1 character) in its
  // place.
  virtual std::string RecordImage(std::string_view transactionType) = 0;
  // The names of the list of existing casualties for a record of this kind,
  // on row (the caller writes the number at column 26).
  virtual void ListLine(Casualty& c, int row, std::string_view image) = 0;
  // Runs the entry screen, painted with the incident and casualty numbers,
  // on the record in memory (c.adding: a new casualty; otherwise its stored
  // values are shown first). save() writes the record; when it does not
  // land, the screen says so beside DATA CORRECT and asks it again.
  // Returns true once saved, false when the entry is left (F1).
  virtual bool Enter(Casualty& c, const std::function<platform::WriteResult()>& save) = 0;
};

// Runs the casualty program: start-up, menu cycles until F1 on the menu,
// hand back. Returns the program to start next (RPTHUB).
std::string RunCasualtyProgram(platform::Session& session, const kernel::ScreenTable& screens,
                               const CasualtyKind& kind, CasualtyScreen& screen);

}  // namespace records
