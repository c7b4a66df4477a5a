# The toolchain of a cross build for the target named in CONTEST_TARGET, a
# row of cmake/targets: Debian's cross g++ for Linux, linked statically, the
# tests too, so that the emulator that runs them here (qemu-user, named as
# the launcher: the machine need not register it with the kernel) needs no
# target libraries; MinGW-w64 g++ for Windows, linked statically so that the
# programs import system DLLs only, with no time stamp and no symbols, so
# that two builds of the same source are byte for byte the same.
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
if(NOT CONTEST_TARGET)
  message(FATAL_ERROR "cmake/target.cmake: no CONTEST_TARGET (a row of cmake/targets)")
endif()
# try_compile's projects read this file too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONTEST_TARGET)
contest_target(${CONTEST_TARGET} target)
set(CMAKE_SYSTEM_PROCESSOR ${target_gnu})

if(target_system STREQUAL "windows")
  set(CMAKE_SYSTEM_NAME Windows)
  find_program(CMAKE_CXX_COMPILER REQUIRED
    NAMES ${target_triple}-g++-win32 ${target_triple}-g++-posix ${target_triple}-g++)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
  set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT -s)
  find_program(CMAKE_CROSSCOMPILING_EMULATOR ${target_launcher} PATHS /usr/lib/wine NO_DEFAULT_PATH)
else()
  set(CMAKE_SYSTEM_NAME Linux)
  find_program(CMAKE_CXX_COMPILER REQUIRED NAMES ${target_triple}-g++ ${target_triple}-g++-12)
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
  find_program(CMAKE_CROSSCOMPILING_EMULATOR ${target_launcher})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${target_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
