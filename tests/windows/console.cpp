// console CODE_PAGE PROGRAM: runs PROGRAM in a console of its own, without a
// window, whose output code page is CODE_PAGE.
//
// The console is created by starting this helper again with
// CREATE_NO_WINDOW; that second process sets the code page and starts
// PROGRAM, which shares its console. Every process has this process's
// standard handles, so what PROGRAM writes to standard error reaches the
// same file or pipe. Exits with PROGRAM's status, or 120 and a message.
#include "process.hpp"

#include <cstdio>
#include <cwchar>

namespace {

constexpr DWORD helper_failed = 120;
constexpr std::size_t command_capacity = 40000;

DWORD run(const wchar_t* program, wchar_t* command, DWORD flags) {
  PROCESS_INFORMATION process{};
  if (!start_program(program, command, flags, process)) {
    (void)std::fprintf(stderr, "console: starting a program failed with %lu\n", ::GetLastError());
    return helper_failed;
  }
  return wait_for(process);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && std::wcscmp(argv[1], L"--inside") == 0) {
    const auto code_page = static_cast<UINT>(std::wcstoul(argv[2], nullptr, 10));
    if (::SetConsoleOutputCP(code_page) == 0 || ::GetConsoleOutputCP() != code_page) {
      (void)std::fprintf(stderr, "console: code page %u refused (%lu)\n", code_page,
                         ::GetLastError());
      return helper_failed;
    }
    return static_cast<int>(run(argv[3], nullptr, 0));
  }
  if (argc != 3) {
    (void)std::fprintf(stderr, "usage: console CODE_PAGE PROGRAM\n");
    return helper_failed;
  }
  static wchar_t self[command_capacity];
  ::GetModuleFileNameW(nullptr, self, command_capacity);
  static wchar_t command[command_capacity];
  (void)std::swprintf(command, command_capacity, L"\"%ls\" --inside %ls \"%ls\"", self, argv[1],
                      argv[2]);
  return static_cast<int>(run(self, command, CREATE_NO_WINDOW));
}
