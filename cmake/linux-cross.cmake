# Cross-builds Linux programs with Debian's cross compiler for the processor
# that the including file names (CMAKE_SYSTEM_PROCESSOR, as the GNU triple
# spells it). Everything is linked statically, the tests too, so that the
# emulator that runs them here (qemu-user, named as the launcher: the
# machine need not register it with the kernel) needs no target libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(triple ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)

find_program(CMAKE_CXX_COMPILER REQUIRED NAMES ${triple}-g++ ${triple}-g++-12)
find_program(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CMAKE_SYSTEM_PROCESSOR}-static)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
