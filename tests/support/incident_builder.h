// A filled incident report: a structure fire of report reportNo with every
// field of the basic incident, the fire/casualty and the structure-fire
// sections given a value (one civilian and one fire-service casualty, seven
// comment page-sections counted), for tests that need a report that uses
// every field: printing, the layouts, the reports.
#pragma once

#include "records/incident.h"

namespace testsupport {

records::IncidentRecord FilledIncident(long reportNo, int exposure = 0);

}  // namespace testsupport
