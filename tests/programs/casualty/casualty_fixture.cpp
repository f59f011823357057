/*
 * Builds a data directory with one incident and its hand-over record, then runs either casualty
 * program on it with scripted keys. Each run sets the program first and leaves the directory as it
 * is, so later runs and the record readers see what earlier ones wrote. Casualties can also be put
 * on file directly, without running a program.
 */
#include "tests/programs/casualty/casualty_fixture.h"

#include <gtest/gtest.h>

#include "kernel/index.h"
#include "platform/files.h"
#include "platform/random_file.h"
#include "programs/civsect/civsect.h"
#include "programs/fsvcsect/fsvcsect.h"
#include "records/casualty.h"
#include "tests/support/master_fixture.h"
#include "tools/setup.h"

namespace casualtytest {

namespace {

const std::filesystem::path kTables = std::filesystem::path(EMBERLINK_DATA_DIR) / "nfpa901.tables";

void Append(const testsupport::TempDir& dir, const platform::FilePair& pair, std::string_view key,
            const std::string& image) {
  platform::RandomFile data;
  platform::RandomFile index;
  ASSERT_TRUE(data.Open(dir.path(), pair.data, pair.dataLength));
  ASSERT_TRUE(index.Open(dir.path(), pair.index, pair.indexLength));
  // One number serves both files, so they must hold equally many records. With none on file, n is
  // 1 and key "42    00001" gets the entry "42    00001000001  ".
  const long n = data.Count() + 1;
  ASSERT_TRUE(index.Write(n, kernel::IndexEntry(key, n)));
  ASSERT_TRUE(data.Write(n, image));
}

}  // namespace

CasualtyData::CasualtyData() : ProgramRun(civsect::Run) {
  // EXPECT, because gtest's ASSERT macros return from the function and do not compile in a
  // constructor.
  EXPECT_TRUE(setup::EnsureControlRecord(dir.path()).ok);
  EXPECT_TRUE(setup::EnsureCodeTables(dir.path(), kTables).ok);
  records::IncidentRecord rec = records::NewIncident(kReportKey, ' ');
  rec.incidentMonth = "07";
  rec.incidentDay = "04";
  rec.incidentYear = "88";
  rec.alarmTime = 1000;
  rec.situationFound1 = 1;
  rec.situationFound2 = 1;
  rec.ignitionFactor1 = 3;
  rec.ignitionFactor2 = 1;
  AddIncident(rec, /*sorted=*/true);
  records::HandOverRecord ho = records::EmptyHandOver();
  ho.key = std::string(kReportKey);
  ho.recordNo = 1;
  ho.function = 4;
  // The date 07-04-88 as a number, which drops the leading zero.
  ho.incidentDate = 70488;
  ho.alarmTime = 1000;
  ho.incidentCount = 1;
  SetHandOver(ho);
}

std::string CasualtyData::Civilian(std::string_view keys) {
  program = civsect::Run;
  return Run(keys);
}

std::string CasualtyData::FireService(std::string_view keys) {
  program = fsvcsect::Run;
  return Run(keys);
}

void CasualtyData::CivilianUntil(std::string_view keys) {
  program = civsect::Run;
  RunOut(keys);
}

void CasualtyData::FireServiceUntil(std::string_view keys) {
  program = fsvcsect::Run;
  RunOut(keys);
}

void CasualtyData::SetIncident(const records::IncidentRecord& rec) const {
  platform::RandomFile f;
  ASSERT_TRUE(f.Open(dir.path(), platform::kIncidentPair.data, platform::kIncidentPair.dataLength));
  // Only the data record is replaced, not its index entry, so rec should keep the report's key.
  ASSERT_TRUE(f.Write(1, records::PackIncident(rec)));
}

records::CivilianCasualty CasualtyData::CivilianRecord(long n) const {
  return records::UnpackCivilianCasualty(dir.Record("KVR04002.DAT", 110, n));
}

records::FireServiceCasualty CasualtyData::FireServiceRecord(long n) const {
  return records::UnpackFireServiceCasualty(dir.Record("KVR04004.DAT", 100, n));
}

long CasualtyData::Records(std::string_view file, int length) const {
  // Whole records only: 220 bytes at length 110 give 2, and a partial last record is dropped.
  return static_cast<long>(dir.Read(file).size()) / length;
}

void CasualtyData::AddCivilian(const records::CivilianCasualty& c) const {
  // The report's own casualty count stays unchanged, so a test can put the two at odds.
  Append(dir, platform::kCivilianPair, c.casualtyKey, records::PackCivilianCasualty(c));
}

void CasualtyData::AddFireService(const records::FireServiceCasualty& c) const {
  Append(dir, platform::kFireServicePair, c.casualtyKey, records::PackFireServiceCasualty(c));
}

}  // namespace casualtytest
