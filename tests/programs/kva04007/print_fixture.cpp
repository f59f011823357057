/*
 * Supplies the records, code tables and data files that the print tests of KVA04007 run on, and
 * compares printed bytes with stored ones. The same tables feed the in-memory lookup and the
 * master file that PrintData writes, so layout tests and whole program runs see the same codes.
 * The record builders return filled records in which a test changes single fields. PrintData packs
 * such records and hands them to WritePair for the data file, the sorted index and the control
 * count, which must be in place before the run; the printouts are read back after it.
 */
#include "tests/programs/kva04007/print_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kernel/index.h"
#include "platform/files.h"
#include "platform/mbf.h"
#include "programs/kva04007/kva04007.h"
#include "records/casualty.h"
#include "records/department.h"
#include "records/handover.h"
#include "records/sort_ticket.h"

namespace printtest {

using testsupport::FixtureTable;

// The code tables of the fixtures. Two tables are missing on purpose:
// 1172100 (avenue of smoke travel), right after a table that holds a code
// ending in the same digit, and the sprinkler table 1153100 lacks the
// code 8 that the structure fire holds.
std::vector<FixtureTable> Tables() {
  // A table key repeats the leading digits of the codes it holds: 411 and 419 are in 1091410, 962
  // is in 1091960. A leading 0 is written X, so 001 is in 30701X0. Where a list has several pages,
  // the last digit of the key is the tens digit: symptom 01 is in 3030200, 11 in 3030201 and 31 in
  // 3030203. A table added under another pattern would not be found.
  return {
      {"1052100", {{"1", "FIRE, EXPLOSION"}, {"3", "RESCUE CALL"}}},
      {"1052110", {{"11", "STRUCTURE FIRE"}, {"14", "FIRE, NO VEGETATION"}}},
      {"1052130", {{"32", "EMERGENCY MEDICAL CALL"}}},
      {"1061100", {{"1", "EXTINGUISHMENT"}, {"4", "RESCUE, EMS"}}},
      {"1091410", {{"411", "ONE FAMILY DWELLING"}, {"419", "DWELLING, OTHER"}}},
      {"1091960", {{"962", "RESIDENTIAL STREET"}}},
      {"1123120", {{"21", "SHORT CIRCUIT, GROUND FAULT"}}},
      {"1123130", {{"31", "ABANDONED MATERIAL"}}},
      {"1051100", {{"1", "TELEPHONE"}, {"3", "ALARM BOX"}}},
      {"1085110", {{"11", "SHOPPING CENTER"}}},
      {"10921X0", {{"00", "NOT MOBILE PROPERTY"}}},
      {"1101120", {{"21", "BEDROOM"}}},
      {"1111120", {{"23", "ELECTRICAL WIRING"}}},
      {"1112130", {{"31", "SPARK, EMBER"}}},
      {"1121140", {{"41", "WOOD, PAPER"}}},
      {"1122150", {{"52", "FURNITURE, UPHOLSTERY AND OTHER SOF"}}},
      {"1181100", {{"3", "HAND LINE"}}},
      {"1102100", {{"1", "GROUND FLOOR"}}},
      {"1103100", {{"2", "TWO STORIES"}}},
      {"1132100", {{"5", "WOOD FRAME"}}},
      {"1141100", {{"3", "CONFINED TO ROOM"}}},
      {"1142100", {{"4", "CONFINED TO FLOOR"}}},
      {"1152100", {{"1", "DETECTOR OPERATED"}}},
      {"1153100", {{"1", "SPRINKLER OPERATED"}}},
      {"1171160", {{"62", "PLASTICS"}}},
      {"1122170", {{"73", "INTERIOR WALL COVERING"}}},
      // civilian casualty
      {"2041100", {{"1", "FAMILIAR"}, {"2", "NOT FAMILIAR"}}},
      {"2042100", {{"3", "IN ROOM OF ORIGIN, NOT INVOLVED"}}},
      {"2043100", {{"1", "ASLEEP"}}},
      {"2051100", {{"4", "FIRE BETWEEN PERSON AND EXIT"}}},
      {"2052100", {{"2", "ESCAPING"}}},
      {"2053100", {{"1", "CAUGHT OR TRAPPED"}}},
      {"2061100", {{"2", "BURNS AND SMOKE INHALATION"}}},
      // 2062100 holds no code 5
      {"2062100", {{"1", "HEAD"}, {"4", "HANDS"}}},
      {"2063100", {{"3", "TAKEN TO HOSPITAL"}}},
      // fire-service casualty
      {"3020100", {{"1", "INJURY"}, {"2", "DEATH"}}},
      {"3030100", {{"2", "MODERATE"}}},
      {"3030200", {{"01", "BURNS"}, {"02", "SMOKE INHALATION"}}},
      {"3030201", {{"11", "CUT, LACERATION"}}},
      {"3030203", {{"31", "STRAIN, SPRAIN"}, {"32", "DISLOCATION"}}},
      {"3040130", {{"31", "SHOULDER"}, {"33", "BACK"}}},
      {"3040200", {{"2", "HOSPITAL"}}},
      {"3050100", {{"1", "ENGINE COMPANY"}}},
      {"3050200", {{"2", "TWO RESPONSES"}}},
      {"3050300", {{"1", "RESTED"}}},
      {"3050400", {{"3", "ON DUTY"}}},
      {"3060140", {{"42", "ADVANCING HOSE LINE"}}},
      {"3060230", {{"31", "INSIDE STRUCTURE"}}},
      {"3070100", {{"0", "CAUGHT OR TRAPPED"}, {"4", "FELL, SLIPPED"}}},
      {"30701X0", {{"001", "COLLAPSE"}, {"002", "FLASHOVER"}}},
      {"30701X1", {{"012", "CAUGHT IN BACKDRAFT"}}},
      {"3070200", {{"2", "FIRST AID"}}},
      {"3080100", {{"1", "WORN"}, {"2", "NOT WORN"}}},
      {"3080200", {{"1", "FAILED"}}},
      {"3080300", {{"3", "BURNED THROUGH"}}},
      {"3090100", {{"1", "WORN"}}},
      {"3100100", {{"1", "WORN"}}},
      {"3110100", {{"1", "WORN"}}},
      {"3110200", {{"2", "DISLODGED"}}},
      {"3120100", {{"2", "NOT WORN"}}},
      {"3130100", {{"1", "WORN"}}},
      {"3130200", {{"1", "FAILED"}}},
      {"3130350", {{"54", "REGULATOR FAILURE"}}},
      {"3140100", {{"1", "WORN"}}},
      {"3150100", {{"2", "NOT WORN"}}},
  };
}

records::CivilianCasualty Civilian(std::string_view reportKey, int number) {
  records::CivilianCasualty c =
      records::NewCivilianCasualty(records::CasualtyKey(reportKey, number));
  c.lastName = "JONES";
  c.firstName = "MARY";
  c.middleInitial = "K";
  c.birthMonth = 3;
  c.birthDay = 15;
  c.birthYear = 52;
  c.age = 36;
  c.injuryTime = 915;
  c.address = "1200 OAK STREET APT 2B";
  c.phoneArea = 617;
  // Both numbers are shorter than their printed parts, so the leading zeros show: TelephoneText
  // turns 617, 55 and 123 into 617-055-0123.
  c.phoneExchange = 55;
  c.phoneNumber = 123;
  c.sex = "F";
  c.casualtyType = 1;
  c.severity = 1;
  c.affiliation = 3;
  c.familiarity = 1;
  c.locationAtIgnition = 3;
  c.conditionBefore = 1;
  c.conditionPreventing = 4;
  c.activity = 2;
  c.causeOfInjury = 1;
  c.natureOfInjury = 2;
  c.partOfBody = 5;  // not in its table
  c.disposition = 3;
  c.seeAdditional = "Y";
  c.transactionType = " ";
  return c;
}

records::FireServiceCasualty FireFighter(std::string_view reportKey, int number) {
  records::FireServiceCasualty s =
      records::NewFireServiceCasualty(records::CasualtyKey(reportKey, number));
  // The date is one number, month 7, day 04, year 88, so the month has no leading zero here.
  s.injuryDate = 70488;
  s.injuryTime = 1010;
  s.name = "LT. A. BROWN";
  s.type = 1;
  s.age = 41;
  s.sex = "M";
  s.severity = 2;
  s.symptom = 32;  // on the fourth page of the symptoms
  // Body part 3 and 3 is read as 33, BACK in table 3040130. The pairs below work alike: activity 4
  // and 2 is 42, breathing problem 5 and 4 is 54.
  s.bodyPart1 = 3;
  s.bodyPart2 = 3;
  s.takenTo = 2;
  s.assignment = 1;
  s.responses = 2;
  s.physicalCondition = 1;
  s.statusBeforeAlarm = 3;
  s.activity1 = 4;
  s.activity2 = 2;
  s.where1 = 3;
  s.where2 = 1;
  // Cause 0 and 12 make the code 012, CAUGHT IN BACKDRAFT. The 0 becomes X in the key and the tens
  // digit of 12 gives page 1, hence table 30701X1.
  s.cause1 = 0;
  s.cause2 = 12;  // on the second page of the X0 table
  s.medicalCare = 2;
  s.coatWorn = 1;
  s.coatStatus = 1;
  s.coatProblem = 3;
  s.trousersWorn = 1;
  s.bootsWorn = 1;
  s.helmetWorn = 1;
  // The equipment is filled to different depths on purpose of coverage: coat and breathing gear
  // have a status and a problem, the helmet a status alone, and the other pieces only whether they
  // were worn.
  s.helmetStatus = 2;
  s.faceWorn = 2;
  s.breathingWorn = 1;
  s.breathingStatus = 1;
  s.breathingProblem1 = 5;
  s.breathingProblem2 = 4;
  s.glovesWorn = 1;
  s.specialWorn = 2;
  s.transactionType = " ";
  return s;
}

records::CommentRecord Comment(std::string_view reportKey, int pageSection, char type) {
  records::CommentRecord c = records::NewComment(records::CommentKey(reportKey, pageSection));
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    // The first six characters of the key are the report number with its trailing blanks; the
    // exposure behind them is left out. Lines count from 1, so a line printed twice, dropped or
    // taken from another page shows in the output.
    c.lines[i] = "REPORT " + std::string(reportKey.substr(0, 6)) + " PAGE-SECTION " +
                 std::to_string(pageSection) + " LINE " + std::to_string(i + 1);
  }
  c.transactionType = std::string(1, type);
  return c;
}

namespace {

// Writes the data file of packed records and its index sorted by key, and
// sets the file's count in the control record.
void WritePair(const testsupport::TempDir& dir, const platform::FilePair& pair, int counter,
               const std::vector<std::string>& images) {
  // An empty list is allowed: it leaves an empty data file, an empty index and a count of 0.
  // Otherwise each image must begin with its key, since the key is cut from its front.
  std::string data;
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < images.size(); ++i) {
    data += images[i];
    entries.push_back(
        kernel::IndexEntry(images[i].substr(0, static_cast<std::size_t>(pair.keyLength)),
                           static_cast<long>(i + 1)) +
        "  ");
  }
  // The record number was fixed before this sort, from the order given and counting from 1. If the
  // second record has the lower key, its entry comes first in the index and still points to record
  // 2. The data file is not reordered.
  std::sort(entries.begin(), entries.end());
  std::string index;
  for (const std::string& e : entries) index += e;
  dir.Write(pair.data, data);
  dir.Write(pair.index, index);
  testsupport::SetControlCount(dir, counter, static_cast<float>(images.size()));
}

}  // namespace

// The base class holds the data directory, so it exists before this body writes to it. No report
// files are written here; a test adds those it needs before it runs the program.
PrintData::PrintData() : ProgramRun(kva04007::Run) {
  testsupport::WriteMasterFile(dir, Tables());
  dir.Write(platform::kDepartmentName, records::PackDepartment(records::MakeDepartment(
                                           "12345", "NORTH COUNTY FIRE DISTRICT")));
  SetHandOver(records::EmptyHandOver());
}

void PrintData::Incidents(const std::vector<records::IncidentRecord>& recs) const {
  std::vector<std::string> images;
  for (const auto& r : recs) images.push_back(records::PackIncident(r));
  WritePair(dir, platform::kIncidentPair, 1, images);
}

void PrintData::Civilians(const std::vector<records::CivilianCasualty>& recs) const {
  std::vector<std::string> images;
  for (const auto& r : recs) images.push_back(records::PackCivilianCasualty(r));
  WritePair(dir, platform::kCivilianPair, 2, images);
}

void PrintData::FireFighters(const std::vector<records::FireServiceCasualty>& recs) const {
  std::vector<std::string> images;
  for (const auto& r : recs) images.push_back(records::PackFireServiceCasualty(r));
  // The counter belongs to the file and does not follow the order of these methods: incidents 1,
  // civilians 2, comments 3, fire service 4. A wrong one would set the count of another file.
  WritePair(dir, platform::kFireServicePair, 4, images);
}

void PrintData::Comments(const std::vector<records::CommentRecord>& recs) const {
  std::vector<std::string> images;
  for (const auto& r : recs) images.push_back(records::PackComment(r));
  WritePair(dir, platform::kCommentPair, 3, images);
}

void PrintData::Ticket(char code) const {
  // A failed ASSERT leaves only this method; the calling test is marked as failed but goes on.
  ASSERT_TRUE(records::WriteSortTicket(dir.path(), records::MakeSortTicket("", code, "", 0)));
}

std::string Golden(const std::string& name) {
  // Binary mode keeps the line ends as stored. A file that cannot be opened gives an empty string,
  // which ExpectGolden takes as missing.
  std::ifstream in(std::string(KVA04007_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void ExpectGolden(const std::string& name, const std::string& printed) {
  if (const char* w = std::getenv("EMBERLINK_WRITE_GOLDEN");
      w != nullptr && std::string(w) == "1") {
    // The stream is a temporary, closed at the end of this statement, so Golden below already
    // reads the new bytes. A writing run therefore compares the printout with itself and proves
    // nothing about the layout.
    std::ofstream(std::string(KVA04007_GOLDEN_DIR) + "/" + name, std::ios::binary) << printed;
  }
  const std::string golden = Golden(name);
  // An empty golden file counts as missing too, so an empty printout cannot be pinned this way.
  ASSERT_FALSE(golden.empty()) << name << " is missing";
  EXPECT_EQ(printed, golden) << name;
}

std::vector<std::string> PrintData::Printouts() const {
  std::vector<std::string> names;
  const std::filesystem::path folder = dir.path() / "PRINTOUT";
  // Without this test directory_iterator would throw when the folder is not there; no folder
  // simply means no printouts.
  if (!std::filesystem::exists(folder)) return names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  // The directory is walked in no fixed order, so sorting is what lets tests compare the names,
  // and the jobs read from them, by position.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> PrintData::Jobs() const {
  std::vector<std::string> jobs;
  for (const std::string& name : Printouts()) {
    if (name.ends_with(".txt")) jobs.push_back(dir.Read("PRINTOUT/" + name));
  }
  return jobs;
}

}  // namespace printtest
