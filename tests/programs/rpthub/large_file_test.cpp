// RPTHUB on an incident file of more than 32,767 records: every report is
// found wherever it stands in the index, and leaving writes the true count.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kernel/index.h"
#include "programs/rpthub/rpthub.h"
#include "records/incident.h"
#include "tests/programs/rpthub/entry_fixture.h"
#include "tests/support/master_fixture.h"
#include "tests/support/screen_match.h"

namespace {

using rpthubtest::AddKeys;
using rpthubtest::Entry;
using testsupport::TextAt;

constexpr long kReports = 40'000;

struct Sorted {
  std::string key;
  long recordNo;
};

// Reports 1 to kReports, exposure 0, in random order in KVR04001.DAT, the
// index sorted and count 1 saying so. Returns the index entries in order.
std::vector<Sorted> BuildLargeFile(const Entry& e) {
  std::vector<long> order(kReports);
  for (long i = 0; i < kReports; ++i) order[static_cast<std::size_t>(i)] = i + 1;
  std::mt19937 random(901);
  std::shuffle(order.begin(), order.end(), random);

  records::IncidentRecord rec = records::NewIncident(records::ReportKey(1, 0), ' ');
  rec.situationFound1 = 3;
  rec.situationFound2 = 1;
  const std::string image = records::PackIncident(rec);
  std::string data;
  data.reserve(static_cast<std::size_t>(kReports) * image.size());
  std::vector<Sorted> sorted;
  for (long r = 1; r <= kReports; ++r) {
    const std::string key = records::ReportKey(order[static_cast<std::size_t>(r - 1)], 0);
    data += key + image.substr(key.size());
    sorted.push_back({key, r});
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const Sorted& a, const Sorted& b) { return a.key < b.key; });
  std::string index;
  for (const Sorted& s : sorted) index += kernel::IndexEntry(s.key, s.recordNo) + "  ";
  e.dir.Write("KVR04001.DAT", data);
  e.dir.Write("KVR04001.IDX", index);
  testsupport::SetControlCount(e.dir, 1, static_cast<float>(kReports));
  return sorted;
}

TEST(LargeFiles, AReportPastIndexPosition32767IsFoundAndCannotBeAddedAgain) {
  Entry e;
  const std::vector<Sorted> sorted = BuildLargeFile(e);
  // A report whose entry stands past position 32,767 and whose record lies
  // before record 32,767, where no scan of the unsorted tail would find it.
  long position = 37'615;
  while (sorted[static_cast<std::size_t>(position - 1)].recordNo >= 32'767) ++position;
  const std::string key = sorted[static_cast<std::size_t>(position - 1)].key;
  const long reportNo = records::KeyReportNo(key);
  std::string shown = std::to_string(reportNo);
  shown = std::string(6 - shown.size(), ' ') + shown + "-00";

  // Function 4 finds it and shows its section menu.
  e.RunOut("4" + std::to_string(reportNo) + "<ENTER><ENTER>");
  EXPECT_TRUE(TextAt(e.vc, 3, 34, "FOR NO " + shown)) << position;

  Entry again;
  BuildLargeFile(again);
  again.RunOut(AddKeys(reportNo, 0));
  EXPECT_TRUE(TextAt(again.vc, 24, 1, rpthub::kAlreadyOnFile)) << position;
  // The last report of the index too.
  Entry last;
  BuildLargeFile(last);
  last.RunOut(AddKeys(records::KeyReportNo(sorted.back().key), 0));
  EXPECT_TRUE(TextAt(last.vc, 24, 1, rpthub::kAlreadyOnFile));
}

TEST(LargeFiles, LeavingWritesTheCountAsItIs) {
  Entry e;
  BuildLargeFile(e);
  EXPECT_EQ(e.Run("<F1>"), "APPMENU");
  EXPECT_EQ(testsupport::ControlCount(e.dir, 1), static_cast<float>(kReports));
}

// A file of 999,999 records takes no new report: the refusal comes on the
// function menu, before a report is typed.
TEST(LargeFiles, AFullIncidentFileRefusesANewReport) {
  Entry e;
  {
    platform::RandomFile data;
    ASSERT_TRUE(data.Open(e.dir.path(), "KVR04001.DAT", 450));
    ASSERT_TRUE(data.Write(kernel::kLargestRecordNo, std::string(450, ' ')));  // sparse
  }
  testsupport::SetControlCount(e.dir, 1, static_cast<float>(kernel::kLargestRecordNo));
  e.RunOut(AddKeys(42, 0));
  EXPECT_TRUE(TextAt(e.vc, 24, 1, kernel::FileFullText("KVR04001.DAT")));
  EXPECT_EQ(e.IncidentCount(), kernel::kLargestRecordNo);
}

}  // namespace
