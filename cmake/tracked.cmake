# contest_untracked(VARIABLE SOURCE_DIR PATH...): the files below PATH...
# (relative to SOURCE_DIR, a git checkout) that git neither tracks nor
# ignores, relative to SOURCE_DIR; empty outside a checkout or without git.
# The source archive holds the tracked files alone (packaging/source-files),
# so such a file of a program would be missing from it and from every
# package built from it.
include_guard(GLOBAL)

function(contest_untracked variable source_dir)
  set(${variable} "" PARENT_SCOPE)
  find_program(CONTEST_GIT git)
  if(NOT CONTEST_GIT OR NOT EXISTS ${source_dir}/.git)
    return()
  endif()
  execute_process(COMMAND ${CONTEST_GIT} ls-files --others --exclude-standard -- ${ARGN}
    WORKING_DIRECTORY ${source_dir}
    OUTPUT_VARIABLE untracked
    RESULT_VARIABLE status
    ERROR_QUIET)
  if(NOT status EQUAL 0)
    return()
  endif()
  string(STRIP "${untracked}" untracked)
  string(REPLACE "\n" ";" untracked "${untracked}")
  set(${variable} "${untracked}" PARENT_SCOPE)
endfunction()
