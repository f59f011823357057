#include "programs/kvsort/kvsort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/mbf.h"
#include "platform/progress.h"
#include "platform/virtual_console.h"
#include "platform/write_faults.h"
#include "programs/kvsort/sort.h"
#include "records/sort_ticket.h"
#include "tests/programs/kvsort/kvsort_fixture.h"
#include "tests/support/screen_match.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::RowIs;

void WriteTicket(const testsupport::TempDir& dir, const std::string& program, char resume,
                 const std::string& file, int length) {
  ASSERT_TRUE(
      records::WriteSortTicket(dir.path(), records::MakeSortTicket(program, resume, file, length)));
}

std::string RunKvsort(const testsupport::TempDir& dir, platform::VirtualConsole& vc,
                      std::size_t memory = platform::kDefaultSortMemory,
                      const platform::WriteFaults* faults = nullptr) {
  platform::Session s{
      .console = vc, .dataDir = dir.path(), .sortMemory = memory, .writeFaults = faults};
  return kvsort::Run(s);
}

std::vector<long> Range(long first, long last) {
  std::vector<long> out;
  for (long r = first; first <= last ? r <= last : r >= last; r += first <= last ? 1 : -1)
    out.push_back(r);
  return out;
}

TEST(Kvsort, SortedIndexShowsBothPhasesTheCountAndStartsTheTicketsProgram) {
  testsupport::TempDir dir;
  const std::string input = kvsorttest::IncidentIndex(Range(1000, 1019));
  dir.Write("KVR04001.IDX", input);
  WriteTicket(dir, "ENTRYCHK", '3', "KVR04001.IDX", 16);
  const std::string ticket = dir.Read("KVSORTK.DAT");

  platform::VirtualConsole vc;
  EXPECT_EQ(RunKvsort(dir, vc), "ENTRYCHK");
  // clang-format off
  EXPECT_TRUE(testsupport::ScreenIs(vc, {
      "** KVSORT **",
      "",
      "INPUT PHASE",
      "OUTPUT PHASE",
      "",
      "RECORDS SORTED =     20",
  }));
  // clang-format on
  EXPECT_EQ(vc.Screen().CursorRow(), 8);
  EXPECT_EQ(dir.Read("KVR04001.IDX"), kvsorttest::Sorted(input, 16));
  // The ticket, resume code "3" included, is still there for the caller.
  EXPECT_EQ(dir.Read("KVSORTK.DAT"), ticket);
  EXPECT_EQ(dir.Read("KVSORTK.DAT")[10], '3');
  EXPECT_FALSE(dir.Exists("WSORT.$$$"));
  EXPECT_FALSE(dir.Exists("SORT.WRK"));
}

TEST(Kvsort, AppendedMiddleKeysDescendingAndFallingFilesComeOutAscending) {
  struct Case {
    const char* name;
    std::vector<long> reports;
    const char* countLine;
  };
  std::vector<long> appended = Range(100000, 100499);
  for (long r : {100250L, 100001L, 100377L}) appended.push_back(r);
  const Case cases[] = {
      {"sorted + 3 in the middle", appended, "RECORDS SORTED =    503"},
      {"descending", Range(104999, 100000), "RECORDS SORTED =   5000"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    const std::string input = kvsorttest::IncidentIndex(c.reports);
    dir.Write("KVR04001.IDX", input);
    WriteTicket(dir, "RPTHUB", '1', "KVR04001.IDX", 16);
    platform::VirtualConsole vc;
    EXPECT_EQ(RunKvsort(dir, vc), "RPTHUB") << c.name;
    EXPECT_TRUE(RowIs(vc, 6, c.countLine)) << c.name;
    EXPECT_EQ(dir.Read("KVR04001.IDX"), kvsorttest::Sorted(input, 16)) << c.name;
  }
}

// Memory for 10 or 2 records: 600 or 3000 runs of 6000 random records, more
// than the run table holds. The sort merges and goes on.
TEST(Kvsort, MoreRunsThanTheTableHoldsStillSortsAndStartsTheProgram) {
  for (std::size_t memory : {std::size_t{19 * 6 + 42} * 20, std::size_t{19 * 6 + 42} * 12}) {
    testsupport::TempDir dir;
    std::mt19937 rng(static_cast<unsigned>(memory));
    const std::string input = kvsorttest::RandomRecords(rng, 6000, 19, 43);
    dir.Write("KVR04002.IDX", input);
    WriteTicket(dir, "RPTHUB", '2', "KVR04002.IDX", 19);
    platform::VirtualConsole vc;
    EXPECT_EQ(RunKvsort(dir, vc, memory), "RPTHUB") << memory;
    EXPECT_TRUE(RowIs(vc, 6, "RECORDS SORTED =   6000")) << vc.Dump();
    EXPECT_EQ(dir.Read("KVR04002.IDX"), kvsorttest::Sorted(input, 19));
  }
}

// A long sort shows on row 25 how far each phase has got, from its start,
// and clears the row after; the lines of the screen are those of any sort.
TEST(Kvsort, ALongSortShowsItsProgressOnRow25AndClearsIt) {
  testsupport::TempDir dir;
  std::mt19937 rng(25);
  const long records = platform::kProgressLeast;
  const std::string input = kvsorttest::RandomRecords(rng, records, 16, 10);
  dir.Write("KVR04001.IDX", input);
  WriteTicket(dir, "RPTHUB", '1', "KVR04001.IDX", 16);
  platform::VirtualConsole vc;
  // Memory for 30,000 records: four runs and a merge into SORT.WRK.
  EXPECT_EQ(RunKvsort(dir, vc, std::size_t{16 * 6 + 42} * 30010), "RPTHUB");
  EXPECT_TRUE(RowIs(vc, 6, "RECORDS SORTED = 100000")) << vc.Dump();
  EXPECT_EQ(vc.Screen().CursorRow(), 8);
  EXPECT_EQ(vc.Status(), "");
  ASSERT_GE(vc.StatusShown().size(), 4u);
  EXPECT_EQ(vc.StatusShown().front(), platform::ProgressText(0, records));
  EXPECT_EQ(vc.StatusShown().back(), "");
  // Both phases begin at 0 and are cleared when they end.
  EXPECT_EQ(std::count(vc.StatusShown().begin(), vc.StatusShown().end(),
                       platform::ProgressText(0, records)),
            2);
  EXPECT_EQ(std::count(vc.StatusShown().begin(), vc.StatusShown().end(), ""), 2);
  EXPECT_NE(std::find(vc.StatusShown().begin(), vc.StatusShown().end(),
                      platform::ProgressText(records, records)),
            vc.StatusShown().end());
  EXPECT_EQ(dir.Read("KVR04001.IDX"), kvsorttest::Sorted(input, 16));
}

TEST(Kvsort, EmptyFileShowsZeroAndStartsTheProgram) {
  testsupport::TempDir dir;
  dir.Write("KVR04004.IDX", "");
  WriteTicket(dir, "APPMENU", ' ', "KVR04004.IDX", 19);
  platform::VirtualConsole vc;
  EXPECT_EQ(RunKvsort(dir, vc), "APPMENU");
  EXPECT_TRUE(testsupport::ScreenIs(vc, {"** KVSORT **", "", "RECORDS SORTED = 0"}));
  EXPECT_EQ(dir.Read("KVR04004.IDX"), "");
  EXPECT_FALSE(dir.Exists("WSORT.$$$"));
}

// A console on which the disk fills up under the run file the moment the
// output phase begins: the runs written so far are still in the sort's
// buffer.
class DiskFullAtOutput : public platform::VirtualConsole {
 public:
  explicit DiskFullAtOutput(bool diskFull) : diskFull_(diskFull) {}
  void PrintLine(std::string_view text) override {
    if (diskFull_ && text == "OUTPUT PHASE") {
      faults.Fail(kvsort::kRunFileName, platform::WriteStatus::kDiskFull);
    }
    platform::VirtualConsole::PrintLine(text);
  }

  platform::WriteFaults faults;

 private:
  bool diskFull_;
};

// Whatever stops the sort, the file stays exactly as it was, the work files
// are removed, the screen says why in plain words, and Enter leads to the
// main menu, not to the program of the ticket (which would go on as if the
// file were sorted).
TEST(Kvsort, AFailedSortSaysWhyLeavesTheFileAndGoesToTheMainMenu) {
  struct Case {
    const char* name;
    const char* blocked;  // made a directory in the data directory
    bool diskFull;        // the disk fills up at the output phase
    std::size_t memory;   // small: many runs, merged into SORT.WRK
    const char* message;
    int row;
  };
  const Case cases[] = {
      {"the run file cannot be created", "WSORT.$$$", false, platform::kDefaultSortMemory,
       "CANNOT SORT KVR04001.IDX - A WORK FILE CANNOT BE WRITTEN - PRESS ENTER", 4},
      {"the merge file cannot be created", "SORT.WRK", false, 2000,
       "CANNOT SORT KVR04001.IDX - A WORK FILE CANNOT BE WRITTEN - PRESS ENTER", 6},
      {"the disk is full", nullptr, true, platform::kDefaultSortMemory,
       "CANNOT SORT KVR04001.IDX - THE DISK IS FULL - PRESS ENTER", 6},
      {"the file to sort cannot be read", "KVR04001.IDX", false, platform::kDefaultSortMemory,
       "CANNOT SORT KVR04001.IDX - THE FILE CANNOT BE READ - PRESS ENTER", 3},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    const std::string input = kvsorttest::IncidentIndex(Range(100900, 100001));
    dir.Write("KVR04001.IDX", input);
    if (c.blocked != nullptr) {
      std::filesystem::remove(dir.path() / c.blocked);
      std::filesystem::create_directory(dir.path() / c.blocked);
    }
    WriteTicket(dir, "RPTHUB", '1', "KVR04001.IDX", 16);
    DiskFullAtOutput vc(c.diskFull);
    vc.AddKeys("X<F1><ENTER>");  // only Enter goes on
    EXPECT_EQ(RunKvsort(dir, vc, c.memory, &vc.faults), "APPMENU") << c.name;
    EXPECT_EQ(vc.KeysLeft(), 0u) << c.name;
    EXPECT_TRUE(RowIs(vc, c.row, c.message)) << c.name << "\n" << vc.Dump();
    if (c.blocked == nullptr || std::string(c.blocked) != "KVR04001.IDX") {
      EXPECT_EQ(dir.Read("KVR04001.IDX"), input) << c.name;
    }
    for (const char* work : {"WSORT.$$$", "SORT.WRK"}) {
      if (c.blocked == nullptr || std::string(c.blocked) != work) {
        EXPECT_FALSE(dir.Exists(work)) << c.name << " " << work;
      }
    }
    // No "RECORDS SORTED": nothing claims the file is sorted.
    for (int row = 1; row <= 25; ++row) {
      EXPECT_FALSE(RowIs(vc, row, "RECORDS SORTED = " + kvsort::FormatCount(900))) << c.name;
    }
  }
}

// What a data directory holds, name by name: the bytes of each file, the
// target of each link.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      out[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      out[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return out;
}

// Every ticket KVSORT may be handed, as one table: the programs it may start,
// the files and record lengths it may sort, names with control characters,
// and links in the data directory. A refused ticket is a plain message,
// starts nobody and leaves every file of the directory as it was (nothing
// created); no case writes the file outside the directory that a link
// points at.
TEST(Kvsort, TicketsAndLinksAsOneTable) {
  enum class Outcome { kRefused, kFailed, kSorted };
  enum class Link { kNone, kIndex, kTicket, kRunFile, kMergeFile };
  struct Case {
    const char* name;
    std::string program;
    std::string file;
    int length;
    Link link;
    Outcome outcome;
    std::string message;  // row 3, or the failure's row
  };
  const std::string kNotAsking = ", WHICH DOES NOT ASK FOR SORTS";
  const Case cases[] = {
      // Programs: only those that hand work to the sort and take it back.
      {"ENTRYCHK", "ENTRYCHK", "KVR04001.IDX", 16, Link::kNone, Outcome::kSorted, ""},
      {"RPTHUB", "RPTHUB", "KVR04001.IDX", 16, Link::kNone, Outcome::kSorted, ""},
      {"APPMENU", "APPMENU", "KVR04001.IDX", 16, Link::kNone, Outcome::kSorted, ""},
      {"ACCMNT04", "ACCMNT04", "KVR04001.IDX", 16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - THE TICKET NAMES ACCMNT04" + kNotAsking},
      {"INCIDENT", "INCIDENT", "KVR04001.IDX", 16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - THE TICKET NAMES INCIDENT" + kNotAsking},
      {"UTLMENU", "UTLMENU", "KVR04001.IDX", 16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - THE TICKET NAMES UTLMENU" + kNotAsking},
      {"RPTMENU", "RPTMENU", "KVR04001.IDX", 16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - THE TICKET NAMES RPTMENU" + kNotAsking},
      {"the printing program", "KVA04007", "KVR04001.IDX", 16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - THE TICKET NAMES KVA04007" + kNotAsking},
      {"KVSORT itself", "KVSORT", "KVR04001.IDX", 16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - THE TICKET NAMES KVSORT" + kNotAsking},
      {"no program", "", "KVR04001.IDX", 16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - THE TICKET NAMES " + kNotAsking},
      {"a path", "../../sh", "KVR04001.IDX", 16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - THE TICKET NAMES ../../sh" + kNotAsking},
      {"control characters in the program", std::string("\x1b[2J\x07", 5), "KVR04001.IDX", 16,
       Link::kNone, Outcome::kRefused, "SORT NOT DONE - THE TICKET NAMES ?[2J?" + kNotAsking},
      // Files: the five indexes, each with its own record length.
      {"the code tables' index", "ENTRYCHK", "KVR06001.IDX", 15, Link::kNone, Outcome::kSorted, ""},
      {"the civilian index", "RPTHUB", "KVR04002.IDX", 19, Link::kNone, Outcome::kSorted, ""},
      {"the comment index", "RPTHUB", "KVR04003.IDX", 19, Link::kNone, Outcome::kSorted, ""},
      {"the fire-service index", "RPTHUB", "KVR04004.IDX", 19, Link::kNone, Outcome::kSorted, ""},
      {"the incident data file", "RPTHUB", "KVR04001.DAT", 16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - KVR04001.DAT IS NOT AN INDEX FILE"},
      {"the control record", "RPTHUB", "EOD04.DAT", 15, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - EOD04.DAT IS NOT AN INDEX FILE"},
      {"the security master", "RPTHUB", "MST0400.DAT", 19, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - MST0400.DAT IS NOT AN INDEX FILE"},
      {"the ticket", "ENTRYCHK", "KVSORTK.DAT", 16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - KVSORTK.DAT IS NOT AN INDEX FILE"},
      {"a work file", "ENTRYCHK", "WSORT.$$$", 16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - WSORT.$$$ IS NOT AN INDEX FILE"},
      {"a path out", "ENTRYCHK", "../KVR04001.I", 16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - ../KVR04001.I IS NOT AN INDEX FILE"},
      {"an absolute path", "ENTRYCHK", "/etc/passwd", 16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - /etc/passwd IS NOT AN INDEX FILE"},
      {"no file", "ENTRYCHK", "", 16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE -  IS NOT AN INDEX FILE"},
      {"the index in small letters", "ENTRYCHK", "kvr04001.idx", 16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - kvr04001.idx IS NOT AN INDEX FILE"},
      {"control characters in the file", "ENTRYCHK", std::string("KVR\x01\x1b.IDX"), 16,
       Link::kNone, Outcome::kRefused, "SORT NOT DONE - KVR??.IDX IS NOT AN INDEX FILE"},
      // Record lengths: the index's own and no other.
      {"the incident index as 19", "RPTHUB", "KVR04001.IDX", 19, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - KVR04001.IDX HAS RECORDS OF 16 BYTES, NOT 19"},
      {"a casualty index as 16", "RPTHUB", "KVR04002.IDX", 16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - KVR04002.IDX HAS RECORDS OF 19 BYTES, NOT 16"},
      {"the code tables' index as 16", "ENTRYCHK", "KVR06001.IDX", 16, Link::kNone,
       Outcome::kRefused, "SORT NOT DONE - KVR06001.IDX HAS RECORDS OF 15 BYTES, NOT 16"},
      {"length 0", "ENTRYCHK", "KVR04001.IDX", 0, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - KVR04001.IDX HAS RECORDS OF 16 BYTES, NOT 0"},
      {"a negative length", "ENTRYCHK", "KVR04001.IDX", -16, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - KVR04001.IDX HAS RECORDS OF 16 BYTES, NOT -16"},
      {"the data file's length", "ENTRYCHK", "KVR04001.IDX", 450, Link::kNone, Outcome::kRefused,
       "SORT NOT DONE - KVR04001.IDX HAS RECORDS OF 16 BYTES, NOT 450"},
      // Links in the data directory: never written through.
      {"the index a link", "RPTHUB", "KVR04001.IDX", 16, Link::kIndex, Outcome::kFailed,
       "CANNOT SORT KVR04001.IDX - IT IS A LINK TO ANOTHER FILE - PRESS ENTER"},
      {"the ticket a link", "RPTHUB", "KVR04001.IDX", 16, Link::kTicket, Outcome::kRefused,
       "NO SORT TICKET IN KVSORTK.DAT"},
      {"the run file a link", "RPTHUB", "KVR04001.IDX", 16, Link::kRunFile, Outcome::kSorted, ""},
      {"the merge file a link", "RPTHUB", "KVR04001.IDX", 16, Link::kMergeFile, Outcome::kSorted,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    testsupport::TempDir elsewhere;
    const std::filesystem::path outside = elsewhere.path() / "OUTSIDE.DAT";
    const std::string outsideBytes = "a file outside the data directory\n";
    elsewhere.Write("OUTSIDE.DAT", outsideBytes);

    // Each index and a few other files, none of them in order.
    std::map<std::string, int> lengths;
    for (const platform::FilePair& p : kvsort::SortedIndexes())
      lengths[std::string(p.index)] = p.indexLength;
    for (const auto& [name, length] : lengths) {
      std::string records;
      for (int n = 9; n >= 1; --n)
        records += std::string(static_cast<std::size_t>(length), static_cast<char>('0' + n));
      dir.Write(name, records);
    }
    const std::string incidents = kvsorttest::IncidentIndex(Range(100900, 100001));
    dir.Write("KVR04001.IDX", incidents);
    dir.Write("KVR04001.DAT", std::string(450, '9') + std::string(450, '1'));
    dir.Write("EOD04.DAT", std::string(75, '\x81'));
    dir.Write("MST0400.DAT", std::string(644, 'Z'));
    WriteTicket(dir, c.program, '1', c.file, c.length);
    const std::map<Link, const char*> linked = {{Link::kIndex, "KVR04001.IDX"},
                                                {Link::kTicket, "KVSORTK.DAT"},
                                                {Link::kRunFile, "WSORT.$$$"},
                                                {Link::kMergeFile, "SORT.WRK"}};
    if (c.link != Link::kNone) {
      const std::filesystem::path at = dir.path() / linked.at(c.link);
      if (c.link == Link::kTicket) {
        elsewhere.Write("TICKET", dir.Read("KVSORTK.DAT"));
        std::filesystem::remove(at);
        std::filesystem::create_symlink(elsewhere.path() / "TICKET", at);
      } else {
        std::filesystem::remove(at);
        std::filesystem::create_symlink(outside, at);
      }
    }
    const auto before = Snapshot(dir.path());
    const std::string file = c.file;
    const std::string sortedBefore =
        lengths.count(file) ? kvsorttest::Sorted(dir.Read(file), lengths[file]) : "";

    platform::VirtualConsole vc;
    vc.AddKeys("<ENTER>");
    // Small memory where the merge file is to be used: many runs.
    const std::string next =
        RunKvsort(dir, vc, c.link == Link::kMergeFile ? 2000 : platform::kDefaultSortMemory);
    EXPECT_EQ(elsewhere.Read("OUTSIDE.DAT"), outsideBytes);
    switch (c.outcome) {
      case Outcome::kRefused:
        EXPECT_EQ(next, platform::kSignOff);
        EXPECT_TRUE(RowIs(vc, 3, c.message)) << vc.Dump();
        EXPECT_EQ(Snapshot(dir.path()), before);
        break;
      case Outcome::kFailed: {
        EXPECT_EQ(next, "APPMENU");
        bool shown = false;
        for (int row = 1; row <= 25; ++row) shown = shown || RowIs(vc, row, c.message);
        EXPECT_TRUE(shown) << vc.Dump();
        EXPECT_EQ(Snapshot(dir.path()), before);
        break;
      }
      case Outcome::kSorted: {
        EXPECT_EQ(next, c.program);
        EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / file));
        EXPECT_EQ(dir.Read(file), sortedBefore);
        auto after = Snapshot(dir.path());
        auto expected = before;
        expected[file] = sortedBefore;
        expected.erase("WSORT.$$$");
        expected.erase("SORT.WRK");
        EXPECT_EQ(after, expected);
        break;
      }
    }
  }
}

TEST(FormatCount, SixColumnsRightAlignedWiderBehindAPercentSign) {
  EXPECT_EQ(kvsort::FormatCount(1), "     1");
  EXPECT_EQ(kvsort::FormatCount(503), "   503");
  EXPECT_EQ(kvsort::FormatCount(999999), "999999");
  EXPECT_EQ(kvsort::FormatCount(1000000), "%1000000");
}

}  // namespace
