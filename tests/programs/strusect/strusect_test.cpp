// STRUSECT on the report in hand: the bytes it saves, its keys in add and
// change mode (F1, F2, F4, Backspace), the stored values it shows and the
// hand-back to RPTHUB.
#include "programs/strusect/strusect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kernel/form.h"
#include "records/entry.h"

#include "tests/programs/firesect/section_fixture.h"
#include "tests/support/master_fixture.h"
#include "tests/support/screen_match.h"

namespace {

using firesecttest::Report;
using firesecttest::Section;
using firesecttest::StructureFire;
using testsupport::RowIs;
using testsupport::ScreenIs;
using testsupport::TextAt;
using testsupport::Cursor;

// Function values for the hand-over record. A section started with kAdd leaves kChange there after
// a save or an F1 exit; the tests below expect the other two to come back as they went in.
constexpr int kAdd = 1;
constexpr int kChangeTransaction = 2;
constexpr int kChange = 4;

// Gives the keys to the section and tells where it then waits for the next one, as row and column
// counted from 1. The keys are spelled from the first field on.
Cursor Until(Section& s, std::string_view keys) {
  s.RunOut(keys);
  return {s.CursorRow(), s.CursorCol()};
}

// The whole image is compared, not just the typed codes, so a save that disturbed a neighbouring
// field would fail here too.
TEST(StructureSection, ANewStructureFireIsSavedAndHandedBackAsAChange) {
  // Offset 424 is byte 425 counted from 1, so the eleven zeros fill bytes 425 to 435. FullImage
  // already holds the codes that are typed below; without the zeros a section that saved nothing
  // would still match.
  const std::string image = firesecttest::FullImage().replace(424, 11, "00000000000");
  Section s(strusect::Run, image, kAdd);
  EXPECT_EQ(s.Run(firesecttest::kStructureKeys), "RPTHUB");
  std::string expected = image;
  expected.replace(424, 11, firesecttest::kStructureBytes);
  // Bytes 436 to 450 (casualty counts, comments, transaction type, unused)
  // and everything before 425 as they were.
  EXPECT_EQ(s.Bytes(), expected);
  // Return code 1 goes with a save that landed; the disk-full test below finds 0 while the record
  // is still unsaved. The record number must still point to the same report.
  const records::HandOverRecord ho = s.HandOver();
  EXPECT_EQ(ho.returnCode, 1);
  EXPECT_EQ(ho.function, kChange);
  EXPECT_EQ(ho.recordNo, 1);
}

// The screen rows are compared as text, which says nothing of colour, so the prompt's blink and
// background are checked on its first cell afterwards.
TEST(StructureSection, PaintsThePromptAtColumn30AndTheReportNumber) {
  Section s(strusect::Run, StructureFire(), kAdd);
  // The label and its blank take 18 columns, which puts the underscore of the first field in
  // column 19.
  EXPECT_EQ(Until(s, ""), (Cursor{3, 19}));
  // clang-format off
  EXPECT_TRUE(ScreenIs(s.vc, {
      " KVS04004   NO     42-00       INCIDENT REPORTING          STRUCTURE FIRES ONLY",
      "                             PRESS F3 FOR ASSISTANCE",
      "NUMBER OF STORIES _         CONSTRUCTION TYPE _         EXTENT OF FLAME DAMAGE _",
      "EXTENT OF SMOKE DAMAGE _    DETECTOR PERFORMANCE _      SPRINKLER PERFORMANCE _",
      "", "",
      "IF SMOKE SPREAD:",
      "TYPE OF MATERIAL GENERATING MOST SMOKE _ _     AVENUE OF SMOKE TRAVEL _",
      "FORM OF MATERIAL GENERATING MOST SMOKE _ _",
      "", "", "",
      "================================================================================",
      "", "", "", "", "", "", "", "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
  EXPECT_EQ(s.vc.At(2, 30).fg, platform::kBlink);
  EXPECT_EQ(s.vc.At(2, 30).bg, 7);
}

// Pins that in add mode no function key gets past a code: after each refused key the cursor stands
// on the field it was on before.
TEST(StructureSection, TheKeysInAddMode) {
  struct Case {
    const char* name;
    std::string keys;
    Cursor waits;
  };
  // The digits before the key choose the field. 153328 answers the six one-digit codes and leaves
  // the cursor on the first material digit at column 40; a further 2 moves it to the second digit
  // at column 42.
  const Case cases[] = {
      {"F1 on a structure fire", "<F1>", {3, 19}},
      {"F4 on a one-digit code", "1<F4>", {3, 47}},
      {"F4 on a first digit", "153328<F4>", {8, 40}},
      {"F4 on a second digit", "1533282<F4>", {8, 42}},
      {"F2 on a one-digit code", "15<F2>", {3, 80}},
      // F2 on the fields where it would also act as Backspace: nothing.
      {"F2 on the first digit of material", "153328<F2>", {8, 40}},
      {"F2 on avenue of smoke travel", "15332821<F2>", {8, 71}},
      {"F2 on the first digit of form", "153328214<F2>", {9, 40}},
      {"F5 asks again", "1<F5>", {3, 47}},
      {"a digit not in its table", "3", {3, 19}},
      {"a zero where the table has none", "0", {3, 19}},
      {"minus asks again", "-", {3, 19}},
  };
  // A new section for each case keeps the digits typed in one case out of the next.
  for (const Case& c : cases) {
    Section s(strusect::Run, StructureFire(), kAdd);
    EXPECT_EQ(Until(s, c.keys), c.waits) << c.name;
    // Digits were accepted in several cases, yet the record equals a freshly packed one: nothing
    // is written before the confirmation.
    EXPECT_EQ(s.Bytes(), records::PackIncident(StructureFire())) << c.name;
  }
}

// The same keys move about here, because the record already holds codes to fall back on: F4 goes
// one field on, F2 to the confirmation and Backspace one field back.
TEST(StructureSection, TheKeysInChangeMode) {
  struct Case {
    const char* name;
    std::string keys;
    Cursor waits;
  };
  // Six F4 pass the one-digit codes. The seventh, on the first material digit, skips both digits
  // to avenue of smoke travel, the eighth reaches the form of material and the ninth the
  // confirmation at row 24, column 50.
  const Case cases[] = {
      // F4 passes over a code without validating it (0 is in no table of
      // the first six fields).
      {"F4 on a one-digit code", "<F4>", {3, 47}},
      {"F4 on the first digit of material passes its second",
       "<F4><F4><F4><F4><F4><F4><F4>",
       {8, 71}},
      {"F4 on the first digit of form goes to the confirmation",
       "<F4><F4><F4><F4><F4><F4><F4><F4><F4>",
       {24, 50}},
      {"F4 on a second digit asks again", "<F4><F4><F4><F4><F4><F4>2<F4>", {8, 42}},
      {"F2 goes to the confirmation", "1<F2>", {24, 50}},
      {"Backspace on avenue of smoke goes to material digit 1",
       "<F4><F4><F4><F4><F4><F4>21<BS>",
       {8, 40}},
      {"Backspace on field 1 stays", "<BS>", {3, 19}},
      {"Backspace on form digit 1 to avenue", "<F4><F4><F4><F4><F4><F4>214<BS>", {8, 71}},
  };
  for (const Case& c : cases) {
    Section s(strusect::Run, StructureFire(), kChange);
    EXPECT_EQ(Until(s, c.keys), c.waits) << c.name;
  }
}

TEST(StructureSection, F4TakesThePromptAwayWhenItPassesOverACode) {
  Section s(strusect::Run, StructureFire(), kChange);
  Until(s, "<F4><F4><F4><F4><F4><F4><F4><F4><F4>");
  // Row 2 is where the F3 prompt stands while a code is being asked for; after nine F4 the section
  // waits at the confirmation and the row must be blank.
  EXPECT_TRUE(RowIs(s.vc, 2, ""));
}

// The counterpart of the first add-mode case, where F1 on a structure fire just asks again. Here
// F1 ends the section, and the codes typed before it are dropped.
TEST(StructureSection, F1LeavesWithoutSavingInChangeModeAndWhenNotAStructureFire) {
  struct Case {
    const char* name;
    records::IncidentRecord rec;
    int function;
    // Differs from the function going in for the add case alone, which comes back as a change.
    int functionAfter;
  };
  const Case cases[] = {
      {"change", StructureFire(), kChange, kChange},
      {"change transaction", StructureFire(), kChangeTransaction, kChangeTransaction},
      {"add, outside fire", Report(12), kAdd, kChange},
  };
  for (const Case& c : cases) {
    Section s(strusect::Run, c.rec, c.function);
    // Taken before the run, so that the 1 and 5 typed ahead of F1 would show up if they were
    // stored.
    const std::string before = s.Bytes();
    // F1 on flame damage, which holds 0, a code its table does not have.
    EXPECT_EQ(s.Run("15<F1>"), "RPTHUB") << c.name;
    EXPECT_EQ(s.Bytes(), before) << c.name;
    EXPECT_EQ(s.HandOver().returnCode, 1) << c.name;
    EXPECT_EQ(s.HandOver().function, c.functionAfter) << c.name;
  }
}

// Zero is refused as a first code in add mode, but as the first material digit it is valid and
// selects another table for the second digit.
TEST(StructureSection, AFirstDigitZeroTakesItsSecondDigitFromTheX0Table) {
  Section s(strusect::Run, StructureFire(), kAdd);
  // Material 00 (table 11711X0), then the rest.
  EXPECT_EQ(s.Run("153328"
                  "00"
                  "4"
                  "21"
                  "Y"),
            "RPTHUB");
  // The six one-digit codes come first, then 00 for the material, 4 for the avenue and 21 for the
  // form.
  EXPECT_EQ(s.Bytes().substr(424, 11), "15332800421");
}

TEST(StructureSection, ChangeModeShowsTheStoredDigitsAndKeepsEveryOtherByte) {
  const std::string image = firesecttest::FullImage();
  Section s(strusect::Run, image, kChange);
  EXPECT_EQ(Until(s, ""), (Cursor{3, 19}));
  // clang-format off
  EXPECT_TRUE(ScreenIs(s.vc, {
      " KVS04004   NO     42-00       INCIDENT REPORTING          STRUCTURE FIRES ONLY",
      "                             PRESS F3 FOR ASSISTANCE",
      "NUMBER OF STORIES 1         CONSTRUCTION TYPE 5         EXTENT OF FLAME DAMAGE 3",
      "EXTENT OF SMOKE DAMAGE 3    DETECTOR PERFORMANCE 2      SPRINKLER PERFORMANCE 8",
      "", "",
      "IF SMOKE SPREAD:",
      "TYPE OF MATERIAL GENERATING MOST SMOKE 2 1     AVENUE OF SMOKE TRAVEL 4",
      "FORM OF MATERIAL GENERATING MOST SMOKE 2 1",
      "", "", "",
      "================================================================================",
      "", "", "", "", "", "", "", "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
  // Stories 2, then straight to the confirmation.
  EXPECT_EQ(s.Run("2<F2>Y"), "RPTHUB");
  std::string expected = image;
  // Number of stories is the first of the eleven codes, so offset 424 is the one byte that may
  // differ. F2 leaves the other ten as stored.
  expected[424] = '2';
  EXPECT_EQ(s.Bytes(), expected);
}

// The image holds the same codes that change mode shows above, but a change transaction must not
// put them on the screen.
TEST(StructureSection, AChangeTransactionKeepsTheUnderscores) {
  Section s(strusect::Run, firesecttest::FullImage(), kChangeTransaction);
  Until(s, "");
  // clang-format off
  EXPECT_TRUE(ScreenIs(s.vc, {
      " KVS04004   NO     42-00       INCIDENT REPORTING          STRUCTURE FIRES ONLY",
      "                             PRESS F3 FOR ASSISTANCE",
      "NUMBER OF STORIES _         CONSTRUCTION TYPE _         EXTENT OF FLAME DAMAGE _",
      "EXTENT OF SMOKE DAMAGE _    DETECTOR PERFORMANCE _      SPRINKLER PERFORMANCE _",
      "", "",
      "IF SMOKE SPREAD:",
      "TYPE OF MATERIAL GENERATING MOST SMOKE _ _     AVENUE OF SMOKE TRAVEL _",
      "FORM OF MATERIAL GENERATING MOST SMOKE _ _",
      "", "", "",
      "================================================================================",
      "", "", "", "", "", "", "", "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
}

TEST(StructureSection, TheConfirmationTakesOnlyCapitalYAndN) {
  Section s(strusect::Run, StructureFire(), kAdd);
  // Eleven digits for nine fields, since material and form take two each; they end at the
  // confirmation.
  const std::string keys = "15332821421";
  EXPECT_EQ(Until(s, keys + "y"), (Cursor{24, 50}));
  EXPECT_EQ(Until(s, keys + "y<F2>"), (Cursor{24, 50}));
  // N goes back to the first field and keeps the digits on the screen, as the 1 checked next
  // shows.
  EXPECT_EQ(Until(s, keys + "y<F2>N"), (Cursor{3, 19}));
  EXPECT_TRUE(TextAt(s.vc, 3, 19, "1"));
  // The second pass starts with 2 instead of 1, so the saved bytes prove that the later answers
  // replaced the earlier ones.
  EXPECT_EQ(s.Run(keys + "y<F2>N"
                         "2"
                         "5332821421Y"),
            "RPTHUB");
  EXPECT_EQ(s.Bytes().substr(424, 11), "25332821421");
}

TEST(StructureSection, ASaveThatDoesNotLandIsNotTakenForSavedAndYSavesItOnceMended) {
  using testsupport::WriteFault;
  Section s(strusect::Run, StructureFire(), kAdd);
  const std::string before = s.Bytes();
  // Declared outside the two steps because the first one sets the fault and the second one mends
  // it. Being declared after the section, it is also destroyed before it.
  std::optional<WriteFault> fault;
  // The steps are queued before Run starts. The fault is set up only when the codes are in, just
  // ahead of the Y that tries to save.
  s.vc.Then([&] {
    fault.emplace(s.faults, "KVR04001.DAT", WriteFault::Kind::kDiskFull);
    s.vc.AddKeys("Y");
  });
  s.vc.Then([&] {
    EXPECT_TRUE(TextAt(s.vc, 24, 1, kernel::kNotSavedDiskFull));
    EXPECT_EQ((Cursor{s.CursorRow(), s.CursorCol()}), (Cursor{24, 50}));
    EXPECT_EQ(s.Bytes(), before);
    // After the failed save the hand-over still says add with return code 0, so a caller could not
    // take the report for saved.
    EXPECT_EQ(s.HandOver().returnCode, 0);
    EXPECT_EQ(s.HandOver().function, kAdd);
    fault->Mend();
    s.vc.AddKeys("Y");
  });
  EXPECT_EQ(s.Run("15332821421"), "RPTHUB");
  EXPECT_EQ(s.Bytes().substr(424, 11), firesecttest::kStructureBytes);
  EXPECT_EQ(s.HandOver().returnCode, 1);
  EXPECT_EQ(s.HandOver().function, kChange);
}

TEST(StructureSection, AMissingRecordIsNeverWaitedForAndNothingIsWritten) {
  Section s(strusect::Run, StructureFire(), kChange);
  records::HandOverRecord ho = s.HandOver();
  // Record number 0 stands for no record. Run gets no keys, so the section has to return by itself
  // instead of waiting for one.
  ho.recordNo = 0;
  s.SetHandOver(ho);
  const std::string before = s.dir.Read("KVR04001.DAT");
  EXPECT_EQ(s.Run(""), "RPTHUB");
  EXPECT_EQ(s.dir.Read("KVR04001.DAT"), before);
}

TEST(StructureSection, CodeTablesThatCannotBeSearchedAreSaidAndLeadBackToTheSectionMenu) {
  Section s(strusect::Run, StructureFire(), kAdd);
  // Changes a count in the section's own directory, so it has to come after the section is built
  // and before it runs.
  testsupport::SetControlCount(s.dir, 6, 0);
  const std::string before = s.dir.Read("KVR04001.DAT");
  s.vc.Then([&] {
    EXPECT_TRUE(TextAt(s.vc, 24, 1, records::kNoCodeTables));
    s.vc.AddKeys("<ENTER>");
  });
  // No keys are passed here; the ENTER that answers the message comes from the step above.
  EXPECT_EQ(s.Run(""), "RPTHUB");
  EXPECT_EQ(s.dir.Read("KVR04001.DAT"), before);
  EXPECT_EQ(s.HandOver().returnCode, 1);
}

}  // namespace
