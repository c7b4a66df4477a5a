// A seam for the reader's fuzz target: the input file is a block of memory,
// handed out in reads of a varying size; every other call succeeds.
#include "memory_file.hpp"
#include "system.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fuzz::memory_file {
namespace {
const std::uint8_t* file_data = nullptr;
std::size_t file_size = 0;
std::size_t file_offset = 0;
std::size_t read_limit = 1;
} // namespace

void set(const std::uint8_t* data, std::size_t size, std::size_t largest_read) {
  file_data = data;
  file_size = size;
  file_offset = 0;
  read_limit = std::max<std::size_t>(1, largest_read);
}

} // namespace fuzz::memory_file

namespace textfile {
namespace {

Failure open_input(const char* /*name*/, Handle& file) {
  file = 3;
  return {};
}

Failure create_output(const char* /*name*/, Handle& file, bool& disk) {
  file = 4;
  disk = true;
  return {};
}

Failure read(Handle /*file*/, unsigned char* buffer, std::size_t size, std::size_t& count) {
  using namespace fuzz::memory_file;
  count = std::min({size, read_limit, file_size - file_offset});
  std::memcpy(buffer, file_data + file_offset, count);
  file_offset += count;
  return {};
}

Failure write(Handle /*file*/, const unsigned char* /*buffer*/, std::size_t size,
              std::size_t& written) {
  written = size;
  return {};
}

Failure close(Handle /*file*/) { return {}; }

Failure failure_of(int error) { return {error, true}; }

void program_name(char* name, std::size_t capacity) {
  (void)std::snprintf(name, capacity, "%s", "reader");
}

void write_error(const char* /*text*/, std::size_t /*length*/) {}

const System memory_system = {open_input, create_output, read,       write, close, failure_of,
                              28,         program_name,  write_error};

} // namespace

const System& system_calls = memory_system;

} // namespace textfile
