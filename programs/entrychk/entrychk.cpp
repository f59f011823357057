#include "programs/entrychk/entrychk.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "kernel/control.h"
#include "kernel/index.h"
#include "kernel/input.h"
#include "kernel/screen.h"
#include "kernel/text.h"
#include "maintenance/backup.h"
#include "maintenance/history.h"
#include "platform/codec.h"
#include "platform/data_dir.h"
#include "platform/files.h"
#include "platform/programs.h"
#include "platform/progress.h"
#include "platform/random_file.h"
#include "records/handover.h"
#include "records/incident.h"
#include "records/master_file.h"
#include "records/sort_ticket.h"

namespace entrychk {

const kernel::ScreenTable& Screens() {
  // The notice about the coding standard: seven empty lines.
  static const kernel::ScreenTable table = {
      {0,
       {
           {7, 13, ""},
           {9, 13, ""},
           {11, 13, ""},
           {13, 13, ""},
           {15, 13, ""},
           {17, 13, ""},
           {19, 13, ""},
       }},
  };
  return table;
}

namespace {

constexpr std::chrono::milliseconds kNoticePause{600};

// The four checks in their order; check n's resume code is the digit n.
constexpr std::array<platform::FilePair, 4> kChecks = {
    platform::kIncidentPair, platform::kCivilianPair, platform::kCommentPair,
    platform::kFireServicePair};

constexpr int kDataFile = 1;
constexpr int kIndexFile = 2;

void ShowProgress(kernel::Kernel& k) {
  k.con.Clear();
  k.con.Locate(12, 25, false);
  k.con.Print(kProgressLine);
  k.con.Show();  // seen while the checks work
}

enum class Outcome { kInOrder, kSort, kCannotWrite };

// What ENTRYCHK tells the user before entry starts: the keys that stand in
// more than one record of a file.
struct Duplicates {
  struct Found {
    int check;
    kernel::DuplicateKey key;
  };
  std::vector<Found> found;  // the first of them, in file order
  long keys = 0;             // keys on file more than once, in all
};

void Note(Duplicates& d, int check, const kernel::IndexCheck& pass) {
  d.keys += static_cast<long>(pass.duplicates.size());
  for (const kernel::DuplicateKey& key : pass.duplicates) d.found.push_back({check, key});
  // Keys beyond those the pass keeps are counted, not shown.
  if (pass.duplicates.size() == kernel::kMaxDuplicateKeys) ++d.keys;
}

// Whether the index holds exactly `records` entries in key order, each
// naming a record of the data file, and nothing but whole entries.
bool IndexInOrder(kernel::Kernel& k, const platform::FilePair& pair, const kernel::IndexCheck& pass,
                  long records) {
  return pass.InOrder(records) && platform::FileBytes(k.dataDir, pair.index) ==
                                      static_cast<long long>(pass.entries) * pair.indexLength;
}

// Rebuilds the index from the keys of the data records, in record order:
// entry r names record r. A long rebuild shows on row 25 how far it has got.
bool Rebuild(kernel::Kernel& k, const platform::FilePair& pair) {
  const platform::RandomFile& data = k.File(kDataFile);
  platform::ProgressRow row(k.con, data.Count());
  return kernel::RebuildIndex(data, k.File(kIndexFile), pair.keyLength,
                              [&](long done, long) { row.Update(done); });
}

// Check `check` (0 for C1 .. 3 for C4): makes the count equal to the number
// of records of the data file, then reads the index in one pass. An index
// that is not in order, or not of the data file's size, or whose numbers
// name no record, is rebuilt from the data file and handed to the sort
// (kSort); so is an index whose count had to be raised, since entries
// appended since the last sort stand behind the sorted part. An index in
// order adds its duplicate keys to `duplicates`. `trusted`: the check was
// done and its index sorted earlier in this entry start (a resumed run), so
// it is only read for its duplicates. On kCannotWrite, failedFile names the
// file that could not be written.
Outcome Check(kernel::Kernel& k, kernel::ControlRecord& control, int check, bool trusted,
              Duplicates& duplicates, std::string& failedFile, platform::WriteResult& failedHow) {
  const platform::FilePair& pair = kChecks[static_cast<std::size_t>(check)];
  platform::WriteResult opened = k.OpenFile(kDataFile, pair.data, pair.dataLength);
  if (opened) opened = k.OpenFile(kIndexFile, pair.index, pair.indexLength);
  platform::RandomFile& data = k.File(kDataFile);
  platform::RandomFile& index = k.File(kIndexFile);
  Outcome outcome = Outcome::kInOrder;
  auto fail = [&](std::string_view name,
                  platform::WriteResult how = platform::WriteResult::Failed()) {
    failedFile = std::string(name);
    failedHow = how;
    outcome = Outcome::kCannotWrite;
  };

  const long records = data.Count();
  float& count = control.C[static_cast<std::size_t>(check)];
  const bool raised = count < static_cast<float>(records);
  if (!opened) {
    fail(k.File(kDataFile).IsOpen() ? pair.index : pair.data, opened);
  } else if (count != static_cast<float>(records)) {
    count = static_cast<float>(records);
    if (platform::WriteResult written =
            kernel::WriteControlRecord(k.File(platform::kControlFile), control);
        !written) {
      fail(platform::kControlName, written);
    }
  }

  if (outcome == Outcome::kInOrder && records == 0) {
    if (index.Count() != 0 && !index.Truncate()) fail(pair.index);
  } else if (outcome == Outcome::kInOrder) {
    const kernel::IndexCheck pass = kernel::CheckIndex(index, records);
    const bool inOrder = IndexInOrder(k, pair, pass, records);
    if (inOrder) Note(duplicates, check, pass);
    if (trusted) {
      // Sorted earlier in this entry start: nothing more to do here.
    } else if (!inOrder) {
      if (Rebuild(k, pair)) {
        outcome = Outcome::kSort;
      } else {
        fail(pair.index);
      }
    } else if (raised) {
      outcome = Outcome::kSort;
    }
  }
  k.CloseFile(kDataFile);
  k.CloseFile(kIndexFile);
  return outcome;
}

// Waits for Enter (or a function key) on the message line.
void WaitForEnter(kernel::Kernel& k) {
  kernel::ShowKeyLine(k, "ENTER GOES ON");
  for (;;) {
    int width = 1;
    const std::string typed = kernel::InputHidden(k, 24, 80, width, "");
    if (k.ExitCode != 0 || typed.empty()) break;
  }
}

// A file the check cannot write (a full disk, a file made read-only): entry
// does not start on files it could not put in order. The data files are left
// as they are and the next start checks them again.
std::string CannotWrite(kernel::Kernel& k, std::string_view file,
                        platform::WriteResult how = platform::WriteResult::Failed()) {
  k.CloseAll();
  kernel::ShowMessage(
      k, how.Linked() ? std::string(file) + " IS A LINK TO ANOTHER FILE. PRESS ENTER FOR THE MENU"
         : how.NotPlainFile()
             ? std::string(file) + " IS NOT A PLAIN FILE. PRESS ENTER FOR THE MENU"
             : "CANNOT WRITE " + std::string(file) + " - CHECK THE DISK. PRESS ENTER FOR THE MENU");
  WaitForEnter(k);
  k.con.Clear();
  return std::string(platform::kAppMenu);
}

// "7851-00" for the key "7851  00": the report number without its blanks,
// the exposure behind a dash.
std::string ReportShown(std::string_view key) {
  std::string number(key.substr(0, std::min<std::size_t>(6, key.size())));
  number.erase(0, std::min(number.find_first_not_of(' '), number.size()));
  number.erase(number.find_last_not_of(' ') + 1);
  const std::string_view exposure = key.size() >= 8 ? key.substr(6, 2) : std::string_view{};
  return number + "-" + std::string(exposure);
}

// One line of the duplicates screen: what the key names and its records.
std::string DuplicateLine(const Duplicates::Found& f) {
  static constexpr std::array<std::string_view, 4> kWhat = {
      "INCIDENT REPORT", "CIVILIAN CASUALTY", "COMMENT PAGE-SECTION", "FIRE-SERVICE CASUALTY"};
  const std::string& key = f.key.key;
  std::string line = platform::codec::PadText(kWhat[static_cast<std::size_t>(f.check)], 22) +
                     platform::codec::PadText(ReportShown(key), 10) +
                     platform::codec::PadText(key.size() > 8 ? key.substr(8) : std::string(), 5);
  std::string numbers;
  for (long r : f.key.recordNos) numbers += (numbers.empty() ? "" : ", ") + std::to_string(r);
  line += numbers;
  constexpr std::size_t kWidth = 78;
  if (line.size() > kWidth) line = line.substr(0, kWidth - 3) + "...";
  return line;
}

// Shows the keys that stand in more than one record, before entry starts,
// and waits for Enter. Nothing is deleted: the department decides which
// report is wrong.
void ShowDuplicates(kernel::Kernel& k, const Duplicates& d) {
  constexpr std::size_t kLines = 14;
  k.con.Clear();
  k.con.Locate(1, 2, false);
  k.con.Print(kDuplicatesTitle);
  k.con.Locate(3, 2, false);
  k.con.Print("THE SAME KEY STANDS IN MORE THAN ONE RECORD OF THESE FILES.");
  k.con.Locate(4, 2, false);
  k.con.Print("NOTHING HAS BEEN DELETED: DECIDE WHICH REPORT IS WRONG AND CORRECT IT.");
  k.con.Locate(6, 2, false);
  k.con.Print("FILE                  REPORT    NO.  RECORDS");
  std::size_t row = 7;
  for (std::size_t i = 0; i < d.found.size() && i < kLines; ++i, ++row) {
    k.con.Locate(static_cast<int>(row), 2, false);
    k.con.Print(DuplicateLine(d.found[i]));
  }
  if (d.keys > static_cast<long>(kLines)) {
    k.con.Locate(static_cast<int>(row) + 1, 2, false);
    k.con.Print("AND " + std::to_string(d.keys - static_cast<long>(kLines)) +
                " MORE - kvsetup --check LISTS THEM ALL");
  }
  kernel::ShowMessage(k, kDuplicatesPrompt);
  WaitForEnter(k);
}

// A report file that is gone while the control record or the reports count
// records in it: said before its check makes it an empty file, so that the
// loss is never mended without a word. Waits for Enter.
void SayMissing(kernel::Kernel& k, const platform::FilePair& pair, long counted,
                const records::MissingRecords& missing) {
  const auto records = [](long n) { return std::to_string(n) + (n == 1 ? " RECORD" : " RECORDS"); };
  k.con.Clear();
  k.con.Locate(1, 2, false);
  k.con.Print(kMissingTitle);
  k.con.Locate(3, 2, false);
  k.con.Print(std::string(pair.data) + " IS MISSING FROM THE DATA DIRECTORY.");
  int row = 5;
  if (counted > 0) {
    k.con.Locate(row++, 2, false);
    k.con.Print("THE CONTROL RECORD COUNTED " + records(counted) + " IN IT.");
  }
  if (missing.records > 0) {
    k.con.Locate(row++, 2, false);
    k.con.Print(std::to_string(missing.reports) +
                (missing.reports == 1 ? " REPORT COUNTS " : " REPORTS COUNT ") +
                records(missing.records) + " IN IT.");
  }
  k.con.Locate(row + 1, 2, false);
  k.con.Print("ENTRY GOES ON WITH THE FILE EMPTY. TO GET ITS RECORDS BACK, LEAVE THE SYSTEM");
  k.con.Locate(row + 2, 2, false);
  k.con.Print("AND PUT THE FILE BACK FROM A BACKUP. kvsetup --check SHOWS WHAT IS MISSING.");
  kernel::ShowMessage(k, kMissingPrompt);
  WaitForEnter(k);
  ShowProgress(k);
}

// Counts the casualty records that a stopped save left on file uncounted
// (records::FindUncountedCasualties says which can be counted without
// doubt): the report's incident record is read, its counts raised and
// written back whole, then forced to the disk. Returns what was counted, or
// sets failedHow when the incident file could not be written.
std::vector<records::UncountedCasualties> CountCasualties(kernel::Kernel& k,
                                                          platform::WriteResult& failedHow) {
  std::vector<records::UncountedCasualties> found = records::FindUncountedCasualties(k.dataDir);
  if (found.empty()) return found;
  const platform::FilePair& pair = platform::kIncidentPair;
  failedHow = k.OpenFile(kDataFile, pair.data, pair.dataLength);
  if (!failedHow) return {};
  platform::RandomFile& file = k.File(kDataFile);
  std::vector<records::UncountedCasualties> counted;
  for (records::UncountedCasualties& u : found) {
    records::IncidentRecord rec;
    if (records::ReadIncident(file, u.incidentRecordNo, rec) != 0 || rec.reportKey != u.reportKey) {
      continue;
    }
    rec.civilianCasualties = u.civilian;
    rec.fireServiceCasualties = u.fireService;
    failedHow = records::WriteIncident(file, u.incidentRecordNo, rec);
    if (!failedHow) return {};
    counted.push_back(std::move(u));
  }
  failedHow = file.Sync();
  k.CloseFile(kDataFile);
  return failedHow ? counted : std::vector<records::UncountedCasualties>{};
}

// Shows the casualties counted before entry starts and waits for Enter.
void ShowCounted(kernel::Kernel& k, const std::vector<records::UncountedCasualties>& counted) {
  constexpr int kLastRow = 21;
  k.con.Clear();
  k.con.Locate(1, 2, false);
  k.con.Print(kCountedTitle);
  k.con.Locate(3, 2, false);
  k.con.Print("THESE CASUALTY REPORTS WERE ON FILE BUT NOT COUNTED BY THEIR INCIDENT REPORT:");
  k.con.Locate(4, 2, false);
  k.con.Print("A SAVE WAS STOPPED BEFORE IT COUNTED THEM. THEY ARE COUNTED NOW: CHECK THEM.");
  k.con.Locate(6, 2, false);
  k.con.Print("FILE                  REPORT    NO.");
  int row = 7;
  std::size_t left = 0;
  for (const records::UncountedCasualties& u : counted) {
    for (const bool civilian : {true, false}) {
      for (const int number : civilian ? u.civilianNumbers : u.fireServiceNumbers) {
        if (row > kLastRow) {
          ++left;
          continue;
        }
        k.con.Locate(row++, 2, false);
        k.con.Print(
            platform::codec::PadText(civilian ? "CIVILIAN CASUALTY" : "FIRE-SERVICE CASUALTY", 22) +
            platform::codec::PadText(ReportShown(u.reportKey), 10) +
            platform::codec::ZeroFill(number, 3));
      }
    }
  }
  if (left > 0) {
    k.con.Locate(row + 1, 2, false);
    k.con.Print("AND " + std::to_string(left) + " MORE");
  }
  kernel::ShowMessage(k, kDuplicatesPrompt);
  WaitForEnter(k);
}

std::string Finish(kernel::Kernel& k, const Duplicates& duplicates) {
  platform::WriteResult countedHow = platform::WriteResult::Written();
  const std::vector<records::UncountedCasualties> counted = CountCasualties(k, countedHow);
  if (!countedHow) return CannotWrite(k, platform::kIncidentPair.data, countedHow);
  if (!counted.empty()) ShowCounted(k, counted);
  if (duplicates.keys > 0) ShowDuplicates(k, duplicates);
  platform::WriteResult written =
      k.OpenFile(platform::kHandOverFile, platform::kHandOverName, platform::kHandOverLength);
  if (written)
    written = records::WriteHandOver(k.File(platform::kHandOverFile), records::EmptyHandOver());
  if (!written) return CannotWrite(k, platform::kHandOverName, written);
  k.CloseAll();
  k.con.Clear();
  return std::string(platform::kRptHub);
}

}  // namespace

std::string Run(platform::Session& session) {
  kernel::Kernel k(session, Screens(), kernel::Variant::B);
  kernel::SetFunctionKeys(k);
  k.con.Locate(1, 1, false);
  // A restore of a backup that was stopped is finished (or, stopped before
  // its journal, undone) before any file is checked: the files are then the
  // old data or the restored data, never a mixture. One that cannot be
  // finished yet keeps entry closed.
  if (maintenance::FinishInterruptedRestore(k.dataDir, k.writeFaults) ==
      maintenance::Interrupted::kFailed) {
    return CannotWrite(k, maintenance::kJournalName);
  }
  // So is a month-end, a deletion or a restore of the history: finished
  // when its journal is there (the history is then whole and read back),
  // undone when it stopped before (the working files were not touched yet).
  if (maintenance::FinishInterruptedHistory(k.dataDir, k.writeFaults) ==
      maintenance::HistoryInterrupted::kFailed) {
    return CannotWrite(k, maintenance::kHistoryJournalName);
  }
  // A control record that cannot be opened reads as missing; one that is a
  // link is neither read nor written.
  const platform::WriteResult controlOpened =
      k.OpenFile(platform::kControlFile, platform::kControlName, platform::kControlLength);
  if (controlOpened.Linked() || controlOpened.NotPlainFile()) {
    return CannotWrite(k, platform::kControlName, controlOpened);
  }
  // The code tables first: their index and count (C6) are made to fit the
  // master file, which is what the tables are (records/master_file.h), so
  // that no coded field searches an index of other tables. The control
  // record is read after it, with the count it may have set.
  if (const records::CodeTablesMended mended = records::MendCodeTables(k.dataDir, k.writeFaults);
      !mended) {
    return CannotWrite(k, mended.file, mended.status);
  }
  kernel::ControlRecord control;
  kernel::ReadControlRecord(k.File(platform::kControlFile), control);

  // Started again by KVSORT: the checks up to the one whose index it sorted
  // are done, and are only read again for their duplicate keys.
  int done = -1;
  records::SortTicket ticket;
  if (records::ReadSortTicket(k.dataDir, ticket) == 0 &&
      records::DecodeResume(ticket.resumeCode) != records::kNoResume &&
      records::DecodeResume(ticket.resumeCode) <= static_cast<int>(kChecks.size())) {
    done = records::DecodeResume(ticket.resumeCode);
    ShowProgress(k);
  }
  // A ticket that cannot be removed is deleted by the next start.
  static_cast<void>(records::DeleteSortTicket(k.dataDir));
  if (done < 0) {
    kernel::LoadScreen(k, 1);
    k.con.Pause(kNoticePause);
    ShowProgress(k);
    done = 0;
    // Work files of a sort that was stopped (a power cut, a program killed)
    // hold nothing anyone needs: the file it sorted is as it was, and is
    // checked below. One that cannot be removed is replaced by the next sort.
    for (std::string_view work : {platform::kSortRunFileName, platform::kSortMergeFileName}) {
      static_cast<void>(platform::DeleteFile(k.dataDir, work));
    }
  }

  Duplicates duplicates;
  for (int check = 0; check < static_cast<int>(kChecks.size()); ++check) {
    const platform::FilePair& checked = kChecks[static_cast<std::size_t>(check)];
    if (check >= done &&
        platform::KindOf(k.dataDir, checked.data) == platform::NameKind::kMissing) {
      const long counted = kernel::CountOf(control.C[static_cast<std::size_t>(check)]);
      const records::MissingRecords missing =
          check == 0 ? records::MissingRecords{} : records::CountedButMissing(k.dataDir, checked);
      if (counted > 0 || missing.records > 0) SayMissing(k, checked, counted, missing);
    }
    std::string failedFile;
    platform::WriteResult failedHow = platform::WriteResult::Failed();
    const Outcome outcome =
        Check(k, control, check, check < done, duplicates, failedFile, failedHow);
    if (outcome == Outcome::kCannotWrite) return CannotWrite(k, failedFile, failedHow);
    if (outcome == Outcome::kSort) {
      const platform::FilePair& pair = kChecks[static_cast<std::size_t>(check)];
      k.CloseAll();
      const platform::WriteResult written = records::WriteSortTicket(
          k.dataDir,
          records::MakeSortTicket(platform::kEntryChk, records::EncodeResume(check + 1), pair.index,
                                  pair.indexLength),
          k.writeFaults);
      if (!written) {
        static_cast<void>(records::DeleteSortTicket(k.dataDir));
        return CannotWrite(k, platform::kSortTicketName, written);
      }
      return std::string(platform::kKvsort);
    }
  }
  return Finish(k, duplicates);
}

}  // namespace entrychk
