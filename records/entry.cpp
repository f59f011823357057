/*
 * Carries an incident-entry program from its start to the name of the next program, with all state
 * in the caller's Entry. StartSection runs StartEntry, which opens the files and loads the counts
 * and the hand-over record, and returns a program name only when something needed is missing. To
 * add a record, a program takes NextRecordNo, then AppendWithIndex, then CountAdded, which changes
 * memory only. HandBack writes the hand-over record and closes the files, so file work has to be
 * finished before it.
 */
#include "records/entry.h"

#include "kernel/form.h"
#include "kernel/index.h"
#include "kernel/screen.h"
#include "platform/codec.h"

namespace records {

namespace codec = platform::codec;

// The member pointers let shared code reach a file's own count and flag in a given hand-over
// record, as in e.handOver.*f.count.
const std::array<CountedFile, 4>& CountedFiles() {
  using H = HandOverRecord;
  static const std::array<CountedFile, 4> files = {{
      {platform::kIncidentPair, 0, &H::incidentCount, &H::sortIncidentIndex},
      {platform::kCivilianPair, 1, &H::civilianCount, &H::sortCivilianIndex},
      {platform::kCommentPair, 2, &H::commentCount, &H::sortCommentIndex},
      {platform::kFireServicePair, 3, &H::fireServiceCount, &H::sortFireServiceIndex},
  }};
  return files;
}

const CountedFile& CountedFileOf(const platform::FilePair& pair) {
  for (const CountedFile& f : CountedFiles()) {
    if (f.pair.data == pair.data) return f;
  }
  // A pair that is not in the table gets the incident file's entry, so callers must pass one of
  // the four pairs.
  return CountedFiles()[0];
}

namespace {

// Counter C6 of the control record counts the code tables.
constexpr int kMasterCounter = 5;

struct NumberedFile {
  std::string_view name;
  int length;
  int counter;  // the control record's counter of its count, -1 none
};

// The file a program opens under number n.
NumberedFile FileOf(int n, const platform::FilePair* section) {
  using namespace platform;
  switch (n) {
    case kMasterFile: return {kMasterPair.data, kMasterPair.dataLength, kMasterCounter};
    case kMasterIndex: return {kMasterPair.index, kMasterPair.indexLength, kMasterCounter};
    case kIncidentFile: return {kIncidentPair.data, kIncidentPair.dataLength, 0};
    case kIncidentIndex: return {kIncidentPair.index, kIncidentPair.indexLength, 0};
    case kControlFile: return {kControlName, kControlLength, -1};
    case kHandOverFile: return {kHandOverName, kHandOverLength, -1};
    default: break;
  }
  if (section != nullptr && (n == kSectionFile || n == kSectionIndex)) {
    const int counter = CountedFileOf(*section).counter;
    return n == kSectionFile ? NumberedFile{section->data, section->dataLength, counter}
                             : NumberedFile{section->index, section->indexLength, counter};
  }
  // Length 0 makes StartEntry skip opening this number, and counter -1 makes it leave the record
  // count alone. A section number without a section pair ends here too.
  return {{}, 0, -1};
}

}  // namespace

EntryStart StartEntry(Entry& e, const EntryFiles& files) {
  kernel::Kernel& k = e.k;
  kernel::SetFunctionKeys(k);
  e.section = files.section;
  for (int n : files.numbers) {
    const NumberedFile f = FileOf(n, files.section);
    // A file that cannot be opened reads as empty and fails on writing,
    // where its program says so.
    if (f.length > 0) static_cast<void>(k.OpenFile(n, f.name, f.length));
  }
  for (const auto& [n, pair] : files.pairs) {
    static_cast<void>(k.OpenFile(n, pair->data, pair->dataLength));
    static_cast<void>(k.OpenFile(n + 10, pair->index, pair->indexLength));
  }
  // The control file must be among files.numbers, so that it is open by now. The counts below are
  // taken from e.control even when this read fails, which is why the outcome is kept in
  // controlRead.
  e.controlRead = kernel::ReadControlRecord(k.File(platform::kControlFile), e.control) == 0;
  const auto count = [&](int n, int counter) {
    k.RecordCount[static_cast<std::size_t>(n)] =
        kernel::CountOf(e.control.C[static_cast<std::size_t>(counter)]);
  };
  for (int n : files.numbers) {
    const NumberedFile f = FileOf(n, files.section);
    if (f.counter >= 0) count(n, f.counter);
  }
  // For the comments pair under number 3, RecordCount[3] and RecordCount[13] both come from C[2].
  for (const auto& [n, pair] : files.pairs) {
    count(n, CountedFileOf(*pair).counter);
    count(n + 10, CountedFileOf(*pair).counter);
  }
  if (ReadHandOver(k.File(platform::kHandOverFile), e.handOver) != 0)
    return EntryStart::kNoHandOver;
  // Counts newer than the control record stay in the hand-over record, and
  // so does the mark that says so, until RPTHUB writes them into the control
  // record: a program that adds nothing leaves the mark as it finds it.
  if (e.handOver.countsCurrent != 1) {
    for (const CountedFile& f : CountedFiles()) {
      e.handOver.*f.count = kernel::CountOf(e.control.C[static_cast<std::size_t>(f.counter)]);
    }
  }
  return EntryStart::kReady;
}

// The key and record number are set before the checks, so they hold the hand-over values even when
// this returns false.
bool ReadCurrentIncident(Entry& e) {
  e.key = codec::PadText(e.handOver.key, kReportKeyLength);
  e.recordNo = e.handOver.recordNo;
  if (e.recordNo < 1) return false;
  return ReadIncident(e.k.File(platform::kIncidentFile), e.recordNo, e.incident) == 0;
}

platform::WriteResult SaveIncident(Entry& e) {
  platform::RandomFile& file = e.k.File(platform::kIncidentFile);
  if (platform::WriteResult written = WriteIncident(file, e.recordNo, e.incident); !written) {
    return written;
  }
  return file.Sync();
}

// The number comes from the data file itself, not from the hand-over counts: 41 records give 42.
// Nothing is reserved, so a second call before the append gives the same number.
long NextRecordNo(Entry& e, int dataFile) { return e.k.File(dataFile).Count() + 1; }

// The hand-over count is not touched here. Call CountAdded only after this succeeds, or the count
// would include a record that was not added.
platform::WriteResult AppendWithIndex(Entry& e, int dataFile, int indexFile, long recordNo,
                                      std::string_view key, std::string_view record) {
  return kernel::WriteEntryThenRecord(e.k.File(dataFile), e.k.File(indexFile), recordNo, key,
                                      record);
}

void CountAdded(Entry& e, const platform::FilePair& pair) {
  const CountedFile& f = CountedFileOf(pair);
  e.handOver.*f.count += 1;
  // Without this mark the next program's StartEntry would replace the new count with the older one
  // from the control record.
  e.handOver.countsCurrent = 1;
  e.handOver.sortPending = 1;
  e.handOver.*f.needsSorting = 1;
}

platform::WriteResult WriteHandOver(Entry& e) {
  platform::RandomFile& file = e.k.File(platform::kHandOverFile);
  // This call takes a file and a record, so it resolves to the other overload and does not
  // recurse.
  if (platform::WriteResult written = records::WriteHandOver(file, e.handOver); !written) {
    return written;
  }
  return file.Sync();
}

std::string HandBack(Entry& e, const HandBackTo& to) {
  e.handOver.returnCode = to.returnCode;
  // Only function 1 is converted; a change or delete transaction keeps its number.
  if (to.addBecomesChange && e.handOver.function == kAdd) e.handOver.function = kChange;
  // A successful write is the only way out of this loop. The files are closed after it because
  // each new try needs the hand-over file open.
  for (;;) {
    const platform::WriteResult written = WriteHandOver(e);
    if (written) break;
    e.k.con.Clear();
    kernel::ShowMessage(e.k, kernel::CannotWriteText(platform::kHandOverName, written) +
                                 std::string(kPressEnterToTryAgain));
    kernel::WaitForEnter(e.k, 24, 80);
  }
  e.k.con.Clear();
  e.k.CloseAll();
  return std::string(to.program);
}

// Unlike HandBack, this tries the write once and does not wait for the operator. When the
// hand-over record was not read, nothing is written, so the unread contents of e.handOver cannot
// reach the file.
std::string HandBackMissing(Entry& e, bool handOverPresent) {
  if (handOverPresent) {
    e.handOver.returnCode = kReturnFromSection;
    // Not written: RPTHUB finds no hand-over record either and says so.
    static_cast<void>(WriteHandOver(e));
  }
  e.k.con.Clear();
  e.k.CloseAll();
  return std::string(platform::kRptHub);
}

bool CodeTablesCounted(const Entry& e) {
  // StartEntry sets this count for a program that lists the master index in its numbers, so one
  // that needs code tables must list it.
  return e.controlRead && e.k.RecordCount[static_cast<std::size_t>(platform::kMasterIndex)] > 0;
}

std::string HandBackNoCodeTables(Entry& e) {
  e.k.con.Clear();
  kernel::ShowMessage(e.k, kNoCodeTables);
  kernel::WaitForEnter(e.k, 24, 80);
  // The hand-over record is present at this point, because StartSection checks the tables only
  // after StartEntry has read it.
  return HandBackMissing(e, true);
}

std::optional<std::string> StartSection(Entry& e, const EntryFiles& files, SectionNeeds needs) {
  if (StartEntry(e, files) != EntryStart::kReady) return HandBackMissing(e, false);
  // Without counted code tables no code can be accepted, and a new fire
  // report could not leave the section.
  if (needs.codeTables && !CodeTablesCounted(e)) return HandBackNoCodeTables(e);
  // This needs the incident file open, so the program must list it in files.numbers. If the code
  // tables are missing as well, the operator has already been sent back with that message.
  if (needs.incident && !ReadCurrentIncident(e)) return HandBackMissing(e, true);
  return std::nullopt;
}

}  // namespace records
