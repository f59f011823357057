// Every key the key line names on a field of the two casualty screens does
// something there.
#include <gtest/gtest.h>

#include <memory>

#include "programs/civsect/civsect.h"
#include "programs/fsvcsect/fsvcsect.h"
#include "tests/programs/casualty/casualty_fixture.h"
#include "tests/support/key_line_walk.h"

namespace {

using casualtytest::CasualtyData;

// A run of one of the two programs on the fixture's directory.
template <bool kCivilian>
struct Casualty : CasualtyData {
  Casualty() { program = kCivilian ? civsect::Run : fsvcsect::Run; }
};

TEST(CasualtyKeyLine, EveryKeyItNamesDoesSomethingOnACivilianCasualty) {
  const testsupport::KeyLineWalk walk{
      [] { return std::make_unique<Casualty<true>>(); },
      "1",
      {"DOE<ENTER>", "JANE<ENTER>", "Q",    "05", "10", "50", "0930", "1 MAIN ST<ENTER>",
       "555",        "123",         "4567", "F",  "1",  "1",  "3",    "1",
       "1",          "1",           "1",    "1",  "1",  "1",  "1",    "1",
       "N"},
      {24, 50}};
  EXPECT_EQ(testsupport::KeysThatDoNothing(walk), std::vector<std::string>{});
}

TEST(CasualtyKeyLine, EveryKeyItNamesDoesSomethingOnAFireServiceCasualty) {
  const testsupport::KeyLineWalk walk{[] { return std::make_unique<Casualty<false>>(); },
                                      "1",
                                      {"07", "04", "88", "1015", "JOHN SMITH<ENTER>",
                                       "1",  "34", "M",  "4",    "11",
                                       "3",  "2",  "2",  "1",    "1",
                                       "1",  "1",  "2",  "1",    "1",
                                       "1",  "1",  "03", "1",    "1",
                                       "2",  "3",  "1",  "2",    "3",
                                       "1",  "2",  "3",  "1",    "2",
                                       "3",  "1",  "2",  "1",    "2",
                                       "1",  "1",  "1",  "2",    "1",
                                       "2",  "3"},
                                      {24, 50}};
  EXPECT_EQ(testsupport::KeysThatDoNothing(walk), std::vector<std::string>{});
}

}  // namespace
