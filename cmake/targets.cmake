# contest_target(TARGET PREFIX): sets PREFIX_system, PREFIX_triple,
# PREFIX_gnu, PREFIX_archive, PREFIX_debian, PREFIX_rpm, PREFIX_launcher,
# PREFIX_ships (a list), PREFIX_uname (a regular expression of what
# `uname -m` says), PREFIX_models (a list), PREFIX_family and PREFIX_machine from TARGET's
# row of cmake/targets; a field written - is empty.
#
# contest_targets(VARIABLE): the names of every target, in the table's order.
# contest_linux_target(PROCESSOR VARIABLE): the Linux target whose programs
# run on a machine whose `uname -m` says PROCESSOR, or "" if none does.
# contest_host_target(VARIABLE): the Linux target of the machine that builds,
# whose programs run here without their launcher.
include_guard(GLOBAL)
set(contest_target_table ${CMAKE_CURRENT_LIST_DIR}/targets)

function(contest_targets variable)
  file(STRINGS ${contest_target_table} rows REGEX "^[^# ]")
  set(names "")
  foreach(row IN LISTS rows)
    string(REGEX MATCH "^[^ ]+" name "${row}")
    list(APPEND names ${name})
  endforeach()
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

function(contest_target target prefix)
  file(STRINGS ${contest_target_table} rows REGEX "^${target} ")
  if(NOT rows)
    message(FATAL_ERROR "no target \"${target}\" in ${contest_target_table}")
  endif()
  string(REGEX REPLACE " +" ";" words "${rows}")
  set(index 1)
  foreach(field system triple gnu archive debian rpm launcher ships)
    list(GET words ${index} value)
    if(value STREQUAL "-")
      set(value "")
    endif()
    set(${prefix}_${field} "${value}" PARENT_SCOPE)
    math(EXPR index "${index} + 1")
  endforeach()
  list(GET words 8 ships)
  string(REPLACE "," ";" ships "${ships}")
  set(${prefix}_ships "${ships}" PARENT_SCOPE)
  list(GET words 9 uname)
  if(uname STREQUAL "-")
    set(uname "")
  endif()
  set(${prefix}_uname "${uname}" PARENT_SCOPE)
  list(GET words 10 models)
  if(models STREQUAL "-")
    set(models "")
  endif()
  string(REPLACE "/" ";" models "${models}")
  set(${prefix}_models "${models}" PARENT_SCOPE)
  list(GET words 11 family)
  set(${prefix}_family "${family}" PARENT_SCOPE)
  list(SUBLIST words 12 -1 machine)
  list(JOIN machine " " machine)
  set(${prefix}_machine "${machine}" PARENT_SCOPE)
endfunction()

function(contest_linux_target processor variable)
  contest_targets(names)
  foreach(name IN LISTS names)
    contest_target(${name} row)
    if(row_system STREQUAL "linux" AND row_uname AND processor MATCHES "^(${row_uname})$")
      set(${variable} ${name} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${variable} "" PARENT_SCOPE)
endfunction()

function(contest_host_target variable)
  contest_linux_target("${CMAKE_HOST_SYSTEM_PROCESSOR}" host)
  if(NOT host)
    message(FATAL_ERROR "no Linux target in ${contest_target_table} for this machine's processor, "
      "${CMAKE_HOST_SYSTEM_PROCESSOR} (uname -m): a new processor needs a line of its own")
  endif()
  set(${variable} ${host} PARENT_SCOPE)
endfunction()
