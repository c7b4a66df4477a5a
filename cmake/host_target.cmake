# cmake -DPROCESSOR=NAME -P cmake/host_target.cmake: prints the Linux target
# of cmake/targets whose programs run on a machine whose `uname -m` says
# NAME, or an empty line if none does: for the scripts, which so match a
# machine as the build does (CMAKE_HOST_SYSTEM_PROCESSOR is `uname -m`).
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
contest_linux_target("${PROCESSOR}" target)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${target}")
