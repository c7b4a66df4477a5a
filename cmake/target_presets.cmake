cmake_minimum_required(VERSION 3.25)
# cmake -P cmake/target_presets.cmake: writes cmake/presets/targets.json,
# the presets of every target of cmake/targets, each made from the one
# template below for its system. CMakePresets.json includes it; the presets
# test fails while it is not what this script writes (after a target's row
# is added or changed, run this script).
#
# Every target has TARGET (its programs and archives, cross-built); a Linux
# target has TARGET-tests (every test, cross-built, run under its launcher);
# a Windows or WASI target has TARGET-test-programs (the programs and what
# the tests run beside them) and TARGET-tests (the tests, built here, run
# against those under its launcher). Each is a configure, a build and a
# workflow preset, and TARGET-tests a test preset too. The hidden presets
# they inherit are in cmake/presets/common.json.
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)

# The presets of TARGET, as lines of each kind of preset: configure, build,
# test and workflow, appended to the variables of those names.
function(target_presets target)
  contest_target(${target} t)
  set(systems linux Linux windows Windows wasi WASI)
  list(FIND systems ${t_system} at)
  math(EXPR at "${at} + 1")
  list(GET systems ${at} title)
  set(title "${title} on ${t_archive}")
  set(cross "\"base\", \"cross\", \"strict\"")
  set(configure_lines
    "    {\"name\": \"${target}\", \"displayName\": \"${title}: the programs and their archives, cross-built\", \"inherits\": [${cross}, \"optimized\", \"programs-only\", \"archives\"], \"cacheVariables\": {\"CONTEST_TARGET\": \"${target}\"}}")
  set(names ${target})
  if(t_system STREQUAL "linux")
    list(APPEND configure_lines
      "    {\"name\": \"${target}-tests\", \"displayName\": \"${title}: every test, cross-built, run under its emulator\", \"inherits\": [${cross}, \"debug\"], \"cacheVariables\": {\"CONTEST_TARGET\": \"${target}\"}}")
  else()
    list(APPEND configure_lines
      "    {\"name\": \"${target}-test-programs\", \"displayName\": \"${title}: the programs and what the tests run beside them\", \"inherits\": [${cross}, \"debug\", \"programs-only\"], \"cacheVariables\": {\"CONTEST_TARGET\": \"${target}\", \"BUILD_TEST_PROGRAMS\": \"ON\"}}"
      "    {\"name\": \"${target}-tests\", \"displayName\": \"${title}: the programs' tests, run here under its launcher\", \"inherits\": [\"base\", \"strict\", \"debug\"], \"cacheVariables\": {\"TESTED_TARGET\": \"${target}\"}}")
    list(APPEND names ${target}-test-programs)
  endif()
  list(APPEND names ${target}-tests)
  set(build_lines "")
  set(workflow_lines "")
  foreach(name IN LISTS names)
    list(APPEND build_lines "    {\"name\": \"${name}\", \"configurePreset\": \"${name}\"}")
    set(steps "{\"type\": \"configure\", \"name\": \"${name}\"}, {\"type\": \"build\", \"name\": \"${name}\"}")
    if(name STREQUAL "${target}-tests")
      string(APPEND steps ", {\"type\": \"test\", \"name\": \"${name}\"}")
    endif()
    list(APPEND workflow_lines "    {\"name\": \"${name}\", \"steps\": [${steps}]}")
  endforeach()
  foreach(kind configure build workflow)
    set(${kind} ${${kind}} ${${kind}_lines} PARENT_SCOPE)
  endforeach()
  set(test ${test}
    "    {\"name\": \"${target}-tests\", \"configurePreset\": \"${target}-tests\", \"inherits\": [\"tests\"]}"
    PARENT_SCOPE)
endfunction()

set(configure "")
set(build "")
set(test "")
set(workflow "")
contest_targets(targets)
foreach(target IN LISTS targets)
  target_presets(${target})
endforeach()
set(text "{\n  \"version\": 6,\n  \"include\": [\"common.json\"],\n")
foreach(kind configure build test workflow)
  list(JOIN ${kind} ",\n" lines)
  string(APPEND text "  \"${kind}Presets\": [\n${lines}\n  ]")
  if(kind STREQUAL "workflow")
    string(APPEND text "\n}\n")
  else()
    string(APPEND text ",\n")
  endif()
endforeach()
if(OUTPUT)
  file(WRITE ${OUTPUT} "${text}")
else()
  file(WRITE ${CMAKE_CURRENT_LIST_DIR}/presets/targets.json "${text}")
endif()
