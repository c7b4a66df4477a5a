# contest_package_files(): what the distributions' packages take from the
# project, written to the build folder: contest-programs.spec, the RPM build
# file (packaging/contest-programs-rpm.in with the version, the programs in
# its description and its %files, and debian/changelog's entries as its
# %changelog), and debian.substvars, whose contest:Programs is the list of
# programs in debian/control's description (dpkg-gencontrol -T takes it).
# Each program's line is its name and its summary, as its declaration gives
# them.
include_guard(GLOBAL)

function(contest_package_files)
  contest_programs(programs)
  set(rpm_programs "")
  set(deb_programs "")
  set(executables ${programs})
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "WASI")
    list(APPEND executables contest-programs-check)
  endif()
  list(SORT executables)
  list(JOIN executables "\n%{_bindir}/" rpm_files)
  set(rpm_files "%{_bindir}/${rpm_files}")
  set(sorted ${programs})
  list(SORT sorted)
  foreach(program IN LISTS sorted)
    contest_program(${program} p)
    string(APPEND rpm_programs "${program}: ${p_summary}\n")
    # Each line verbatim (a second space before it).
    list(APPEND deb_programs " ${program}: ${p_summary}")
  endforeach()
  list(JOIN deb_programs "\${Newline}" deb_programs)
  string(REGEX REPLACE "\n$" "" rpm_programs "${rpm_programs}")
  file(WRITE ${PROJECT_BINARY_DIR}/debian.substvars "contest:Programs=${deb_programs}\n")

  # Each entry of debian/changelog, newest first, as RPM writes it:
  #   contest-programs (VERSION) DISTRIBUTION; urgency=U
  #     * TEXT
  #       MORE TEXT
  #    -- NAME <ADDRESS>  Sun, 20 Dec 2026 12:00:00 +0000
  # is "* Sun Dec 20 2026 NAME <ADDRESS> - VERSION", "- TEXT", "  MORE TEXT".
  file(READ ${PROJECT_SOURCE_DIR}/debian/changelog changelog)
  string(REPLACE ";" "<semicolon>" changelog "${changelog}")
  string(REPLACE "\n" ";" lines "${changelog}")
  set(rpm_changelog "")
  set(entry "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\) ")
      set(version ${CMAKE_MATCH_1})
    elseif(line MATCHES "^  \\* (.*)$")
      string(APPEND entry "- ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^    (.*)$")
      string(APPEND entry "  ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^ -- (.+ <[^>]+>)  ([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
      if(NOT rpm_changelog STREQUAL "")
        string(APPEND rpm_changelog "\n")
      endif()
      string(APPEND rpm_changelog "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${CMAKE_MATCH_3} "
        "${CMAKE_MATCH_5} ${CMAKE_MATCH_1} - ${version}\n${entry}")
      set(entry "")
    elseif(NOT line STREQUAL "")
      string(REPLACE "<semicolon>" ";" line "${line}")
      message(FATAL_ERROR "debian/changelog: \"${line}\" is not a line of an entry that this "
        "build reads (a heading, \"  * \" and the lines under it, or the signature)")
    endif()
  endforeach()
  string(REPLACE "<semicolon>" ";" rpm_changelog "${rpm_changelog}")
  string(REGEX REPLACE "\n$" "" rpm_changelog "${rpm_changelog}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/contest-programs-rpm.in
    ${PROJECT_BINARY_DIR}/contest-programs.spec @ONLY)
endfunction()
