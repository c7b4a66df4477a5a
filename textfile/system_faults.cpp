// A seam for tests: the real system calls, except that the call numbered
// TEXTFILE_FAIL_CALL (counting from 1, across open, fstat, read, write and
// close) fails with errno TEXTFILE_FAIL_ERRNO (default EIO), and with
// TEXTFILE_FAIL_LATER=1 every call after it fails too. TEXTFILE_TRACE names a
// file to which each call is appended as one line ("open NAME", "read", ...).
// Built only into the test variants of the programs.
#include "system.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace textfile::system {
namespace {

struct Plan {
  bool loaded = false;
  long fail_call = 0; // 0: none
  int error = EIO;
  bool later = false;
  long calls = 0;
  const char* trace = nullptr;
};

Plan plan;

long number(const char* name, long otherwise) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::strtol(text, nullptr, 10) : otherwise;
}

// Counts the call and tells whether it is to fail; errno is set if so.
bool fails(const char* what, const char* path = nullptr) {
  if (!plan.loaded) {
    plan.loaded = true;
    plan.fail_call = number("TEXTFILE_FAIL_CALL", 0);
    plan.error = static_cast<int>(number("TEXTFILE_FAIL_ERRNO", EIO));
    plan.later = number("TEXTFILE_FAIL_LATER", 0) != 0;
    plan.trace = std::getenv("TEXTFILE_TRACE");
  }
  ++plan.calls;
  if (plan.trace != nullptr) {
    if (std::FILE* trace = std::fopen(plan.trace, "a")) {
      (void)std::fprintf(trace, "%s%s%s\n", what, path != nullptr ? " " : "",
                         path != nullptr ? path : "");
      (void)std::fclose(trace);
    }
  }
  if (plan.fail_call > 0 &&
      (plan.calls == plan.fail_call || (plan.later && plan.calls > plan.fail_call))) {
    errno = plan.error;
    return true;
  }
  return false;
}

} // namespace

int open(const char* path, int flags, mode_t mode) {
  return fails("open", path) ? -1 : ::open(path, flags, mode);
}

int fstat(int fd, struct stat* status) { return fails("fstat") ? -1 : ::fstat(fd, status); }

ssize_t read(int fd, void* buffer, std::size_t size) {
  return fails("read") ? -1 : ::read(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, std::size_t size) {
  return fails("write") ? -1 : ::write(fd, buffer, size);
}

int close(int fd) { return fails("close") ? -1 : ::close(fd); }

} // namespace textfile::system
