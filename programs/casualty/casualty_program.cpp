#include "programs/casualty/casualty_program.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "kernel/form.h"
#include "kernel/index.h"
#include "kernel/input.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "platform/codec.h"
#include "platform/programs.h"
#include "records/casualty.h"

namespace casualty {

namespace codec = platform::codec;

kernel::Screen CasualtyMenuScreen() {
  return {1,
          {
              {1, 2, "KVS04008   NO"},
              {1, 32, "INCIDENT REPORTING"},
              {1, 69, "CASUALTY"},
              {21, 31, "1 - ADD A NEW CASUALTY"},
              {22, 31, "2 - CHANGE A REPORT"},
              {23, 31, "_ - SELECT FUNCTION"},
          }};
}

Casualty::Casualty(platform::Session& session, const kernel::ScreenTable& screens,
                   const CasualtyKind& kind_)
    : Entry(session, screens, kernel::Variant::A), kind(kind_) {}

void Casualty::ShowIncidentNo() {
  const std::string report = platform::codec::PadText(handOver.key, records::kReportKeyLength);
  kernel::PrintAt(k, 1, 16,
                  kernel::FormatUsing(static_cast<double>(records::KeyReportNo(report)), "######") +
                      "-" + platform::codec::ZeroFill(records::KeyExposure(report), 2));
}

void Casualty::ShowCasualtyNo() { kernel::PrintAt(k, 3, 13, kernel::FormatUsing(number, "###")); }

int Casualty::IgnitionFactor() const {
  return incident.ignitionFactor1 * 10 + incident.ignitionFactor2;
}

namespace {

constexpr int kFunctionRow = 23;
constexpr int kFunctionCol = 31;
constexpr int kListHeadingRow = 3;
constexpr int kListHeadingCol = 24;
constexpr int kListFirstRow = 5;
constexpr int kListRows = 15;
constexpr int kListNumberCol = 26;
constexpr int kNumberRow = 24;
constexpr int kNumberCol = 29;

enum class Next { kMenu, kLeave, kNoIncident };

// The other kind's casualty file (its index under kOtherFile + 10): the
// numbers are shared.
constexpr int kOtherFile = 4;
// The casualty numbers looked at for records on file: the most a report
// counts (nine of each kind), and past them the records an interrupted save
// can leave uncounted, one of each kind.
constexpr int kNumbersLookedAt = 2 * kMaxCasualtiesOfAKind + 2;

class Program {
 public:
  Program(platform::Session& session, const kernel::ScreenTable& screens, const CasualtyKind& kind,
          CasualtyScreen& screen)
      : c_(session, screens, kind), k_(c_.k), screen_(screen) {}

  std::string Run();

 private:
  bool Civilian() const { return c_.kind.count == &records::IncidentRecord::civilianCasualties; }
  // The count of the program's own kind.
  int& Own() { return Civilian() ? c_.civilian : c_.fireService; }

  Next MenuCycle();
  void ShowList();
  // The record of key in the open data file dataFile (its index dataFile +
  // 10), checked to hold that key; 0 when there is none.
  long Lookup(const std::string& key, std::string& image, int dataFile = platform::kSectionFile);
  // The casualty numbers 1 to kNumbersLookedAt of the report that have a
  // record in the open data file dataFile, in ascending order.
  std::vector<int> OnFile(int dataFile);
  void Add();
  void Change();
  platform::WriteResult Save();

  Casualty c_;
  kernel::Kernel& k_;
  CasualtyScreen& screen_;
  // The number a change asked for last.
  int lastNumber_ = 0;
  // The casualty in hand. counting: its save raises its kind's count (a new
  // casualty, or one found on file under the number the count gives next
  // but does not hold); appending: its save adds the record and its index
  // entry; appended: that has landed (a save repeated after a failure
  // writes the record again at the same number, without a second entry or
  // count).
  bool counting_ = false;
  bool appending_ = false;
  bool appended_ = false;
  // A casualty was added in this run: the hand-over record carries it.
  bool addedInRun_ = false;
};

std::string Program::Run() {
  k_.con.Locate(1, 1, false);
  const platform::FilePair& other =
      Civilian() ? platform::kFireServicePair : platform::kCivilianPair;
  // Without searchable code tables no casualty could be coded.
  if (std::optional<std::string> missing = records::StartSection(
          c_,
          {{platform::kMasterFile, platform::kIncidentFile, platform::kSectionFile,
            platform::kMasterIndex, platform::kIncidentIndex, platform::kSectionIndex,
            platform::kControlFile, platform::kHandOverFile},
           &c_.kind.pair,
           {{kOtherFile, &other}}},
          {.codeTables = true})) {
    return *missing;
  }
  for (;;) {
    switch (MenuCycle()) {
      case Next::kMenu: break;
      case Next::kLeave: return records::HandBack(c_, {});
      case Next::kNoIncident:
        // Casualties added in this run stay counted in the hand-over record.
        if (addedInRun_) static_cast<void>(records::WriteHandOver(c_));
        return records::HandBackMissing(c_, true);
    }
  }
}

Next Program::MenuCycle() {
  kernel::LoadScreen(k_, kCasualtyMenuScreen);
  // The report's record as it is on file: whatever an abandoned entry
  // counted is undone.
  if (!records::ReadCurrentIncident(c_)) return Next::kNoIncident;
  c_.civilian = c_.incident.civilianCasualties;
  c_.fireService = c_.incident.fireServiceCasualties;
  c_.ShowIncidentNo();
  if (Own() > 0) ShowList();
  for (;;) {
    k_.FieldNo = 1;
    kernel::ShowKeyLine(k_, "1 ADDS A CASUALTY  2 CHANGES ONE  F1 SECTION MENU");
    const int function =
        static_cast<int>(kernel::InputNumber(k_, kFunctionRow, kFunctionCol, 1, 1, 2, 0));
    if (k_.ExitCode == kernel::kExitF1) return Next::kLeave;
    if (k_.ExitCode != kernel::kExitEnter) continue;
    if (function == 1) {
      if (Own() >= kMaxCasualtiesOfAKind) {
        // Its count is one digit: a tenth casualty of the kind cannot be
        // counted, so none is typed.
        kernel::ShowMessage(k_, c_.kind.full);
        k_.con.Bell();
        continue;
      }
      Add();
    } else {
      Change();
    }
    return Next::kMenu;
  }
}

void Program::ShowList() {
  kernel::PrintAt(k_, kListHeadingRow, kListHeadingCol, kCasualtyListHeading);
  // The lines shown: casualty number and record.
  std::vector<std::pair<int, std::string>> lines;
  const auto show = [&](int row, const std::pair<int, std::string>& line) {
    kernel::PrintAt(k_, row, kListNumberCol, kernel::FormatUsing(line.first, "###"));
    screen_.ListLine(c_, row, line.second);
  };
  // Every number on file: one past the counts when a save of the other kind
  // was interrupted before its count.
  std::string image;
  for (int n = 1; n <= kNumbersLookedAt; ++n) {
    if (Lookup(records::CasualtyKey(c_.key, n), image) == 0) continue;
    if (static_cast<int>(lines.size()) == kListRows) {
      // A full list scrolls up by one line.
      lines.erase(lines.begin());
      for (int i = 0; i < kListRows - 1; ++i) {
        show(kListFirstRow + i, lines[static_cast<std::size_t>(i)]);
      }
    }
    lines.emplace_back(n, image);
    show(kListFirstRow + static_cast<int>(lines.size()) - 1, lines.back());
  }
}

long Program::Lookup(const std::string& key, std::string& image, int dataFile) {
  platform::RandomFile& data = k_.File(dataFile);
  if (!data.IsOpen()) return 0;
  long r = kernel::FindRecord(k_, dataFile, dataFile + 10, key);
  if (r != 0 && (data.Read(r, image) != 0 || image.compare(0, key.size(), key) != 0)) {
    // An index entry that names another casualty's record is not trusted.
    r = kernel::ScanTail(k_, dataFile, key);
    if (r != 0 && data.Read(r, image) != 0) r = 0;
  }
  return r;
}

std::vector<int> Program::OnFile(int dataFile) {
  std::vector<int> numbers;
  std::string image;
  for (int n = 1; n <= kNumbersLookedAt; ++n) {
    if (Lookup(records::CasualtyKey(c_.key, n), image, dataFile) != 0) numbers.push_back(n);
  }
  return numbers;
}

void Program::Add() {
  kernel::LoadScreen(k_, kCasualtyEntryScreen);
  c_.ShowIncidentNo();
  // The numbers are shared by the two kinds and counted by the report; a
  // save interrupted after its record but before the count leaves a record
  // the counts do not hold. One of this kind is offered again (its save
  // counts it); past one of either kind no new number is given.
  const std::vector<int> own = OnFile(platform::kSectionFile);
  const std::vector<int> other = OnFile(kOtherFile);
  int last = c_.civilian + c_.fireService;
  if (!own.empty()) last = std::max(last, own.back());
  if (!other.empty()) last = std::max(last, other.back());
  const bool uncounted = static_cast<int>(own.size()) > Own();
  Own() += 1;
  c_.number = uncounted ? own.back() : last + 1;
  c_.casualtyKey = records::CasualtyKey(c_.key, c_.number);
  c_.ShowCasualtyNo();
  std::string image;
  const long found = Lookup(c_.casualtyKey, image);
  counting_ = true;
  appended_ = false;
  if (found != 0) {
    // A casualty of this kind is on file that the report's count does not
    // hold (an earlier save that did not reach the count): it is opened as a
    // change, so that nothing is saved over it, and its save counts it.
    kernel::ShowMessage(k_, kCasualtyAlreadyOnFile);
    screen_.TakeRecord(image);
    c_.casualtyRecordNo = found;
    c_.adding = false;
    appending_ = false;
  } else {
    screen_.NewRecord(c_.casualtyKey);
    c_.casualtyRecordNo = records::NextRecordNo(c_, platform::kSectionFile);
    c_.adding = true;
    appending_ = true;
  }
  screen_.Enter(c_, [this] { return Save(); });
}

void Program::Change() {
  kernel::PrintAt(k_, kNumberRow, 1, std::string(79, ' '));
  for (;;) {
    kernel::PrintAt(k_, kNumberRow, kNumberCol, kEnterCasualtyNo);
    k_.FieldNo = 1;
    kernel::ShowKeyLine(
        k_, kernel::KeysAndEnterAgain("TYPE THE CASUALTY NUMBER  F1 BACK TO THE MENU", lastNumber_,
                                      1, 999));
    const int number = static_cast<int>(kernel::InputNumber(k_, kNumberRow, kNumberCol, 3, 1, 999,
                                                            static_cast<float>(lastNumber_)));
    if (k_.ExitCode != kernel::kExitEnter) return;
    lastNumber_ = number;
    const std::string key = records::CasualtyKey(c_.key, number);
    kernel::PrintAt(k_, kNumberRow, 1, std::string(kCasualtyNotOnFile.size(), ' '));
    std::string image;
    const long found = Lookup(key, image);
    if (found == 0) {
      kernel::ShowMessage(k_, kCasualtyNotOnFile);
      k_.con.Bell();
      continue;
    }
    screen_.TakeRecord(image);
    c_.number = number;
    c_.casualtyKey = key;
    c_.casualtyRecordNo = found;
    c_.adding = false;
    counting_ = false;
    appending_ = false;
    kernel::LoadScreen(k_, kCasualtyEntryScreen);
    c_.ShowIncidentNo();
    c_.ShowCasualtyNo();
    screen_.Enter(c_, [this] { return Save(); });
    return;
  }
}

// Writes the casualty in hand: a new one with its index entry (entry first,
// then the record: see records::AppendWithIndex), then the incident record with its
// kind's count raised. A failure on the way leaves nothing a search
// trusts, or a record on file that the count does not hold yet, which the
// next addition under its number opens as a change and counts. Nothing is
// reported saved before every write has landed.
platform::WriteResult Program::Save() {
  const std::string image =
      screen_.RecordImage(platform::codec::PadText(c_.handOver.transactionType, 1));
  platform::RandomFile& data = k_.File(platform::kSectionFile);
  if (appending_ && !appended_) {
    if (platform::WriteResult r =
            records::AppendWithIndex(c_, platform::kSectionFile, platform::kSectionIndex,
                                     c_.casualtyRecordNo, c_.casualtyKey, image);
        !r) {
      return r;
    }
    appended_ = true;
    addedInRun_ = true;
    records::CountAdded(c_, c_.kind.pair);
  } else {
    platform::WriteResult r = data.Write(c_.casualtyRecordNo, image);
    if (r) r = data.Sync();
    if (!r) return r;
  }
  if (!counting_) return platform::WriteResult::Written();
  c_.incident.civilianCasualties = c_.civilian;
  c_.incident.fireServiceCasualties = c_.fireService;
  return records::SaveIncident(c_);
}

}  // namespace

std::string RunCasualtyProgram(platform::Session& session, const kernel::ScreenTable& screens,
                               const CasualtyKind& kind, CasualtyScreen& screen) {
  return Program(session, screens, kind, screen).Run();
}

}  // namespace casualty
