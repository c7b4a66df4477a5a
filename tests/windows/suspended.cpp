// suspended MARK PROGRAM: starts PROGRAM suspended, creates the file MARK,
// waits until MARK is gone, then lets PROGRAM run, waits for it and exits
// with its status. Between the two, a test can do what it likes to the
// program's file. Exits with 120 and a message if something fails.
#include "process.hpp"

#include <cstdio>

namespace {

int fail(const char* what) {
  (void)std::fprintf(stderr, "suspended: %s failed with %lu\n", what, ::GetLastError());
  return 120;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    (void)std::fprintf(stderr, "usage: suspended MARK PROGRAM\n");
    return 120;
  }
  PROCESS_INFORMATION process{};
  if (!start_program(argv[2], nullptr, CREATE_SUSPENDED, process))
    return fail("starting the program");

  const HANDLE mark =
      ::CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (mark == INVALID_HANDLE_VALUE)
    return fail("creating the mark");
  ::CloseHandle(mark);
  while (::GetFileAttributesW(argv[1]) != INVALID_FILE_ATTRIBUTES)
    ::Sleep(1);

  ::ResumeThread(process.hThread);
  return static_cast<int>(wait_for(process));
}
