// The print job: its two files in PRINTOUT/, their names, a job that cannot
// be written or is dropped, the session's write faults, the words of each
// outcome and the chart page of the PDF.
#include "platform/print_job.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/write_faults.h"
#include "tests/support/pdf_text.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::CommandResult;
using platform::JobFailure;
using platform::LinePrinter;
using platform::PrintJob;
using testsupport::PdfPages;
using testsupport::TempDir;
using testsupport::Trimmed;

// --- jobs -------------------------------------------------------------------------

std::vector<std::string> Printouts(const TempDir& dir) {
  std::vector<std::string> names;
  const fs::path folder = dir.path() / "PRINTOUT";
  if (!fs::exists(folder)) return names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const fs::path& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    EXPECT_EQ(std::fclose(f), 0);
  }
  return out;
}

// A job of three pages: a report with a line of 80 columns, blank lines and
// text in every column region, a blank page, and a report of 70 lines that
// runs over onto a fourth page.
std::string SampleJob(LinePrinter& p) {
  p.EndLine();
  p.Tab(2);
  p.Print("INCIDENT REPORT:");
  p.Tab(19);
  p.Print("STATION (1) \\ NORTH");
  p.Tab(51);
  p.Print("FDID:");
  p.Tab(57);
  p.Print("12345");
  p.Tab(64);
  p.Print("CHANGE");
  p.EndLine();
  p.EndLine();
  p.Print(std::string(40, '1') + std::string(40, '2'));
  p.EndLine();
  p.Tab(76);
  p.Print("15:30");
  p.EndLine();
  p.FormFeed();
  p.FormFeed();
  for (int i = 1; i <= 70; ++i) {
    p.Tab(1 + i % 10);
    p.Print("LINE " + std::to_string(i));
    p.EndLine();
  }
  p.FormFeed();
  return p.Bytes();
}

TEST(PrintJobTest, KeepsTheBytesAndAPdfOfTheSameLinesOnePagePerFormFeed) {
  TempDir dir;
  LinePrinter p;
  const std::string bytes = SampleJob(p);
  PrintJob job;
  ASSERT_TRUE(job.StartAt(dir.path(), "INCIDENT", 1'800'000'000));
  ASSERT_TRUE(job.Add(p));
  const platform::JobResult r = job.Finish({});
  ASSERT_TRUE(r.Written());
  EXPECT_EQ(r.command.outcome, CommandResult::Outcome::kNone);

  const std::vector<std::string> names = Printouts(dir);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], r.name + ".pdf");
  EXPECT_EQ(names[1], r.name + ".txt");
  EXPECT_TRUE(r.name.ends_with("-001-INCIDENT")) << r.name;
  EXPECT_EQ(r.name.size(), std::string("20270115-084000-001-INCIDENT").size());

  const fs::path folder = dir.path() / "PRINTOUT";
  EXPECT_EQ(ReadFile(folder / (r.name + ".txt")), bytes);

  const auto expected = platform::Pages(bytes);
  const auto read = PdfPages(folder / (r.name + ".pdf"));
  ASSERT_EQ(expected.size(), 4u);
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Trimmed(read[i]), Trimmed(expected[i])) << "page " << i + 1;
  }
  // The first page as it stands on paper.
  EXPECT_EQ(Trimmed(read[0]),
            (std::vector<std::string>{
                " INCIDENT REPORT: STATION (1) \\ NORTH             FDID: 12345  CHANGE",
                "",
                std::string(40, '1') + std::string(40, '2'),
                std::string(75, ' ') + "15:30",
            }));
}

// A PDF array holds at most 32,767 entries: a job of more pages than that
// (all reports of a large file) is still written, every page in it.
TEST(PrintJobTest, AJobOfMorePagesThanAPdfArrayHoldsIsWritten) {
  TempDir dir;
  constexpr int kPages = 33'000;
  std::string bytes;
  for (int i = 1; i <= kPages; ++i) bytes += "PAGE " + std::to_string(i) + "\n\f";
  platform::PdfDocument pdf;
  ASSERT_TRUE(pdf.Ready());
  pdf.Feed(bytes);
  pdf.AddChart({"A CHART", {"ONE"}, {1}});
  std::string out;
  std::vector<std::pair<long, long>> told;  // the pages written, of all
  ASSERT_TRUE(pdf.Save(
      [&](std::string_view chunk) {
        out += chunk;
        return true;
      },
      [&](long written, long pages) { told.emplace_back(written, pages); }));
  dir.Write("big.pdf", out);
  EXPECT_EQ(testsupport::PdfPageCount(dir.path() / "big.pdf"), kPages + 1);
  // Every page told once as it was written, the chart's too.
  ASSERT_EQ(told.size(), static_cast<std::size_t>(kPages + 1));
  for (std::size_t i = 0; i < told.size(); ++i) {
    ASSERT_EQ(told[i], std::make_pair(static_cast<long>(i + 1), long{kPages + 1}));
  }
  EXPECT_NE(testsupport::PdfPageText(dir.path() / "big.pdf", kPages).find("PAGE 33000"),
            std::string::npos);
}

TEST(PrintJobTest, JobNamesSortInTheOrderTheyWerePrinted) {
  TempDir dir;
  const std::time_t t = 1'800'000'000;
  std::vector<std::string> made;
  for (auto [when, kind] : std::vector<std::pair<std::time_t, const char*>>{{t, "INCIDENT"},
                                                                            {t, "CIVILIAN"},
                                                                            {t, "COMMENTS"},
                                                                            {t + 1, "FIRESVC"},
                                                                            {t + 3600, "A"}}) {
    LinePrinter p;
    p.Print(kind);
    p.FormFeed();
    PrintJob job;
    ASSERT_TRUE(job.StartAt(dir.path(), kind, when));
    ASSERT_TRUE(job.Add(p));
    const platform::JobResult r = job.Finish({});
    ASSERT_TRUE(r.Written());
    made.push_back(r.name);
  }
  std::vector<std::string> sorted = made;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, made);
  EXPECT_TRUE(made[1].ends_with("-002-CIVILIAN")) << made[1];
  EXPECT_TRUE(made[2].ends_with("-003-COMMENTS")) << made[2];
  EXPECT_TRUE(made[3].ends_with("-001-FIRESVC")) << made[3];
  EXPECT_EQ(Printouts(dir).size(), 10u);
}

TEST(PrintJobTest, AJobThatCannotBeWrittenKeepsNothingAndSaysSo) {
  TempDir dir;
  // PRINTOUT is taken by a file: no folder can be made, and the job says
  // which name is in the way.
  dir.Write("PRINTOUT", "not a folder");
  PrintJob job;
  EXPECT_FALSE(job.Start(dir.path(), "INCIDENT"));
  EXPECT_EQ(job.Failure(), JobFailure::kRefused);
  EXPECT_EQ(job.Refusal(), "PRINTOUT IS NOT A FOLDER");
  LinePrinter p;
  p.Print("X");
  EXPECT_FALSE(job.Add(p));
  const platform::JobResult r = job.Finish({"true"});
  EXPECT_FALSE(r.Written());
  EXPECT_EQ(r.failure, JobFailure::kRefused);
  EXPECT_EQ(r.refusal, "PRINTOUT IS NOT A FOLDER");
  EXPECT_EQ(r.command.outcome, CommandResult::Outcome::kNone);
  EXPECT_EQ(dir.Read("PRINTOUT"), "not a folder");

  // A kind that is not a plain word never becomes part of a path.
  PrintJob other;
  EXPECT_FALSE(other.Start(dir.path(), "../X"));
}

// PRINTOUT a link, to a folder elsewhere or to nothing: no job is written
// through it, nothing is created where it points, and the job names it.
TEST(PrintJobTest, APrintoutThatIsALinkIsRefused) {
  for (const bool dangling : {false, true}) {
    TempDir dir;
    TempDir outside;
    const fs::path target = outside.path() / "folder";
    if (!dangling) fs::create_directory(target);
    fs::create_directory_symlink(target, dir.path() / "PRINTOUT");
    PrintJob job;
    EXPECT_FALSE(job.Start(dir.path(), "INCIDENT")) << dangling;
    EXPECT_EQ(job.Failure(), JobFailure::kRefused) << dangling;
    EXPECT_EQ(job.Refusal(), "PRINTOUT IS A LINK TO ANOTHER FOLDER") << dangling;
    EXPECT_EQ(fs::exists(target), !dangling);
    if (!dangling) {
      EXPECT_TRUE(fs::is_empty(target));
    }
  }
}

TEST(PrintJobTest, ADroppedJobLeavesNoFiles) {
  TempDir dir;
  {
    PrintJob job;
    ASSERT_TRUE(job.Start(dir.path(), "INCIDENT"));
    LinePrinter p;
    p.Print("HALF A REPORT");
    ASSERT_TRUE(job.Add(p));
    // Only the files being written, under hidden temporary names.
    for (const std::string& name : Printouts(dir)) EXPECT_EQ(name[0], '.') << name;
    EXPECT_FALSE(Printouts(dir).empty());
  }
  EXPECT_TRUE(Printouts(dir).empty());
}

// A job larger than the file size the process may write: the write fails
// halfway (as on a full disk), the job is reported as not written and
// leaves no file behind.
TEST(PrintJobTest, AWriteThatFailsHalfwayKeepsNothing) {
  TempDir dir;
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &before);
  struct rlimit small = old;
  small.rlim_cur = 100'000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  PrintJob job;
  const bool started = job.Start(dir.path(), "INCIDENT");
  bool added = true;
  for (int i = 0; i < 30000 && added; ++i) {
    LinePrinter p;
    p.Print(std::string(70, 'X'));
    p.EndLine();
    added = job.Add(p);
  }
  const platform::JobResult r = job.Finish({});

  ::setrlimit(RLIMIT_FSIZE, &old);
  ::sigaction(SIGXFSZ, &before, nullptr);
  ASSERT_TRUE(started);
  EXPECT_FALSE(added);
  EXPECT_FALSE(r.Written());
  EXPECT_EQ(r.failure, JobFailure::kCannotWrite);
  EXPECT_TRUE(r.name.empty());
  EXPECT_TRUE(Printouts(dir).empty());
}

// The session's file system refuses the job's writes: from the start, or
// once the job is under way (the disk fills while the reports are added, or
// while the files are finished). The job says why, keeps nothing, and its
// print command never runs.
TEST(PrintJobTest, WritesTheSessionRefusesKeepNothingAndSayWhy) {
  using platform::WriteStatus;
  enum class When { kStart, kAdd, kFinish };
  const struct {
    When when;
    WriteStatus how;
    JobFailure failure;
  } cases[] = {
      {When::kStart, WriteStatus::kDiskFull, JobFailure::kDiskFull},
      {When::kStart, WriteStatus::kFailed, JobFailure::kCannotWrite},
      {When::kAdd, WriteStatus::kDiskFull, JobFailure::kDiskFull},
      {When::kFinish, WriteStatus::kDiskFull, JobFailure::kDiskFull},
      {When::kFinish, WriteStatus::kFailed, JobFailure::kCannotWrite},
  };
  for (const auto& c : cases) {
    TempDir dir;
    platform::WriteFaults faults;
    if (c.when == When::kStart) faults.Fail("PRINTOUT", c.how);
    PrintJob job;
    const bool started = job.Start(dir.path(), "INCIDENT", &faults);
    EXPECT_EQ(started, c.when != When::kStart);
    if (c.when == When::kAdd) faults.Fail("PRINTOUT", c.how);
    LinePrinter p;
    p.Print("ONE REPORT");
    p.EndLine();
    EXPECT_EQ(job.Add(p), c.when == When::kFinish);
    if (c.when == When::kFinish) faults.Fail("PRINTOUT", c.how);
    const platform::JobResult r = job.Finish({"true"});
    EXPECT_EQ(r.failure, c.failure);
    EXPECT_EQ(r.command.outcome, CommandResult::Outcome::kNone);
    EXPECT_TRUE(r.name.empty());
    EXPECT_TRUE(Printouts(dir).empty());
  }
  // Another folder's fault leaves the job alone.
  TempDir dir;
  platform::WriteFaults faults;
  faults.Fail("EXPORT", WriteStatus::kDiskFull);
  PrintJob job;
  ASSERT_TRUE(job.Start(dir.path(), "INCIDENT", &faults));
  EXPECT_TRUE(job.Finish({}).Written());
}

// The words of the screen for each outcome of a job.
TEST(PrintJobTest, EachOutcomeHasItsWords) {
  using Outcome = CommandResult::Outcome;
  const struct {
    JobFailure failure;
    Outcome command;
    std::string_view words;
  } cases[] = {
      {JobFailure::kDiskFull, Outcome::kNone, platform::kNotPrintedDiskFull},
      {JobFailure::kCannotWrite, Outcome::kNone, platform::kNotPrintedCannotWrite},
      {JobFailure::kNone, Outcome::kNone, platform::kPrinted},
      {JobFailure::kNone, Outcome::kDone, platform::kSentToPrinter},
      {JobFailure::kNone, Outcome::kNotFound, platform::kPrinterNotFound},
      {JobFailure::kNone, Outcome::kFailed, platform::kPrinterFailed},
      {JobFailure::kNone, Outcome::kTimedOut, platform::kPrinterHung},
  };
  for (const auto& c : cases) {
    platform::JobResult r;
    r.failure = c.failure;
    r.command.outcome = c.command;
    EXPECT_EQ(platform::JobOutcomeText(r), c.words);
    EXPECT_LE(c.words.size(), 30u) << c.words;  // the message line of KVA04007 holds 30
  }
}

// A command that leaves a process behind, holding its messages open (a
// spooler started in the background): the wait ends with the command, and
// the process it left is not waited for.
TEST(PrintCommandTest, WhatACommandLeavesBehindDoesNotHoldTheWait) {
  TempDir dir;
  dir.Write("report.txt", "A REPORT\n\f");
  const fs::path marker = dir.path() / "left-behind";
  dir.Write("spool", "#!/bin/sh\n( sleep 5; echo done > '" + marker.string() + "' ) &\nexit 0\n");
  ::chmod((dir.path() / "spool").c_str(), 0755);
  const CommandResult r =
      platform::RunPrintCommand({(dir.path() / "spool").string()}, dir.path() / "report.txt", 20);
  EXPECT_EQ(r.outcome, CommandResult::Outcome::kDone);
  // Back before what it left behind has ended.
  EXPECT_FALSE(fs::exists(marker));
}

TEST(PrintJobTest, AChartIsDrawnOnAPageOfItsOwnAfterTheText) {
  TempDir dir;
  LinePrinter p;
  p.Print("THE FIGURES");
  p.EndLine();
  PrintJob job;
  ASSERT_TRUE(job.StartAt(dir.path(), "SUMMARY", 1'800'000'000));
  ASSERT_TRUE(job.Add(p));
  job.AddChart(
      {"INCIDENTS BY GROUP", {"1 FIRE, EXPLOSION", "3 RESCUE CALL", "7 FALSE CALL"}, {10, 5, 0}});
  const platform::JobResult r = job.Finish({});
  ASSERT_TRUE(r.Written());
  const fs::path folder = dir.path() / "PRINTOUT";
  // The text file holds the text alone.
  EXPECT_EQ(ReadFile(folder / (r.name + ".txt")), "THE FIGURES\n");
  const auto pages = PdfPages(folder / (r.name + ".pdf"));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(Trimmed(pages[0]), (std::vector<std::string>{"THE FIGURES"}));
  std::string chart;
  for (const std::string& line : pages[1]) chart += line + "\n";
  for (const char* text :
       {"INCIDENTS BY GROUP", "1 FIRE, EXPLOSION", "3 RESCUE CALL", "7 FALSE CALL"}) {
    EXPECT_NE(chart.find(text), std::string::npos) << text << " in\n" << chart;
  }
  // Two bars, the second half as long as the first (300 points); none for 0.
  const std::vector<int> bars = testsupport::PdfBars(folder / (r.name + ".pdf"), 2);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_NEAR(bars[0], 300, 2);
  EXPECT_NEAR(bars[1], 150, 2);
  EXPECT_TRUE(testsupport::PdfBars(folder / (r.name + ".pdf"), 1).empty());
}

}  // namespace
