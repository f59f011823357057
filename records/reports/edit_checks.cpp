/*
 * Gathers facts from the working files and the closed months, and turns them into edit findings
 * and month totals. ReadFacts reads the incident, casualty and comment files of one directory into
 * a FileFacts; ReadMonthFacts adds the facts of the closed month folders that the range touches.
 * EditList, WaitingToBeSent and Summarize then work from that FileFacts alone and open no file.
 * Report key and transaction type tie the facts together: a blank type is an original report, 'C'
 * a change and 'D' a delete.
 */
#include "records/reports/edit_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include "kernel/text.h"
#include "platform/data_dir.h"
#include "records/civilian_casualty.h"
#include "records/comment.h"
#include "records/fire_service_casualty.h"
#include "records/incident.h"

namespace reports {

namespace {

using records::IncidentRecord;

bool Blank(std::string_view text) { return kernel::TrimmedLength(text) == 0; }

// An empty transaction type counts as blank, which makes the record an original report in all the
// checks below.
char TypeOf(const IncidentRecord& rec) {
  return rec.transactionType.empty() ? ' ' : rec.transactionType[0];
}

// A fire report needs its fire/casualty section, and a structure fire its
// structure-fire section, unless mutual aid was given (entry then asks for
// neither).
bool NeedsFireSection(const IncidentRecord& rec) {
  return rec.situationFound1 == 1 && rec.mutualAid != "G";
}
bool NeedsStructureSection(const IncidentRecord& rec) {
  return NeedsFireSection(rec) && rec.situationFound2 == 1;
}

// Every type but 'C' reads as a delete here, so callers deal with the blank type first.
const char* TransactionName(char type) {
  return type == 'C' ? "CHANGE TRANSACTION" : "DELETE TRANSACTION";
}

struct CasualtyCounts {
  int civilian = 0, civilianInjuries = 0, civilianDeaths = 0;
  int fireService = 0, fireServiceInjuries = 0, fireServiceDeaths = 0;
};

// Each casualty adds one to the total of its kind and one to either its deaths or its injuries, so
// for both kinds the total equals injuries plus deaths. A report without casualties has no entry
// in the map.
std::map<std::string, CasualtyCounts, std::less<>> CountCasualties(
    const std::vector<CasualtyFacts>& casualties) {
  std::map<std::string, CasualtyCounts, std::less<>> counts;
  for (const CasualtyFacts& c : casualties) {
    CasualtyCounts& n = counts[c.reportKey];
    if (c.fireService) {
      ++n.fireService;
      ++(c.death ? n.fireServiceDeaths : n.fireServiceInjuries);
    } else {
      ++n.civilian;
      ++(c.death ? n.civilianDeaths : n.civilianInjuries);
    }
  }
  return counts;
}

// "CIVILIAN CASUALTIES 2 ON REPORT, 1 REPORT ON FILE".
std::string Count(const char* what, int onReport, const char* one, const char* many, int onFile) {
  return std::string(what) + " " + std::to_string(onReport) + " ON REPORT, " +
         kernel::Plural(onFile, one, many) + " ON FILE";
}

}  // namespace

std::vector<EditFinding> EditList(const FileFacts& facts) {
  std::vector<EditFinding> out;

  // Records by key and transaction type, over the whole file.
  std::map<std::pair<std::string, char>, std::vector<long>, std::less<>> records;
  // ReadFacts stores a key for every record image, undated or outside the range too, so a
  // duplicate or an original is found even when it is not among the incidents listed.
  for (const KeyOnFile& k : facts.keys)
    records[{k.reportKey, k.transactionType}].push_back(k.recordNo);
  const auto counts = CountCasualties(facts.casualties);
  std::map<std::string, int, std::less<>> comments;  // page-sections on file per report
  for (const CommentFacts& c : facts.comments) ++comments[c.reportKey];

  for (const reports::FiledIncident& f : facts.incidents) {
    const IncidentRecord& rec = f.rec;
    const char type = TypeOf(rec);
    const std::string label = reports::ReportLabel(rec.reportKey);
    const std::string date = reports::ShortDate(f.date);
    auto add = [&](std::string reason) { out.push_back({label, date, std::move(reason)}); };

    // More than one number means that the same key and type stand on several records. With records
    // 4, 9 and 12, the finding for record 9 names "4, 12", and the other two get findings of their
    // own.
    const auto& same = records[{rec.reportKey, type}];
    if (same.size() > 1) {
      std::string others;
      for (long n : same) {
        if (n != f.recordNo) others += (others.empty() ? "" : ", ") + std::to_string(n);
      }
      add(std::string(type == ' ' ? "REPORT" : TransactionName(type)) + " KEY ALSO ON RECORD " +
          others);
    }
    if (type == 'C' || type == 'D') {
      // A change or delete refers to an original of the same key with a blank type. The working
      // records are searched first, and only then the months that FindOriginalsInHistory has
      // noted.
      if (records.find(std::pair<std::string, char>{rec.reportKey, ' '}) == records.end()) {
        const auto closed = facts.originalsInHistory.find(rec.reportKey);
        if (closed == facts.originalsInHistory.end()) {
          add(std::string(TransactionName(type)) + " - ORIGINAL REPORT NOT ON FILE");
        } else {
          // Built here instead of through add, because this finding alone sets the fourth member,
          // to false: the original does exist, in a closed month.
          out.push_back(
              {label, date,
               std::string(TransactionName(type)) + " - ORIGINAL REPORT IN " + closed->second,
               false});
        }
      }
    }
    // A delete transaction is not asked for the contents of a report; a change is checked like an
    // original.
    if (type != 'D') {
      if (rec.alarmTime == 0) add("ALARM TIME NOT ENTERED");
      if (rec.arrivalTime == 0) add("ARRIVAL TIME NOT ENTERED");
      if (rec.situationFound1 == 0 && rec.situationFound2 == 0) add("SITUATION FOUND NOT ENTERED");
      if (Blank(rec.address)) add("ADDRESS NOT ENTERED");
      if (Blank(rec.officerInCharge)) add("OFFICER IN CHARGE NOT ENTERED");
      if (Blank(rec.reportMadeBy)) add("REPORT BY NOT ENTERED");
    }
    if (NeedsFireSection(rec) && !records::FireSectionSaved(rec)) {
      add("FIRE WITHOUT ITS FIRE/CASUALTY SECTION");
    }
    if (NeedsStructureSection(rec) && !records::StructureSectionSaved(rec)) {
      add("STRUCTURE FIRE WITHOUT ITS STRUCTURE-FIRE SECTION");
    }

    const auto it = counts.find(rec.reportKey);
    // A report with no casualties on file is compared with zeros, so a count on the report without
    // any casualty record is still found.
    const CasualtyCounts n = it == counts.end() ? CasualtyCounts{} : it->second;
    if (rec.civilianCasualties != n.civilian) {
      add(Count("CIVILIAN CASUALTIES", rec.civilianCasualties, "REPORT", "REPORTS", n.civilian));
    }
    if (rec.fireServiceCasualties != n.fireService) {
      add(Count("FIRE SVC CASUALTIES", rec.fireServiceCasualties, "REPORT", "REPORTS",
                n.fireService));
    }
    // Page-sections lost from the comment file (or never written).
    const auto pages = comments.find(rec.reportKey);
    const int pagesOnFile = pages == comments.end() ? 0 : pages->second;
    // Only missing page-sections are a finding; more on file than the report counts pass, unlike
    // the casualty counts above, where any difference is reported.
    if (rec.commentSections > pagesOnFile) {
      add(Count("COMMENT PAGE-SECTIONS", rec.commentSections, "PAGE-SECTION", "PAGE-SECTIONS",
                pagesOnFile));
    }
    // The injury and fatality counts are part of the fire/casualty section.
    if (records::FireSectionSaved(rec)) {
      if (rec.injuriesOther != n.civilianInjuries) {
        // Singular and plural are the same word here, so one and several read alike: "2 ON REPORT,
        // 1 REPORTED ON FILE".
        add(Count("CIVILIAN INJURIES", rec.injuriesOther, "REPORTED", "REPORTED",
                  n.civilianInjuries));
      }
      if (rec.fatalitiesOther != n.civilianDeaths) {
        add(Count("CIVILIAN DEATHS", rec.fatalitiesOther, "REPORTED", "REPORTED",
                  n.civilianDeaths));
      }
      if (rec.injuriesFireService != n.fireServiceInjuries) {
        add(Count("FIRE SVC INJURIES", rec.injuriesFireService, "REPORTED", "REPORTED",
                  n.fireServiceInjuries));
      }
      if (rec.fatalitiesFireService != n.fireServiceDeaths) {
        add(Count("FIRE SVC DEATHS", rec.fatalitiesFireService, "REPORTED", "REPORTED",
                  n.fireServiceDeaths));
      }
    }
  }

  // ReadFacts puts no undated record among the incidents, so the loop above cannot report it; its
  // key is what remains to find it by. Deletes are passed over here, and those waiting to be sent
  // are listed by WaitingToBeSent.
  for (const KeyOnFile& k : facts.keys) {
    if (!k.undated || k.transactionType == 'D') continue;
    out.push_back(
        {reports::ReportLabel(k.reportKey), "",
         std::string("RECORD ") + std::to_string(k.recordNo) +
             (k.blankDate ? ": INCIDENT DATE NOT ENTERED" : ": INCIDENT DATE IS NO DATE")});
  }

  // Pairs sort by key first, and '\0' sorts before ' ', 'C' and 'D', so lower_bound lands on the
  // key's first record whichever of these types it has. Without such a record it lands on a later
  // key or the end, hence both tests.
  auto onFile = [&](const std::string& key) {
    return records.lower_bound(std::pair<std::string, char>{key, '\0'}) != records.end() &&
           records.lower_bound(std::pair<std::string, char>{key, '\0'})->first.first == key;
  };
  for (const CasualtyFacts& c : facts.casualties) {
    if (onFile(c.reportKey)) continue;
    char no[8];
    // Casualty 7 is shown as "007"; snprintf cuts a number too long for the buffer instead of
    // running past it.
    std::snprintf(no, sizeof no, "%03d", c.casualtyNo);
    out.push_back({reports::ReportLabel(c.reportKey) + " CAS " + no, "",
                   std::string(c.fireService ? "FIRE SERVICE" : "CIVILIAN") +
                       " CASUALTY WITHOUT ITS INCIDENT"});
  }
  for (const CommentFacts& c : facts.comments) {
    if (onFile(c.reportKey)) continue;
    char no[16];
    // The section number holds page and section in one value, which PageOf and SectionOf take
    // apart; page 2, section 1 is shown as "02-1". The remainder keeps the page to two digits.
    std::snprintf(no, sizeof no, "%02d-%d", records::PageOf(c.sectionNo) % 100,
                  records::SectionOf(c.sectionNo));
    out.push_back(
        {reports::ReportLabel(c.reportKey) + " PAGE " + no, "", "COMMENTS WITHOUT THEIR INCIDENT"});
  }
  return out;
}

// The date column stays empty because ReadFacts stores these records with a default Date, not one
// read from the image.
std::vector<EditFinding> WaitingToBeSent(const FileFacts& facts) {
  std::vector<EditFinding> out;
  for (const reports::FiledIncident& f : facts.pendingDeletes) {
    out.push_back(
        {reports::ReportLabel(f.rec.reportKey), "",
         "RECORD " + std::to_string(f.recordNo) + ": DELETE TRANSACTION WAITING TO BE SENT"});
  }
  return out;
}

// Takes the values by copy, so sorting leaves the caller's order alone. For 4, 6, 9 the middle
// index is 3 / 2 = 1, giving 6; for 3, 5, 8, 10 it is the mean of 5 and 8, 6.5. No values give no
// median, not 0.
std::optional<double> Median(std::vector<int> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  if (n % 2 == 1) return values[n / 2];
  return (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// For 10 values the rank is (90 + 9) / 10 = 9, the ninth smallest; for 11 it is 108 / 10 = 10, and
// for a single value 18 / 10 = 1. The rank thus stays between 1 and the number of values.
std::optional<int> Percentile90(std::vector<int> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  // Nearest rank: ceil(0.9 n), counted from 1; in integers to stay exact.
  const std::size_t rank = (values.size() * 9 + 9) / 10;
  return values[rank - 1];
}

MonthSummary Summarize(const FileFacts& facts, const reports::DateRange& range) {
  MonthSummary s;
  s.range = range;
  std::vector<int> responses;
  std::map<std::string, bool, std::less<>> reported;  // keys of the range's reports
  for (const reports::FiledIncident& f : facts.incidents) {
    if (!range.Contains(f.date)) continue;
    const IncidentRecord& rec = f.rec;
    const char type = TypeOf(rec);
    // Changes and deletes are counted by themselves and then left, so that a report and its
    // correction do not both add to the incidents, fires and losses.
    if (type == 'C') {
      ++s.changeTransactions;
      continue;
    }
    if (type == 'D') {
      ++s.deleteTransactions;
      continue;
    }
    ++s.incidents;
    reported[rec.reportKey] = true;
    if (rec.situationFound1 == 1) ++s.fires;
    // The digits are used directly as indexes, so a report with situation found 11 adds to group
    // 1. Each must be non-negative and within its array.
    ++s.bySituationGroup[static_cast<std::size_t>(rec.situationFound1)];
    ++s.byPropertyGroup[static_cast<std::size_t>(rec.propertyUse1)];
    ++s.byAction[static_cast<std::size_t>(rec.actionTaken)];
    if (rec.mutualAid == "G") ++s.mutualAidGiven;
    if (rec.mutualAid == "R") ++s.mutualAidReceived;
    s.dollarLoss += records::EstimatedLoss(rec);
    const int minutes = reports::ResponseMinutes(rec);
    // A negative result is no response time and is left out, so timedResponses can be smaller than
    // incidents.
    if (minutes >= 0) responses.push_back(minutes);
  }
  for (const CasualtyFacts& c : facts.casualties) {
    // CasualtyFacts carries no date; a casualty belongs to the range when its report was counted
    // above. Casualties known only through a change or delete are therefore not added.
    if (!reported.count(c.reportKey)) continue;
    if (c.fireService)
      ++(c.death ? s.fireServiceDeaths : s.fireServiceInjuries);
    else
      ++(c.death ? s.civilianDeaths : s.civilianInjuries);
  }
  s.pendingDeletes = static_cast<int>(facts.pendingDeletes.size());
  s.timedResponses = static_cast<int>(responses.size());
  // Median gets a copy and Percentile90 the vector itself, so the size and the median have to be
  // taken before the move.
  s.medianResponse = Median(responses);
  s.percentile90Response = Percentile90(std::move(responses));
  return s;
}

namespace {

// The originals of the range's change and delete transactions that are not
// in the working files, looked for in the closed months of HISTORY/ (only
// when there are such transactions, so an edit list reads the history
// seldom).
void FindOriginalsInHistory(const std::filesystem::path& dir, FileFacts& facts) {
  std::set<std::string, std::less<>> reportsOnFile, wanted;
  for (const KeyOnFile& k : facts.keys) {
    // Originals are taken from keys, not from incidents, so one that lies outside the range or has
    // no date still counts as on file and is not looked for in the history.
    if (k.transactionType == ' ') reportsOnFile.insert(k.reportKey);
  }
  for (const reports::FiledIncident& f : facts.incidents) {
    const char type = TypeOf(f.rec);
    if ((type == 'C' || type == 'D') && reportsOnFile.count(f.rec.reportKey) == 0) {
      wanted.insert(f.rec.reportKey);
    }
  }
  const std::string folder(platform::kHistoryFolderName);
  if (wanted.empty() || platform::KindOf(dir, folder) != platform::NameKind::kFolder) return;
  std::vector<std::string> months;
  std::error_code ec;
  // With ec given, a folder that cannot be opened yields an empty loop instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator(dir / folder, ec)) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with("HST-") &&
        platform::KindOf(dir / folder, name) == platform::NameKind::kFolder) {
      months.push_back(name);
    }
  }
  // The order decides which month is named: a later one overwrites an earlier one in
  // originalsInHistory, so with an original in both 2023-04 and 2023-05 the finding names 2023-05.
  std::sort(months.begin(), months.end());
  for (const std::string& month : months) {
    static_cast<void>(
        reports::ForEachIncidentImage(dir / folder / month, [&](long, std::string_view image) {
          // The transaction type is at offset 438, counted from 0, so an image needs at least 439
          // bytes to have one. Only originals, with a blank there, are of interest.
          if (image.size() <= 438 || image[438] != ' ') return;
          const std::string_view key = image.substr(0, records::kReportKeyLength);
          if (wanted.count(key) == 0) return;
          std::string where = folder;
          where += "/";
          where += month;
          facts.originalsInHistory[std::string(key)] = std::move(where);
        }));
  }
}

}  // namespace

// Every incident image leaves a key, but is unpacked only when its date lies in the range or it is
// a pending delete. The range does not limit casualties and comments: all are kept, so that
// EditList can find those without an incident.
FileFacts ReadFacts(const std::filesystem::path& dir, const reports::DateRange& range) {
  FileFacts facts;
  facts.readOk = reports::ForEachIncidentImage(dir, [&](long recordNo, std::string_view image) {
    const auto date = reports::IncidentDateOfImage(image);
    const bool blank = image.size() >= 16 && kernel::TrimmedLength(image.substr(10, 6)) == 0;
    facts.keys.push_back({std::string(image.substr(0, records::kReportKeyLength)),
                          image.size() > 438 ? image[438] : ' ', recordNo, !date, blank});
    if (date && range.Contains(*date)) {
      facts.incidents.push_back({recordNo, *date, records::UnpackIncident(image)});
    } else if (reports::PendingDeleteImage(image)) {
      facts.pendingDeletes.push_back({recordNo, reports::Date{}, records::UnpackIncident(image)});
    }
  });
  std::sort(facts.incidents.begin(), facts.incidents.end(), reports::ListOrder);
  // Reads both keys and incidents, so it has to follow the pass over the incident file.
  FindOriginalsInHistory(dir, facts);
  // A civilian casualty is a death by its severity 2; a fire-service
  // casualty by its case severity 5 (death at the scene) or 6 (after leaving
  // it).
  facts.readOk =
      reports::ForEachImage(
          dir, platform::kCivilianPair,
          [&](long, std::string_view image) {
            const records::CivilianCasualty c = records::UnpackCivilianCasualty(image);
            facts.casualties.push_back({c.reportKey, c.casualtyNo, false, c.severity == 2});
          }) &&
      facts.readOk;
  // The read stands to the left of &&, so it is carried out even when an earlier file failed. With
  // readOk first, one failure would skip the remaining files and leave their facts empty.
  facts.readOk =
      reports::ForEachImage(dir, platform::kFireServicePair,
                            [&](long, std::string_view image) {
                              const records::FireServiceCasualty c =
                                  records::UnpackFireServiceCasualty(image);
                              facts.casualties.push_back({c.reportKey, c.casualtyNo, true,
                                                          c.severity == 5 || c.severity == 6});
                            }) &&
      facts.readOk;
  facts.readOk = reports::ForEachImage(dir, platform::kCommentPair,
                                       [&](long, std::string_view image) {
                                         const records::CommentRecord c =
                                             records::UnpackComment(image);
                                         facts.comments.push_back({c.reportKey, c.pageSection});
                                       }) &&
                 facts.readOk;
  return facts;
}

// Starts from the working files and adds each closed month of the range that has a folder. One
// failed read among them makes readOk false for the whole, while the facts that were read are
// kept.
FileFacts ReadMonthFacts(const std::filesystem::path& dir, const reports::DateRange& range) {
  FileFacts facts = ReadFacts(dir, range);
  const std::string folder(platform::kHistoryFolderName);
  if (platform::KindOf(dir, folder) != platform::NameKind::kFolder) return facts;
  const bool oneMonth = range.from.year == range.to.year && range.from.month == range.to.month;
  // Runs through both end months. The year is stepped before the month, while m still holds the
  // old value: from 2023-12, y becomes 2024 and then m becomes 12 % 12 + 1 = 1.
  for (int y = range.from.year, m = range.from.month;
       y < range.to.year || (y == range.to.year && m <= range.to.month);
       y += m == 12 ? 1 : 0, m = m % 12 + 1) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d-%02d", y % 10000, m % 100);
    if (platform::KindOf(dir / folder, name) != platform::NameKind::kFolder) continue;
    FileFacts closed = ReadFacts(dir / folder / name, range);
    facts.readOk = facts.readOk && closed.readOk;
    facts.keys.insert(facts.keys.end(), closed.keys.begin(), closed.keys.end());
    facts.incidents.insert(facts.incidents.end(), closed.incidents.begin(), closed.incidents.end());
    facts.casualties.insert(facts.casualties.end(), closed.casualties.begin(),
                            closed.casualties.end());
    facts.comments.insert(facts.comments.end(), closed.comments.begin(), closed.comments.end());
    // For a range within one month, the closed month's pending deletes replace those of the
    // working files; for a longer range the working files' own are kept.
    if (oneMonth) facts.pendingDeletes = std::move(closed.pendingDeletes);
  }
  // Each part was sorted by itself in ReadFacts, but appending them does not keep the order, so
  // the joined list is sorted again.
  std::sort(facts.incidents.begin(), facts.incidents.end(), reports::ListOrder);
  return facts;
}

}  // namespace reports
