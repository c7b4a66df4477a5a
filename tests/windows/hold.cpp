// hold FILE ACCESS SHARE PROGRAM: holds FILE open while PROGRAM runs.
//
// Opens the existing FILE with ACCESS ("read", "write") and SHARE ("none",
// "read", "write", "both": what other openers may do), starts PROGRAM with
// this process's standard handles, waits for it and exits with its status.
// The held handle is not inherited. Exits with 120 and a message if FILE
// cannot be opened or PROGRAM not started.
#include "process.hpp"

#include <cstdio>
#include <cwchar>

namespace {

int fail(const char* what) {
  (void)std::fprintf(stderr, "hold: %s failed with %lu\n", what, ::GetLastError());
  return 120;
}

bool is(const wchar_t* word, const wchar_t* name) { return std::wcscmp(word, name) == 0; }

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    (void)std::fprintf(stderr, "usage: hold FILE read|write none|read|write|both PROGRAM\n");
    return 120;
  }
  const DWORD access = is(argv[2], L"write") ? GENERIC_WRITE : GENERIC_READ;
  DWORD share = 0;
  if (is(argv[3], L"read") || is(argv[3], L"both"))
    share |= FILE_SHARE_READ;
  if (is(argv[3], L"write") || is(argv[3], L"both"))
    share |= FILE_SHARE_WRITE;
  const HANDLE held =
      ::CreateFileW(argv[1], access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE)
    return fail("opening the file");

  PROCESS_INFORMATION process{};
  if (!start_program(argv[4], nullptr, 0, process))
    return fail("starting the program");
  const DWORD status = wait_for(process);
  ::CloseHandle(held);
  return static_cast<int>(status);
}
