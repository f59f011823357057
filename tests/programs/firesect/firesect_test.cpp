// FIRESECT on the report in hand: the bytes it saves, where it goes next,
// its keys in add and change mode, the skip rules and blanking on the
// screen, the edit-check message box and the estimated loss.
#include "programs/firesect/firesect.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "kernel/form.h"
#include "records/entry.h"

#include "tests/programs/firesect/section_fixture.h"
#include "tests/support/master_fixture.h"
#include "tests/support/screen_match.h"

namespace {

using firesecttest::FireBytes;
using firesecttest::FireKeys;
using firesecttest::Report;
using firesecttest::Section;
using firesecttest::StructureFire;
using testsupport::RowIs;
using testsupport::ScreenIs;
using testsupport::TextAt;
using testsupport::Cursor;

// The function numbers a Section is started with, compared with the function field of the
// hand-over record afterwards. They decide what F1 and F2 do: both leave the cursor where it is
// while a fire report is being added, but work in the two change modes.
constexpr int kAdd = 1;
constexpr int kChangeTransaction = 2;
constexpr int kChange = 4;

// Runs FIRESECT until the keys run out; returns where the cursor waits.
Cursor Until(Section& s, std::string_view keys) {
  // Each call enters the program again from field 1, so a test that looks at several stages passes
  // the whole key sequence again, longer each time, instead of just the next keys.
  s.RunOut(keys);
  return s.At();
}

// Offset 273 with length 151 is this section's part of the 450-byte incident record: four 3-byte
// counts, the codes, the loss and both sets of details, ending at offset 423. Comparing the bytes
// before and after that span shows that saving disturbs no other section's data.
TEST(FireSection, ANewStructureFireIsSavedAndGoesOnToTheStructureSection) {
  Section s(firesect::Run, StructureFire(), kAdd);
  const std::string before = s.Bytes();
  EXPECT_EQ(s.Run(FireKeys().All()), "STRUSECT");
  const std::string after = s.Bytes();
  ASSERT_EQ(after.size(), 450u);
  EXPECT_EQ(after.substr(273, 151), FireBytes());
  EXPECT_EQ(after.substr(0, 273), before.substr(0, 273));
  EXPECT_EQ(after.substr(424), before.substr(424));
  // STRUSECT goes on in add mode.
  const records::HandOverRecord ho = s.HandOver();
  EXPECT_EQ(ho.returnCode, 1);
  EXPECT_EQ(ho.function, kAdd);
  EXPECT_EQ(ho.recordNo, 1);
  EXPECT_EQ(ho.incidentCount, 1);
  EXPECT_EQ(ho.sortIncidentIndex, 1);
}

// Going back to the hub turns add into change, whereas the structure fire above keeps add for the
// section that follows it.
TEST(FireSection, AVehicleFireIsSavedWithItsMobilePropertyAndReturnsToTheHubAsAChange) {
  Section s(firesect::Run, Report(13), kAdd);
  FireKeys keys;
  keys.mobile = "11";
  // The year fills its two positions and moves on by itself; each of the other values is shorter
  // than its field and needs Enter. "84FORD<ENTER>" is therefore year 84 and make FORD.
  keys.mobileDetails = "84FORD<ENTER>F150<ENTER>1FT123<ENTER>ABC123<ENTER>";
  EXPECT_EQ(s.Run(keys.All()), "RPTHUB");
  const std::string bytes = s.Bytes();
  // The 64 bytes are the 2-digit mobile property code, then year 2, make 15, model 15, serial
  // number 20 and license number 10, with the texts padded by blanks on the right.
  EXPECT_EQ(bytes.substr(287, 64),
            "1184FORD           F150           1FT123              ABC123    ");
  const records::HandOverRecord ho = s.HandOver();
  EXPECT_EQ(ho.returnCode, 1);
  EXPECT_EQ(ho.function, kChange);
}

TEST(FireSection, AReportThatIsNoFireGoesFromTheCountsToTheConfirmationAndKeepsItsCodes) {
  for (int situation : {14, 15, 32}) {
    SCOPED_TRACE(situation);
    records::IncidentRecord rec = Report(situation);
    // Complex 42 is put into the record beforehand so that the comparison from offset 276 on would
    // show a code being cleared or rewritten when the code fields are passed over.
    rec.complex1 = 4;
    rec.complex2 = 2;
    Section s(firesect::Run, rec, kAdd);
    const std::string before = s.Bytes();
    // After the fourth count the cursor is already at DATA CORRECT on row 24; the codes, the loss
    // and the details are not asked.
    EXPECT_EQ(Until(s, "2<ENTER><ENTER><ENTER><ENTER>"), (Cursor{24, 50}));
    EXPECT_EQ(s.Run("2<ENTER><ENTER><ENTER><ENTER>Y"), "RPTHUB");
    const std::string after = s.Bytes();
    EXPECT_EQ(after.substr(273, 3), "002");
    // The codes as they were, the loss still blank.
    EXPECT_EQ(after.substr(276), before.substr(276));
    // A loss field passed with Enter would store nine zeros, so blanks here show that the field
    // was never visited.
    EXPECT_EQ(after.substr(363, 9), std::string(9, ' '));
  }
}

TEST(FireSection, F1AndF2InAddModeOnAFireDoNothing) {
  struct Case {
    const char* name;
    std::string keys;
    Cursor waits;
  };
  // The position expected is that of the field the earlier keys lead to. A code moves on at its
  // last digit without Enter, so "4108" fills complex 41 and mobile property 08 and leaves the
  // cursor on area of origin at column 52.
  const Case cases[] = {
      {"F1 on a count", "<F1>", {3, 24}},
      {"F1 on a code", "1<ENTER><ENTER><ENTER><ENTER>41<F1>", {5, 29}},
      {"F2 on a count", "<F2>", {3, 24}},
      {"F2 on a second digit", "1<ENTER><ENTER><ENTER><ENTER>4<F2>", {5, 11}},
      // On a first digit F2 moves neither to the previous code nor before it.
      {"F2 on a first digit", "1<ENTER><ENTER><ENTER><ENTER>4108<F2>", {5, 52}},
      {"F2 on level of origin",
       "1<ENTER><ENTER><ENTER><ENTER>41082151473521"
       "2<F2>",
       {7, 52}},
      {"F2 on the loss",
       "1<ENTER><ENTER><ENTER><ENTER>41082151473521"
       "22<F2>",
       {7, 72}},
  };
  for (const Case& c : cases) {
    Section s(firesect::Run, StructureFire(), kAdd);
    EXPECT_EQ(Until(s, c.keys), c.waits) << c.name;
    // Values typed stay in memory until the confirmation is answered with Y, so the stored record
    // must still equal the freshly packed one.
    EXPECT_EQ(s.Bytes(), records::PackIncident(StructureFire())) << c.name;
  }
}

// The last case adds a report that is no fire: there F1 does leave, and the function becomes
// change although nothing was saved.
TEST(FireSection, F1LeavesWithoutSavingInChangeModeAndOnANonFireReport) {
  struct Case {
    const char* name;
    records::IncidentRecord rec;
    int function;
    int functionAfter;
  };
  const Case cases[] = {
      {"change", StructureFire(), kChange, kChange},
      {"change transaction", StructureFire(), kChangeTransaction, kChangeTransaction},
      {"add, not a fire", Report(32), kAdd, kChange},
  };
  for (const Case& c : cases) {
    Section s(firesect::Run, c.rec, c.function);
    const std::string before = s.Bytes();
    // Two counts are typed before F1, so unchanged bytes mean that the typed values were dropped
    // and not just that there was nothing to save.
    EXPECT_EQ(s.Run("7<ENTER>3<ENTER><F1>"), "RPTHUB") << c.name;
    EXPECT_EQ(s.Bytes(), before) << c.name;
    // F1 on complex, which holds 0, a code its table does not have (after
    // the counts of a report that is no fire comes the confirmation).
    if (c.rec.situationFound1 == 1) {
      EXPECT_EQ(s.Run("<ENTER><ENTER><ENTER><ENTER><F1>"), "RPTHUB") << c.name;
    }
    EXPECT_EQ(s.Bytes(), before) << c.name;
    const records::HandOverRecord ho = s.HandOver();
    EXPECT_EQ(ho.returnCode, 1) << c.name;
    EXPECT_EQ(ho.function, c.functionAfter) << c.name;
  }
}

TEST(FireSection, F2InChangeModeGoesToTheConfirmationWithoutValidating) {
  Section s(firesect::Run, StructureFire(), kChange);
  // Complex 0 is in no table: F2 leaves the digit as it is.
  EXPECT_EQ(Until(s, "<ENTER><ENTER><ENTER><ENTER><F2>"), (Cursor{24, 50}));
  // Y really saves here, yet the section's bytes come out the same: the counts were kept with
  // Enter, and the fields F2 skipped keep their stored form, including a complex that would fail
  // its check.
  EXPECT_EQ(s.Run("<ENTER><ENTER><ENTER><ENTER><F2>Y"), "RPTHUB");
  EXPECT_EQ(s.Bytes().substr(273, 151), records::PackIncident(StructureFire()).substr(273, 151));
}

// From a second digit, Backspace goes to the first digit of the same code; from a first digit it
// goes to the first digit of the code before, not to its second.
TEST(FireSection, BackspaceOnAFirstDigitGoesToTheFirstDigitOfThePreviousCode) {
  struct Case {
    const char* name;
    std::string keys;
    Cursor waits;
  };
  const std::string counts = "1<ENTER><ENTER><ENTER><ENTER>";
  // The digits read in pairs: 41 complex, 08 mobile property, 21 area of origin, 51 equipment, 47
  // heat, 35 material, 21 form of material, then one digit each for extinguishment and level of
  // origin. Thirteen digits thus stop on the second digit of form of material, and fourteen on
  // extinguishment.
  const Case cases[] = {
      {"field 1 stays", "<BS>", {3, 24}},
      {"complex back to the counts", counts + "<BS>", {3, 77}},
      {"mobile property to complex digit 1", counts + "41<BS>", {5, 9}},
      {"area of origin to mobile property digit 1", counts + "4108<BS>", {5, 29}},
      {"second digit to its first", counts + "41082<BS>", {5, 52}},
      {"form of material digit 2 to digit 1", counts + "4108215147352<BS>", {6, 78}},
      {"extinguishment to form of material digit 1", counts + "41082151473521<BS>", {6, 78}},
      {"level of origin to extinguishment", counts + "410821514735212<BS>", {7, 26}},
      {"loss to level of origin", counts + "4108215147352122<BS>", {7, 52}},
      // Going back over details the codes leave out.
      {"equipment year to the loss (no mobile property)",
       counts + "4108215147352122<ENTER><BS>",
       {7, 72}},
  };
  for (const Case& c : cases) {
    Section s(firesect::Run, StructureFire(), kAdd);
    EXPECT_EQ(Until(s, c.keys), c.waits) << c.name;
  }
}

TEST(FireSection, AFailedEditCheckShowsItsBoxUntilTheFirstDigitIsEnteredAgain) {
  Section s(firesect::Run, StructureFire(), kAdd);
  // Property use 41x with complex 42.
  const std::string refused = "<ENTER><ENTER><ENTER><ENTER>42";
  // Column 9 is the first digit of complex. The check runs once both digits are in, and a refusal
  // asks for the whole code again, not just its second digit.
  EXPECT_EQ(Until(s, refused), (Cursor{5, 9}));
  EXPECT_EQ(s.vc.Bells(), 1);  // the edit check refuses the code and rings
  // The frame takes columns 9 to 72. Rows 16 and 21 are checked as well, so a box drawn one row
  // too high or too low would fail.
  const std::string frame = "        " + std::string(64, '*');
  EXPECT_TRUE(RowIs(s.vc, 16, ""));
  EXPECT_TRUE(RowIs(s.vc, 17, frame));
  EXPECT_TRUE(
      RowIs(s.vc, 18, "        *          Property used primarily as a 1 or 2 family          *"));
  EXPECT_TRUE(
      RowIs(s.vc, 19, "        *             dwelling and Complex not compatible              *"));
  EXPECT_TRUE(RowIs(s.vc, 20, frame));
  EXPECT_TRUE(RowIs(s.vc, 21, ""));
  // The first digit entered again takes it away.
  EXPECT_EQ(Until(s, refused + "4"), (Cursor{5, 11}));
  for (int row = 16; row <= 21; ++row) EXPECT_TRUE(RowIs(s.vc, row, "")) << row;
  // 41 passes and the report is saved with it.
  EXPECT_EQ(s.Run(refused +
                  "41"
                  "08215147352122"
                  "12500<ENTER>" +
                  "79ACME<ENTER><ENTER>S-9<ENTER>Y"),
            "STRUSECT");
  EXPECT_EQ(s.Bytes().substr(285, 2), "41");
}

TEST(FireSection, AOneDigitCodeThatFailsItsCheckIsAskedAgainAndTheBoxGoesAtTheNextEntry) {
  Section s(firesect::Run, StructureFire(), kAdd);  // action taken 1
  // Fourteen digits fill the seven two-digit codes and leave the cursor on method of
  // extinguishment, at row 7, column 26.
  const std::string toExtinguishment =
      "<ENTER><ENTER><ENTER><ENTER>410821514735"
      "21";
  EXPECT_EQ(Until(s, toExtinguishment + "1"), (Cursor{7, 26}));
  EXPECT_TRUE(TextAt(s.vc, 18, 20, "Fire Self-extinguished and Type of Action"));
  EXPECT_TRUE(TextAt(s.vc, 19, 19, "Taken reflects Fire Department Extinguished"));
  // The 1 is refused and the 3 accepted, so the cursor moves on to level of origin and the box of
  // the first refusal is gone.
  EXPECT_EQ(Until(s, toExtinguishment + "13"), (Cursor{7, 52}));
  EXPECT_TRUE(RowIs(s.vc, 18, ""));
  // Structure fire in flight.
  EXPECT_EQ(Until(s, toExtinguishment + "137"), (Cursor{7, 52}));
  EXPECT_TRUE(TextAt(s.vc, 18, 24, "Situation Found is Structure Fire"));
}

// Codes 08 and 00 mean no mobile property, and 98 and 00 no equipment. Stored details must then be
// cleared on the screen and in the record, while the details of the other code stay untouched.
TEST(FireSection, MobilePropertyAndEquipmentNoneCodesBlankTheirDetails) {
  // A stored report with both sets of details.
  std::string image = firesecttest::FullImage();
  // The full image carries mobile property 08 without details, so code 11 and a set of details are
  // put in to give the test something to blank. Both replacements keep their length, which leaves
  // every later offset valid.
  image.replace(287, 2, "11");
  image.replace(289, 62, "84FORD           F150           1FT123              ABC123    ");
  struct Case {
    const char* name;
    std::string mobile, equipment;
    Cursor afterLoss;
    std::string mobileBytes, equipmentBytes;  // 290-351, 373-424
  };
  const std::string mobileDetails = image.substr(289, 62);
  const std::string equipmentDetails = image.substr(372, 52);
  // A blanked year is stored as two zeros and not as blanks; the texts after it are blanks, 60 for
  // the mobile property (15 + 15 + 20 + 10) and 50 for the equipment (15 + 15 + 20).
  const std::string noMobile = "00" + std::string(60, ' ');
  const std::string noEquipment = "00" + std::string(50, ' ');
  // The position after the loss follows from the codes: the mobile property year on row 9 if there
  // is one, otherwise the equipment year on row 11, and the confirmation on row 24 if there is
  // neither.
  const Case cases[] = {
      {"08 and 98", "08", "98", {24, 50}, noMobile, noEquipment},
      {"00 and 00", "00", "00", {24, 50}, noMobile, noEquipment},
      {"08 and 51", "08", "51", {11, 19}, noMobile, equipmentDetails},
      {"11 and 98", "11", "98", {9, 19}, mobileDetails, noEquipment},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Section s(firesect::Run, image, kChange);
    // Through the counts and complex to the mobile property and the
    // equipment, then F2 past the rest of the codes to the loss.
    const std::string keys = "<ENTER><ENTER><ENTER><ENTER>41" + c.mobile + "21" + c.equipment;
    // The run stops right after the equipment code, so the underscores must return as soon as the
    // codes are entered, before anything is saved.
    Until(s, keys);
    if (c.mobile != "11") {
      EXPECT_TRUE(
          RowIs(s.vc, 9, "MOBILE PROP: YEAR __  MAKE _______________ MODEL _______________"));
      EXPECT_TRUE(RowIs(
          s.vc, 10, "             SERIAL NUMBER ____________________  LICENSE NUMBER __________"));
    }
    if (c.equipment != "51") {
      EXPECT_TRUE(
          RowIs(s.vc, 11, "EQUIPMENT:   YEAR __  MAKE _______________ MODEL _______________"));
      EXPECT_TRUE(RowIs(s.vc, 12, "             SERIAL NUMBER ____________________"));
    }
    const std::string toAfterLoss = keys +
                                    "473521"
                                    "22<ENTER>";
    EXPECT_EQ(Until(s, toAfterLoss), c.afterLoss);
    // With no details to ask, the cursor is already at the confirmation and needs no F2. Otherwise
    // F2 skips the remaining details, which must keep their stored values.
    const std::string rest = c.afterLoss.row == 24 ? "" : "<F2>";
    EXPECT_EQ(s.Run(toAfterLoss + rest + "Y"), "RPTHUB");
    EXPECT_EQ(s.Bytes().substr(289, 62), c.mobileBytes);
    EXPECT_EQ(s.Bytes().substr(372, 52), c.equipmentBytes);
  }
}

TEST(FireSection, TheEstimatedLossIsStoredAsNineDigits) {
  struct Case {
    std::string typed;
    std::string stored;
  };
  // Nine digits fill the field, so 999999999 moves on without Enter, while shorter amounts need it
  // and are filled with zeros on the left. In "12-5" the minus drops the 12, and only the 5
  // counts.
  const Case cases[] = {
      {"0<ENTER>", "000000000"},    {"<ENTER>", "000000000"},  // a new report's blanks read as 0
      {"999999999", "999999999"},   {"1234<ENTER>", "000001234"},
      {"12-5<ENTER>", "000000005"},  // the minus key asks again
  };
  for (const Case& c : cases) {
    Section s(firesect::Run, StructureFire(), kAdd);
    FireKeys keys;
    keys.loss = c.typed;
    const std::string toLoss = keys.counts +
                               "41082151473521"
                               "22";
    // Mobile property 08 has no details, so the field after the loss is the equipment year at row
    // 11, column 19.
    EXPECT_EQ(Until(s, toLoss + c.typed), (Cursor{11, 19})) << c.typed;
    EXPECT_TRUE(TextAt(s.vc, 7, 72, c.stored)) << c.typed;
    EXPECT_EQ(s.Run(keys.All()), "STRUSECT") << c.typed;
    EXPECT_EQ(s.Bytes().substr(363, 9), c.stored) << c.typed;
  }
}

// Enter on the loss must keep the stored 12500 rather than store zeros, as it does for the blanks
// of a new report. The codes typed on the way are those the record already holds.
TEST(FireSection, AStoredLossSurvivesItsFieldInEveryChangeMode) {
  for (int function : {kChange, kChangeTransaction}) {
    Section s(firesect::Run, firesecttest::FullImage(), function);
    const std::string toLoss =
        "<ENTER><ENTER><ENTER><ENTER>410821514735212"
        "2";
    EXPECT_EQ(s.Run(toLoss + "<ENTER><F2>Y"), "RPTHUB") << function;
    EXPECT_EQ(s.Bytes().substr(363, 9), "000012500") << function;
  }
}

TEST(FireSection, ChangeModeShowsTheStoredValues) {
  Section s(firesect::Run, firesecttest::FullImage(), kChange);
  // With no keys at all the program draws the screen and waits on the first count, so what is
  // compared is the stored record before any entry.
  EXPECT_EQ(Until(s, ""), (Cursor{3, 24}));
  // No mobile property: its details stay underscores.
  // clang-format off
  EXPECT_TRUE(ScreenIs(s.vc, {
      " KVS04002   NO     42-00       INCIDENT REPORTING                 FIRE/CASUALTY",
      "",
      "INJURIES: FIRE SERVICE   1  OTHER   0    FATALITIES: FIRE SERVICE   0 OTHER   0",
      "",
      "COMPLEX 4 1     MOBILE PROP 0 8     AREA OF ORIGIN 2 1    EQUIPMENT INVOLVED 5 1",
      "FORM OF HEAT 4 7            TYPE OF MATERIAL 3 5            FORM OF MATERIAL 2 1",
      "METHOD OF EXTINGUISHMENT 2         LEVEL OF ORIGIN 2        EST $ LOSS 000012500",
      "",
      "MOBILE PROP: YEAR __  MAKE _______________ MODEL _______________",
      "             SERIAL NUMBER ____________________  LICENSE NUMBER __________",
      "EQUIPMENT:   YEAR 79  MAKE ACME            MODEL",
      "             SERIAL NUMBER S-9",
      "================================================================================",
      "", "", "", "", "", "", "", "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
}

// The record already holds values, such as complex 0, but add mode does not show them: each field
// keeps its underscores until it is entered.
TEST(FireSection, AddModeKeepsTheUnderscores) {
  Section s(firesect::Run, StructureFire(), kAdd);
  Until(s, "");
  // clang-format off
  EXPECT_TRUE(ScreenIs(s.vc, {
      " KVS04002   NO     42-00       INCIDENT REPORTING                 FIRE/CASUALTY",
      "",
      "INJURIES: FIRE SERVICE ___  OTHER ___    FATALITIES: FIRE SERVICE ___ OTHER ___",
      "",
      "COMPLEX _ _     MOBILE PROP _ _     AREA OF ORIGIN _ _    EQUIPMENT INVOLVED _ _",
      "FORM OF HEAT _ _            TYPE OF MATERIAL _ _            FORM OF MATERIAL _ _",
      "METHOD OF EXTINGUISHMENT _         LEVEL OF ORIGIN _        EST $ LOSS _________",
      "",
      "MOBILE PROP: YEAR __  MAKE _______________ MODEL _______________",
      "             SERIAL NUMBER ____________________  LICENSE NUMBER __________",
      "EQUIPMENT:   YEAR __  MAKE _______________ MODEL _______________",
      "             SERIAL NUMBER ____________________",
      "================================================================================",
      "", "", "", "", "", "", "", "", "", "",
      "                              DATA CORRECT (Y/N) _",
  }));
  // clang-format on
}

TEST(FireSection, AChangeKeepsEveryOtherByteOfAFullRecord) {
  const std::string image = firesecttest::FullImage();
  Section s(firesect::Run, image, kChange);
  // Count 1 becomes 5 and F2 on the second count goes straight to the confirmation. Three bytes
  // may differ, offsets 273 to 275; the rest of the record must survive being read and written
  // back.
  EXPECT_EQ(s.Run("5<ENTER><F2>Y"), "RPTHUB");
  std::string expected = image;
  expected.replace(273, 3, "005");
  EXPECT_EQ(s.Bytes(), expected);
}

// F1 is ignored at the confirmation even in change mode, where it leaves from the entry fields.
// Once there, the way on is Y to save or N to go back to the first field.
TEST(FireSection, TheConfirmationTakesOnlyCapitalYAndN) {
  Section s(firesect::Run, StructureFire(), kChange);
  const std::string keys = "7<ENTER><F2>";
  EXPECT_EQ(Until(s, keys + "y"), (Cursor{24, 50}));
  EXPECT_EQ(Until(s, keys + "y<F1>"), (Cursor{24, 50}));
  // "N" goes back to field 1 with the value typed kept.
  EXPECT_EQ(Until(s, keys + "y<F1>N"), (Cursor{3, 24}));
  EXPECT_TRUE(TextAt(s.vc, 3, 24, "  7"));
  // After N, Enter keeps the 7 on the first count, so 007 in the record shows that going back did
  // not reload the stored value.
  EXPECT_EQ(s.Run(keys + "y<F1>N<ENTER><F2>Y"), "RPTHUB");
  EXPECT_EQ(s.Bytes().substr(273, 3), "007");
}

TEST(FireSection, AMinusOnACountOrACodeDigitIsAskedAgain) {
  Section s(firesect::Run, StructureFire(), kAdd);
  EXPECT_EQ(Until(s, "5-"), (Cursor{3, 24}));
  // The minus discards the first 5, so the count ends as 005 and not 055. The second minus falls
  // on the first digit of complex and leaves the cursor there.
  const std::string keys = "5-5<ENTER><ENTER><ENTER><ENTER>-";
  EXPECT_EQ(Until(s, keys), (Cursor{5, 9}));
  EXPECT_EQ(s.Run(keys +
                  "41"
                  "08215147352122"
                  "12500<ENTER>" +
                  "79ACME<ENTER><ENTER>S-9<ENTER>Y"),
            "STRUSECT");
  EXPECT_EQ(s.Bytes().substr(273, 3), "005");
  EXPECT_EQ(s.Bytes().substr(285, 2), "41");
}

TEST(FireSection, ASaveThatDoesNotLandIsNotTakenForSavedAndYSavesItOnceMended) {
  using testsupport::WriteFault;
  struct Case {
    const char* name;
    std::string_view file;
    WriteFault::Kind kind;
    std::string_view message;
  };
  for (const Case& c :
       {Case{"disk full", "KVR04001.DAT", WriteFault::Kind::kDiskFull, kernel::kNotSavedDiskFull},
        Case{"cannot write", "KVR04001.DAT", WriteFault::Kind::kReadOnly,
             kernel::kNotSavedCannotWrite}}) {
    SCOPED_TRACE(c.name);
    Section s(firesect::Run, StructureFire(), kAdd);
    const std::string before = s.Bytes();
    const records::HandOverRecord handOver = s.HandOver();
    // Empty at first because the fault must begin in the middle of the run. It is declared outside
    // the steps so that the second step can mend what the first one set up.
    std::optional<WriteFault> fault;
    // Each step runs when the program waits with no keys left. The first one comes at the
    // confirmation, so the record has been read and the entry finished before writing starts to
    // fail.
    s.vc.Then([&] {
      fault.emplace(s.faults, c.file, c.kind);
      s.vc.AddKeys("Y");
    });
    s.vc.Then([&] {
      // Said beside DATA CORRECT, which waits again; nothing written, the
      // hand-over record as it was, the values as typed.
      EXPECT_TRUE(TextAt(s.vc, 24, 1, c.message));
      EXPECT_EQ(s.At(), (Cursor{24, 50}));
      EXPECT_TRUE(TextAt(s.vc, 7, 72, "000012500"));
      EXPECT_EQ(s.Bytes(), before);
      EXPECT_EQ(s.HandOver().returnCode, handOver.returnCode);
      EXPECT_EQ(s.HandOver().function, handOver.function);
      fault->Mend();
      s.vc.AddKeys("Y");
    });
    FireKeys keys;
    // Without the closing Y the typed keys end at DATA CORRECT, which is where the first step has
    // to take over.
    keys.confirm = "";
    EXPECT_EQ(s.Run(keys.All()), "STRUSECT");
    EXPECT_EQ(s.Bytes().substr(273, 151), FireBytes());
    EXPECT_EQ(s.HandOver().returnCode, 1);
  }
}

TEST(FireSection, AMissingRecordIsNeverWaitedForAndNothingIsWritten) {
  // The hand-over names a record past the end of the incident file.
  Section s(firesect::Run, StructureFire(), kChange);
  records::HandOverRecord ho = s.HandOver();
  // The file holds one record, so number 2 is past its end. The empty key string in the run below
  // means that the program must return without asking for anything.
  ho.recordNo = 2;
  s.SetHandOver(ho);
  const std::string before = s.dir.Read("KVR04001.DAT");
  EXPECT_EQ(s.Run(""), "RPTHUB");
  EXPECT_EQ(s.dir.Read("KVR04001.DAT"), before);

  // No hand-over record at all.
  Section t(firesect::Run, StructureFire(), kChange);
  t.dir.Write("INCSTAT.DAT", "");
  EXPECT_EQ(t.Run(""), "RPTHUB");
  // Both sections start from the same report, so the file contents read from the first one serve
  // as the expected contents here too.
  EXPECT_EQ(t.dir.Read("KVR04001.DAT"), before);
  EXPECT_EQ(t.dir.Read("INCSTAT.DAT"), "");
}

TEST(FireSection, CodeTablesThatCannotBeSearchedAreSaidAndLeadBackToTheSectionMenu) {
  // Without the count of the code tables no code could be accepted, and a
  // new fire report could not leave the section either.
  struct Case {
    const char* name;
    std::function<void(const testsupport::TempDir&)> damage;
  };
  const Case cases[] = {
      {"no control record", [](const testsupport::TempDir& d) { d.Write("EOD04.DAT", ""); }},
      {"no code table counted",
       [](const testsupport::TempDir& d) { testsupport::SetControlCount(d, 6, 0); }},
  };
  for (const Case& c : cases) {
    for (int function : {kAdd, kChange}) {
      SCOPED_TRACE(std::string(c.name) + ", function " + std::to_string(function));
      Section s(firesect::Run, StructureFire(), function);
      // The damage comes after the Section is built, because the fixture has to have set up its
      // files first, and before the run, which then meets the damaged control file.
      c.damage(s.dir);
      const std::string before = s.dir.Read("KVR04001.DAT");
      const std::string control = s.dir.Read("EOD04.DAT");
      // The message waits for a key. The return code is still 0 at that point and becomes 1 only
      // after Enter, while the function stays as it was, add included.
      s.vc.Then([&] {
        EXPECT_TRUE(TextAt(s.vc, 24, 1, records::kNoCodeTables));
        EXPECT_EQ(s.HandOver().returnCode, 0);
        s.vc.AddKeys("<ENTER>");
      });
      EXPECT_EQ(s.Run(""), "RPTHUB");
      EXPECT_EQ(s.dir.Read("KVR04001.DAT"), before);
      EXPECT_EQ(s.dir.Read("EOD04.DAT"), control);
      // Return code 1: RPTHUB shows the report's section menu.
      EXPECT_EQ(s.HandOver().returnCode, 1);
      EXPECT_EQ(s.HandOver().function, function);
    }
  }
}

}  // namespace

namespace {

// A key that asks a field again (F3 to F10) drops the digits typed but
// leaves them on the screen, as the other entry programs do; the value kept
// is what the field holds.
TEST(FireSection, AKeyThatAsksAFieldAgainLeavesTheDigitsTypedOnTheScreen) {
  struct Case {
    std::string keys;  // the digits typed, then the key
    int row, col;
    std::string shown;
  };
  const std::string toLoss = FireKeys{}.counts +
                             "41082151473521"
                             "22";
  // The digits are expected from the field's first column, as typed. An accepted count would be
  // right-aligned instead, such as "  7", so the test also shows that the value was not taken.
  for (const Case& c : {Case{"45<F5>", 3, 24, "45"}, Case{"7<F3>", 3, 24, "7"},
                        Case{toLoss + "1234<F5>", 7, 72, "1234"}}) {
    Section s(firesect::Run, StructureFire(), kAdd);
    EXPECT_EQ(Until(s, c.keys), (Cursor{c.row, c.col})) << c.keys;
    EXPECT_TRUE(TextAt(s.vc, c.row, c.col, c.shown)) << c.keys;
  }
  // The value kept is the field's: Enter on the field asked again keeps 0.
  Section s(firesect::Run, StructureFire(), kAdd);
  // Enter moves on to the second count at column 35 and redraws the first one from the value kept,
  // so "  0" replaces the 45 left on the screen.
  EXPECT_EQ(Until(s, "45<F5><ENTER>"), (Cursor{3, 35}));
  EXPECT_TRUE(TextAt(s.vc, 3, 24, "  0"));
}

}  // namespace
