// The text-file layer's calls on Linux.
#include "system.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/auxv.h>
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

// close is not retried after EINTR: on Linux the descriptor is gone either way.
Failure close(Handle file) { return ::close(descriptor(file)) < 0 ? last_error() : Failure{}; }

// Whether the name a program was started by is that of a descriptor, as the
// kernel names a start through one (fexecve, execveat with AT_EMPTY_PATH:
// "/dev/fd/N") or as a caller gave it ("/proc/self/fd/N", "/proc/PID/fd/N").
bool names_a_descriptor(const char* path) {
  const char* number = nullptr;
  if (std::strncmp(path, "/dev/fd/", 8) == 0) {
    number = path + 8;
  } else if (std::strncmp(path, "/proc/", 6) == 0) {
    const char* process_end = std::strchr(path + 6, '/');
    if (process_end != nullptr && std::strncmp(process_end, "/fd/", 4) == 0)
      number = process_end + 4;
  }
  if (number == nullptr || *number == '\0')
    return false;
  for (const char* c = number; *c != '\0'; ++c)
    if (*c < '0' || *c > '9')
      return false;
  return true;
}

// The name of the file that runs, from the link /proc/self/exe: its last
// part, without the " (deleted)" of a file that is gone, and for a file in
// memory (memfd_create) the name it was given. Null if there is no /proc or
// the path does not fit.
const char* executed_file_name(char (&link)[4096]) {
  const ssize_t n = ::readlink("/proc/self/exe", link, sizeof link - 1);
  if (n <= 0)
    return nullptr;
  auto length = static_cast<std::size_t>(n);
  link[length] = '\0';
  constexpr const char deleted[] = " (deleted)";
  constexpr std::size_t deleted_length = sizeof deleted - 1;
  if (length > deleted_length && std::strcmp(link + length - deleted_length, deleted) == 0)
    link[length - deleted_length] = '\0';
  constexpr const char memory[] = "/memfd:";
  if (std::strncmp(link, memory, sizeof memory - 1) == 0)
    return link + sizeof memory - 1;
  const char* slash = std::strrchr(link, '/');
  return slash != nullptr ? slash + 1 : link;
}

// The name the program was started by, as the kernel keeps it for the whole
// run: it has no length limit of its own and stays right when the program's
// file is deleted or replaced while it runs. A start through a descriptor
// names no file, so the file that runs is named instead, or where that
// cannot be read, the last part of argv[0].
void program_name(char* name, std::size_t capacity) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the kernel hands the address over as a number
  const auto* path = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  const char* found = program_invocation_short_name;
  char link[4096];
  if (path != nullptr && names_a_descriptor(path)) {
    const char* executed = executed_file_name(link);
    if (executed != nullptr)
      found = executed;
  } else if (path != nullptr) {
    const char* slash = std::strrchr(path, '/');
    found = slash != nullptr ? slash + 1 : path;
  }
  (void)std::snprintf(name, capacity, "%s", found);
}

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
