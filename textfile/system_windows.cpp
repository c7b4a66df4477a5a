// The text-file layer's calls on Windows.
//
// Failure codes are the system's own error numbers, taken from GetLastError
// right after the call that failed and never otherwise (a create that
// replaces a file succeeds and still leaves 183 there). The C runtime's
// errno is no use here: it turns a sharing violation (32) into refused
// access.
#include "system.hpp"

#include <windows.h>

namespace textfile {
namespace {

constexpr std::size_t longest_path = 32768; // in UTF-16 units, with the NUL

Failure failure_of(int error) {
  switch (error) {
  case file_not_found:
  case invalid_filename:
  case too_many_open_files:
  case file_access_denied: return {error, false};
  default: return {error, true};
  }
}

Failure last_error() { return failure_of(static_cast<int>(::GetLastError())); }

// A handle is kept as a number beside the POSIX descriptors.
// NOLINTNEXTLINE(performance-no-int-to-ptr)
HANDLE handle(Handle file) { return reinterpret_cast<HANDLE>(file); }

// The file names are ASCII constants of the programs; the input may hold any.
void wide_name(const char* name, wchar_t (&wide)[MAX_PATH]) {
  if (::MultiByteToWideChar(CP_ACP, 0, name, -1, wide, MAX_PATH) == 0)
    wide[0] = L'\0';
}

// Another process may read the file while it is open, but not write it.
Failure open_with(const char* name, DWORD access, DWORD disposition, Handle& file) {
  wchar_t wide[MAX_PATH];
  wide_name(name, wide);
  const HANDLE h = ::CreateFileW(wide, access, FILE_SHARE_READ, nullptr, disposition,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return last_error();
  file = reinterpret_cast<Handle>(h);
  return {};
}

// A directory cannot be opened without FILE_FLAG_BACKUP_SEMANTICS: the open
// fails with access denied, as the layer wants.
Failure open_input(const char* name, Handle& file) {
  return open_with(name, GENERIC_READ, OPEN_EXISTING, file);
}

Failure create_output(const char* name, Handle& file, bool& disk) {
  const Failure failure = open_with(name, GENERIC_WRITE, CREATE_ALWAYS, file);
  if (failure.code == 0)
    disk = ::GetFileType(handle(file)) == FILE_TYPE_DISK;
  return failure;
}

Failure read(Handle file, unsigned char* buffer, std::size_t size, std::size_t& count) {
  DWORD n = 0;
  if (::ReadFile(handle(file), buffer, static_cast<DWORD>(size), &n, nullptr) == 0) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_BROKEN_PIPE) // the end of a pipe's input
      return failure_of(static_cast<int>(error));
  }
  count = n;
  return {};
}

Failure write(Handle file, const unsigned char* buffer, std::size_t size, std::size_t& written) {
  DWORD n = 0;
  if (::WriteFile(handle(file), buffer, static_cast<DWORD>(size), &n, nullptr) == 0)
    return last_error();
  written = n;
  return {};
}

Failure close(Handle file) { return ::CloseHandle(handle(file)) == 0 ? last_error() : Failure{}; }

// The code page the report is written in: the console's when the process has
// one, otherwise the one a new console would start with.
UINT report_code_page() {
  const UINT console = ::GetConsoleOutputCP(); // 0 without a console
  return console != 0 ? console : ::GetOEMCP();
}

// The program's file name as the system has it, from its full path of any
// length, converted to the report's code page. A character the code page
// lacks becomes "?", never a look-alike.
void program_name(char* name, std::size_t capacity) {
  static wchar_t path[longest_path];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, longest_path);
  const wchar_t* found = path;
  for (DWORD i = 0; i < length; ++i)
    if (path[i] == L'\\' || path[i] == L'/')
      found = path + i + 1;
  const auto units = static_cast<int>(path + length - found);
  const auto room = static_cast<int>(capacity - 1);
  const UINT code_page = report_code_page();
  int n = ::WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, found, units, name, room, "?",
                                nullptr);
  // UTF-8 (65001) and a few other code pages refuse the flag and a default
  // character; they have every character anyway.
  if (n == 0 && ::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    n = ::WideCharToMultiByte(code_page, 0, found, units, name, room, nullptr, nullptr);
  name[n] = '\0';
}

void write_error(const char* text, std::size_t length) {
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  std::size_t done = 0;
  while (done < length) {
    DWORD n = 0;
    if (::WriteFile(error, text + done, static_cast<DWORD>(length - done), &n, nullptr) == 0 ||
        n == 0)
      return;
    done += n;
  }
}

} // namespace

const System native_system = {open_input, create_output,   read,         write,      close,
                              failure_of, ERROR_DISK_FULL, program_name, write_error};

} // namespace textfile
