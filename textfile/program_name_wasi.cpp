// The running program's own file name under WASI: the last part of the
// first argument that the host passes, which is the program's file as the
// host names it (pickcheap.wasm). The arguments are copied into fixed
// storage; a host that passes more than it holds gets an empty name.
#include "program_name.hpp"

#include <wasi/api.h>

#include <cstdint>
#include <cstdio>

namespace textfile {
namespace {

char argument_text[8192];
char* arguments[256];

} // namespace

void program_name(char* name, std::size_t capacity) {
  __wasi_size_t count = 0;
  __wasi_size_t size = 0;
  const char* found = "";
  if (__wasi_args_sizes_get(&count, &size) == 0 && count > 0 &&
      count <= sizeof arguments / sizeof arguments[0] && size <= sizeof argument_text &&
      __wasi_args_get(reinterpret_cast<std::uint8_t**>(arguments),
                      reinterpret_cast<std::uint8_t*>(argument_text)) == 0) {
    found = arguments[0];
    for (const char* c = arguments[0]; *c != '\0'; ++c)
      if (*c == '/' || *c == '\\')
        found = c + 1;
  }
  (void)std::snprintf(name, capacity, "%s", found);
}

} // namespace textfile
