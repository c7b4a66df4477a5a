cmake_minimum_required(VERSION 3.25)
# cmake -DSOURCE=DIR -DBUILT=DIR -P tests/manual_pages_test.cmake: every
# manual page, as it stands in the source tree (SOURCE, man/) and as the
# build made it (BUILT), is one that mandoc lints without a note, down to
# its style notes, and that man renders without a warning.
find_program(mandoc mandoc REQUIRED)
find_program(man man REQUIRED)
file(GLOB pages ${SOURCE}/*.[1-9] ${BUILT}/*.[1-9])
if(NOT pages)
  message(FATAL_ERROR "no manual page in ${SOURCE} or ${BUILT}")
endif()
set(failures 0)
foreach(page IN LISTS pages)
  execute_process(COMMAND ${mandoc} -T lint -W all ${page}
    OUTPUT_VARIABLE notes ERROR_VARIABLE notes RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT notes STREQUAL "")
    message(SEND_ERROR "${page}: mandoc's lint says (status ${status}):\n${notes}")
    math(EXPR failures "${failures} + 1")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 LC_ALL=C.UTF-8
    ${man} --warnings -l ${page}
    OUTPUT_VARIABLE shown ERROR_VARIABLE warnings RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "" OR shown MATCHES "@[a-z_]+@")
    message(SEND_ERROR "${page}: man -l says (status ${status}):\n${warnings}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
list(LENGTH pages count)
if(failures)
  message(FATAL_ERROR "${failures} faults in ${count} pages")
endif()
message(STATUS "${count} pages, each clean")
