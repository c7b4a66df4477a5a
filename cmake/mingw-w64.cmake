# Cross-builds native Windows console programs with MinGW-w64 g++, for the
# processor that the including file names in MINGW_TRIPLE. The programs are
# linked statically, so that they import system DLLs only (KERNEL32.dll and
# msvcrt.dll) and need no runtime DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)

find_program(CMAKE_CXX_COMPILER REQUIRED
  NAMES ${MINGW_TRIPLE}-g++-win32 ${MINGW_TRIPLE}-g++-posix ${MINGW_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# No time stamp in the programs, and their symbols left out at the link, so
# that two builds of the same source are byte for byte the same.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT -s)
