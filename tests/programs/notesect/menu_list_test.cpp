// The list of page-sections on the menu KVS04009, as rows of the screen.
#include "programs/notesect/menu_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kernel/kernel.h"
#include "kernel/screen.h"
#include "programs/notesect/notesect.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_match.h"

namespace {

using testsupport::RowIs;
using testsupport::ScreenIs;

// The menu KVS04009 painted by NOTESECT's kernel on the program harness.
struct Menu {
  Menu() : k(run.session, notesect::Screens(), kernel::Variant::B) {
    kernel::SetFunctionKeys(k);
    kernel::LoadScreen(k, notesect::kMenuScreen);
  }
  // Every page-section is on file with the first line "TEXT OF nnn", except
  // those in missing.
  void Show(int count, std::set<int> missing = {}) {
    notesect::ShowPageSectionList(k, count, [missing](int number) -> std::optional<std::string> {
      if (missing.count(number)) return std::nullopt;
      std::string line = "TEXT OF " + std::to_string(number);
      line.resize(70, ' ');
      return line;
    });
  }
  testsupport::ProgramRun run{notesect::Run};
  platform::VirtualConsole& vc = run.vc;
  kernel::Kernel k;
};

TEST(PageSectionList, ShowsNothingForAReportWithoutComments) {
  Menu m;
  m.Show(0);
  // clang-format off
  EXPECT_TRUE(ScreenIs(m.vc, {
      " KVS04009   NO                 INCIDENT REPORTING                   COMMENTS",
      "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "                              1 - ADD A NEW PAGE-SECTION",
      "                              2 - CHANGE A PAGE-SECTION",
      "                              _ - SELECT FUNCTION",
  }));
  // clang-format on
}

TEST(PageSectionList, ShowsPageAndSectionWithTheFirstLine) {
  Menu m;
  m.Show(4);
  // clang-format off
  EXPECT_TRUE(ScreenIs(m.vc, {
      " KVS04009   NO                 INCIDENT REPORTING                   COMMENTS",
      "",
      "                          COMMENTS ALREADY EXIST FOR:",
      "",
      "  01-1  TEXT OF 11",
      "  01-2  TEXT OF 12",
      "  01-3  TEXT OF 13",
      "  02-1  TEXT OF 21",
      "", "", "", "", "", "", "", "", "", "", "", "",
      "                              1 - ADD A NEW PAGE-SECTION",
      "                              2 - CHANGE A PAGE-SECTION",
      "                              _ - SELECT FUNCTION",
  }));
  // clang-format on
}

TEST(PageSectionList, APageSectionNotOnFileLeavesItsRowEmpty) {
  Menu m;
  m.Show(3, {12});
  EXPECT_TRUE(RowIs(m.vc, 5, "  01-1  TEXT OF 11"));
  EXPECT_TRUE(RowIs(m.vc, 6, ""));
  EXPECT_TRUE(RowIs(m.vc, 7, "  01-3  TEXT OF 13"));
  EXPECT_TRUE(RowIs(m.vc, 24, "COMMENT NOT ON FILE"));
}

TEST(PageSectionList, ScrollsToShowTheLast15) {
  Menu m;
  // A full first line reaches column 78.
  m.Show(17, {42});
  // Page-sections 3 (013) to 17 (062) on rows 5 to 19; 042 (the 12th) is
  // not on file.
  // clang-format off
  EXPECT_TRUE(ScreenIs(m.vc, {
      " KVS04009   NO                 INCIDENT REPORTING                   COMMENTS",
      "",
      "                          COMMENTS ALREADY EXIST FOR:",
      "",
      "  01-3  TEXT OF 13",
      "  02-1  TEXT OF 21",
      "  02-2  TEXT OF 22",
      "  02-3  TEXT OF 23",
      "  03-1  TEXT OF 31",
      "  03-2  TEXT OF 32",
      "  03-3  TEXT OF 33",
      "  04-1  TEXT OF 41",
      "",
      "  04-3  TEXT OF 43",
      "  05-1  TEXT OF 51",
      "  05-2  TEXT OF 52",
      "  05-3  TEXT OF 53",
      "  06-1  TEXT OF 61",
      "  06-2  TEXT OF 62",
      "",
      "                              1 - ADD A NEW PAGE-SECTION",
      "                              2 - CHANGE A PAGE-SECTION",
      "                              _ - SELECT FUNCTION",
      "COMMENT NOT ON FILE",
  }));
  // clang-format on
}

TEST(PageSectionList, ScrollingBlanksWhatAShorterOrMissingEntryDoesNotCover) {
  Menu m;
  // Page-section 16 (061) is missing: row 19 must not keep 053 of the row
  // before the scroll.
  notesect::ShowPageSectionList(m.k, 16, [](int number) -> std::optional<std::string> {
    if (number == 61) return std::nullopt;
    return std::string(number == 12 ? 70 : 5, static_cast<char>('A' + number % 26));
  });
  EXPECT_TRUE(RowIs(m.vc, 5, "  01-2  " + std::string(70, 'M')));
  EXPECT_TRUE(RowIs(m.vc, 6, "  01-3  NNNNN"));
  EXPECT_TRUE(RowIs(m.vc, 18, "  05-3  BBBBB"));
  EXPECT_TRUE(RowIs(m.vc, 19, ""));
}

}  // namespace
