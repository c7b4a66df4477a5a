/*
 * Runs a program in a child process on Linux and returns its exit status and captured output.
 * run_in builds the arguments and forks; the child sets up its streams, folder, environment and
 * limits, then start replaces it by the system call asked for. The parent waits before it reads
 * the captured files. Runs of one process share the capture folder, so they must follow each other
 * and not overlap.
 */
#include "run_program.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {
namespace fs = std::filesystem;

fs::path own_executable() {
  std::error_code error;
  return fs::read_symlink("/proc/self/exe", error);
}

namespace {

// A copy of the file at path in memory, named name, or -1.
int memory_copy(const std::string& path, const std::string& name) {
  const int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const int to = ::memfd_create(name.c_str(), MFD_CLOEXEC);
  if (from < 0 || to < 0)
    return -1;
  char block[65536];
  for (ssize_t n; (n = ::read(from, block, sizeof block)) != 0;) {
    // A short write counts as a failure, so a truncated copy is not started: the -1 makes fexecve
    // fail and the child exits with 127.
    if (n < 0 || ::write(to, block, static_cast<size_t>(n)) != n)
      return -1;
  }
  ::close(from);
  return to;
}

// Starts the program at path in the way asked, in the child; returns only
// if the start failed. Every descriptor is closed when the program starts.
void start(Start how, const std::string& path, const std::string& name, char* const* arguments) {
  switch (how) {
  case Start::path: ::execv(path.c_str(), arguments); return;
  case Start::fexecve:
    ::fexecve(::open(path.c_str(), O_RDONLY | O_CLOEXEC), arguments, environ);
    return;
  case Start::execveat_o_path:
    ::syscall(SYS_execveat, ::open(path.c_str(), O_PATH | O_CLOEXEC), "", arguments, environ,
              AT_EMPTY_PATH);
    return;
  case Start::execveat:
    ::syscall(SYS_execveat, ::open(path.c_str(), O_RDONLY | O_CLOEXEC), "", arguments, environ,
              AT_EMPTY_PATH);
    return;
  // The kernel resolves this name before it closes the close-on-exec descriptors, so the link
  // still leads to the program. If the open gives 3, the name is /proc/self/fd/3.
  case Start::proc_self_fd: {
    char name_of_fd[32];
    (void)std::snprintf(name_of_fd, sizeof name_of_fd, "/proc/self/fd/%d",
                        ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ::execv(name_of_fd, arguments);
    return;
  }
  case Start::proc_pid_fd: {
    char name_of_fd[64];
    (void)std::snprintf(name_of_fd, sizeof name_of_fd, "/proc/%ld/fd/%d",
                        static_cast<long>(::getpid()), ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ::execv(name_of_fd, arguments);
    return;
  }
  case Start::memfd: ::fexecve(memory_copy(path, name), arguments, environ); return;
  }
}

} // namespace

Run run_in(const fs::path& dir, const Program& program, const Options& options) {
  std::vector<std::string> command = program.launcher;
  // argv0 changes only the name the program is told, as start still opens program.path. A launcher
  // needs the real path to find the program.
  command.push_back(options.argv0 && program.launcher.empty() ? *options.argv0 : program.path);
  const std::string file_name = module_name(program);
  // These pointers lead into the strings of command, which must stay unchanged until the exec.
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (std::string& word : command)
    arguments.push_back(word.data());
  arguments.push_back(nullptr);

  // One folder for the standard streams of every run of this process.
  static const TempDir capture;
  const fs::path out_path = capture.path() / "stdout";
  const fs::path err_path = capture.path() / "stderr";

  const pid_t child = ::fork();
  if (child < 0)
    throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failed setup step ends the child with 127, a refused limit with 126; the caller sees
    // either as the exit status.
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0 || ::chdir(dir.c_str()) < 0)
      ::_exit(127);
    // Nothing but the three standard streams reaches the program, whatever
    // the test runner left open.
    if (::syscall(SYS_close_range, 3U, ~0U, 0U) != 0)
      for (int fd = 3; fd < 1024; ++fd)
        ::close(fd);
    for (const auto& [name, value] : options.environment)
      ::setenv(name.c_str(), value.c_str(), 1);
    // Some ways of starting open files under this limit: memfd needs two descriptors, so with 0 to
    // 2 taken the limit must be at least 5.
    if (options.max_open_files > 0) {
      const rlimit limit{static_cast<rlim_t>(options.max_open_files),
                         static_cast<rlim_t>(options.max_open_files)};
      ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    // An ignored signal stays ignored across exec, while a handler would be reset.
    for (const int signal : options.ignored_signals)
      (void)::signal(signal, SIG_IGN);
    for (const auto& [resource, value] : options.limits) {
      const rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
      if (::setrlimit(static_cast<__rlimit_resource_t>(resource), &limit) < 0)
        ::_exit(126);
    }
    // A launcher is looked up on PATH; a program is run by its path alone,
    // never as a shell script.
    if (!program.launcher.empty())
      ::execvp(arguments[0], arguments.data());
    else
      start(options.start, program.path, file_name, arguments.data());
    ::_exit(127);
  }

  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR)
      throw std::runtime_error("waitpid failed");
  Run run;
  // Death by a signal gives -1, which no exit status from 0 to 255 can equal.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = read_file(out_path).value_or("");
  run.err = read_file(err_path).value_or("");
  return run;
}

} // namespace e2e
