// Starting a program on Windows: by its path, in its folder, with standard
// input from NUL and its standard output and error into files, and no other
// handle of the runner's.
#include "run_program.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>
#include <windows.h>

#include <psapi.h>

// msvcrt.dll's: the wide arguments of the command line, split as argv is.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): its name
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expand,
                              int* start_info);

namespace kit {
namespace fs = std::filesystem;

fs::path own_executable() {
  static wchar_t path[32768];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, 32768);
  return fs::path(std::wstring(path, length));
}

// The arguments as UTF-8, from the C runtime's wide ones (split from the
// command line as argv is): argv holds them in the ANSI code page, which
// loses every letter outside it.
std::vector<std::string> arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  int new_mode = 0;
  if (__wgetmainargs(&count, &wide, &environment, 0, &new_mode) != 0 || wide == nullptr)
    return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> words;
  words.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    words.push_back(text_of(fs::path(wide[i])));
  return words;
}

// One run at a time on Windows: a program that CreateProcess starts
// inherits every inheritable handle of the runner, those of files that
// other runs have open at that moment too (the C runtime's are
// inheritable), which would hold them open against their own programs.
unsigned processors() { return 1; }

void for_each_index(std::size_t count, unsigned /*jobs*/,
                    const std::function<void(std::size_t)>& work) {
  for (std::size_t i = 0; i < count; ++i)
    work(i);
}

namespace {

// The job of the run now running, which an interruption ends.
Lock running_lock;
HANDLE running_job = nullptr;
std::string (*interrupted_report)() = nullptr;

BOOL WINAPI interrupted(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
    return FALSE;
  // How far the work came, taken before the runs are ended: a run ended by
  // the interruption is not one done.
  const std::string said = interrupted_report();
  running_lock.lock(); // kept: no run starts after this
  if (running_job != nullptr)
    (void)::TerminateJobObject(running_job, 1);
  const std::size_t removed = remove_temporary_folders();
  (void)std::fflush(stdout);
  (void)std::fprintf(stderr,
                     "contest-programs-check: interrupted by %s: every run stopped, %u temporary "
                     "folder%s removed\n",
                     event == CTRL_C_EVENT       ? "Ctrl-C"
                     : event == CTRL_BREAK_EVENT ? "Ctrl-Break"
                                                 : "the console's closing",
                     static_cast<unsigned>(removed), removed == 1 ? "" : "s");
  if (!said.empty())
    (void)std::fprintf(stderr, "contest-programs-check: %s\n", said.c_str());
  (void)std::fflush(stderr);
  ::ExitProcess(130);
}

// The processor time of the job's processes together, or the process's
// own where that is more (wine counts no time for a job), in seconds.
double processor_seconds(HANDLE process, HANDLE job) {
  double seconds = 0;
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
  if (job != nullptr && ::QueryInformationJobObject(job, JobObjectBasicAccountingInformation,
                                                    &accounting, sizeof accounting, nullptr))
    seconds = static_cast<double>(accounting.TotalUserTime.QuadPart +
                                  accounting.TotalKernelTime.QuadPart) /
              1e7;
  FILETIME created, exited, kernel, user;
  if (::GetProcessTimes(process, &created, &exited, &kernel, &user)) {
    const auto ticks = [](FILETIME t) {
      return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) |
                                 t.dwLowDateTime);
    };
    seconds = std::max(seconds, (ticks(kernel) + ticks(user)) / 1e7);
  }
  return seconds;
}

// A word of a command line, quoted as the C runtime splits it again.
std::wstring quoted(const std::wstring& word) {
  std::wstring text = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    text += c;
  }
  text.append(backslashes * 2, L'\\');
  return text + L"\"";
}

HANDLE inheritable(const fs::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
  const HANDLE h = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &attributes, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot open " + text_of(path));
  return h;
}

// What a program writes to one of its streams: through a pipe, which a
// thread of the runner reads as it comes, at most one byte past the limit
// (then it stops reading, and the program waits until it is stopped).
struct Capture {
  HANDLE read = nullptr, write = nullptr, thread = nullptr;
  std::uint64_t limit = 0;
  std::string text;              // the reading thread's until it has ended
  std::atomic<bool> past{false}; // more than the limit came
};

DWORD WINAPI drain(void* argument) {
  Capture& capture = *static_cast<Capture*>(argument);
  char block[4096];
  DWORD got = 0;
  while (::ReadFile(capture.read, block, sizeof block, &got, nullptr) && got > 0) {
    const std::uint64_t room = capture.limit == 0 ? got : capture.limit + 1 - capture.text.size();
    capture.text.append(block, static_cast<std::size_t>(std::min<std::uint64_t>(got, room)));
    if (capture.limit > 0 && capture.text.size() > capture.limit) {
      capture.past = true;
      break;
    }
  }
  return 0;
}

// A pipe whose write end the program inherits, and the thread that reads it.
void open_capture(Capture& capture, std::uint64_t limit) {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
  capture.limit = limit;
  if (!::CreatePipe(&capture.read, &capture.write, &attributes, 0) ||
      !::SetHandleInformation(capture.read, HANDLE_FLAG_INHERIT, 0))
    throw std::runtime_error("cannot make a pipe: error " + std::to_string(::GetLastError()));
  capture.thread = ::CreateThread(nullptr, 0, drain, &capture, 0, nullptr);
  if (capture.thread == nullptr)
    throw std::runtime_error("cannot start a thread: error " + std::to_string(::GetLastError()));
}

// What came through the pipe, once every process that held its write end
// has ended (a second at most, then what came by then).
std::string close_capture(Capture& capture) {
  if (capture.write != nullptr)
    ::CloseHandle(capture.write);
  if (::WaitForSingleObject(capture.thread, 1000) != WAIT_OBJECT_0) {
    (void)::CancelSynchronousIo(capture.thread);
    ::WaitForSingleObject(capture.thread, INFINITE);
  }
  ::CloseHandle(capture.thread);
  ::CloseHandle(capture.read);
  return std::move(capture.text);
}

// The verdict on a stream that brought more than the limit, or nothing.
std::string streams_past(const Capture& out, const Capture& err) {
  if (!out.past && !err.past)
    return "";
  return std::string("output limit exceeded (file ") +
         (out.past ? "standard output" : "standard error") + ")";
}

// The name of an exception that ends a process, by its code (the exit
// status of a process that an exception ends).
const char* exception_name(DWORD code) {
  switch (code) {
  case 0xC0000005: return "access violation";
  case 0xC000001D: return "illegal instruction";
  case 0xC0000025: return "noncontinuable exception";
  case 0xC000008C: return "array bounds exceeded";
  case 0xC000008E: return "floating-point division by zero";
  case 0xC0000094: return "integer division by zero";
  case 0xC0000095: return "integer overflow";
  case 0xC0000096: return "privileged instruction";
  case 0xC00000FD: return "stack overflow";
  case 0xC0000135: return "a DLL not found";
  case 0xC0000142: return "DLL initialization failed";
  case 0xC0000374: return "heap corruption";
  case 0xC0000409: return "stack buffer overrun";
  case 0x80000003: return "breakpoint";
  default: return nullptr;
  }
}

// The peak memory of a process in the job: the larger of its peak working
// set and the job's peak committed memory (which wine does not count).
std::uint64_t peak_memory(HANDLE process, HANDLE job) {
  std::uint64_t peak = 0;
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (::GetProcessMemoryInfo(process, &counters, sizeof counters))
    peak = counters.PeakWorkingSetSize;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  if (job != nullptr && ::QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &limits,
                                                    sizeof limits, nullptr))
    peak = std::max<std::uint64_t>(peak, limits.PeakJobMemoryUsed);
  return peak;
}

// The size of the file at path, or 0.
std::uint64_t size_of(const fs::path& path) {
  std::error_code no_file;
  const std::uintmax_t size = fs::file_size(path, no_file);
  return no_file ? 0 : size;
}

// What a program file is where it is a Unix one, which wine would start as
// a process of Linux's own, out of the job and of the runner's sight (it
// never ends for the runner): a Linux program or a script; else nothing.
const char* unix_program(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  char start[4] = {};
  file.read(start, sizeof start);
  if (file.gcount() == 4 && std::string_view(start, 4) == "\177ELF")
    return "a Linux program (ELF), not a Windows one";
  if (file.gcount() >= 2 && start[0] == '#' && start[1] == '!')
    return "a script for a Unix shell (#!), not a Windows program";
  return nullptr;
}

} // namespace

Run run_in(const fs::path& dir, const Program& program, const Options& options) {
  if (const char* kind = program.launcher.empty() ? unix_program(path_of(program.path)) : nullptr)
    return Run{-1, "", "", std::string("cannot start: ") + kind};
  std::wstring command_line;
  std::vector<std::string> words = program.launcher;
  words.push_back(program.path);
  for (const std::string& word : words)
    command_line += (command_line.empty() ? L"" : L" ") + quoted(path_of(word).wstring());

  // Standard output and error through pipes: no path of the run reaches
  // what the runner reads of them.
  Capture out, err;
  open_capture(out, options.output_limit);
  open_capture(err, options.output_limit);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = out.write;
  startup.hStdError = err.write;
  // In a job that ends with its handle: whatever the program starts ends
  // with it, at a limit and at the end of the run.
  const HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job != nullptr)
    (void)::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  // A start that fails for another reason than the program's file (under
  // wine, one start in some hundreds fails with ERROR_INTERNAL_ERROR where
  // its address space is laid out at random) ran nothing: it is tried again.
  PROCESS_INFORMATION process{};
  BOOL started = FALSE;
  DWORD start_error = 0;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    started = ::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                               CREATE_SUSPENDED, nullptr, dir.c_str(), &startup, &process);
    start_error = started ? 0 : ::GetLastError();
    if (start_error == ERROR_FILE_NOT_FOUND || start_error == ERROR_PATH_NOT_FOUND ||
        start_error == ERROR_BAD_EXE_FORMAT || start_error == ERROR_ACCESS_DENIED ||
        start_error == ERROR_EXE_MACHINE_TYPE_MISMATCH || start_error == ERROR_DIRECTORY)
      break;
  }
  ::CloseHandle(startup.hStdInput);
  for (Capture* capture : {&out, &err}) {
    ::CloseHandle(capture->write);
    capture->write = nullptr;
  }
  Run run;
  if (started) {
    if (job != nullptr) {
      (void)::AssignProcessToJobObject(job, process.hProcess);
      const std::lock_guard<Lock> hold(running_lock);
      running_job = job;
    }
    ::ResumeThread(process.hThread);
    // Waits in steps, to watch the files' sizes and the memory against the
    // limits.
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
      const DWORD step = options.time_limit > 0 || options.processor_time_limit > 0 ||
                                 options.output_limit > 0 || options.memory_limit > 0
                             ? 10
                             : INFINITE;
      const bool ended = ::WaitForSingleObject(process.hProcess, step) == WAIT_OBJECT_0;
      if (options.memory_limit > 0 && peak_memory(process.hProcess, job) > options.memory_limit)
        run.ended = "memory limit exceeded";
      if (run.ended.empty() && options.processor_time_limit > 0 &&
          processor_seconds(process.hProcess, job) > options.processor_time_limit) {
        char text[80];
        (void)std::snprintf(text, sizeof text, "processor time limit exceeded (%g s)",
                            options.processor_time_limit);
        run.ended = text;
      }
      // The files' sizes, also once the program has ended: nothing here
      // stops a write at the limit.
      if (run.ended.empty() && options.output_limit > 0 &&
          size_of(dir / program.output) > options.output_limit)
        run.ended = "output limit exceeded (file " + program.output + ")";
      if (run.ended.empty())
        run.ended = streams_past(out, err);
      // The folder's files together; the output file alone where it grew
      // past the limit since it was looked at.
      if (run.ended.empty() && options.output_limit > 0 &&
          folder_bytes(dir, program.input) > options.output_limit)
        run.ended = size_of(dir / program.output) > options.output_limit
                        ? "output limit exceeded (file " + program.output + ")"
                        : std::string("output limit exceeded (") + every_file + ")";
      if (ended && run.ended.empty())
        break;
      if (run.ended.empty() && options.time_limit > 0 &&
          static_cast<double>(::GetTickCount64() - start) >= options.time_limit * 1000) {
        char text[64];
        (void)std::snprintf(text, sizeof text, "time limit exceeded (%g s)", options.time_limit);
        run.ended = text;
      }
      if (!run.ended.empty()) {
        if (job != nullptr)
          (void)::TerminateJobObject(job, 1);
        (void)::TerminateProcess(process.hProcess, 1);
        ::WaitForSingleObject(process.hProcess, INFINITE);
        break;
      }
    }
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    if (run.ended.empty()) {
      run.status = static_cast<int>(status);
      if (const char* name = exception_name(status)) {
        char text[96];
        (void)std::snprintf(text, sizeof text, "exception 0x%08lX (%s)",
                            static_cast<unsigned long>(status), name);
        run.ended = text;
        run.status = -1;
      }
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  } else {
    run.ended = start_error == ERROR_FILE_NOT_FOUND || start_error == ERROR_PATH_NOT_FOUND
                    ? "cannot start: no such file"
                : start_error == ERROR_BAD_EXE_FORMAT
                    ? "cannot start: not a program of this machine (wrong machine type)"
                    : "cannot start: error " + std::to_string(start_error);
  }
  if (job != nullptr) {
    const std::lock_guard<Lock> hold(running_lock);
    running_job = nullptr;
    ::CloseHandle(job);
  }
  run.out = close_capture(out);
  run.err = close_capture(err);
  // What came after the last look, once the program had ended.
  if (run.ended.empty() && !(run.ended = streams_past(out, err)).empty())
    run.status = -1;
  return run;
}

std::string containment() {
  return "each run in a job object of its own, which ends every process it started when the "
         "run ends";
}

void end_runs_when_interrupted(std::string (*report)()) {
  interrupted_report = report;
  (void)::SetConsoleCtrlHandler(interrupted, TRUE);
}

std::optional<std::string> read_output(const fs::path& path, std::uint64_t limit,
                                       std::string& problem) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (!fs::exists(status))
    return std::nullopt;
  if (fs::is_symlink(status)) {
    problem = "the output file is a symbolic link";
    return std::nullopt;
  }
  if (fs::is_directory(status)) {
    problem = "the output file is a folder";
    return std::nullopt;
  }
  if (!fs::is_regular_file(status)) {
    problem = "the output file is not a regular file";
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    problem = "the output file cannot be read";
    return std::nullopt;
  }
  std::string bytes;
  char block[65536];
  while (file.read(block, sizeof block) || file.gcount() > 0) {
    bytes.append(block, static_cast<std::size_t>(file.gcount()));
    if (limit > 0 && bytes.size() > limit) {
      problem = "output limit exceeded (file " + text_of(path.filename()) + ")";
      break;
    }
  }
  return bytes;
}

} // namespace kit
