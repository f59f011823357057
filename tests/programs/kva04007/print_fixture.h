// A data directory for KVA04007 as RPTHUB leaves it before printing: code
// tables, the department record, a hand-over record, and the report files
// with sorted indexes and their counts in the control record. Records are
// written in the order given; the indexes are sorted by key, so that the
// order of the index is not the order of the records.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "programs/kva04007/layouts.h"
#include "records/civilian_casualty.h"
#include "records/comment.h"
#include "records/fire_service_casualty.h"
#include "records/incident.h"
#include "records/master_table.h"
#include "tests/support/incident_builder.h"
#include "tests/support/master_fixture.h"
#include "tests/support/program_run.h"

namespace printtest {

// Code tables in memory, built from the fixture's images.
class FixtureCodeTables : public kva04007::CodeTables {
 public:
  explicit FixtureCodeTables(const std::vector<testsupport::FixtureTable>& tables) {
    for (const testsupport::FixtureTable& t : tables) {
      tables_[t.key] = records::UnpackCodeTable(testsupport::CodeTableImage(t));
    }
  }
  const records::CodeTable* Find(std::string_view key) override {
    looked_.emplace_back(key);
    const auto it = tables_.find(std::string(key));
    return it == tables_.end() ? nullptr : &it->second;
  }
  const std::vector<std::string>& Looked() const { return looked_; }

 private:
  std::map<std::string, records::CodeTable> tables_;
  std::vector<std::string> looked_;
};

// The code tables of the fixtures.
std::vector<testsupport::FixtureTable> Tables();

records::CivilianCasualty Civilian(std::string_view reportKey, int number);
records::FireServiceCasualty FireFighter(std::string_view reportKey, int number);
// Page-section pageSection of reportKey, its lines saying which it is.
records::CommentRecord Comment(std::string_view reportKey, int pageSection, char type = ' ');

// The golden printout name (tests/programs/kva04007/golden/): the bytes a
// line printer receives, lines ended by LF, trailing blanks kept.
std::string Golden(const std::string& name);
// Compares printed with the golden printout name; EMBERLINK_WRITE_GOLDEN=1
// writes the printout instead, for a new fixture (to be checked line by
// line against the layout before it is kept).
void ExpectGolden(const std::string& name, const std::string& printed);

// A run of KVA04007 (testsupport::ProgramRun) on the data directory.
struct PrintData : testsupport::ProgramRun {
  PrintData();

  void Incidents(const std::vector<records::IncidentRecord>& recs) const;
  void Civilians(const std::vector<records::CivilianCasualty>& recs) const;
  void FireFighters(const std::vector<records::FireServiceCasualty>& recs) const;
  void Comments(const std::vector<records::CommentRecord>& recs) const;
  // KVSORTK.DAT with resume code code, as RPTHUB leaves it for printing.
  void Ticket(char code) const;

  // The print jobs in PRINTOUT/ in the order of their names: the text
  // files' bytes.
  std::vector<std::string> Jobs() const;
  // Every file name in PRINTOUT/.
  std::vector<std::string> Printouts() const;
};

}  // namespace printtest
