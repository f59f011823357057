// Code tables for the fire/casualty and structure-fire screens, a few codes
// each, for the tests of FIRESECT, STRUSECT and the entry chain. With the
// tables of the basic incident screen (testsupport::IncidentTables) they
// make a master file on which a structure fire, a vehicle fire and an
// outside fire can be entered, and on which each code holds what its name
// says (the edit checks rely on the codes' meaning).
#pragma once

#include <vector>

#include "tests/support/master_fixture.h"

namespace firesecttest {

// The fire/casualty tables and their second-digit tables.
std::vector<testsupport::FixtureTable> FireTables();
// The structure-fire tables (form of material generating most smoke shares
// the form-of-material tables of FireTables).
std::vector<testsupport::FixtureTable> StructureTables();
// IncidentTables, FireTables and StructureTables together.
std::vector<testsupport::FixtureTable> EntryTables();

}  // namespace firesecttest
