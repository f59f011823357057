// The program registry of a whole entry session for the chain runner
// (tests/support/chain.h): every program of entry under its name, the real
// ones, with the printing program's stand-in (PrinterStandIn) in place of
// KVA04007. A test that needs another stand-in replaces that one entry:
//
//   testsupport::Registry programs = testsupport::EntryPrograms();
//   programs["NOTESECT"] = testsupport::SectionStandIn;
#pragma once

#include "tests/support/chain.h"

namespace testsupport {

// INCIDENT, APPMENU, ENTRYCHK, KVSORT, RPTHUB, the five section programs and
// KVA04007's stand-in.
Registry EntryPrograms();

}  // namespace testsupport
