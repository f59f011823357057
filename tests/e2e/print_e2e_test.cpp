// Printing through the real programs on a pseudo-terminal: two reports are
// added, function 5 of RPTHUB has KVSORT sort the incident index and starts
// KVA04007, one selected report and then all incident reports are printed
// into PRINTOUT/ and handed to the print command of EMBERLINK_PRINTER, and
// F1 leads back to RPTHUB.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/entry_keys.h"
#include "tests/e2e/pty_screen.h"
#include "tests/support/pdf_text.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace e2e::keys;

namespace fs = std::filesystem;
using e2e::PtyScreen;
using namespace std::chrono_literals;

// The files of PRINTOUT/, sorted by name.
std::vector<std::string> Printouts(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir / "PRINTOUT", ec)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Waits until PRINTOUT/ holds n files.
::testing::AssertionResult WaitForPrintouts(const fs::path& dir, std::size_t n) {
  const auto until = std::chrono::steady_clock::now() + e2e::kWait;
  while (Printouts(dir).size() != n) {
    if (std::chrono::steady_clock::now() > until) {
      return ::testing::AssertionFailure()
             << Printouts(dir).size() << " files in PRINTOUT, not " << n;
    }
    std::this_thread::sleep_for(50ms);
  }
  return ::testing::AssertionSuccess();
}

long Count(const std::string& text, const std::string& what) {
  long n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class PrintEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(e2e::BinDir().empty()) << "EMBERLINK_BIN is not set";
    for (const char* name : {"INCIDENT", "APPMENU", "ENTRYCHK", "RPTHUB", "KVSORT", "KVA04007"}) {
      ASSERT_TRUE(fs::exists(e2e::BinDir() / name)) << name;
    }
    ASSERT_EQ(e2e::RunProgram(
                  e2e::BinDir() / "kvsetup",
                  {"--fdid", "12345", "--department", "NORTH COUNTY FD", data_.path().string()},
                  data_.path()),
              0)
        << "kvsetup could not make the data directory";
    // The print command: records its arguments and what it reads.
    tools_.Write("print-it",
                 "#!/bin/sh\n"
                 "here=$(dirname \"$0\")\n"
                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$here/args\"\n"
                 "cat >> \"$here/stdin\"\n");
    ::chmod((tools_.path() / "print-it").c_str(), 0755);
  }

  // A rescue call (no section program follows) typed on the basic
  // incident screen of the report given, then saved.
  static void AddRescueCall(PtyScreen& pty, const std::string& reportNo, const std::string& heading,
                            const std::string& address) {
    pty.Send("1" + reportNo + kEnter + kEnter);
    ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04001   NO " + heading));
    pty.Send(
        "070488"
        "2"
        "1000"
        "1010"
        "1100"
        "32"
        "2"
        " "
        "419");
    ASSERT_TRUE(pty.WaitForCursor(5, 10));
    pty.Send(address + kEnter +
             "12345"
             "001250" +
             Enters(10) + "1" + Enters(2) + "1" + Enters(4) + "SMITH" + kEnter + "070488" +
             Enters(4));
    ASSERT_TRUE(pty.WaitForCursor(24, 50));
    pty.Send("Y");
    ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04000"));
    ASSERT_TRUE(pty.WaitFor(3, 34, "FOR NO " + heading));
    pty.Send(kF1);
    ASSERT_TRUE(pty.WaitForCursor(15, 30));
  }

  testsupport::TempDir data_;
  testsupport::TempDir tools_;
};

TEST_F(PrintEndToEnd, FunctionFiveSortsPrintsIntoPrintoutAndTheCommandAndReturns) {
  e2e::PtyOptions options;
  options.env = {"EMBERLINK_PRINTER=" + (tools_.path() / "print-it").string() + " -d station1"};
  PtyScreen pty(e2e::BinDir() / "INCIDENT", data_.path(), options);
  ASSERT_TRUE(pty.Started());
  ASSERT_TRUE(pty.WaitFor(3, 30, "ENTER APPLICATION NO _"));
  pty.Send("1");
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04007"));
  ASSERT_TRUE(pty.WaitForCursor(15, 30));

  // Report 200 first, then 100, which sorts before it.
  AddRescueCall(pty, "200", "   200-00", "200 OAK ST");
  AddRescueCall(pty, "100", "   100-00", "100 ELM ST");
  EXPECT_EQ(data_.Read("KVR04001.IDX"), "200   00000001  100   00000002  ");

  // Function 5: the index is sorted, then the print screen.
  pty.Send("5");
  ASSERT_TRUE(pty.WaitFor(1, 1, "KVS04010"));
  ASSERT_TRUE(pty.WaitForCursor(11, 31));
  EXPECT_EQ(data_.Read("KVR04001.IDX"), "100   00000002  200   00000001  ");
  // The ticket "8" of the print chain waits for KVA04007's return.
  EXPECT_TRUE(data_.Exists("KVSORTK.DAT"));

  // One selected report.
  pty.Send(
      "12"
      "200" +
      std::string(kEnter) + "00");
  ASSERT_TRUE(pty.WaitFor(24, 31, "DATA CORRECT (Y/N) _"));
  ASSERT_TRUE(pty.WaitForCursor(24, 50));
  pty.Send("Y");
  ASSERT_TRUE(pty.WaitFor(24, 1, "PRINTED - SENT TO PRINTER"));
  ASSERT_TRUE(pty.WaitForCursor(11, 31));
  ASSERT_TRUE(WaitForPrintouts(data_.path(), 2));

  // All incident reports; Enter confirms with the answer given last time.
  pty.Send("11" + std::string(kEnter));
  ASSERT_TRUE(WaitForPrintouts(data_.path(), 4));
  ASSERT_TRUE(pty.WaitForCursor(11, 31));

  const std::vector<std::string> names = Printouts(data_.path());
  ASSERT_EQ(names.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(names[i].ends_with(i % 2 == 0 ? "-INCIDENT.pdf" : "-INCIDENT.txt")) << names[i];
  }
  const std::string one = data_.Read("PRINTOUT/" + names[1]);
  const std::string all = data_.Read("PRINTOUT/" + names[3]);
  EXPECT_EQ(Count(one, " INC NO 200    EXP NO 00"), 1);
  EXPECT_EQ(Count(one, "\f"), 1);
  EXPECT_TRUE(one.ends_with("\f"));
  EXPECT_NE(one.find(" INCIDENT REPORT: NORTH COUNTY FD                 FDID: 12345\n"),
            std::string::npos);
  // In key order, a form feed between them and after the last.
  const std::size_t first = all.find(" INC NO 100    EXP NO 00");
  const std::size_t second = all.find(" INC NO 200    EXP NO 00");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_EQ(Count(all, "\f"), 2);
  EXPECT_TRUE(all.ends_with("\f"));
  EXPECT_EQ(all.substr(all.find('\f') + 1), one);

  // The PDF beside each text file: a page per report.
  EXPECT_EQ(testsupport::PdfPages(data_.path() / "PRINTOUT" / names[0]).size(), 1u);
  const auto pages = testsupport::PdfPages(data_.path() / "PRINTOUT" / names[2]);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(testsupport::Trimmed(pages[0])[2].substr(0, 24), " INC NO 100    EXP NO 00");

  // The print command got each text file, by its path and on its input.
  EXPECT_EQ(tools_.Read("args"),
            "-d\nstation1\n" + (data_.path() / "PRINTOUT" / names[1]).string() +
                "\n-d\nstation1\n" + (data_.path() / "PRINTOUT" / names[3]).string() + "\n");
  EXPECT_EQ(tools_.Read("stdin"), one + all);

  // F1: back to RPTHUB with the report in hand, and on to the function menu.
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04000"));
  EXPECT_TRUE(pty.WaitFor(3, 34, "FOR NO    100-00"));
  EXPECT_FALSE(data_.Exists("KVSORTK.DAT"));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitFor(1, 2, "KVS04007"));
  ASSERT_TRUE(pty.WaitForCursor(15, 30));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitFor(1, 1, "KVS040"));
  ASSERT_TRUE(pty.WaitForCursor(3, 51));
  pty.Send(kF1);
  ASSERT_TRUE(pty.WaitForExit());
  EXPECT_EQ(pty.ExitStatus(), 0);
  EXPECT_EQ(Printouts(data_.path()).size(), 4u);
}

}  // namespace
