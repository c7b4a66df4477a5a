# add_contest_program(NAME INPUT FILE OUTPUT FILE SUMMARY TEXT
#                     [REPORTS_FAILURES] [LIBRARIES LIBRARY...])
#
# Declares one of the programs that the project ships, from main.cpp of the
# calling folder: its name, the input and output file names fixed in it, a
# summary of its answer, and whether it checks its file operations and
# reports a failure (REPORTS_FAILURES: it is built on the text-file layer).
# With BUILD_TEST_PROGRAMS a program on the layer's system calls is built
# also as NAME_faults, the same program on the seam that fails a chosen
# system call and traces them. Everything that every program has
# follows from this call: the install rules of the program, its manual page
# man/NAME.1 and its example examples/NAME/, and its row in the table of
# programs that the tests, the packaging and the scripts read
# (contest_program_table below).
include_guard(GLOBAL)
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/tracked.cmake)

function(add_contest_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "REPORTS_FAILURES" "INPUT;OUTPUT;SUMMARY" "LIBRARIES")
  foreach(required INPUT OUTPUT SUMMARY)
    if(NOT arg_${required})
      message(FATAL_ERROR "add_contest_program(${name}): no ${required}")
    endif()
  endforeach()
  # Every file of the program is in the source archive: in a checkout, one
  # that git does not track stops the configure step with the git add that
  # puts it there.
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  contest_untracked(untracked ${PROJECT_SOURCE_DIR} ${folder} man/${name}.1 examples/${name}
    kit/cases/${name} kit/generators/${name}.cpp kit/rules/${name}.cpp)
  if(untracked)
    list(JOIN untracked " " untracked)
    message(FATAL_ERROR "add_contest_program(${name}): ${untracked}: not tracked by git, so left "
      "out of the source archive and of every package built from it; add them with\n"
      "  git add ${untracked}")
  endif()
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  # A program whose files go through the text-file layer's system calls
  # (every one that reports failures, and one that names textfile among its
  # LIBRARIES) is built as NAME_faults too, with BUILD_TEST_PROGRAMS.
  set(seam_libraries ${arg_LIBRARIES})
  list(TRANSFORM seam_libraries REPLACE "^textfile$" textfile_faults)
  if(arg_REPORTS_FAILURES)
    target_link_libraries(${name} PRIVATE textfile)
    list(APPEND seam_libraries textfile_faults)
    set(reports 1)
  else()
    set(reports 0)
  endif()
  if(BUILD_TEST_PROGRAMS AND "textfile_faults" IN_LIST seam_libraries)
    add_executable(${name}_faults main.cpp)
    target_link_libraries(${name}_faults PRIVATE ${seam_libraries})
  endif()
  # A static Linux program has no program interpreter and runs on any Linux
  # of its processor, whatever its C library; Windows programs are always
  # static (their toolchain links them so).
  if(STATIC_PROGRAMS AND NOT WIN32)
    target_link_options(${name} PRIVATE -static)
  endif()

  # The page (contest_manual_pages writes it) carries the version; the .zip
  # holds it as a web page.
  if(WIN32)
    install(TARGETS ${name} RUNTIME DESTINATION .)
    contest_version_resource(${name} "${name}: ${arg_SUMMARY}")
  else()
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_BINARY_DIR}/man/${name}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  foreach(file ${arg_INPUT} ${arg_OUTPUT}.expected)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/examples/${name}/${file})
      message(FATAL_ERROR "add_contest_program(${name}): no examples/${name}/${file}: every "
        "program has its example (doc/building.md, \"Adding a program\", step 3)")
    endif()
  endforeach()

  set_property(GLOBAL APPEND PROPERTY contest_programs ${name})
  set_property(GLOBAL PROPERTY contest_program_${name}
    "${arg_INPUT}" "${arg_OUTPUT}" "${reports}" "${arg_SUMMARY}" "${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()

# contest_version_resource(TARGET DESCRIPTION): a Windows program says what
# it is in its properties: a version resource with the product, the
# version, the copyright, the licence and DESCRIPTION.
function(contest_version_resource name description)
  string(REPLACE "\"" "\"\"" description "${description}")
  string(REPLACE "." "," numeric_version "${PROJECT_VERSION}.0")
  get_target_property(file_name ${name} OUTPUT_NAME)
  if(NOT file_name)
    set(file_name ${name})
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc CONTENT [[
1 VERSIONINFO
FILEVERSION @numeric_version@
PRODUCTVERSION @numeric_version@
FILEOS 0x40004
FILETYPE 0x1
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904B0"
    BEGIN
      VALUE "CompanyName", "the contest-programs authors"
      VALUE "FileDescription", "@description@"
      VALUE "FileVersion", "@PROJECT_VERSION@"
      VALUE "InternalName", "@file_name@"
      VALUE "LegalCopyright", "Copyright (C) @copyright@"
      VALUE "Comments", "MIT licence (LICENSE.txt)"
      VALUE "OriginalFilename", "@file_name@.exe"
      VALUE "ProductName", "contest-programs"
      VALUE "ProductVersion", "@PROJECT_VERSION@"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200
  END
END
]] @ONLY)
  target_sources(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
endfunction()

# contest_programs(VARIABLE): the names of the declared programs, in the
# order of their declaration.
function(contest_programs variable)
  get_property(names GLOBAL PROPERTY contest_programs)
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

# contest_program(NAME PREFIX): sets PREFIX_input, PREFIX_output,
# PREFIX_reports (1 or 0), PREFIX_summary and PREFIX_dir (its folder) of the
# program NAME.
function(contest_program name prefix)
  get_property(fields GLOBAL PROPERTY contest_program_${name})
  list(GET fields 0 input)
  list(GET fields 1 output)
  list(GET fields 2 reports)
  list(GET fields 3 summary)
  list(GET fields 4 dir)
  foreach(field input output reports summary dir)
    set(${prefix}_${field} "${${field}}" PARENT_SCOPE)
  endforeach()
endfunction()

# roff_names(VARIABLE SECTION NAME...): the names as lines of roff, each in
# bold and with SECTION after it: ".BR NAME (SECTION)," but for the last
# two, which "and" joins.
function(roff_names variable section)
  set(text "")
  list(LENGTH ARGN count)
  math(EXPR before_last "${count} - 1")
  set(index 0)
  foreach(name IN LISTS ARGN)
    math(EXPR index "${index} + 1")
    if(index EQUAL count)
      string(APPEND text ".BR ${name} (${section})")
    elseif(index EQUAL before_last)
      string(APPEND text ".BR ${name} (${section})\nand\n")
    else()
      string(APPEND text ".BR ${name} (${section}),\n")
    endif()
  endforeach()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# contest_manual_pages(): the manual pages of man/ as this build installs
# them, in its man/: NAME.1 of every program, contest-programs-check.1 where
# the runner is built (not for WASI), and contest-programs.7. Each source is
# a page as it stands; the build
#   - dates it by the newest entry of debian/changelog and gives it the
#     project's version, so that a release changes those two places only;
#   - sets its register "windows" to 1 on Windows, whose paths and commands
#     the examples then show;
#   - puts in place of each line ".\" @NAME@" what is made for it: see_also
#     (every other page), tasks (every program, in bold), checking_programs
#     (those that report failures) and, in the page of a program that
#     reports failures, failure_report: man/failure-report.in with the
#     program's name, output file and the table of its checks, which its
#     checks.def declares.
function(contest_manual_pages)
  contest_programs(programs)
  set(reporting "")
  foreach(program IN LISTS programs)
    contest_program(${program} p)
    if(p_reports)
      list(APPEND reporting ${program})
    endif()
  endforeach()
  set(pages ${programs})
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "WASI")
    list(APPEND pages contest-programs-check)
  endif()
  list(SORT pages)
  list(TRANSFORM pages APPEND ".1")
  list(APPEND pages contest-programs.7)

  # The newest entry is the first: " -- NAME <ADDRESS>  Sun, 20 Dec 2026 12:00:00 +0000".
  file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog signatures REGEX "^ -- ")
  list(GET signatures 0 newest)
  if(NOT newest MATCHES ", ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "debian/changelog: no date in \"${newest}\"")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(year ${CMAKE_MATCH_3})
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months ${CMAKE_MATCH_2} month)
  math(EXPR month "${month} + 1")
  foreach(part month day)
    string(LENGTH "${${part}}" length)
    if(length EQUAL 1)
      set(${part} 0${${part}})
    endif()
  endforeach()
  set(manual_date ${year}-${month}-${day})
  if(WIN32)
    set(windows 1)
  else()
    set(windows 0)
  endif()

  roff_names(made_checking_programs 1 ${reporting})
  # "(a, b, c)", in bold but for the punctuation.
  list(JOIN programs " ,\n.BR " made_tasks)
  set(made_tasks ".RB ( ${made_tasks} )")
  file(READ ${PROJECT_SOURCE_DIR}/man/failure-report.in failure_report_template)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/man/failure-report.in)
  foreach(page IN LISTS pages)
    contest_read_declared(${PROJECT_SOURCE_DIR}/man/${page} text
      "every program has its manual page (doc/building.md, \"Adding a program\", step 2)")

    set(others "")
    foreach(other IN LISTS pages)
      if(NOT other STREQUAL page)
        string(REGEX REPLACE "^(.*)\\.([0-9])$" "\\1;\\2" parts ${other})
        list(GET parts 0 name)
        list(GET parts 1 section)
        string(APPEND others ".BR ${name} (${section}),\n")
      endif()
    endforeach()
    string(REGEX REPLACE ",\n$" "" made_see_also "${others}")
    set(made_failure_report "")
    string(REGEX REPLACE "\\.1$" "" program ${page})
    if(program IN_LIST reporting)
      contest_program(${program} p)
      contest_checks(${p_dir}/checks.def checks)
      set(name ${program})
      set(output ${p_output})
      string(CONFIGURE "${failure_report_template}" made_failure_report @ONLY)
      # The template's own comment stays in the source.
      string(REGEX REPLACE "^(\\.\\\\\"[^\n]*\n)+" "" made_failure_report "${made_failure_report}")
      string(REGEX REPLACE "\n$" "" made_failure_report "${made_failure_report}")
    endif()

    if(NOT text MATCHES "^\\.TH [^ ]+ [0-9] [0-9-]+ \"contest-programs [^\"]+\"")
      message(FATAL_ERROR "man/${page}: its first line is not \".TH NAME SECTION DATE "
        "\\\"contest-programs VERSION\\\" ...\"")
    endif()
    string(REGEX REPLACE "^(\\.TH [^ ]+ [0-9]) [0-9-]+ \"contest-programs [^\"]+\""
      "\\1 ${manual_date} \"contest-programs ${PROJECT_VERSION}\"" text "${text}")
    string(REPLACE "\n.nr windows 0\n" "\n.nr windows ${windows}\n" text "${text}")
    # Every page has its SEE ALSO, and every page of a program that reports
    # failures its failure report; the lists go where a page names them.
    foreach(piece see_also tasks checking_programs failure_report)
      string(FIND "${text}" "\n.\\\" @${piece}@\n" at)
      if(at EQUAL -1 AND NOT made_${piece} STREQUAL "" AND piece MATCHES "^(see_also|failure_report)$")
        message(FATAL_ERROR "man/${page}: no line \".\\\" @${piece}@\" for its ${piece}")
      elseif(NOT at EQUAL -1 AND made_${piece} STREQUAL "")
        message(FATAL_ERROR "man/${page}: \".\\\" @${piece}@\", which this page has nothing for")
      endif()
      string(REPLACE "\n.\\\" @${piece}@\n" "\n${made_${piece}}\n" text "${text}")
    endforeach()
    if(text MATCHES "\n\\.\\\\\" @([a-z_]+)@\n")
      message(FATAL_ERROR "man/${page}: \".\\\" @${CMAKE_MATCH_1}@\": nothing of that name is made")
    endif()
    file(WRITE ${PROJECT_BINARY_DIR}/man/${page} "${text}")
  endforeach()
endfunction()

# contest_read_declared(FILE VARIABLE WHY...): FILE's text in VARIABLE, and
# FILE among what the configure step depends on; no FILE stops the
# configure step with WHY.
function(contest_read_declared file variable)
  if(NOT EXISTS ${file})
    string(JOIN "" why ${ARGN})
    file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
    message(FATAL_ERROR "no ${shown}: ${why}")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} text)
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# contest_checks(FILE VARIABLE): the checks that FILE (a program's
# checks.def) declares, one "CHECK(NAME, 0xLOCATION, "WHAT IT CHECKS")" a
# line, as roff: the table of the locations, each with what it checks.
# Every line that is not one, a comment or blank stops the configure step.
function(contest_checks file variable)
  contest_read_declared(${file} text "a program that reports failures declares its checks "
    "there (doc/building.md, \"Adding a program\", step 1)")
  string(REGEX REPLACE "\n$" "" text "${text}")
  # A list's separator in CMake: each ";" becomes a mark of its own first,
  # so that no line is split and a stray one is named.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(rows "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^CHECK\\([a-z_]+, 0x([0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]), \"([^\"\\\\]+)\"\\)$")
      string(APPEND rows ".TP\n.B ${CMAKE_MATCH_1}\n${CMAKE_MATCH_2}\n")
    elseif(NOT line MATCHES "^(//.*)?$")
      string(REPLACE "<semicolon>" ";" line "${line}")
      message(FATAL_ERROR "${file}:${number}: \"${line}\" is not CHECK(NAME, 0xLOCATION, \"what it checks\") "
        "(eight upper-case hexadecimal digits), a comment or blank")
    endif()
  endforeach()
  if(rows STREQUAL "")
    message(FATAL_ERROR "${file}: no CHECK(NAME, 0xLOCATION, \"what it checks\")")
  endif()
  string(REPLACE "<semicolon>" ";" rows "${rows}")
  set(${variable} ".RS\n${rows}.RE\n.PP" PARENT_SCOPE)
endfunction()
