// Every key the key line names on a field of the two casualty programs does
// something there: the menu, the casualty number prompt and the entry
// screen, when a casualty is added and when one is changed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "programs/civsect/civsect.h"
#include "programs/fsvcsect/fsvcsect.h"
#include "tests/programs/casualty/casualty_fixture.h"
#include "tests/support/key_line_walk.h"

namespace {

using casualtytest::CasualtyData;

// A run of one of the two programs on a copy of a directory made once (the
// fixture's code tables take long to write).
template <bool kCivilian>
struct Casualty : testsupport::ProgramRun {
  explicit Casualty(const testsupport::TempDir& from)
      : ProgramRun(kCivilian ? civsect::Run : fsvcsect::Run) {
    dir.CopyFrom(from);
  }
};

template <bool kCivilian>
std::function<std::unique_ptr<testsupport::ProgramRun>()> Copies(const CasualtyData& data) {
  return [&data] { return std::make_unique<Casualty<kCivilian>>(data.dir); };
}

// The menu's function, then the casualty number 1 to change.
std::vector<std::string> Changing(std::size_t fields) {
  std::vector<std::string> fills = {"2", "1<ENTER>"};
  // Every field keeps its stored value with Enter.
  fills.insert(fills.end(), fields, "<ENTER>");
  return fills;
}

TEST(CasualtyKeyLine, EveryKeyItNamesDoesSomethingOnACivilianCasualty) {
  CasualtyData data;
  const testsupport::KeyLineWalk adding{
      Copies<true>(data),
      "",
      {"1",   "DOE<ENTER>", "JANE<ENTER>", "Q", "05", "10", "50", "0930", "1 MAIN ST<ENTER>",
       "555", "123",        "4567",        "F", "1",  "1",  "3",  "1",    "1",
       "1",   "1",          "1",           "1", "1",  "1",  "1",  "N"},
      {24, 50}};
  EXPECT_EQ(testsupport::KeysThatDoNothing(adding), std::vector<std::string>{});
  ASSERT_EQ(data.Civilian("1" + casualtytest::CivilianKeys{}.All() + "<F1>"), "RPTHUB");
  const testsupport::KeyLineWalk changing{Copies<true>(data), "", Changing(25), {24, 50}};
  EXPECT_EQ(testsupport::KeysThatDoNothing(changing), std::vector<std::string>{});
}

TEST(CasualtyKeyLine, EveryKeyItNamesDoesSomethingOnAFireServiceCasualty) {
  CasualtyData data;
  const testsupport::KeyLineWalk adding{Copies<false>(data),
                                        "",
                                        {"1", "07", "04", "88", "1015", "JOHN SMITH<ENTER>",
                                         "1", "34", "M",  "4",  "11",   "3",
                                         "2", "2",  "1",  "1",  "1",    "1",
                                         "2", "1",  "1",  "1",  "1",    "03",
                                         "1", "1",  "2",  "3",  "1",    "2",
                                         "3", "1",  "2",  "3",  "1",    "2",
                                         "3", "1",  "2",  "1",  "2",    "1",
                                         "1", "1",  "2",  "1",  "2",    "3"},
                                        {24, 50}};
  EXPECT_EQ(testsupport::KeysThatDoNothing(adding), std::vector<std::string>{});
  ASSERT_EQ(data.FireService("1" + casualtytest::FireServiceKeys{}.All() + "<F1>"), "RPTHUB");
  const testsupport::KeyLineWalk changing{Copies<false>(data), "", Changing(47), {24, 50}};
  EXPECT_EQ(testsupport::KeysThatDoNothing(changing), std::vector<std::string>{});
}

}  // namespace
