// The operating-system calls of the text-file layer, and nothing else.
//
// Every call the layer makes to the system goes through these five
// functions, so that a test build can link a replacement that fails the
// k-th call with a chosen error. They behave like the POSIX calls of the
// same name: -1 and errno on failure.
#pragma once

#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>

namespace textfile::system {

int open(const char* path, int flags, mode_t mode);
int fstat(int fd, struct stat* status);
ssize_t read(int fd, void* buffer, std::size_t size);
ssize_t write(int fd, const void* buffer, std::size_t size);
int close(int fd);

} // namespace textfile::system
