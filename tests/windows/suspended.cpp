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
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (::CreateProcessW(argv[2], nullptr, nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                       &startup, &process) == 0)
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
