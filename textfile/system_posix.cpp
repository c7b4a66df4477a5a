// The real system calls behind the layer's seam.
#include "system.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace textfile::system {

int open(const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int fstat(int fd, struct stat* status) { return ::fstat(fd, status); }

ssize_t read(int fd, void* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t write(int fd, const void* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::write(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

// close is not retried after EINTR: on Linux the descriptor is gone either way.
int close(int fd) { return ::close(fd); }

} // namespace textfile::system
