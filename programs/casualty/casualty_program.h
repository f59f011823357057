// The casualty program that CIVSECT and FSVCSECT are made of: the menu
// KVS04008, the menu cycle, the numbering of the casualties of a report over
// both kinds, the lookup, the list of existing casualties, addition, change,
// save and exit, and the entry screen over a casualty record (CasualtyForm).
// Each program gives its kind (files and counts), its record's functions,
// its fields, its rules and its list line.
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
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kernel/form.h"
#include "kernel/kernel.h"
#include "platform/files.h"
#include "platform/random_file.h"
#include "platform/session.h"
#include "records/code_field.h"
#include "records/entry.h"
#include "records/incident.h"

namespace casualty {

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
  int records::IncidentRecord::*count;
  // Refusal of a tenth casualty of the kind, on the menu.
  std::string_view full;
};

// The state of a casualty program, which its entry screen works with: the
// entry skeleton's (control, hand-over and incident records; e.incident is
// the report's record as read at the start of the menu cycle) and the
// casualty in hand.
struct Casualty : records::Entry {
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

// What the casualty form needs of a record kind R (the civilian or the
// fire-service casualty record): a new record, and its unpack and pack.
template <class R>
struct CasualtyRecordKind {
  R (*make)(std::string_view key);
  R (*unpack)(std::string_view image);
  std::string (*pack)(const R& record);
};

// The entry screen of a casualty program over its record R: the record in
// memory, its field form (adding or changing keys), its coded fields, and
// the field loop until saved. A program derives from it and gives only its
// own fields (Field), its list line (ListLine) and, where it keeps state for
// one run of the screen, Started.
template <class R>
class CasualtyForm : public CasualtyScreen {
 public:
  struct Setup {
    CasualtyRecordKind<R> kind;
    std::span<const kernel::FormField<R>> fields;
    kernel::KeyRules adding;
    kernel::KeyRules changing;
    records::CodeScreenLayout codeLayout;
  };

  explicit CasualtyForm(const Setup& setup) : setup_(setup) {}

  void NewRecord(std::string_view key) override { rec_ = setup_.kind.make(key); }

  void TakeRecord(std::string_view image) override { rec_ = setup_.kind.unpack(image); }

  std::string RecordImage(std::string_view transactionType) override {
    rec_.transactionType = std::string(transactionType);
    return setup_.kind.pack(rec_);
  }

  bool Enter(Casualty& c, const std::function<platform::WriteResult()>& save) override {
    kernel::Form<R> form(c.k, setup_.fields, rec_, c.adding ? setup_.adding : setup_.changing);
    records::CodeFields codes(c.k, setup_.codeLayout);
    Started(c, form, codes);
    if (!c.adding) form.ShowAll();
    return form.RunUntilSaved(
        1, [&](int no) { return Field(c, form, codes, no); }, save);
  }

 protected:
  // Called before the screen's first field, once per run of the screen.
  virtual void Started(Casualty&, kernel::Form<R>&, records::CodeFields&) {}
  // Takes field no with the program's own rules and returns the field that
  // comes next, or kernel::kStandardField for the form to take it.
  virtual int Field(Casualty& c, kernel::Form<R>& form, records::CodeFields& codes, int no) = 0;

 private:
  Setup setup_;
  R rec_;
};

// Runs the casualty program: start-up, menu cycles until F1 on the menu,
// hand back. Returns the program to start next (RPTHUB).
std::string RunCasualtyProgram(platform::Session& session, const kernel::ScreenTable& screens,
                               const CasualtyKind& kind, CasualtyScreen& screen);

}  // namespace casualty
