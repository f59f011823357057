# Checks the include rule of the layers over a source tree:
#
#   platform < kernel < records (records/reports too) and maintenance <
#   programs and tools
#
# A file may include from its own layer and the layers below it, never from
# one above; a program (a folder of programs/ with a main.cpp) includes no
# other program's files, and programs and tools include nothing of each
# other. A folder of programs/ without a main.cpp is a library that programs
# share (the casualty program): programs may include it, it includes no
# program. The files KVSORT is built from reach
# no kernel/ header, not even through the headers they include, and
# KVSORT's code links only the libraries KVSORT_ALLOWED names.
#
#   cmake -DROOT=<tree> [-DKVSORT_LIBS="a;b"] [-DKVSORT_ALLOWED="a;b"] -P check_layers.cmake
#
# Prints one line per fault and fails when there is one.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "ROOT names the source tree to check")
endif()

set(levels platform 0 kernel 1 records 2 maintenance 2 programs 3 tools 3)

# level_of(<out> <path relative to ROOT>): the layer's level, or -1 outside
# the layers (tests, bench, fuzz may include anything).
function(level_of out rel)
  set(result -1)
  string(REGEX MATCH "^[^/]+" top "${rel}")
  list(FIND levels "${top}" at)
  if(at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET levels ${at} result)
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# includes_of(<out> <absolute file>): the paths of its #include lines.
function(includes_of out file)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  set(found "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" path "${line}")
    list(APPEND found "${path}")
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(faults "")
file(GLOB_RECURSE sources RELATIVE "${ROOT}"
  "${ROOT}/platform/*" "${ROOT}/kernel/*" "${ROOT}/records/*" "${ROOT}/maintenance/*" "${ROOT}/programs/*" "${ROOT}/tools/*")
list(FILTER sources INCLUDE REGEX "\\.(h|hpp|cpp|cc)$")
foreach(rel IN LISTS sources)
  level_of(own "${rel}")
  string(REGEX MATCH "^[^/]+" ownTop "${rel}")
  string(REGEX MATCH "^programs/[^/]+" ownProgram "${rel}")
  includes_of(paths "${ROOT}/${rel}")
  foreach(path IN LISTS paths)
    level_of(theirs "${path}")
    if(theirs LESS 0)
      continue()  # a system or library header
    endif()
    string(REGEX MATCH "^[^/]+" top "${path}")
    string(REGEX MATCH "^programs/[^/]+" program "${path}")
    if(theirs GREATER own)
      list(APPEND faults "${rel}: includes ${path}, a layer above its own")
    elseif(theirs EQUAL 3 AND NOT top STREQUAL ownTop)
      list(APPEND faults "${rel}: includes ${path}: programs and tools include nothing of each other")
    elseif(program AND ownProgram AND NOT program STREQUAL ownProgram
           AND EXISTS "${ROOT}/${program}/main.cpp")
      list(APPEND faults "${rel}: includes ${path}, the files of another program")
    endif()
  endforeach()
endforeach()

# Every file of the tree KVSORT's own files reach through their includes.
file(GLOB kvsort_files RELATIVE "${ROOT}" "${ROOT}/programs/kvsort/*")
list(FILTER kvsort_files INCLUDE REGEX "\\.(h|hpp|cpp|cc)$")
set(reached "")
set(pending ${kvsort_files})
while(pending)
  list(POP_FRONT pending rel)
  if(rel IN_LIST reached)
    continue()
  endif()
  list(APPEND reached "${rel}")
  includes_of(paths "${ROOT}/${rel}")
  foreach(path IN LISTS paths)
    if(EXISTS "${ROOT}/${path}")
      if(path MATCHES "^kernel/")
        list(APPEND faults "${rel}: includes ${path}, but KVSORT is built without the kernel")
      endif()
      list(APPEND pending "${path}")
    endif()
  endforeach()
endwhile()

if(DEFINED KVSORT_LIBS)
  string(REPLACE ";" " and " allowed "${KVSORT_ALLOWED}")
  foreach(lib IN LISTS KVSORT_LIBS)
    if(NOT lib IN_LIST KVSORT_ALLOWED)
      list(APPEND faults "KVSORT links ${lib}, but it may link only ${allowed}")
    endif()
  endforeach()
endif()

if(faults)
  list(LENGTH faults n)
  foreach(fault IN LISTS faults)
    message("${fault}")
  endforeach()
  message(FATAL_ERROR "${n} include(s) break the layer rule")
endif()
list(LENGTH sources n)
message("${n} files keep the layer rule")
