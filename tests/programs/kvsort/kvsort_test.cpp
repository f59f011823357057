#include "programs/kvsort/kvsort.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/mbf.h"
#include "platform/virtual_console.h"
#include "platform/write_faults.h"
#include "programs/kvsort/sort.h"
#include "records/sort_ticket.h"
#include "tests/programs/kvsort/kvsort_fixture.h"
#include "tests/support/screen_match.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::RowIs;

struct Outcome {
  std::string next;
  platform::VirtualConsole console;
};

void WriteTicket(const testsupport::TempDir& dir, const std::string& program, char resume,
                 const std::string& file, int length) {
  ASSERT_TRUE(records::WriteSortTicket(dir.path(), records::MakeSortTicket(program, resume, file, length)));
}

std::string RunKvsort(const testsupport::TempDir& dir, platform::VirtualConsole& vc,
                      std::size_t memory = platform::kDefaultSortMemory,
                      const platform::WriteFaults* faults = nullptr) {
  platform::Session s{.console = vc, .dataDir = dir.path(), .sortMemory = memory, .writeFaults = faults};
  return kvsort::Run(s);
}

std::vector<long> Range(long first, long last) {
  std::vector<long> out;
  for (long r = first; first <= last ? r <= last : r >= last; r += first <= last ? 1 : -1) out.push_back(r);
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
  EXPECT_TRUE(testsupport::ScreenIs(vc, {
      "** KVSORT **",
      "",
      "INPUT PHASE",
      "OUTPUT PHASE",
      "",
      "RECORDS SORTED =     20",
  }));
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

// Tickets that must not be followed: a message, no file touched, nobody
// started.
TEST(Kvsort, RefusesTicketsNamingForeignProgramsPathsOrLengths) {
  struct Case {
    const char* program;
    const char* file;
    int length;
    const char* message;
  };
  const Case cases[] = {
      {"BADPROG", "KVR04001.IDX", 16, "PROGRAM NAME NOT ACCEPTED: BADPROG"},
      {"", "KVR04001.IDX", 16, "PROGRAM NAME NOT ACCEPTED:"},
      {"KVSORT", "KVR04001.IDX", 16, "PROGRAM NAME NOT ACCEPTED: KVSORT"},
      {"../../sh", "KVR04001.IDX", 16, "PROGRAM NAME NOT ACCEPTED: ../../sh"},
      {"ENTRYCHK", "../KVR04001.I", 16, "FILE NAME NOT ACCEPTED: ../KVR04001.I"},
      {"ENTRYCHK", "/etc/passwd", 16, "FILE NAME NOT ACCEPTED: /etc/passwd"},
      {"ENTRYCHK", "..", 16, "FILE NAME NOT ACCEPTED: .."},
      {"ENTRYCHK", "", 16, "FILE NAME NOT ACCEPTED:"},
      {"ENTRYCHK", "KVSORTK.DAT", 16, "FILE NAME NOT ACCEPTED: KVSORTK.DAT"},
      {"ENTRYCHK", "WSORT.$$$", 16, "FILE NAME NOT ACCEPTED: WSORT.$$$"},
      {"ENTRYCHK", "KVR04001.IDX", 0, "RECORD LENGTH NOT ACCEPTED: 0"},
      {"ENTRYCHK", "KVR04001.IDX", 2, "RECORD LENGTH NOT ACCEPTED: 2"},
      {"ENTRYCHK", "KVR04001.IDX", -16, "RECORD LENGTH NOT ACCEPTED: -16"},
      {"ENTRYCHK", "KVR04001.IDX", 450, "RECORD LENGTH NOT ACCEPTED: 450"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    const std::string input = kvsorttest::IncidentIndex(Range(100900, 100001));
    dir.Write("KVR04001.IDX", input);
    WriteTicket(dir, c.program, '1', c.file, c.length);
    platform::VirtualConsole vc;
    EXPECT_EQ(RunKvsort(dir, vc), platform::kSignOff) << c.message;
    EXPECT_TRUE(RowIs(vc, 1, "** KVSORT **"));
    EXPECT_TRUE(RowIs(vc, 3, c.message)) << vc.Dump();
    EXPECT_EQ(dir.Read("KVR04001.IDX"), input) << c.message;
    EXPECT_FALSE(dir.Exists("WSORT.$$$")) << c.message;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2)
        << c.message << ": a file was created";
  }
}

TEST(Kvsort, MissingTicketIsSaidAndNobodyStarted) {
  testsupport::TempDir dir;
  platform::VirtualConsole vc;
  EXPECT_EQ(RunKvsort(dir, vc), platform::kSignOff);
  EXPECT_TRUE(RowIs(vc, 3, "NO SORT TICKET IN KVSORTK.DAT"));
  EXPECT_FALSE(dir.Exists("KVSORTK.DAT"));
}

TEST(Kvsort, ControlCharactersOfATamperedTicketNeverReachTheScreen) {
  testsupport::TempDir dir;
  WriteTicket(dir, std::string("\x1b[2J\x07", 5), '1', "KVR04001.IDX", 16);
  platform::VirtualConsole vc;
  EXPECT_EQ(RunKvsort(dir, vc), platform::kSignOff);
  EXPECT_TRUE(RowIs(vc, 3, "PROGRAM NAME NOT ACCEPTED: ?[2J?"));
}

TEST(FormatCount, SixColumnsRightAlignedWiderBehindAPercentSign) {
  EXPECT_EQ(kvsort::FormatCount(1), "     1");
  EXPECT_EQ(kvsort::FormatCount(503), "   503");
  EXPECT_EQ(kvsort::FormatCount(999999), "999999");
  EXPECT_EQ(kvsort::FormatCount(1000000), "%1000000");
}

}  // namespace
