// The running program's own file name on Linux.
#include "program_name.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/auxv.h>
#include <unistd.h>

namespace textfile {
namespace {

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

} // namespace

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

} // namespace textfile
