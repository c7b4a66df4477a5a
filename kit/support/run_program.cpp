#include "run_program.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <malloc.h>
#include <mutex>
#include <poll.h>
#include <sched.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace e2e {
namespace fs = std::filesystem;

fs::path own_executable() {
  std::error_code error;
  return fs::read_symlink("/proc/self/exe", error);
}

unsigned processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0)
    return 1;
  return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

std::vector<std::string> arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void for_each_index(std::size_t count, unsigned jobs,
                    const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failure_lock;
  const auto worker = [&] {
    for (std::size_t i; (i = next++) < count;) {
      try {
        work(i);
      } catch (...) {
        const std::lock_guard<std::mutex> hold(failure_lock);
        if (!failure)
          failure = std::current_exception();
        next = count;
      }
    }
  };
  std::vector<std::thread> threads;
  const std::size_t wanted = std::min<std::size_t>(std::max(jobs, 1U), count);
#ifdef __GLIBC__
  // The threads share one malloc arena: one each would reserve 64 MiB of
  // address space apiece, which a judge's ulimit -v of 1 GiB does not leave
  // for 15 of them. They spend their time waiting for programs, not in malloc.
  static const bool one_arena = mallopt(M_ARENA_MAX, 1) == 1;
  (void)one_arena;
#endif
  // Where the system refuses a thread, those started do all the work.
  try {
    for (std::size_t t = 1; t < wanted; ++t)
      threads.emplace_back(worker);
  } catch (const std::system_error&) {
  }
  worker();
  for (std::thread& thread : threads)
    thread.join();
  if (failure)
    std::rethrow_exception(failure);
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
    if (n < 0 || ::write(to, block, static_cast<size_t>(n)) != n)
      return -1;
  }
  ::close(from);
  return to;
}

// Starts the program at path in the way asked, in the child, with the
// environment; returns only if the start failed. Every descriptor is
// closed when the program starts.
void start(Start how, const std::string& path, const std::string& name, char* const* arguments,
           char* const* environment) {
  switch (how) {
  case Start::path: ::execve(path.c_str(), arguments, environment); return;
  case Start::fexecve:
    ::fexecve(::open(path.c_str(), O_RDONLY | O_CLOEXEC), arguments, environment);
    return;
  case Start::execveat_o_path:
    ::syscall(SYS_execveat, ::open(path.c_str(), O_PATH | O_CLOEXEC), "", arguments, environment,
              AT_EMPTY_PATH);
    return;
  case Start::execveat:
    ::syscall(SYS_execveat, ::open(path.c_str(), O_RDONLY | O_CLOEXEC), "", arguments, environment,
              AT_EMPTY_PATH);
    return;
  case Start::proc_self_fd: {
    char name_of_fd[32];
    (void)std::snprintf(name_of_fd, sizeof name_of_fd, "/proc/self/fd/%d",
                        ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ::execve(name_of_fd, arguments, environment);
    return;
  }
  case Start::proc_pid_fd: {
    char name_of_fd[64];
    (void)std::snprintf(name_of_fd, sizeof name_of_fd, "/proc/%ld/fd/%d",
                        static_cast<long>(::getpid()), ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ::execve(name_of_fd, arguments, environment);
    return;
  }
  case Start::memfd: ::fexecve(memory_copy(path, name), arguments, environment); return;
  }
}

// The file that a shell would run for the command word: as it stands with
// a slash in it, else the first on PATH that may be run; as it stands if
// none (its start then fails with "no such file").
std::string command_file(const std::string& word) {
  if (word.find('/') != std::string::npos)
    return word;
  const char* path = std::getenv("PATH");
  for (std::string rest = path != nullptr ? path : "/usr/bin:/bin"; !rest.empty();) {
    const std::size_t colon = rest.find(':');
    const std::string dir = rest.substr(0, colon);
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    std::string candidate = dir.empty() ? "." : dir;
    candidate.append("/").append(word);
    if (::access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate))
      return candidate;
  }
  return word;
}

// The environment of this process with the variables given set, as
// execve takes it.
std::vector<std::string>
environment_with(const std::vector<std::pair<std::string, std::string>>& set) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string text = *variable;
    const std::string name = text.substr(0, text.find('='));
    if (std::none_of(set.begin(), set.end(), [&](const auto& s) { return s.first == name; }))
      variables.push_back(text);
  }
  for (const auto& [name, value] : set) {
    variables.push_back(name);
    variables.back().append("=").append(value);
  }
  return variables;
}

// The name of a signal as a judge reports it: "SIGSEGV".
std::string signal_name(int signal) {
  const char* abbreviation = ::sigabbrev_np(signal);
  return abbreviation != nullptr ? std::string("SIG") + abbreviation : "unknown";
}

// Why a start failed, from the error number of the exec.
std::string start_failure(int error) {
  switch (error) {
  case ENOENT: return "cannot start: no such file";
  case EACCES: return "cannot start: not executable";
  case ENOEXEC: return "cannot start: not a program of this machine (wrong machine type)";
  default: return std::string("cannot start: ") + std::strerror(error);
  }
}

// The peak resident memory of a running process, in bytes, from its
// /proc entry: 0 where there is none (an ended process, no /proc).
std::uint64_t peak_memory(pid_t process) {
  char path[40];
  (void)std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(process));
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return 0;
  char text[4096];
  const ssize_t size = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (size <= 0)
    return 0;
  text[size] = '\0';
  const char* line = std::strstr(text, "\nVmHWM:");
  return line == nullptr ? 0 : std::strtoull(line + 7, nullptr, 10) * 1024;
}

// How a wait for a program ended.
enum class Waited { ended, past_time, past_memory };

// Waits for child to end, with a descriptor of the process to wait on where
// the kernel gives one, at most the time limit (for ever if it is 0), and
// watching its memory every 10 ms if there is a memory limit; gives its
// status and its use of resources.
Waited waited(pid_t child, const Options& options, int& status, rusage& usage) {
  const auto wait = [&](int flags) {
    pid_t done;
    while ((done = ::wait4(child, &status, flags, &usage)) < 0)
      if (errno != EINTR)
        throw std::runtime_error("waitpid failed");
    return done == child;
  };
  if (options.time_limit <= 0 && options.memory_limit == 0) {
    (void)wait(0);
    return Waited::ended;
  }
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::duration<double>(options.time_limit > 0 ? options.time_limit : 1e9);
  const auto process = static_cast<int>(::syscall(SYS_pidfd_open, child, 0U));
  const long long step = options.memory_limit > 0 ? 10 : 60000;
  Waited how = Waited::past_time;
  for (;;) {
    if (options.memory_limit > 0 && peak_memory(child) > options.memory_limit) {
      how = Waited::past_memory;
      break;
    }
    if (wait(WNOHANG)) {
      how = Waited::ended;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      break;
    if (process >= 0) {
      pollfd ready{process, POLLIN, 0};
      (void)::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count() + 1, step)));
    } else {
      ::usleep(static_cast<useconds_t>(std::min<long long>(left.count() * 1000 + 1, 1000)));
    }
  }
  if (process >= 0)
    ::close(process);
  return how;
}

// Whether a program that has ended went past the memory limit, by its own
// peak and that of the processes it waited for. A child's figure starts
// from the memory of this process at the fork, so it says nothing of the
// program where it is below what this process itself has had.
bool past_memory(const rusage& usage, std::uint64_t limit) {
  rusage own{};
  (void)::getrusage(RUSAGE_SELF, &own);
  const auto peak = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
  return limit > 0 && peak > limit && usage.ru_maxrss > own.ru_maxrss;
}

// The limit as a judge says it: "2 s", "0.5 s".
std::string seconds(double limit) {
  char text[32];
  (void)std::snprintf(text, sizeof text, "%g s", limit);
  return text;
}

} // namespace

Run run_in(const fs::path& dir, const Program& program, const Options& options) {
  std::vector<std::string> command = program.launcher;
  command.push_back(options.argv0 && program.launcher.empty() ? *options.argv0 : program.path);
  const std::string file_name = module_name(program);
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (std::string& word : command)
    arguments.push_back(word.data());
  arguments.push_back(nullptr);

  // One folder for the standard streams of every run of this thread.
  thread_local const TempDir capture;
  const fs::path out_path = capture.path() / "stdout";
  const fs::path err_path = capture.path() / "stderr";

  // What the child needs is made before the fork: the child of a process
  // that runs other threads may call only what is safe there (no heap).
  std::vector<std::string> variables = environment_with(options.environment);
  std::vector<char*> environment;
  environment.reserve(variables.size() + 1);
  for (std::string& variable : variables)
    environment.push_back(variable.data());
  environment.push_back(nullptr);
  const std::string launcher_file =
      program.launcher.empty() ? "" : command_file(program.launcher.front());

  // The child writes the error number of a start that failed here; a
  // start that succeeds closes it.
  int start_error[2];
  if (::pipe2(start_error, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  // vfork, not fork: the child borrows this process's memory until it
  // starts the program, so that starts from several threads do not wait on
  // one another copying its page tables. The child calls only system calls
  // on what was made above, and writes nothing of the parent's but errno.
  const pid_t child = ::vfork();
  if (child < 0)
    throw std::runtime_error("fork failed");
  if (child == 0) {
    // A process group of its own, which a limit stops whole.
    (void)::setpgid(0, 0);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0 || ::chdir(dir.c_str()) < 0)
      ::_exit(127);
    // Nothing but the three standard streams reaches the program, whatever
    // the test runner left open (the pipe closes itself when it starts).
    const int report = ::fcntl(start_error[1], F_DUPFD_CLOEXEC, 1000);
    if (report < 0 || ::syscall(SYS_close_range, 3U, static_cast<unsigned>(report) - 1, 0U) != 0 ||
        ::syscall(SYS_close_range, static_cast<unsigned>(report) + 1, ~0U, 0U) != 0)
      for (int fd = 3; fd < 1024; ++fd)
        if (fd != report)
          ::close(fd);
    if (options.output_limit > 0) {
      const rlimit limit{options.output_limit, options.output_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.max_open_files > 0) {
      const rlimit limit{static_cast<rlim_t>(options.max_open_files),
                         static_cast<rlim_t>(options.max_open_files)};
      ::setrlimit(RLIMIT_NOFILE, &limit);
    }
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
      ::execve(launcher_file.c_str(), arguments.data(), environment.data());
    else
      start(options.start, program.path, file_name, arguments.data(), environment.data());
    const int error = errno;
    // Nothing more can be said if this write fails: the run then ends
    // with status 127 alone.
    if (::write(report, &error, sizeof error) < 0)
      ::_exit(127);
    ::_exit(127);
  }
  (void)::setpgid(child, child);
  ::close(start_error[1]);
  int error = 0;
  const bool not_started = ::read(start_error[0], &error, sizeof error) == sizeof error;
  ::close(start_error[0]);

  int status = 0;
  rusage usage{};
  Run run;
  const Waited how = waited(child, options, status, usage);
  if (how != Waited::ended) {
    // Past a limit: the program and everything it started go.
    (void)::kill(-child, SIGKILL);
    (void)::kill(child, SIGKILL);
    Options no_limit;
    (void)waited(child, no_limit, status, usage);
  }
  if (how == Waited::past_time) {
    run.ended = "time limit exceeded (" + seconds(options.time_limit) + ")";
  } else if (how == Waited::past_memory || past_memory(usage, options.memory_limit)) {
    run.ended = "memory limit exceeded";
  } else if (not_started) {
    run.ended = start_failure(error);
  } else if (WIFSIGNALED(status)) {
    run.ended = "killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
                signal_name(WTERMSIG(status)) + ")";
  }
  if (options.output_limit > 0 && (run.ended.empty() || run.ended.rfind("killed", 0) == 0)) {
    // A file that reached the limit was cut there: the program was stopped
    // by it (SIGXFSZ), or told that its file is too large.
    const std::pair<fs::path, std::string> written[] = {{dir / program.output, program.output},
                                                        {out_path, "standard output"},
                                                        {err_path, "standard error"}};
    for (const auto& [path, name] : written) {
      std::error_code no_file;
      if (fs::file_size(path, no_file) >= options.output_limit && !no_file) {
        run.ended = "output limit exceeded (file " + name + ")";
        break;
      }
    }
  }
  run.status = WIFEXITED(status) && run.ended.empty() ? WEXITSTATUS(status) : -1;
  run.out = read_file(out_path).value_or("");
  run.err = read_file(err_path).value_or("");
  return run;
}

} // namespace e2e
