// Every key the key line names on a field of the structure-fire section does
// something there.
#include <gtest/gtest.h>

#include <memory>

#include "programs/strusect/strusect.h"
#include "tests/programs/firesect/section_fixture.h"
#include "tests/support/key_line_walk.h"

namespace {

using firesecttest::Section;

TEST(StructureSectionKeyLine, EveryKeyItNamesDoesSomething) {
  for (const int function : {1, 4}) {
    const testsupport::KeyLineWalk walk{[function] {
                                          // A maker is passed, not a section: each call builds a
                                          // new Section over the full image, so keys tried in one
                                          // do not carry over into another.
                                          return std::make_unique<Section>(
                                              strusect::Run, firesecttest::FullImage(), function);
                                        },
                                        "",
                                        {"1", "5", "3", "3", "2", "8", "2", "1", "4", "2", "1"},
                                        {24, 50}};
    // Comparing with an empty list, not with a count, makes a failure print the keys concerned,
    // followed by the function, 1 or 4.
    EXPECT_EQ(testsupport::KeysThatDoNothing(walk), std::vector<std::string>{}) << function;
  }
}

}  // namespace
