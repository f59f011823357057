// The export of a month, read back with a CSV parser and a JSON parser: every
// column named in the header, codes beside their descriptions, ISO dates,
// texts with quotes and commas intact, casualties nested in their incident;
// and a failed export that leaves no file behind.
#include "records/reports/export.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <exception>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/write_faults.h"
#include "tests/support/csv_reader.h"
#include "tests/support/report_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::CsvRows;

class MonthExport : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteIncidents(dir_, testsupport::TwoMonthIncidents());
    testsupport::WriteReportTables(dir_);
    testsupport::WriteCasualties(dir_);
    testsupport::WriteComments(dir_);
  }

  std::string ReadExport(const std::string& name) { return dir_.Read("EXPORT/" + name); }

  // The rows of an export CSV as header name -> cell, after checking the
  // header is the documented column list.
  std::vector<std::map<std::string, std::string>> Rows(
      const std::string& name, const std::vector<reports::ExportColumn>& columns) {
    const std::string text = ReadExport(name);
    const auto rows = testsupport::ParseCsv(text);
    EXPECT_TRUE(rows) << name << " is not well-formed CSV";
    if (!rows || rows->empty()) return {};
    std::vector<std::string> expected;
    for (const auto& c : columns) expected.push_back(c.name);
    EXPECT_EQ((*rows)[0], expected) << name;
    std::vector<std::map<std::string, std::string>> out;
    for (std::size_t r = 1; r < rows->size(); ++r) {
      EXPECT_EQ((*rows)[r].size(), expected.size()) << name << " row " << r;
      std::map<std::string, std::string> cells;
      for (std::size_t i = 0; i < expected.size() && i < (*rows)[r].size(); ++i) {
        cells[expected[i]] = (*rows)[r][i];
      }
      out.push_back(std::move(cells));
    }
    return out;
  }

  testsupport::TempDir dir_;
};

TEST_F(MonthExport, WritesEveryKindOfRecordAsCsvAndJsonLines) {
  const reports::ExportResult r = reports::ExportRange(dir_.path(), reports::MonthRange(2026, 3));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.incidents, 10);
  EXPECT_EQ(r.civilianCasualties, 1);
  EXPECT_EQ(r.fireServiceCasualties, 1);
  EXPECT_EQ(r.commentSections, 1);  // report 901 is not on file
  std::vector<std::string> names;
  for (const fs::path& p : r.files) names.push_back(p.filename().string());
  EXPECT_EQ(names,
            (std::vector<std::string>{"2026-03-incidents.csv", "2026-03-civilian-casualties.csv",
                                      "2026-03-fire-service-casualties.csv", "2026-03-comments.csv",
                                      "2026-03.jsonl"}));
  // Nothing else in the folder: no temporary file is left.
  std::vector<std::string> onDisk;
  for (const auto& e : fs::directory_iterator(dir_.path() / "EXPORT"))
    onDisk.push_back(e.path().filename());
  std::sort(onDisk.begin(), onDisk.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(onDisk, names);

  const auto incidents = Rows("2026-03-incidents.csv", reports::IncidentColumns());
  ASSERT_EQ(incidents.size(), 10u);
  // In date and alarm-time order: report 101 (07:15) before 100 (08:30).
  EXPECT_EQ(incidents[0].at("report_number"), "101");
  EXPECT_EQ(incidents[1].at("report_number"), "100");
  const auto& fire = incidents[1];
  EXPECT_EQ(fire.at("exposure"), "0");
  EXPECT_EQ(fire.at("incident_date"), "2026-03-02");
  EXPECT_EQ(fire.at("alarm_time"), "08:30");
  EXPECT_EQ(fire.at("alarm_to_arrival_minutes"), "6");
  EXPECT_EQ(fire.at("situation_found"), "11");
  EXPECT_EQ(fire.at("situation_found_description"), "STRUCTURE FIRE");
  EXPECT_EQ(fire.at("fixed_property_use"), "419");
  EXPECT_EQ(fire.at("fixed_property_use_description"), "ONE-, TWO-FAMILY DWELLING, OTHER");
  EXPECT_EQ(fire.at("action_taken_description"), "EXTINGUISHMENT BY FIRE DEPT");
  EXPECT_EQ(fire.at("occupant_name"), "J \"JACK\" SMITH, JR");
  EXPECT_EQ(fire.at("address"), "100 MAIN ST");
  EXPECT_EQ(fire.at("estimated_loss"), "5000");
  EXPECT_EQ(fire.at("number_of_stories"), "2");
  EXPECT_EQ(fire.at("transaction_type"), "");
  EXPECT_EQ(incidents[2].at("estimated_loss"), "");             // report 102: section never saved
  EXPECT_EQ(incidents[2].at("alarm_to_arrival_minutes"), "9");  // 23:55 to 00:04
  EXPECT_EQ(incidents[5].at("transaction_type"), "C");
  EXPECT_EQ(incidents[5].at("exposure"), "1");

  const auto civilians = Rows("2026-03-civilian-casualties.csv", reports::CivilianColumns());
  ASSERT_EQ(civilians.size(), 1u);  // report 112 is April's; report 900 has no incident
  EXPECT_EQ(civilians[0].at("report_number"), "100");
  EXPECT_EQ(civilians[0].at("last_name"), "O'HARA, \"R");
  EXPECT_EQ(civilians[0].at("date_of_birth"), "1941-07-04");
  EXPECT_EQ(civilians[0].at("severity_description"), "INJURY");
  const auto firefighters =
      Rows("2026-03-fire-service-casualties.csv", reports::FireServiceColumns());
  ASSERT_EQ(firefighters.size(), 1u);
  EXPECT_EQ(firefighters[0].at("date_of_injury"), "2026-03-12");
  EXPECT_EQ(firefighters[0].at("time_of_injury"), "14:20");
  EXPECT_EQ(firefighters[0].at("name"), "FF E FROST");
  // Symptom 41 stands on the fourth page of the symptom table (3030203).
  EXPECT_EQ(firefighters[0].at("primary_symptom"), "41");
  EXPECT_EQ(firefighters[0].at("primary_symptom_description"), "FRACTURE");
  // Cause 112 stands on the second cause page of its first digit (3070111);
  // the group is the first digit's description.
  EXPECT_EQ(firefighters[0].at("cause_of_injury"), "112");
  EXPECT_EQ(firefighters[0].at("cause_of_injury_description"), "SLIPPED ON ICE, SNOW");
  EXPECT_EQ(firefighters[0].at("cause_of_injury_group_description"), "FELL, SLIPPED, JUMPED");

  const auto comments = Rows("2026-03-comments.csv", reports::CommentColumns());
  ASSERT_EQ(comments.size(), 1u);
  EXPECT_EQ(comments[0].at("page"), "1");
  EXPECT_EQ(comments[0].at("section"), "1");
  EXPECT_EQ(comments[0].at("text"), "SMOKE SHOWING ON ARRIVAL, \"HEAVY\"\nKNOCKDOWN AT 0850");

  // The raw bytes: every field quoted, quotes doubled, CRLF row ends.
  const std::string raw = ReadExport("2026-03-incidents.csv");
  EXPECT_NE(raw.find("\"J \"\"JACK\"\" SMITH, JR\""), std::string::npos);
  EXPECT_EQ(raw.substr(0, 17), "\"report_number\",\"");
  EXPECT_EQ(raw.substr(raw.size() - 2), "\r\n");

  std::istringstream lines(ReadExport("2026-03.jsonl"));
  std::vector<json> objects;
  for (std::string line; std::getline(lines, line);) objects.push_back(json::parse(line));
  ASSERT_EQ(objects.size(), 10u);
  const json& j = objects[1];
  EXPECT_EQ(j.at("report_number"), 100);
  EXPECT_EQ(j.at("record_number"), 1);
  EXPECT_EQ(j.at("estimated_loss"), 5000);
  EXPECT_EQ(j.at("situation_found"), "11");
  EXPECT_EQ(j.at("occupant_name"), "J \"JACK\" SMITH, JR");
  ASSERT_EQ(j.at("civilian_casualties").size(), 1u);
  EXPECT_EQ(j.at("civilian_casualties")[0].at("last_name"), "O'HARA, \"R");
  EXPECT_EQ(j.at("civilian_casualties")[0].at("age"), 84);
  EXPECT_TRUE(j.at("fire_service_casualties").empty());
  ASSERT_EQ(j.at("comments").size(), 1u);
  EXPECT_EQ(j.at("comments")[0].at("text"),
            "SMOKE SHOWING ON ARRIVAL, \"HEAVY\"\nKNOCKDOWN AT 0850");
  EXPECT_TRUE(objects[2].at("estimated_loss").is_null());
  EXPECT_EQ(objects[4].at("fire_service_casualties")[0].at("name"), "FF E FROST");
  // Every CSV column is in every object.
  for (const auto& c : reports::IncidentColumns()) EXPECT_TRUE(j.contains(c.name)) << c.name;
}

// The progress of an export: the reading counts the records of the four data
// files up to all of them, then the writing counts the exported incidents.
TEST_F(MonthExport, TellsHowFarTheReadingAndTheWritingHaveGot) {
  struct Told {
    reports::ExportStep step;
    long done, total;
  };
  std::vector<Told> told;
  const auto r = reports::ExportRange(dir_.path(), reports::MonthRange(2026, 3),
                                      [&](reports::ExportStep step, long done, long total) {
                                        told.push_back({step, done, total});
                                      });
  ASSERT_TRUE(r.ok) << r.error;
  // The fixture's records: its incidents, 3 civilian and 1 fire-service
  // casualty, 2 comment sections.
  const long records = static_cast<long>(testsupport::TwoMonthIncidents().size()) + 3 + 1 + 2;
  ASSERT_FALSE(told.empty());
  std::size_t i = 0;
  long last = -1;
  for (; i < told.size() && told[i].step == reports::ExportStep::kReading; ++i) {
    EXPECT_EQ(told[i].total, records);
    EXPECT_GE(told[i].done, last);
    last = told[i].done;
  }
  EXPECT_EQ(told.front().done, 0);
  EXPECT_EQ(last, records);
  ASSERT_LT(i, told.size());
  for (long written = 0; i < told.size(); ++i, ++written) {
    EXPECT_EQ(told[i].step, reports::ExportStep::kWriting);
    EXPECT_EQ(told[i].done, written);
    EXPECT_EQ(told[i].total, r.incidents);
  }
  EXPECT_EQ(told.back().done, r.incidents);
}

// A section that was never saved exports no value in any of its columns:
// empty in the CSV, null in JSON, whatever the zeros of a new record would
// read as in the code tables. A section that was saved exports its codes.
TEST_F(MonthExport, ASectionNeverSavedHasNoValueInAnyOfItsColumns) {
  ASSERT_TRUE(reports::ExportRange(dir_.path(), reports::MonthRange(2026, 3)).ok);
  const auto rows = Rows("2026-03-incidents.csv", reports::IncidentColumns());
  std::istringstream lines(ReadExport("2026-03.jsonl"));
  std::map<std::string, json> objects;  // by report number
  for (std::string line; std::getline(lines, line);) {
    const json o = json::parse(line);
    objects[std::to_string(o.at("report_number").get<int>())] = o;
  }
  std::map<std::string, std::map<std::string, std::string>> byReport;
  for (const auto& row : rows) byReport[row.at("report_number")] = row;
  struct Case {
    const char* report;
    const char* column;
    const char* csv;  // "" with a JSON null
  };
  for (const Case& c : {
           // 101, an EMS call: neither section saved.
           Case{"101", "complex", ""},
           Case{"101", "complex_description", ""},
           Case{"101", "area_of_origin", ""},
           Case{"101", "injuries_fire_service", ""},
           Case{"101", "mobile_property_year", ""},
           Case{"101", "estimated_loss", ""},
           Case{"101", "equipment_serial", ""},
           Case{"101", "number_of_stories", ""},
           Case{"101", "number_of_stories_description", ""},
           Case{"101", "smoke_material_form", ""},
           Case{"101", "fire_section_entered", "N"},
           Case{"101", "situation_found", "32"},  // the basic section is saved
           // 103, a structure fire with only its fire/casualty section.
           Case{"103", "area_of_origin", "21"},
           Case{"103", "estimated_loss", "0"},
           Case{"103", "number_of_stories", ""},
           Case{"103", "construction_type", ""},
           // 100, both sections saved.
           Case{"100", "number_of_stories", "2"},
           Case{"100", "complex", "00"},
       }) {
    ASSERT_TRUE(byReport.count(c.report)) << c.report;
    EXPECT_EQ(byReport[c.report].at(c.column), c.csv) << c.report << " " << c.column;
    const json& value = objects.at(c.report).at(c.column);
    if (std::string(c.csv).empty()) {
      EXPECT_TRUE(value.is_null()) << c.report << " " << c.column << " " << value;
    } else {
      EXPECT_FALSE(value.is_null()) << c.report << " " << c.column;
    }
  }
}

// A delete transaction holds only its key and "D", so it has no date: it
// goes with the next month sent on. Every month's export carries it, after
// the month's records, with nothing but its key and type, and without the
// casualties or comments that stand under its key.
TEST_F(MonthExport, ADeleteTransactionWithoutADateGoesWithEveryMonthSentOn) {
  auto incidents = testsupport::TwoMonthIncidents();
  incidents.push_back(testsupport::DeleteTransaction(100, 2));
  incidents.push_back(testsupport::DeleteTransaction(900));  // report 900 has a casualty on file
  testsupport::WriteIncidents(dir_, incidents);
  for (int month : {3, 4}) {
    const reports::ExportResult r =
        reports::ExportRange(dir_.path(), reports::MonthRange(2026, month));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.incidents, month == 3 ? 12 : 5) << month;
    // Report 100's in March, 112's in April; none for the delete of 900.
    EXPECT_EQ(r.civilianCasualties, 1) << month;
    const std::string stem = month == 3 ? "2026-03" : "2026-04";
    const auto rows = Rows(stem + "-incidents.csv", reports::IncidentColumns());
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(r.incidents));
    const auto& last = rows[rows.size() - 2];
    EXPECT_EQ(last.at("report_number"), "100");
    EXPECT_EQ(last.at("exposure"), "2");
    EXPECT_EQ(last.at("transaction_type"), "D");
    for (const char* empty :
         {"incident_date", "day_of_week", "situation_found", "situation_found_description",
          "alarm_time", "number_of_alarms", "area_of_origin", "number_of_stories"}) {
      EXPECT_EQ(last.at(empty), "") << empty;
    }
    EXPECT_EQ(rows.back().at("report_number"), "900");
    std::istringstream lines(ReadExport(stem + ".jsonl"));
    std::vector<json> objects;
    for (std::string line; std::getline(lines, line);) objects.push_back(json::parse(line));
    ASSERT_EQ(objects.size(), rows.size());
    const json& d = objects.back();
    EXPECT_EQ(d.at("record_number"), static_cast<int>(incidents.size()));
    EXPECT_TRUE(d.at("situation_found").is_null());
    EXPECT_TRUE(d.at("incident_date").is_null());
    EXPECT_TRUE(d.at("civilian_casualties").empty());
  }
}

TEST_F(MonthExport, ADateRangeNamesItsFilesByBothDates) {
  const reports::DateRange range{{2026, 3, 1}, {2026, 3, 7}};
  EXPECT_EQ(reports::ExportStem(range), "2026-03-01_2026-03-07");
  EXPECT_EQ(reports::ExportStem(reports::MonthRange(2026, 2)), "2026-02");
  const reports::ExportResult r = reports::ExportRange(dir_.path(), range);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.incidents, 3);
  EXPECT_EQ(Rows("2026-03-01_2026-03-07-incidents.csv", reports::IncidentColumns()).size(), 3u);
}

TEST_F(MonthExport, AnExportReplacesTheOldFilesWhole) {
  dir_.Write("EXPORT/2026-04.jsonl", "old\n");
  ASSERT_TRUE(reports::ExportRange(dir_.path(), reports::MonthRange(2026, 4)).ok);
  std::istringstream lines(ReadExport("2026-04.jsonl"));
  int n = 0;
  for (std::string line; std::getline(lines, line); ++n) EXPECT_TRUE(json::accept(line)) << line;
  EXPECT_EQ(n, 3);
}

// An export that fails on a full disk (files may grow only as far as the
// JSON Lines file of before, which the new one, the largest of the set,
// passes) leaves the set of before whole: no file of the new export takes
// the place of one of the old, and no part of one is left.
TEST_F(MonthExport, AFailedExportLeavesTheSetOfBeforeWhole) {
  ASSERT_TRUE(reports::ExportRange(dir_.path(), reports::MonthRange(2026, 3)).ok);
  const auto files = [&] {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path() / "EXPORT")) {
      out[e.path().filename().string()] = ReadExport(e.path().filename().string());
    }
    return out;
  };
  const auto before = files();
  ASSERT_EQ(before.size(), 5u);
  // One more March incident: every file of a new export differs.
  auto incidents = testsupport::TwoMonthIncidents();
  incidents.push_back(
      {.reportNo = 150, .date = "033026", .alarm = 1200, .arrival = 1207, .situation = 32});
  testsupport::WriteIncidents(dir_, incidents);
  const rlim_t room = static_cast<rlim_t>(before.at("2026-03.jsonl").size());

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A file grown past the limit fails its write instead of ending the
    // program.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{room, room};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const bool ok = reports::ExportRange(dir_.path(), reports::MonthRange(2026, 3)).ok;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(files(), before);
}

// The export of March 2026 in dir with the power going off after `cut`
// writes of the export folder; ends the process with 0 when it was done, 1
// when it failed.
struct StoppedExport {
  fs::path dir;
  long cut;
};
void* ExportUntilThePowerGoes(void* arg) {
  const auto* stopped = static_cast<const StoppedExport*>(arg);
  platform::WriteFaults faults;
  faults.CutPowerAfter(stopped->cut);
  const bool ok =
      reports::ExportRange(stopped->dir, reports::MonthRange(2026, 3), {}, {}, &faults).ok;
  ::_exit(ok ? 0 : 1);
}

// An export stopped at any moment (a child process whose power goes off at
// each write and rename of the export folder, so that nothing of it is
// cleaned up, as when it is killed): the files a reader takes (those not
// hidden), once the next export has finished a stopped set, are the set of
// before or the new set, never a mixture.
TEST_F(MonthExport, AnExportStoppedAtAnyMomentLeavesTheOldSetOrTheNew) {
  ASSERT_TRUE(reports::ExportRange(dir_.path(), reports::MonthRange(2026, 3)).ok);
  const fs::path folder = dir_.path() / "EXPORT";
  // The files of the folder a reader takes: the hidden temporary ones apart.
  const auto files = [&] {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      if (!name.starts_with(".")) out[name] = ReadExport(name);
    }
    return out;
  };
  const auto before = files();
  ASSERT_EQ(before.size(), 5u);
  auto incidents = testsupport::TwoMonthIncidents();
  incidents.push_back(
      {.reportNo = 150, .date = "033026", .alarm = 1200, .arrival = 1207, .situation = 32});
  testsupport::WriteIncidents(dir_, incidents);
  const auto putBack = [&] {
    fs::remove_all(folder);
    fs::create_directory(folder);
    for (const auto& [name, bytes] : before) dir_.Write("EXPORT/" + name, bytes);
  };
  std::map<std::string, std::string> after;
  {
    testsupport::TempDir copy;
    fs::copy(dir_.path(), copy.path(), fs::copy_options::recursive);
    ASSERT_TRUE(reports::ExportRange(copy.path(), reports::MonthRange(2026, 3)).ok);
    for (const auto& [name, bytes] : before) after[name] = copy.Read("EXPORT/" + name);
  }
  // The first and the last file of the set differ from those of before.
  ASSERT_NE(after.at("2026-03-incidents.csv"), before.at("2026-03-incidents.csv"));
  ASSERT_NE(after.at("2026-03.jsonl"), before.at("2026-03.jsonl"));

  int oldSets = 0, newSets = 0;
  for (long cut = 0;; ++cut) {
    SCOPED_TRACE("power off at write " + std::to_string(cut + 1));
    ASSERT_LT(cut, 100000) << "the export never ends";
    putBack();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The export runs on a thread of its own, where nothing catches the
      // power cut: the process ends where it stands, with no file closed
      // or removed (a handler would unwind the stack first).
      std::set_terminate([] { ::_exit(3); });
      StoppedExport stopped{dir_.path(), cut};
      pthread_t thread{};
      ::pthread_create(&thread, nullptr, ExportUntilThePowerGoes, &stopped);
      ::pthread_join(thread, nullptr);
      ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3) << WEXITSTATUS(status);
    reports::FinishStoppedExports(dir_.path());
    const auto seen = files();
    if (seen == before) {
      ++oldSets;
    } else {
      EXPECT_EQ(seen, after);
      ++newSets;
    }
    if (WEXITSTATUS(status) == 0) break;
  }
  // Both sides of the moment the set changes were met.
  EXPECT_GT(oldSets, 0);
  EXPECT_GT(newSets, 1);
}

TEST_F(MonthExport, AFolderThatCannotBeMadeFailsWithoutAnyFile) {
  dir_.Write("EXPORT", "not a folder");
  const reports::ExportResult r = reports::ExportRange(dir_.path(), reports::MonthRange(2026, 3));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_TRUE(r.files.empty());
  EXPECT_EQ(dir_.Read("EXPORT"), "not a folder");
}

TEST_F(MonthExport, DamagedTextIsExportedAsPlainCharacters) {
  records::IncidentRecord rec = testsupport::MakeIncident(testsupport::TwoMonthIncidents()[0]);
  rec.address = std::string("12 \x01\xff") + "ELM";
  dir_.Write("KVR04001.DAT", records::PackIncident(rec));
  ASSERT_TRUE(reports::ExportRange(dir_.path(), reports::MonthRange(2026, 3)).ok);
  const auto rows = Rows("2026-03-incidents.csv", reports::IncidentColumns());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("address"), "12 ??ELM");
  EXPECT_EQ(json::parse(ReadExport("2026-03.jsonl")).at("address"), "12 ??ELM");
}

TEST(BirthYears, ABirthYearIsNeverAfterTheIncident) {
  EXPECT_EQ(reports::BirthYear(41, 2026), 1941);
  EXPECT_EQ(reports::BirthYear(26, 2026), 2026);
  EXPECT_EQ(reports::BirthYear(10, 2026), 2010);
  EXPECT_EQ(reports::BirthYear(99, 2001), 1999);
  EXPECT_EQ(reports::BirthYear(70, 1985), 1970);
}

TEST(ExportColumns, TheReadmeTableOfEachFileNamesEveryColumnInOrder) {
  std::ifstream in(EMBERLINK_README);
  ASSERT_TRUE(in) << EMBERLINK_README;
  std::stringstream readme;
  readme << in.rdbuf();
  const std::string text = readme.str();
  struct File {
    const char* heading;  // the line that introduces the file's table
    std::vector<reports::ExportColumn> columns;
  };
  for (const File& f :
       {File{"The columns of `…-incidents.csv`:", reports::IncidentColumns()},
        File{"The columns of `…-civilian-casualties.csv`:", reports::CivilianColumns()},
        File{"The columns of `…-fire-service-casualties.csv`:", reports::FireServiceColumns()},
        File{"The columns of `…-comments.csv`:", reports::CommentColumns()}}) {
    const std::size_t start = text.find(f.heading);
    ASSERT_NE(start, std::string::npos) << f.heading;
    const std::size_t end = text.find("\n\n", text.find("|---|", start));
    const std::string table = text.substr(start, end - start);
    // Each column in backquotes, in the order of the file, and nothing more.
    std::vector<std::string> named;
    for (std::size_t at = table.find('`', table.find("|---|")); at != std::string::npos;
         at = table.find('`', table.find('`', at + 1) + 1)) {
      const std::size_t close = table.find('`', at + 1);
      const std::string word = table.substr(at + 1, close - at - 1);
      // Backquoted names of the first cell only: the words of the meaning
      // column (a value like `0`) are not columns.
      const std::size_t lineStart = table.rfind('\n', at) + 1;
      if (table.find('|', lineStart + 1) > at) named.push_back(word);
    }
    std::vector<std::string> expected;
    for (const auto& c : f.columns) expected.push_back(c.name);
    EXPECT_EQ(named, expected) << f.heading;
  }
}

}  // namespace
