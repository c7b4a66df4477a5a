# cmake -P tests/host_targets_test.cmake: what `uname -m` says on the
# machines of each Linux target, and on some that have none, against the
# target that cmake/targets matches it to (cmake/host_target.cmake, which
# the test command asks, and the build's contest_host_target).
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/targets.cmake)
set(rows
  "x86_64=linux-x86_64" "amd64=linux-x86_64"
  "aarch64=linux-arm64" "arm64=linux-arm64"
  "armv7l=linux-armhf" "armv6l=linux-armhf" "armv8l=linux-armhf" "arm=linux-armhf"
  "riscv64=linux-riscv64" "s390x=linux-s390x"
  "ppc64le=" "i686=" "armv7=" "x86_64_v2=" "=")
set(failures 0)
foreach(row IN LISTS rows)
  string(REGEX MATCH "^([^=]*)=(.*)$" parts "${row}")
  set(uname "${CMAKE_MATCH_1}")
  set(expected "${CMAKE_MATCH_2}")
  contest_linux_target("${uname}" found)
  if(NOT found STREQUAL expected)
    message(SEND_ERROR "uname -m \"${uname}\": target \"${found}\", not \"${expected}\"")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
list(LENGTH rows count)
message(STATUS "uname -m: ${count} values, ${failures} matched to the wrong target")
