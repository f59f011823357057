#include "programs/kva04007/printing.h"

#include <optional>
#include <string_view>

#include "kernel/index.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/progress.h"
#include "records/civilian_casualty.h"
#include "records/comment.h"
#include "records/fire_service_casualty.h"

namespace kva04007 {

std::string_view JobKind(ReportType type) {
  switch (type) {
    case ReportType::kIncident: return "INCIDENT";
    case ReportType::kCivilian: return "CIVILIAN";
    case ReportType::kFireService: return "FIRESVC";
    case ReportType::kComments: return "COMMENTS";
  }
  return "REPORT";
}

namespace {

// The data file and index of each type.
struct TypeFiles {
  int data;
  int index;
  int keyLength;
};

TypeFiles FilesOf(ReportType type) {
  switch (type) {
    case ReportType::kIncident:
      return {platform::kIncidentFile, platform::kIncidentIndex, platform::kIncidentPair.keyLength};
    case ReportType::kCivilian:
      return {kCivilianFile, kCivilianIndex, platform::kCivilianPair.keyLength};
    case ReportType::kFireService:
      return {kFireServiceFile, kFireServiceIndex, platform::kFireServicePair.keyLength};
    case ReportType::kComments:
      return {kCommentFile, kCommentIndex, platform::kCommentPair.keyLength};
  }
  return {platform::kIncidentFile, platform::kIncidentIndex, platform::kIncidentPair.keyLength};
}

// Calls each(recordNo) for every entry of an index, in the order of the
// file, read a block of entries at a time. Stops when each returns false;
// returns false then. A run over kProgressReports entries or more shows on
// row 25 how far it has got.
template <class Each>
bool ForEachEntry(kernel::Kernel& k, const TypeFiles& files, Each&& each) {
  constexpr long kBlock = 4096;
  const platform::RandomFile& index = k.File(files.index);
  const long length = index.RecordLength();
  platform::ProgressRow row(k.con, index.Count(), kProgressReports);
  std::string block;
  for (long n = 1;; n += kBlock) {
    const long got = index.ReadRecords(n, kBlock, block);
    if (got <= 0) return true;
    for (long i = 0; i < got; ++i) {
      const std::string_view entry(block.data() + i * length, static_cast<std::size_t>(length));
      if (!each(kernel::EntryRecordNo(entry, files.keyLength))) return false;
      row.Update(n + i);
    }
    if (got < kBlock) return true;
  }
}

// The incident records that casualty reports and comment headings need, the
// last one kept, since the reports of one incident follow one another.
class IncidentLookup {
 public:
  explicit IncidentLookup(kernel::Kernel& k) : k_(k) {}

  // The incident record of reportKey, or nullptr when it is not on file.
  const records::IncidentRecord* Find(std::string_view reportKey) {
    const std::string key = platform::codec::PadText(reportKey, records::kReportKeyLength);
    if (!found_ || key != key_) {
      key_ = key;
      found_ = true;
      record_.reset();
      const long no =
          kernel::FindRecord(k_, platform::kIncidentFile, platform::kIncidentIndex, key);
      records::IncidentRecord rec;
      if (no > 0 && records::ReadIncident(k_.File(platform::kIncidentFile), no, rec) == 0 &&
          platform::codec::PadText(rec.reportKey, records::kReportKeyLength) == key) {
        record_ = std::move(rec);
      }
    }
    return record_ ? &*record_ : nullptr;
  }

 private:
  kernel::Kernel& k_;
  bool found_ = false;
  std::string key_;
  std::optional<records::IncidentRecord> record_;
};

char TypeOf(const std::string& transactionType) {
  return transactionType.empty() ? ' ' : transactionType[0];
}

// The reports of one kind, one after another, with a form feed before
// every report but the first when feedBetween; a form feed after the last.
template <class Read, class Print>
long PrintEach(PrintRun& run, ReportType type, bool feedBetween, Read&& read, Print&& print) {
  long printed = 0;
  const bool delivered = ForEachEntry(run.k, FilesOf(type), [&](long recordNo) {
    auto rec = read(recordNo);
    if (!rec) return true;  // an entry whose record is not in the file
    if (feedBetween && printed > 0) run.lp.FormFeed();
    print(*rec);
    ++printed;
    return run.deliver();
  });
  if (!delivered) return -1;
  if (printed > 0) {
    run.lp.FormFeed();
    if (!run.deliver()) return -1;
  }
  return printed;
}

template <class Record, class ReadFn>
auto Reader(kernel::Kernel& k, int file, ReadFn readFn) {
  return [&k, file, readFn](long recordNo) {
    std::optional<Record> rec;
    Record r;
    if (readFn(k.File(file), recordNo, r) == 0) rec = std::move(r);
    return rec;
  };
}

long PrintAllComments(PrintRun& run) {
  IncidentLookup incidents(run.k);
  long printed = 0;
  std::string report;  // the report key of the page-section before
  int ofReport = 0;    // page-sections of that report printed so far
  const bool delivered = ForEachEntry(run.k, FilesOf(ReportType::kComments), [&](long recordNo) {
    records::CommentRecord section;
    if (records::ReadComment(run.k.File(kCommentFile), recordNo, section) != 0) return true;
    const std::string key = platform::codec::PadText(section.reportKey, records::kReportKeyLength);
    if (printed == 0 || key != report) {
      report = key;
      ofReport = 0;
    }
    // A heading before the first page-section of each report and
    // before every fourth of the same report: three to a sheet.
    if (ofReport % 3 == 0) {
      if (printed > 0) run.lp.FormFeed();
      PrintCommentHeading(run.lp, key, incidents.Find(key), TypeOf(section.transactionType),
                          run.department);
    }
    PrintCommentSection(run.lp, section);
    ++ofReport;
    ++printed;
    return run.deliver();
  });
  if (!delivered) return -1;
  if (printed > 0) {
    run.lp.FormFeed();
    if (!run.deliver()) return -1;
  }
  return printed;
}

}  // namespace

long PrintAll(PrintRun& run, ReportType type) {
  kernel::Kernel& k = run.k;
  switch (type) {
    case ReportType::kIncident:
      return PrintEach(
          run, type, true,
          Reader<records::IncidentRecord>(k, platform::kIncidentFile, records::ReadIncident),
          [&](const records::IncidentRecord& r) {
            PrintIncidentReport(run.lp, r, run.department, run.tables);
          });
    case ReportType::kCivilian: {
      IncidentLookup incidents(k);
      // Each report ends in 13 blank lines: no form feeds between them.
      return PrintEach(
          run, type, false,
          Reader<records::CivilianCasualty>(k, kCivilianFile, records::ReadCivilianCasualty),
          [&](const records::CivilianCasualty& c) {
            PrintCivilianCasualtyReport(run.lp, c, incidents.Find(c.reportKey), run.department,
                                        run.tables);
          });
    }
    case ReportType::kFireService:
      return PrintEach(run, type, true,
                       Reader<records::FireServiceCasualty>(k, kFireServiceFile,
                                                            records::ReadFireServiceCasualty),
                       [&](const records::FireServiceCasualty& s) {
                         PrintFireServiceCasualtyReport(run.lp, s, run.department, run.tables);
                       });
    case ReportType::kComments: return PrintAllComments(run);
  }
  return 0;
}

bool PrintSelected(PrintRun& run, ReportType type, const Selection& sel) {
  kernel::Kernel& k = run.k;
  switch (type) {
    case ReportType::kIncident:
      PrintIncidentReport(run.lp, sel.incident, run.department, run.tables);
      break;
    case ReportType::kCivilian: {
      records::CivilianCasualty c;
      if (records::ReadCivilianCasualty(k.File(kCivilianFile), sel.casualtyRecordNo, c) == 0) {
        PrintCivilianCasualtyReport(run.lp, c, &sel.incident, run.department, run.tables);
      }
      break;
    }
    case ReportType::kFireService: {
      records::FireServiceCasualty s;
      if (records::ReadFireServiceCasualty(k.File(kFireServiceFile), sel.casualtyRecordNo, s) ==
          0) {
        PrintFireServiceCasualtyReport(run.lp, s, run.department, run.tables);
      }
      break;
    }
    case ReportType::kComments: {
      bool headed = false;
      for (int s = 1; s <= 3; ++s) {
        const std::string key = records::CommentKey(sel.reportKey, sel.commentPage * 10 + s);
        const long no = kernel::FindRecord(k, kCommentFile, kCommentIndex, key);
        records::CommentRecord section;
        if (no <= 0 || records::ReadComment(k.File(kCommentFile), no, section) != 0) continue;
        if (!headed) {
          PrintCommentHeading(run.lp, sel.reportKey, &sel.incident, TypeOf(section.transactionType),
                              run.department);
          headed = true;
        }
        PrintCommentSection(run.lp, section);
        if (!run.deliver()) return false;
      }
      break;
    }
  }
  run.lp.FormFeed();
  return run.deliver();
}

}  // namespace kva04007
