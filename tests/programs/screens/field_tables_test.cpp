// Every entry screen against its field table: each field of the table stands
// on an input position of the screen as it is painted (its underscores, the
// whole width of the field), no two fields share a place, every input
// position of the screen belongs to a field, and the screen's count of
// fields is the table's.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "kernel/form.h"
#include "kernel/kernel.h"
#include "programs/casualty/casualty_program.h"
#include "programs/civsect/civsect.h"
#include "programs/civsect/fields.h"
#include "programs/firesect/fields.h"
#include "programs/firesect/firesect.h"
#include "programs/fsvcsect/fields.h"
#include "programs/fsvcsect/fsvcsect.h"
#include "programs/kva04007/fields.h"
#include "programs/kva04007/kva04007.h"
#include "programs/notesect/fields.h"
#include "programs/notesect/notesect.h"
#include "programs/rpthub/fields.h"
#include "programs/rpthub/rpthub.h"
#include "programs/rptmenu/fields.h"
#include "programs/rptmenu/rptmenu.h"
#include "programs/strusect/fields.h"
#include "programs/strusect/strusect.h"

namespace {

// A table entry as the checks need it, whatever record it fills.
struct Place {
  int no;
  int row;
  int col;
  int width;
};

template <class R>
std::vector<Place> Places(std::span<const kernel::FormField<R>> fields) {
  std::vector<Place> places;
  for (const kernel::FormField<R>& f : fields) places.push_back({f.no, f.row, f.col, f.width});
  return places;
}

struct Case {
  const char* name;
  const kernel::ScreenTable& screens;
  // The screens that are painted together for the table (KVA04007 paints
  // its selection screen in parts).
  std::vector<int> screenNos;
  std::vector<Place> fields;
  // Underscores the program fills itself, not typed (the casualty number).
  std::vector<Place> shown = {};
};

using Rows = std::array<std::string, 25>;

// The screens painted one over the other on an empty 80 x 25 screen.
Rows Painted(const Case& c) {
  Rows rows;
  rows.fill(std::string(80, ' '));
  for (int no : c.screenNos) {
    for (const kernel::ScreenText& t : c.screens.at(static_cast<std::size_t>(no) - 1).texts) {
      for (std::size_t i = 0; i < t.text.size(); ++i) {
        const std::size_t col = static_cast<std::size_t>(t.col) - 1 + i;
        if (col < 80) rows.at(static_cast<std::size_t>(t.row) - 1)[col] = t.text[i];
      }
    }
  }
  return rows;
}

std::vector<Case> Cases() {
  using casualty::kCasualtyEntryScreen;
  return {
      {"KVS04001 basic incident",
       rpthub::Screens(),
       {rpthub::kBasicScreen},
       Places(rpthub::BasicFields())},
      {"KVS04002 fire/casualty", firesect::Screens(), {1}, Places(firesect::Fields())},
      {"KVS04004 structure fire", strusect::Screens(), {1}, Places(strusect::Fields())},
      {"KVS04005 civilian casualty",
       civsect::Screens(),
       {kCasualtyEntryScreen},
       Places(civsect::Fields())},
      {"KVS04015 fire-service casualty",
       fsvcsect::Screens(),
       {kCasualtyEntryScreen},
       Places(fsvcsect::Fields()),
       {{0, 3, 13, 3}}},
      {"KVS04006 comment page-section",
       notesect::Screens(),
       {notesect::kPageScreen},
       Places(notesect::PageFields())},
      {"KVS04010 print selection",
       kva04007::Screens(),
       {kva04007::kSelectionScreen, kva04007::kFunctionsScreen, kva04007::kSelectedScreen,
        kva04007::kConfirmScreen},
       Places(kva04007::Fields())},
      {"KVS04021 incident list by dates", rptmenu::Screens(), {2}, Places(rptmenu::RangeFields())},
      {"KVS04022 monthly edit list", rptmenu::Screens(), {3}, Places(rptmenu::MonthFields())},
      {"KVS04023 monthly report file", rptmenu::Screens(), {4}, Places(rptmenu::MonthFields())},
      {"KVS04024 monthly reports", rptmenu::Screens(), {5}, Places(rptmenu::MonthFields())},
      {"KVS04025 report summaries", rptmenu::Screens(), {6}, Places(rptmenu::YearFields())},
  };
}

TEST(FieldTables, EachFieldStandsOnAnInputPositionOfItsScreen) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Rows rows = Painted(c);
    // Which field each cell belongs to.
    std::map<std::pair<int, int>, int> owner;
    for (const Place& f : c.fields) {
      ASSERT_TRUE(f.row >= 1 && f.row <= 25 && f.col >= 1 && f.col + f.width - 1 <= 80)
          << "field " << f.no << " at " << f.row << "," << f.col;
      const std::string& row = rows.at(static_cast<std::size_t>(f.row) - 1);
      EXPECT_EQ(row.substr(static_cast<std::size_t>(f.col) - 1, static_cast<std::size_t>(f.width)),
                std::string(static_cast<std::size_t>(f.width), '_'))
          << "field " << f.no << " at " << f.row << "," << f.col << " width " << f.width
          << " on the row \"" << row << "\"";
      for (int col = f.col; col < f.col + f.width; ++col) {
        const auto [it, fresh] = owner.emplace(std::pair{f.row, col}, f.no);
        EXPECT_TRUE(fresh) << "fields " << it->second << " and " << f.no << " share " << f.row
                           << "," << col;
      }
    }
    for (const Place& p : c.shown) {
      for (int col = p.col; col < p.col + p.width; ++col) owner.emplace(std::pair{p.row, col}, 0);
    }
    // And the other way round: no underscore of the screen is left without
    // a field.
    for (int r = 1; r <= 25; ++r) {
      for (int col = 1; col <= 80; ++col) {
        if (rows.at(static_cast<std::size_t>(r) - 1)[static_cast<std::size_t>(col) - 1] != '_')
          continue;
        EXPECT_TRUE(owner.count({r, col}) == 1)
            << "the input position at " << r << "," << col << " has no field";
      }
    }
  }
}

TEST(FieldTables, TheScreenCountsTheFieldsOfItsTable) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    int counted = 0;
    for (int no : c.screenNos) counted += c.screens.at(static_cast<std::size_t>(no) - 1).nfields;
    // A field in two parts (the census tract) has two entries of one number.
    std::set<int> numbers;
    for (const Place& f : c.fields) numbers.insert(f.no);
    EXPECT_EQ(static_cast<int>(numbers.size()), counted);
    // The fields are numbered 1 to the count, none left out.
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), counted);
  }
}

}  // namespace
