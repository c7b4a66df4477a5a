// Starting a program on Windows: by its path, in its folder, with standard
// input from NUL and its standard output and error into files, and no other
// handle of the runner's.
#include "run_program.hpp"

#include <stdexcept>
#include <windows.h>

namespace e2e {
namespace fs = std::filesystem;

fs::path own_executable() {
  // 32768 wide characters hold the longest path Windows allows; static keeps the buffer off the
  // stack.
  static wchar_t path[32768];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, 32768);
  return fs::path(std::wstring(path, length));
}

namespace {

// A word of a command line, quoted as the C runtime splits it again.
std::wstring quoted(const std::wstring& word) {
  std::wstring text = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: there each is doubled and one more escapes the
    // quote, so one backslash and a quote become three backslashes and a quote. Before another
    // character they stay as they are.
    text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    text += c;
  }
  // Trailing backslashes are doubled, or the last would escape the closing quote.
  text.append(backslashes * 2, L'\\');
  return text + L"\"";
}

// The TRUE in the attributes lets a child process inherit the handle. The caller owns it and must
// close it.
HANDLE inheritable(const fs::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
  const HANDLE h = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &attributes, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot open " + path.string());
  return h;
}

} // namespace

Run run_in(const fs::path& dir, const Program& program, const Options& /*options*/) {
  std::wstring command_line;
  std::vector<std::string> words = program.launcher;
  words.push_back(program.path);
  for (const std::string& word : words)
    command_line += (command_line.empty() ? L"" : L" ") + quoted(fs::path(word).wstring());

  // Removed on return, so both files are read into run first.
  TempDir capture;
  const fs::path out_path = capture.path() / "stdout";
  const fs::path err_path = capture.path() / "stderr";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = inheritable(out_path, GENERIC_WRITE, CREATE_ALWAYS);
  startup.hStdError = inheritable(err_path, GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write to the command line, hence data() of a string that is not const.
  // Inheritance must be TRUE for the three standard handles to reach the program.
  const BOOL started = ::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, dir.c_str(), &startup, &process);
  ::CloseHandle(startup.hStdInput);
  ::CloseHandle(startup.hStdOutput);
  ::CloseHandle(startup.hStdError);
  Run run;
  if (started) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    // A crash code such as 0xC0000005 turns negative here, -1073741819, and so differs from 0.
    run.status = static_cast<int>(status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  run.out = read_file(out_path).value_or("");
  run.err = read_file(err_path).value_or("");
  return run;
}

} // namespace e2e
