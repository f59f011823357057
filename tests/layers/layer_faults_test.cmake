# Runs check_layers.cmake over a small tree that breaks every part of the
# layer rule once, beside includes that keep it, and fails unless exactly the
# faults are reported.
#
#   cmake -DCHECKER=<check_layers.cmake> -DWORK=<empty directory> -P layer_faults_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
function(source rel)
  set(text "")
  foreach(path IN LISTS ARGN)
    string(APPEND text "#include \"${path}\"\n")
  endforeach()
  file(WRITE "${WORK}/${rel}" "#include <string>\n${text}")
endfunction()

source(platform/console.h)
source(platform/printer.h platform/console.h kernel/screen.h)
source(kernel/screen.h platform/console.h)
source(records/incident.h kernel/screen.h platform/console.h)
source(records/ticket.h kernel/screen.h)
source(records/layout.h programs/firesect/firesect.h)
source(records/reports/export.h records/incident.h)
source(maintenance/backup.h records/incident.h kernel/screen.h)
source(maintenance/backup.cpp maintenance/backup.h programs/firesect/firesect.h)
source(programs/firesect/firesect.h records/incident.h records/reports/export.h maintenance/backup.h)
source(programs/firesect/screen.cpp programs/firesect/firesect.h programs/strusect/strusect.h)
source(programs/strusect/strusect.h tools/setup.h)
source(tools/setup.h records/incident.h programs/firesect/firesect.h)
source(programs/firesect/main.cpp programs/firesect/firesect.h)
source(programs/strusect/main.cpp programs/strusect/strusect.h)
source(programs/casualty/casualty.h records/incident.h programs/strusect/strusect.h)
source(programs/civsect/civsect.cpp programs/casualty/casualty.h)
source(programs/kvsort/sort.cpp platform/console.h records/ticket.h)
source(tests/anything.cpp programs/firesect/firesect.h tools/setup.h)

set(expected
  "platform/printer.h: includes kernel/screen.h, a layer above its own"
  "records/layout.h: includes programs/firesect/firesect.h, a layer above its own"
  "maintenance/backup.cpp: includes programs/firesect/firesect.h, a layer above its own"
  "programs/firesect/screen.cpp: includes programs/strusect/strusect.h, the files of another program"
  "programs/casualty/casualty.h: includes programs/strusect/strusect.h, the files of another program"
  "programs/strusect/strusect.h: includes tools/setup.h: programs and tools include nothing of each other"
  "tools/setup.h: includes programs/firesect/firesect.h: programs and tools include nothing of each other"
  "records/ticket.h: includes kernel/screen.h, but KVSORT is built without the kernel"
  "KVSORT links kernel, but it may link only platform and records_ticket")

execute_process(
  COMMAND "${CMAKE_COMMAND}" -DROOT=${WORK} "-DKVSORT_LIBS=platform;kernel"
          "-DKVSORT_ALLOWED=platform;records_ticket" -P "${CHECKER}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "${out}${err}")

if(status EQUAL 0)
  message(FATAL_ERROR "the checker passed a tree that breaks the rule:\n${report}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${report}")
set(reported "")
foreach(line IN LISTS lines)
  if(line MATCHES ": includes |^KVSORT links ")
    list(APPEND reported "${line}")
  endif()
endforeach()
list(SORT reported)
list(SORT expected)
if(NOT reported STREQUAL expected)
  string(REPLACE ";" "\n  " want "${expected}")
  string(REPLACE ";" "\n  " got "${reported}")
  message(FATAL_ERROR "expected the faults\n  ${want}\nbut the checker reported\n  ${got}")
endif()
file(REMOVE_RECURSE "${WORK}")
