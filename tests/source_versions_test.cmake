cmake_minimum_required(VERSION 3.25)
# cmake -P tests/source_versions_test.cmake: the first lines of
# debian/changelog that give the project's version 1.0.0, as each kind of
# Debian upload writes them, and lines that give another version
# (cmake/source_versions.cmake, which configure asks of the changelog).
# (Each line's ";" is written "," here: a CMake list splits at ";".)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/source_versions.cmake)
set(agree
  "contest-programs (1.0.0) unstable, urgency=medium"
  "contest-programs (1.0.0-1) unstable, urgency=medium"
  "contest-programs (1.0.0+b1) unstable, urgency=medium"
  "contest-programs (1.0.0-1+b1) unstable, urgency=medium"
  "contest-programs (1.0.0-0.1) unstable, urgency=medium"
  "contest-programs (1.0.0-1+deb12u1) bookworm, urgency=medium"
  "contest-programs (1.0.0-1~bpo12+1) bookworm-backports, urgency=medium"
  "contest-programs (1:1.0.0-1) unstable, urgency=medium")
set(disagree
  "contest-programs (1.0.1) unstable, urgency=medium"
  "contest-programs (1.0.0.1) unstable, urgency=medium"
  "contest-programs (1.0.01) unstable, urgency=medium"
  "contest-programs (11.0.0-1) unstable, urgency=medium"
  "contest-programs (1x0x0) unstable, urgency=medium"
  "other-package (1.0.0) unstable, urgency=medium")
set(failures 0)
foreach(kind agree disagree)
  foreach(line IN LISTS ${kind})
    contest_source_version("${line}" 1.0.0 found)
    if((kind STREQUAL "agree") AND NOT found)
      message(SEND_ERROR "\"${line}\" not taken as version 1.0.0")
      math(EXPR failures "${failures} + 1")
    elseif((kind STREQUAL "disagree") AND found)
      message(SEND_ERROR "\"${line}\" taken as version 1.0.0")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()
message(STATUS "source versions: ${failures} lines judged wrong")
