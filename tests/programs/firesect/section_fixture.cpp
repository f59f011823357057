/*
 * Builds incident records and raw record images of report 42, and a data directory on which a
 * section program can run. A record is packed to bytes, FullImage overwrites fixed stretches of
 * them, and both Section constructors end in the one that writes the image as record 1. The
 * hand-over key is cut from that image, so the two agree.
 */
#include "tests/programs/firesect/section_fixture.h"

#include <gtest/gtest.h>

#include "tests/programs/firesect/section_tables.h"

namespace firesecttest {

records::IncidentRecord Report(int situation, int exposure) {
  records::IncidentRecord rec = records::NewIncident(records::ReportKey(42, exposure), ' ');
  rec.situationFound1 = situation / 10;
  rec.situationFound2 = situation % 10;
  rec.actionTaken = 1;
  rec.mutualAid = " ";
  rec.propertyUse1 = 4;
  rec.propertyUse2 = 1;
  rec.propertyUse3 = 9;
  rec.ignitionFactor1 = 3;
  rec.ignitionFactor2 = 1;
  rec.address = "1 MAIN ST";
  return rec;
}

records::IncidentRecord StructureFire() { return Report(11); }

std::string FireBytes() {
  return "001000000000"
         "41"
         "08"
         "00" +
         std::string(60, ' ') +
         "2151473521"
         "2"
         "2"
         "000012500" +
         "79" + "ACME" + std::string(11, ' ') + std::string(15, ' ') + "S-9" + std::string(17, ' ');
}

std::string FullImage() {
  std::string image = records::PackIncident(StructureFire());
  // Offsets count from 0, so 273 is byte 274. FireBytes must be exactly 151 long, or replace would
  // shift the later fields.
  image.replace(273, 151, FireBytes());
  image.replace(424, 11, kStructureBytes);
  image.replace(435, 4, "312C");
  image.replace(439, 11, "ABCDEFGHIJK");
  return image;
}

Section::Section(platform::ProgramFn fn, const records::IncidentRecord& rec, int function)
    : Section(fn, records::PackIncident(rec), function) {}

Section::Section(platform::ProgramFn fn, std::string_view image, int function) : ProgramRun(fn) {
  testsupport::WriteMasterFile(dir, EntryTables());
  dir.Write("KVR04001.DAT", image);
  records::HandOverRecord ho = records::EmptyHandOver();
  ho.key = std::string(image.substr(0, 8));
  ho.function = function;
  ho.recordNo = 1;
  ho.incidentCount = 1;
  ho.countsCurrent = 1;
  ho.sortPending = 1;
  ho.sortIncidentIndex = 1;
  SetHandOver(ho);
}

}  // namespace firesecttest
