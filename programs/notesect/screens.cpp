// Screens KVS04009 (the comments menu: 6 texts, 1 field) and KVS04006 (a
// page-section: 24 texts, 21 fields) as they are painted.
#include <string_view>

#include "programs/notesect/notesect.h"

namespace notesect {

namespace {

constexpr std::string_view kLineField =
    "______________________________________________________________________";
// Counting underscores by eye is unreliable, so a field that is not exactly 70 wide, the editor's
// kLineWidth, stops the build.
static_assert(kLineField.size() == 70);

kernel::Screen PageSectionScreen() {
  kernel::Screen screen{21,
                        {
                            {1, 2, "KVS04006   NO"},
                            {1, 32, "INCIDENT REPORTING"},
                            {1, 53, "COMMENTS: PAGE    SECTION"},
                        }};
  // Rows 3 to 22 give 20 fields, one per page line, each covering columns 6 to 75; with three
  // headings and the prompt that makes 24 texts.
  for (int row = 3; row <= 22; ++row) screen.texts.push_back({row, 6, kLineField});
  // The underscore is the 20th character, so the answer stands at column 50.
  screen.texts.push_back({24, 31, "DATA CORRECT (Y/N) _"});
  return screen;
}

}  // namespace

const kernel::ScreenTable& Screens() {
  // Built on the first call only; later calls return the same table.
  static const kernel::ScreenTable table = {
      {1,
       {
           {1, 2, "KVS04009   NO"},
           {1, 32, "INCIDENT REPORTING"},
           {1, 69, "COMMENTS"},
           {21, 31, "1 - ADD A NEW PAGE-SECTION"},
           {22, 31, "2 - CHANGE A PAGE-SECTION"},
           {23, 31, "_ - SELECT FUNCTION"},
       }},
      PageSectionScreen(),
  };
  return table;
}

}  // namespace notesect
