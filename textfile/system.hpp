// The operating system beneath the text-file layer, and nothing else.
//
// The layer makes every system call through `system_calls`, a table of the
// few calls it needs. Each system has its file that fills the table with
// its own calls, system_posix.cpp (Linux and WASI) or system_windows.cpp,
// and the build picks one. The system's side also turns its own error
// numbers (errno, GetLastError) into the layer's failure codes, so the
// layer never sees them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textfile {

// Failure codes of the layer's own; any other code is an operating-system
// error number.
inline constexpr int file_not_found = 2;
inline constexpr int invalid_filename = 3;
inline constexpr int too_many_open_files = 4;
inline constexpr int file_access_denied = 5;
inline constexpr int invalid_numeric_input = 106;

// A recorded failure; code 0 is none. os_number is set when code is the
// system's own error number, reported as "I/O error N" even where N equals
// one of the codes above (on Linux EIO is 5, but it is no refused access).
struct Failure {
  int code = 0;
  bool os_number = false;
};

// An open file of the system: a descriptor, or a handle.
using Handle = std::intptr_t;
inline constexpr Handle no_handle = -1;

struct System {
  // Opens an existing file for reading, letting other processes read it too;
  // a directory is refused as access denied.
  Failure (*open_input)(const char* name, Handle& file);
  // Creates a file for writing, or truncates it, letting other processes
  // read it; disk tells whether it is a file on disk rather than a device.
  Failure (*create_output)(const char* name, Handle& file, bool& disk);
  // Reads at most size bytes; count is 0 at the end of the file.
  Failure (*read)(Handle file, unsigned char* buffer, std::size_t size, std::size_t& count);
  // Writes at most size bytes, once; written is how many it wrote, 0 when
  // the write made no progress.
  Failure (*write)(Handle file, const unsigned char* buffer, std::size_t size,
                   std::size_t& written);
  Failure (*close)(Handle file);
  // The failure that the system's own error number records.
  Failure (*failure_of)(int error);
  // The system's error number for a full device, which a write that makes
  // no progress is reported as.
  int full_device;
  // The running program's own file name without its directory, in the bytes
  // the failure report carries, NUL-terminated and cut to capacity.
  void (*program_name)(char* name, std::size_t capacity);
  // Writes the bytes to the standard error stream as they are.
  void (*write_error)(const char* text, std::size_t length);
};

// Declarations only, initialised where they are defined; clang-tidy takes
// them for definitions when it checks a WebAssembly build.
// The calls of the system the build is for.
// NOLINTNEXTLINE(bugprone-dynamic-static-initializers)
extern const System native_system;

// The calls the layer makes, bound where the build chooses: to
// native_system in a program (system_native.cpp), to the wrapper that fails
// a chosen call in the test builds (system_faults.cpp), to a file in memory
// in the reader's fuzz target (fuzz/memory_system.cpp).
// NOLINTNEXTLINE(bugprone-dynamic-static-initializers)
extern const System& system_calls;

} // namespace textfile
