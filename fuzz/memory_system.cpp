// A seam for the reader's fuzz target: the input file is a block of memory,
// handed out in reads of a varying size; every other call succeeds.
#include "memory_file.hpp"
#include "system.hpp"

#include <algorithm>
#include <cerrno>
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

namespace textfile::system {

int open(const char* /*path*/, int /*flags*/, mode_t /*mode*/) { return 3; }

int fstat(int /*fd*/, struct stat* status) {
  std::memset(status, 0, sizeof *status);
  status->st_mode = S_IFREG;
  return 0;
}

ssize_t read(int /*fd*/, void* buffer, std::size_t size) {
  using namespace fuzz::memory_file;
  const std::size_t n = std::min({size, read_limit, file_size - file_offset});
  std::memcpy(buffer, file_data + file_offset, n);
  file_offset += n;
  return static_cast<ssize_t>(n);
}

ssize_t write(int /*fd*/, const void* /*buffer*/, std::size_t size) {
  return static_cast<ssize_t>(size);
}

int close(int /*fd*/) { return 0; }

} // namespace textfile::system
