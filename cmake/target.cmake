# The toolchain of a cross build for the target named in CONTEST_TARGET, a
# row of cmake/targets (its C compiler too, which GoogleTest's project
# enables): Debian's cross g++ for Linux, linked statically, the
# tests too, so that the emulator that runs them here (qemu-user, named as
# the launcher: the machine need not register it with the kernel) needs no
# target libraries; clang for WASI; MinGW-w64 g++ for Windows, linked statically so that the
# programs import system DLLs only, with no time stamp and no symbols, so
# that two builds of the same source are byte for byte the same.
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
if(NOT CONTEST_TARGET)
  message(FATAL_ERROR "cmake/target.cmake: no CONTEST_TARGET (a row of cmake/targets)")
endif()
# try_compile's projects read this file too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONTEST_TARGET BUILD_TEST_PROGRAMS)
contest_target(${CONTEST_TARGET} target)
set(CMAKE_SYSTEM_PROCESSOR ${target_gnu})

if(target_system STREQUAL "windows")
  set(CMAKE_SYSTEM_NAME Windows)
  # The programs take the compilers whose threads are Windows's own; a build
  # of what the tests run takes those with POSIX threads, since GoogleTest
  # needs std::mutex, which the others lack. The programs start no thread.
  if(BUILD_TEST_PROGRAMS)
    set(threads posix)
  else()
    set(threads win32)
  endif()
  find_program(CMAKE_CXX_COMPILER REQUIRED NAMES ${target_triple}-g++-${threads})
  find_program(CMAKE_C_COMPILER REQUIRED NAMES ${target_triple}-gcc-${threads})
  find_program(CMAKE_RC_COMPILER REQUIRED NAMES ${target_triple}-windres)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
  set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT -s)
  find_program(CMAKE_CROSSCOMPILING_EMULATOR ${target_launcher} PATHS /usr/lib/wine NO_DEFAULT_PATH)
elseif(target_system STREQUAL "wasi")
  # clang for WebAssembly, on Debian's WASI C library and C++ runtime; the
  # launcher, a Node.js script of the tests, runs the programs.
  set(CMAKE_SYSTEM_NAME WASI)
  list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
  find_program(CMAKE_CXX_COMPILER REQUIRED NAMES clang++-14)
  find_program(CMAKE_C_COMPILER REQUIRED NAMES clang-14)
  set(CMAKE_CXX_COMPILER_TARGET ${target_triple})
  set(CMAKE_C_COMPILER_TARGET ${target_triple})
  set(CMAKE_SYSROOT /usr)
  find_program(CMAKE_CROSSCOMPILING_EMULATOR ${target_launcher}
    PATHS ${CMAKE_CURRENT_LIST_DIR}/../packaging NO_DEFAULT_PATH)
else()
  set(CMAKE_SYSTEM_NAME Linux)
  find_program(CMAKE_CXX_COMPILER REQUIRED NAMES ${target_triple}-g++ ${target_triple}-g++-12)
  find_program(CMAKE_C_COMPILER REQUIRED NAMES ${target_triple}-gcc ${target_triple}-gcc-12)
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
  find_program(CMAKE_CROSSCOMPILING_EMULATOR ${target_launcher})
endif()

if(NOT target_system STREQUAL "wasi") # whose libraries CMAKE_SYSROOT finds
  set(CMAKE_FIND_ROOT_PATH /usr/${target_triple})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
