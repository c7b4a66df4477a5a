# WASI, the system interface of WebAssembly outside the browser, which
# CMake 3.25 does not know yet: a program is one .wasm file, and the C
# library (wasi-libc) is POSIX-like.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(UNIX 1)
