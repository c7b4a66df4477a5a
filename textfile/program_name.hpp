// The running program's own file name, which the failure report carries:
// found the system's own way, one file per system (program_name_linux.cpp,
// program_name_wasi.cpp) beside the file calls they share
// (system_posix.cpp).
#pragma once

#include <cstddef>

namespace textfile {

// The name without its directory, NUL-terminated and cut to capacity.
void program_name(char* name, std::size_t capacity);

} // namespace textfile
