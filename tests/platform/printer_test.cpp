/*
 * Checks printing from the print head to the spooler. A LinePrinter turns Print, Tab, EndLine and
 * FormFeed calls into a byte stream, and Pages cuts that stream into pages of lines. A PrintJob is
 * started on a folder, takes printers through Add and charts through AddChart, and on Finish
 * leaves a text file and a PDF in PRINTOUT before handing the text file to a print command. Tests
 * that touch the disk work in a temporary folder of their own, so job numbers and leftovers do not
 * carry over from one to the next.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

// --- the print head ---------------------------------------------------------------

struct HeadCase {
  const char* name;
  std::function<void(LinePrinter&)> print;
  // The exact stream expected from Bytes(), line ends and form feeds included.
  std::string bytes;
};

TEST(LinePrinterTest, TabulatesWrapsAndFeedsAsTheOldPrinter) {
  // Exactly one full line, so a case can stand on either side of the wrap.
  const std::string eighty(80, 'x');
  const std::vector<HeadCase> cases = {
      {"tab right of the last column printed: blanks",
       [](LinePrinter& p) {
         // AB leaves the print position at column 3, so Tab(6) adds 6 - 3 = 3 blanks and C lands
         // in column 6.
         p.Print("AB");
         p.Tab(6);
         p.Print("C");
         p.EndLine();
       },
       "AB   C\n"},
      {"tab to the column just after the text: no blank",
       [](LinePrinter& p) {
         p.Print("ABC");
         p.Tab(4);
         p.Print("D");
         p.EndLine();
       },
       "ABCD\n"},
      {"tab to the last column printed: that column on the next line",
       [](LinePrinter& p) {
         // After ABC the position is column 4. Column 3 is already used, so the printer ends the
         // line, adds two blanks and prints D in column 3 of the next.
         p.Print("ABC");
         p.Tab(3);
         p.Print("D");
         p.EndLine();
       },
       "ABC\n  D\n"},
      {"tab left of the print position: next line",
       [](LinePrinter& p) {
         // Nine blanks bring AB to columns 10 and 11. Column 2 is then behind the position, which
         // costs a line end and one blank.
         p.Tab(10);
         p.Print("AB");
         p.Tab(2);
         p.Print("C");
         p.EndLine();
       },
       "         AB\n C\n"},
      {"tab 1 at the start of a line does nothing",
       [](LinePrinter& p) {
         p.Tab(1);
         p.Print("A");
         p.EndLine();
       },
       "A\n"},
      {"columns outside 1 to 80 are held at the bounds",
       [](LinePrinter& p) {
         // 0 counts as column 1 and 200 as column 80. With A in column 1 the position is 2, so 80
         // - 2 = 78 blanks come before B.
         p.Tab(0);
         p.Print("A");
         p.Tab(200);
         p.Print("B");
         p.EndLine();
       },
       "A" + std::string(78, ' ') + "B\n"},
      {"80 columns fill a line without an extra line end",
       [&](LinePrinter& p) {
         // The wrap waits for a character that needs it. Breaking as soon as column 80 was filled
         // would make EndLine add a second, blank line here.
         p.Print(eighty);
         p.EndLine();
       },
       eighty + "\n"},
      {"the 81st character begins a new line",
       [&](LinePrinter& p) {
         p.Print(eighty + "YZ");
         p.EndLine();
       },
       eighty + "\nYZ\n"},
      {"control characters and bytes above 126 print as the placeholder",
       [](LinePrinter& p) {
         // The explicit length of 11 fixes how many bytes are taken, whatever their values. Line
         // feed and carriage return inside printed text become placeholders too, so only EndLine,
         // FormFeed and wrapping can move the paper; the printable [2J of the escape sequence
         // stays.
         p.Print(std::string("A\x0c\x1b[2J\n\r\x7f\xc8Z", 11));
         p.EndLine();
       },
       "A??[2J????Z\n"},
      {"a form feed ends an unfinished line first",
       [](LinePrinter& p) {
         // The line end comes out before the form feed, so AB is a complete line of the page being
         // ejected.
         p.Print("AB");
         p.FormFeed();
         p.Print("C");
         p.EndLine();
       },
       "AB\n\fC\n"},
      {"a form feed at the start of a line is the character alone",
       [](LinePrinter& p) {
         p.EndLine();
         p.FormFeed();
         p.FormFeed();
       },
       "\n\f\f"},
  };
  for (const HeadCase& c : cases) {
    // A new printer for each case, because the print position would otherwise carry over into the
    // next one.
    LinePrinter p;
    c.print(p);
    EXPECT_EQ(p.Bytes(), c.bytes) << c.name;
  }
}

// Take empties the buffer but not the column count. Were the position reset as well, Tab(3) would
// give two blanks on the same line instead of a line end first.
TEST(LinePrinterTest, TakeHandsOverTheBytesAndKeepsThePrintPosition) {
  LinePrinter p;
  p.Print("ABC");
  EXPECT_EQ(p.Take(), "ABC");
  EXPECT_EQ(p.Bytes(), "");
  p.Tab(3);  // column 3 is printed: the next line
  p.Print("D");
  EXPECT_EQ(p.Take(), "\n  D");
}

// --- pages ------------------------------------------------------------------------

std::string Lines(int n, const std::string& prefix) {
  // Every line ends in a newline, so Lines(66, "L") is 66 finished lines with the position at the
  // start of a 67th that has not begun.
  std::string out;
  for (int i = 1; i <= n; ++i) out += prefix + std::to_string(i) + "\n";
  return out;
}

TEST(PagesTest, OnePagePerFormFeedAndANewPageAfterSixtySixLines) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::size_t> lineCounts;  // lines per page
  };
  // A page closes at a form feed or when a 67th line begins. The page length alone does not open a
  // new page, which is why 66 lines and a form feed give {66} and not {66, 0}.
  const std::vector<Case> cases = {
      {"nothing", "", {}},
      {"two reports, each ended by a form feed", "A\nB\n\fC\n\f", {2, 1}},
      {"text after the last form feed is a page", "A\n\fB\n", {1, 1}},
      {"an unfinished last line still prints", "A\n\fB", {1, 1}},
      {"two form feeds eject a blank page", "A\n\f\f", {1, 0}},
      {"a form feed first ejects a blank page", "\fA\n\f", {0, 1}},
      {"66 lines fill a page, the form feed after them makes none", Lines(66, "L") + "\f", {66}},
      {"the 67th line begins a new page", Lines(67, "L") + "\f", {66, 1}},
      {"a full page and a blank line then a form feed", Lines(66, "L") + "\n\f", {66, 1}},
  };
  for (const Case& c : cases) {
    const auto pages = platform::Pages(c.bytes);
    std::vector<std::size_t> counts;
    // Line counts rather than a page total, so that a blank page shows up as 0 in its place.
    for (const auto& page : pages) counts.push_back(page.size());
    EXPECT_EQ(counts, c.lineCounts) << c.name;
  }
  // Blank lines and trailing blanks belong to the page content and must survive the split.
  const auto pages = platform::Pages("A\n\nB  \n\fC\n");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0], (std::vector<std::string>{"A", "", "B  "}));
  EXPECT_EQ(pages[1], (std::vector<std::string>{"C"}));
}

// --- jobs -------------------------------------------------------------------------

std::vector<std::string> Printouts(const TempDir& dir) {
  std::vector<std::string> names;
  const fs::path folder = dir.path() / "PRINTOUT";
  // No folder gives an empty list, the same answer as an empty folder.
  if (!fs::exists(folder)) return names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  // Directory order is unspecified. Sorted, the .pdf of a job comes before its .txt.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const fs::path& path) {
  std::string out;
  // A file that cannot be opened reads as empty, so a comparison with expected text still fails.
  // Binary mode keeps the bytes as they are.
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
  // Parentheses and the backslash have a meaning of their own in PDF strings, so this text comes
  // back intact only if they are escaped.
  p.Print("STATION (1) \\ NORTH");
  p.Tab(51);
  p.Print("FDID:");
  p.Tab(57);
  p.Print("12345");
  p.Tab(64);
  p.Print("CHANGE");
  p.EndLine();
  p.EndLine();
  // Exactly 80 columns: the line must not wrap, and the EndLine after it must end it once.
  p.Print(std::string(40, '1') + std::string(40, '2'));
  p.EndLine();
  // Five characters from column 76 end in column 80, the last of the line.
  p.Tab(76);
  p.Print("15:30");
  p.EndLine();
  p.FormFeed();
  // Directly after the first form feed, this one ejects a page without lines.
  p.FormFeed();
  for (int i = 1; i <= 70; ++i) {
    p.Tab(1 + i % 10);
    p.Print("LINE " + std::to_string(i));
    p.EndLine();
  }
  p.FormFeed();
  // Bytes() leaves the buffer in place, where Take() would empty it, so the caller can still pass
  // the printer to Add.
  return p.Bytes();
}

TEST(PrintJobTest, KeepsTheBytesAndAPdfOfTheSameLinesOnePagePerFormFeed) {
  TempDir dir;
  LinePrinter p;
  const std::string bytes = SampleJob(p);
  PrintJob job;
  // A fixed time, in place of the clock that Start goes by, makes the name repeatable.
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
  // Only the length of the time stamp is compared, not the hour it shows: 8 + 1 + 6 for the stamp,
  // 4 for the number and 9 for the kind make 28.
  EXPECT_EQ(r.name.size(), std::string("20270115-084000-001-INCIDENT").size());

  const fs::path folder = dir.path() / "PRINTOUT";
  EXPECT_EQ(ReadFile(folder / (r.name + ".txt")), bytes);

  const auto expected = platform::Pages(bytes);
  const auto read = PdfPages(folder / (r.name + ".pdf"));
  // The first report, the blank page, 66 of the 70 lines, and the last 4.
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
  // Just above the array limit, so a single flat list of pages could not hold them.
  constexpr int kPages = 33'000;
  std::string bytes;
  for (int i = 1; i <= kPages; ++i) bytes += "PAGE " + std::to_string(i) + "\n\f";
  platform::PdfDocument pdf;
  ASSERT_TRUE(pdf.Ready());
  pdf.Feed(bytes);
  // The chart takes one page more, so the document has 33,001.
  pdf.AddChart({"A CHART", {"ONE"}, {1}});
  std::string out;
  std::vector<std::pair<long, long>> told;  // the pages written, of all
  ASSERT_TRUE(pdf.Save(
      [&](std::string_view chunk) {
        // A string_view does not own its characters, so each chunk is copied as it arrives.
        out += chunk;
        return true;
      },
      [&](long written, long pages) { told.emplace_back(written, pages); }));
  dir.Write("big.pdf", out);
  EXPECT_EQ(testsupport::PdfPageCount(dir.path() / "big.pdf"), kPages + 1);
  // Every page told once as it was written, the chart's too.
  ASSERT_EQ(told.size(), static_cast<std::size_t>(kPages + 1));
  for (std::size_t i = 0; i < told.size(); ++i) {
    // ASSERT stops at the first wrong pair, where EXPECT could report thousands.
    ASSERT_EQ(told[i], std::make_pair(static_cast<long>(i + 1), long{kPages + 1}));
  }
  // Page kPages is the last one with text; the chart follows it.
  EXPECT_NE(testsupport::PdfPageText(dir.path() / "big.pdf", kPages).find("PAGE 33000"),
            std::string::npos);
}

// The time comes first in a name, then a number that counts jobs within the same second, then the
// kind. Three jobs at t get 001 to 003, and the job at t + 1 begins at 001 again. INCIDENT is
// printed before CIVILIAN, so a name that put the kind before the number would sort wrongly.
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
  // Five jobs with two files each.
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
  // A job that did not start takes no text, and Finish repeats the reason for the refusal.
  EXPECT_FALSE(job.Add(p));
  const platform::JobResult r = job.Finish({"true"});
  EXPECT_FALSE(r.Written());
  EXPECT_EQ(r.failure, JobFailure::kRefused);
  EXPECT_EQ(r.refusal, "PRINTOUT IS NOT A FOLDER");
  // A command was given, but with no file written there is nothing to hand over, so it is not run.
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
    // The target is as it was before: still there if it was made, still absent if the link
    // dangles.
    EXPECT_EQ(fs::exists(target), !dangling);
    if (!dangling) {
      EXPECT_TRUE(fs::is_empty(target));
    }
  }
}

TEST(PrintJobTest, ADroppedJobLeavesNoFiles) {
  // The inner block ends the job's life without Finish, and its destructor has to remove the
  // temporary files.
  TempDir dir;
  {
    PrintJob job;
    ASSERT_TRUE(job.Start(dir.path(), "INCIDENT"));
    LinePrinter p;
    p.Print("HALF A REPORT");
    ASSERT_TRUE(job.Add(p));
    // Only the files being written, under hidden temporary names.
    for (const std::string& name : Printouts(dir)) EXPECT_EQ(name[0], '.') << name;
    // Without this check the loop above would also pass on an empty folder.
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
  // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the job
  // can handle.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &before);
  // Only the soft limit is lowered; the hard one stays, so the old value can be put back.
  struct rlimit small = old;
  small.rlim_cur = 100'000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  PrintJob job;
  // Kept in a variable and asserted later, because a failed ASSERT returns at once and would leave
  // the limit and the signal setting in force for later tests.
  const bool started = job.Start(dir.path(), "INCIDENT");
  bool added = true;
  // Each round adds 71 bytes, so the text alone passes 100,000 after about 1,400 rounds; 30,000 is
  // only a bound for the case that no write fails.
  for (int i = 0; i < 30000 && added; ++i) {
    LinePrinter p;
    p.Print(std::string(70, 'X'));
    p.EndLine();
    added = job.Add(p);
  }
  // Finish runs while the limit still holds, and must report the earlier failure and not a
  // shortened job.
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

// --- the print command ----------------------------------------------------------

// A print command of the test: records its arguments, one a line, and its
// standard input beside itself, then exits with the status in its name's
// directory file "status" (0 when missing).
fs::path RecordingCommand(const TempDir& dir) {
  const fs::path script = dir.path() / "record-print";
  // The script finds its folder from $0, so its records land there whatever the working directory.
  // cat reads until its input is closed, so the script cannot end before that.
  dir.Write("record-print",
            "#!/bin/sh\n"
            "here=$(dirname \"$0\")\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$here/args\"\n"
            "cat > \"$here/stdin\"\n"
            "echo 'a message that must not reach the screen' >&2\n"
            "echo 'and output' \n"
            "[ -f \"$here/status\" ] && exit $(cat \"$here/status\")\n"
            "exit 0\n");
  ::chmod(script.c_str(), 0755);
  return script;
}

TEST(PrintCommandTest, TheCommandGetsItsWordsAndTheFileNeverTheContent) {
  TempDir dir;
  const fs::path script = RecordingCommand(dir);
  // Blanks and tabs both separate words, and runs of them make no empty words.
  EXPECT_EQ(platform::CommandWords("  lp\t-d  station1 "),
            (std::vector<std::string>{"lp", "-d", "station1"}));
  EXPECT_TRUE(platform::CommandWords(" \t ").empty());

  LinePrinter p;
  // Characters a shell would act on. They must reach the command unchanged on standard input and
  // appear nowhere among its arguments.
  p.Print("REPORT; rm -rf / $(reboot) `x` 'q'");
  p.FormFeed();
  PrintJob job;
  ASSERT_TRUE(job.Start(dir.path(), "INCIDENT"));
  ASSERT_TRUE(job.Add(p));
  const platform::JobResult r =
      job.Finish(platform::CommandWords(script.string() + " -d station1 -o raw"));
  ASSERT_TRUE(r.Written());
  EXPECT_EQ(r.command.outcome, CommandResult::Outcome::kDone);
  EXPECT_EQ(r.command.program, script.string());

  const fs::path text = dir.path() / "PRINTOUT" / (r.name + ".txt");
  // The path of the text file follows the configured words as the last argument.
  EXPECT_EQ(dir.Read("args"), "-d\nstation1\n-o\nraw\n" + text.string() + "\n");
  // The form feed ended the unfinished line, hence the newline before it.
  EXPECT_EQ(dir.Read("stdin"), "REPORT; rm -rf / $(reboot) `x` 'q'\n\f");
  EXPECT_EQ(Printouts(dir).size(), 2u);
}

TEST(PrintCommandTest, AFailingMissingOrHangingCommandIsReportedAndTheFilesStay) {
  TempDir dir;
  const fs::path script = RecordingCommand(dir);
  dir.Write("status", "3");
  dir.Write("report.txt", "A REPORT\n\f");
  const fs::path file = dir.path() / "report.txt";

  CommandResult failed = platform::RunPrintCommand({script.string()}, file);
  EXPECT_EQ(failed.outcome, CommandResult::Outcome::kFailed);
  EXPECT_EQ(failed.status, 3);

  CommandResult missing = platform::RunPrintCommand({"no-such-print-command-here", "-d"}, file);
  EXPECT_EQ(missing.outcome, CommandResult::Outcome::kNotFound);
  EXPECT_EQ(missing.program, "no-such-print-command-here");
  // The file exists but is not executable, which counts as not found too.
  CommandResult notExecutable = platform::RunPrintCommand({file.string()}, file);
  EXPECT_EQ(notExecutable.outcome, CommandResult::Outcome::kNotFound);

  dir.Write("hang", "#!/bin/sh\nsleep 30\n");
  ::chmod((dir.path() / "hang").c_str(), 0755);
  // The last argument limits the wait, and is far shorter than the script's sleep.
  CommandResult hung = platform::RunPrintCommand({(dir.path() / "hang").string()}, file, 1);
  EXPECT_EQ(hung.outcome, CommandResult::Outcome::kTimedOut);

  // No words means no command, which is an outcome of its own and not a failure.
  EXPECT_EQ(platform::RunPrintCommand({}, file).outcome, CommandResult::Outcome::kNone);
  EXPECT_EQ(dir.Read("report.txt"), "A REPORT\n\f");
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
  // The limit of 20 outlasts the background sleep of 5. A wait for the leftover process would
  // therefore still end as done, but with the marker written, and the marker check below tells the
  // two apart.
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
  // The text has no form feed at its end, yet the chart must not share its page.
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
  // The newline keeps a label from matching across two lines. Only the presence of the labels is
  // checked, not their layout.
  for (const std::string& line : pages[1]) chart += line + "\n";
  for (const char* text :
       {"INCIDENTS BY GROUP", "1 FIRE, EXPLOSION", "3 RESCUE CALL", "7 FALSE CALL"}) {
    EXPECT_NE(chart.find(text), std::string::npos) << text << " in\n" << chart;
  }
  // Two bars, the second half as long as the first (300 points); none for 0.
  const std::vector<int> bars = testsupport::PdfBars(folder / (r.name + ".pdf"), 2);
  ASSERT_EQ(bars.size(), 2u);
  // The largest value, 10, gets the full 300 points, and 5 gets 300 * 5 / 10 = 150. The tolerance
  // of 2 allows for rounding.
  EXPECT_NEAR(bars[0], 300, 2);
  EXPECT_NEAR(bars[1], 150, 2);
  EXPECT_TRUE(testsupport::PdfBars(folder / (r.name + ".pdf"), 1).empty());
}

}  // namespace
