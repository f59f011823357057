// The print command: its words, the file it is handed, and how it ended.
#include "platform/print_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/line_printer.h"
#include "platform/print_job.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::CommandResult;
using platform::LinePrinter;
using platform::PrintJob;
using testsupport::TempDir;

// --- the print command ----------------------------------------------------------

// A print command of the test: records its arguments, one a line, and its
// standard input beside itself, then exits with the status in its name's
// directory file "status" (0 when missing).
fs::path RecordingCommand(const TempDir& dir) {
  // The script finds its own directory from $0, so its args, stdin and status files all lie in the
  // test's temporary directory.
  const fs::path script = dir.path() / "record-print";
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
  EXPECT_EQ(platform::CommandWords("  lp\t-d  station1 "),
            (std::vector<std::string>{"lp", "-d", "station1"}));
  // Blanks alone give an empty list, the same list that RunPrintCommand answers with kNone.
  EXPECT_TRUE(platform::CommandWords(" \t ").empty());

  LinePrinter p;
  // Text full of shell syntax: if any of it reached a shell as part of the command, it would be
  // run or changed instead of arriving as it stands.
  p.Print("REPORT; rm -rf / $(reboot) `x` 'q'");
  p.FormFeed();
  PrintJob job;
  ASSERT_TRUE(job.Start(dir.path(), "INCIDENT"));
  ASSERT_TRUE(job.Add(p));
  // The command line is split at blanks, so this works only while the path of the temporary
  // directory contains none.
  const platform::JobResult r =
      job.Finish(platform::CommandWords(script.string() + " -d station1 -o raw"));
  ASSERT_TRUE(r.Written());
  EXPECT_EQ(r.command.outcome, CommandResult::Outcome::kDone);
  EXPECT_EQ(r.command.program, script.string());

  const fs::path text = dir.path() / "PRINTOUT" / (r.name + ".txt");
  // The script's own path is not among its arguments; the path of the text file follows the
  // configured words as one last argument.
  EXPECT_EQ(dir.Read("args"), "-d\nstation1\n-o\nraw\n" + text.string() + "\n");
  // The same text also arrives on standard input, byte for byte; the line end before the form feed
  // comes from FormFeed, which ends the unfinished line first.
  EXPECT_EQ(dir.Read("stdin"), "REPORT; rm -rf / $(reboot) `x` 'q'\n\f");
  // The text file and the PDF, nothing else.
  const auto files = fs::directory_iterator(dir.path() / "PRINTOUT");
  // The count also shows that no temporary file of the job stays behind in PRINTOUT.
  EXPECT_EQ(std::distance(fs::begin(files), fs::end(files)), 2);
}

TEST(PrintCommandTest, AFailingMissingOrHangingCommandIsReportedAndTheFilesStay) {
  TempDir dir;
  const fs::path script = RecordingCommand(dir);
  // The script reads this file when it runs, so writing it now makes the run below exit with 3.
  dir.Write("status", "3");
  dir.Write("report.txt", "A REPORT\n\f");
  const fs::path file = dir.path() / "report.txt";

  CommandResult failed = platform::RunPrintCommand({script.string()}, file);
  EXPECT_EQ(failed.outcome, CommandResult::Outcome::kFailed);
  EXPECT_EQ(failed.status, 3);

  CommandResult missing = platform::RunPrintCommand({"no-such-print-command-here", "-d"}, file);
  EXPECT_EQ(missing.outcome, CommandResult::Outcome::kNotFound);
  // The program is named in the result even though it could not be started.
  EXPECT_EQ(missing.program, "no-such-print-command-here");
  // The report exists but was never made executable; that counts as not found, not as a failed
  // command.
  CommandResult notExecutable = platform::RunPrintCommand({file.string()}, file);
  EXPECT_EQ(notExecutable.outcome, CommandResult::Outcome::kNotFound);

  dir.Write("hang", "#!/bin/sh\nsleep 30\n");
  ::chmod((dir.path() / "hang").c_str(), 0755);
  // The limit of 1 passed here is far below the script's sleep of 30 seconds, so the run ends by
  // the limit and not by the script.
  CommandResult hung = platform::RunPrintCommand({(dir.path() / "hang").string()}, file, 1);
  EXPECT_EQ(hung.outcome, CommandResult::Outcome::kTimedOut);

  EXPECT_EQ(platform::RunPrintCommand({}, file).outcome, CommandResult::Outcome::kNone);
  // None of the five calls above, whatever its outcome, may change or remove the file it was
  // handed.
  EXPECT_EQ(dir.Read("report.txt"), "A REPORT\n\f");
}

}  // namespace
