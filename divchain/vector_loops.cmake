# cmake -DOBJDUMP=TOOL -DFILE=LIBRARY "-DLOOPS=FUNCTION=REGEX;..." -P vector_loops.cmake
#
# Checks that each vector loop of the chain search, as the build compiled it
# into LIBRARY, holds the instructions of its instruction set: the
# disassembly of FUNCTION must match REGEX (a register or an instruction
# that only that set has). A loop that the compiler left scalar, or an entry
# of the table of loops that names the wrong one, shows here, where a test
# on a processor that has every set would not see it. A CMake script, so
# that it runs wherever the build does.
execute_process(COMMAND ${OBJDUMP} -d -C --no-show-raw-insn ${FILE}
  OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -d ${FILE} failed: ${status}")
endif()
foreach(loop IN LISTS LOOPS)
  string(REGEX MATCH "^([^=]+)=(.*)$" parts "${loop}")
  set(function ${CMAKE_MATCH_1})
  set(pattern ${CMAKE_MATCH_2})
  string(REGEX MATCH "<[^<\n]*::${function}\\([^\n]*>:\n" header "${text}")
  if(NOT header)
    message(FATAL_ERROR "no function ${function} in ${FILE}")
  endif()
  string(FIND "${text}" "${header}" start)
  string(SUBSTRING "${text}" ${start} -1 body)
  string(FIND "${body}" "\n\n" end)
  string(SUBSTRING "${body}" 0 ${end} body)
  if(NOT body MATCHES "${pattern}")
    message(FATAL_ERROR "${function} holds no instruction that matches ${pattern}: the compiler "
      "did not vectorize it for its instruction set")
  endif()
  message(STATUS "${function}: vectorized (${pattern})")
endforeach()
