// The text-file layer's calls on a system with POSIX's file calls: Linux,
// and WASI through its C library. How the program finds its own name is
// the system's own (program_name.hpp).
#include "program_name.hpp"
#include "system.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace textfile {
namespace {

Failure failure_of(int error) {
  switch (error) {
  case ENOENT: return {file_not_found, false};
  case ENOTDIR: return {invalid_filename, false};
  case EMFILE:
  case ENFILE: return {too_many_open_files, false};
  case EACCES:
  case EPERM:
  case EISDIR: return {file_access_denied, false};
  default: return {error, true};
  }
}

Failure last_error() { return failure_of(errno); }

int descriptor(Handle file) { return static_cast<int>(file); }

int open_retrying(const char* name, int flags) {
  int fd;
  do {
    fd = ::open(name, flags | O_CLOEXEC, 0666); // 0666 less the umask
  } while (fd < 0 && errno == EINTR);
  return fd;
}

Failure open_input(const char* name, Handle& file) {
  const int fd = open_retrying(name, O_RDONLY);
  if (fd < 0)
    return last_error();
  struct stat status {};
  if (::fstat(fd, &status) < 0 || S_ISDIR(status.st_mode)) {
    const Failure failure = S_ISDIR(status.st_mode) ? Failure{file_access_denied} : last_error();
    (void)::close(fd);
    return failure;
  }
  file = fd;
  return {};
}

Failure create_output(const char* name, Handle& file, bool& disk) {
  const int fd = open_retrying(name, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0)
    return last_error();
  file = fd;
  struct stat status {};
  if (::fstat(fd, &status) < 0)
    return last_error();
  disk = S_ISREG(status.st_mode);
  return {};
}

Failure read(Handle file, unsigned char* buffer, std::size_t size, std::size_t& count) {
  ssize_t n;
  do {
    n = ::read(descriptor(file), buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0)
    return last_error();
  count = static_cast<std::size_t>(n);
  return {};
}

Failure write(Handle file, const unsigned char* buffer, std::size_t size, std::size_t& written) {
  ssize_t n;
  do {
    n = ::write(descriptor(file), buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0)
    return last_error();
  written = static_cast<std::size_t>(n);
  return {};
}

// close is not retried after EINTR: on Linux the descriptor is gone either
// way, and WASI reports no EINTR.
Failure close(Handle file) { return ::close(descriptor(file)) < 0 ? last_error() : Failure{}; }

void write_error(const char* text, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(STDERR_FILENO, text + done, length - done);
    if (n <= 0 && errno != EINTR)
      return;
    if (n > 0)
      done += static_cast<std::size_t>(n);
  }
}

} // namespace

const System native_system = {open_input, create_output, read,         write,      close,
                              failure_of, ENOSPC,        program_name, write_error};

} // namespace textfile
