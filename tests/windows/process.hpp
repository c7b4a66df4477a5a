// Starting a program from the helpers, with this process's standard handles,
// so that what the program writes reaches the same files or pipes.
#pragma once

#include <windows.h>

// Starts program with the command line command (nullptr: the program's name
// alone) and the creation flags; false if it cannot be started.
inline bool start_program(const wchar_t* program, wchar_t* command, DWORD flags,
                          PROCESS_INFORMATION& process) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  return ::CreateProcessW(program, command, nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                          &startup, &process) != 0;
}

// Waits for a started program to end and gives its exit status.
inline DWORD wait_for(const PROCESS_INFORMATION& process) {
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  return status;
}
