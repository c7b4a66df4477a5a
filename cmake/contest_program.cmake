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
    kit/cases/${name} kit/generators/${name}.cpp)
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

# contest_manual_pages(TAGS): the manual pages of man/ for this build, in
# its man/: NAME.1 of every program, contest-programs-check.1 where the
# runner is built (not for WASI), and contest-programs.7, as the archive
# that TAGS describes needs them (packaging/select: the paths and commands
# of its system in the examples). Each carries the date of
# the newest entry of debian/changelog, so that a release changes that one
# place, a SEE ALSO of every other page, and where it lists programs, the
# table's: @checking_programs@ (those that report failures), @tasks@ (every
# program); a program's page that reports failures, its @checks@: the
# locations of its checks as its main.cpp lists them, each with the comment
# that says what it checks.
function(contest_manual_pages tags)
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

  roff_names(checking_programs 1 ${reporting})
  # "(a, b, c)", in bold but for the punctuation.
  list(JOIN programs " ,\n.BR " tasks)
  set(tasks ".RB ( ${tasks} )")
  foreach(page IN LISTS pages)
    set(others "")
    foreach(other IN LISTS pages)
      if(NOT other STREQUAL page)
        string(REGEX REPLACE "^(.*)\\.([0-9])$" "\\1;\\2" parts ${other})
        list(GET parts 0 name)
        list(GET parts 1 section)
        string(APPEND others ".BR ${name} (${section}),\n")
      endif()
    endforeach()
    string(REGEX REPLACE ",\n$" "" see_also "${others}")
    set(checks "")
    string(REGEX REPLACE "\\.1$" "" program ${page})
    if(program IN_LIST reporting)
      contest_program(${program} p)
      # Each enumerator of its checks, the last one too (with or without its
      # comma), with the comment that the page takes.
      file(STRINGS ${p_dir}/main.cpp enumerators REGEX "^  [a-z_]+ = 0x[0-9A-Fa-f]+")
      file(STRINGS ${p_dir}/main.cpp lines REGEX "^  [a-z_]+ = 0x[0-9A-F]+,? +// ")
      list(LENGTH enumerators declared)
      list(LENGTH lines described)
      if(NOT declared EQUAL described)
        message(FATAL_ERROR "${p_dir}/main.cpp: ${declared} checks, ${described} of them as "
          "\"NAME = 0xLOCATION, // what it checks\" (upper-case hexadecimal digits), which the "
          "manual page's table takes")
      endif()
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^  [a-z_]+ = 0x([0-9A-F]+),? +// (.*)$" ".TP\n.B \\1\n\\2\n" row "${line}")
        string(APPEND checks "${row}")
      endforeach()
      if(checks STREQUAL "")
        message(FATAL_ERROR "${p_dir}/main.cpp: no checks \"NAME = 0xLOCATION, // what it checks\"")
      endif()
      set(checks ".RS\n${checks}.RE\n.PP")
    endif()
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/man/${page})
      message(FATAL_ERROR "no man/${page}: every program has its manual page (doc/building.md, "
        "\"Adding a program\", step 2)")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/man/${page} ${PROJECT_BINARY_DIR}/man/${page}.in @ONLY)
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/packaging/select ${tags}
      ${PROJECT_BINARY_DIR}/man/${page}.in OUTPUT_FILE ${PROJECT_BINARY_DIR}/man/${page}
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endfunction()
