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
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <set>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kit {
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
int memory_copy(const char* path, const char* name) {
  const int from = ::open(path, O_RDONLY | O_CLOEXEC);
  const int to = ::memfd_create(name, MFD_CLOEXEC);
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
void start(Start how, const char* path, const char* name, char* const* arguments,
           char* const* environment, pid_t self) {
  switch (how) {
  case Start::path: ::execve(path, arguments, environment); return;
  case Start::fexecve:
    ::fexecve(::open(path, O_RDONLY | O_CLOEXEC), arguments, environment);
    return;
  case Start::execveat_o_path:
    ::syscall(SYS_execveat, ::open(path, O_PATH | O_CLOEXEC), "", arguments, environment,
              AT_EMPTY_PATH);
    return;
  case Start::execveat:
    ::syscall(SYS_execveat, ::open(path, O_RDONLY | O_CLOEXEC), "", arguments, environment,
              AT_EMPTY_PATH);
    return;
  case Start::proc_self_fd: {
    char name_of_fd[32];
    (void)std::snprintf(name_of_fd, sizeof name_of_fd, "/proc/self/fd/%d",
                        ::open(path, O_RDONLY | O_CLOEXEC));
    ::execve(name_of_fd, arguments, environment);
    return;
  }
  case Start::proc_pid_fd: {
    char name_of_fd[64];
    (void)std::snprintf(name_of_fd, sizeof name_of_fd, "/proc/%ld/fd/%d", static_cast<long>(self),
                        ::open(path, O_RDONLY | O_CLOEXEC));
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

// The text of a process's /proc file ("status", "stat") in text, cut to
// its size and ended with a NUL; false where there is none (an ended
// process, no /proc).
template <std::size_t size> bool proc_text(pid_t process, const char* file, char (&text)[size]) {
  char path[48];
  (void)std::snprintf(path, sizeof path, "/proc/%d/%s", static_cast<int>(process), file);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const ssize_t read = ::read(fd, text, size - 1);
  ::close(fd);
  if (read <= 0)
    return false;
  text[read] = '\0';
  return true;
}

// A number of a /proc status line ("VmHWM:", "VmRSS:") in bytes: 0 where
// there is none.
std::uint64_t status_bytes(pid_t process, const char* field) {
  char text[4096];
  if (!proc_text(process, "status", text))
    return 0;
  char key[16];
  (void)std::snprintf(key, sizeof key, "\n%s", field);
  const char* line = std::strstr(text, key);
  return line == nullptr ? 0 : std::strtoull(line + std::strlen(key), nullptr, 10) * 1024;
}

// The processes below `top` (its children, theirs and so on, as their main
// threads started them), at most `capacity` of them, into `found`.
std::size_t descendants(pid_t top, pid_t* found, std::size_t capacity) {
  std::size_t count = 0;
  for (std::size_t next = 0;; ++next) {
    const pid_t parent = next == 0 ? top : found[next - 1];
    char path[64];
    (void)std::snprintf(path, sizeof path, "/proc/%d/task/%d/children", static_cast<int>(parent),
                        static_cast<int>(parent));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      char text[4096];
      const ssize_t size = ::read(fd, text, sizeof text - 1);
      ::close(fd);
      text[size > 0 ? size : 0] = '\0';
      for (char* p = text; count < capacity;) {
        char* end = nullptr;
        const long pid = std::strtol(p, &end, 10);
        if (end == p)
          break;
        found[count++] = static_cast<pid_t>(pid);
        p = end;
      }
    }
    if (next >= count)
      return count;
  }
}

// The memory that a run holds: the peak of the program itself, or the sum
// of what every process of its tree holds now, whichever is more.
std::uint64_t tree_memory(pid_t top, pid_t program) {
  pid_t tree[256];
  const std::size_t count = descendants(top, tree, std::size(tree));
  std::uint64_t now = top == program ? status_bytes(top, "VmRSS:") : 0;
  for (std::size_t i = 0; i < count; ++i)
    now += status_bytes(tree[i], "VmRSS:");
  return std::max(now, status_bytes(program, "VmHWM:"));
}

// The processor time that a process has had, and that of the children it
// waited for, in seconds, from its /proc entry: 0 where there is none.
double processor_seconds(pid_t process) {
  char text[1024];
  if (!proc_text(process, "stat", text))
    return 0;
  // After the name in parentheses: the state, the fields up to utime (the
  // 14th), then stime, cutime and cstime, in clock ticks.
  const char* p = std::strrchr(text, ')');
  if (p == nullptr)
    return 0;
  ++p;
  for (int field = 3; field < 14 && *p != '\0'; ++field)
    while (*++p != ' ' && *p != '\0') {
    }
  unsigned long long ticks = 0;
  for (int field = 14; field <= 17; ++field) {
    char* end = nullptr;
    ticks += std::strtoull(p, &end, 10);
    p = end;
  }
  static const long per_second = ::sysconf(_SC_CLK_TCK);
  return static_cast<double>(ticks) / static_cast<double>(per_second > 0 ? per_second : 100);
}

// The processor time of a run's whole tree, at a look.
double tree_processor_seconds(pid_t top, pid_t program) {
  pid_t tree[256];
  const std::size_t count = descendants(top, tree, std::size(tree));
  double seconds = top == program ? processor_seconds(top) : 0;
  for (std::size_t i = 0; i < count; ++i)
    seconds += processor_seconds(tree[i]);
  return seconds;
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

// How each run is held, found out at the first run: in a PID namespace of
// its own (as root, or as another user in a user namespace of its own,
// where the kernel allows them; not under qemu-user, which refuses the
// flags), where the end of the run's first process ends every process in
// it; else under a holder that is a child subreaper, to which every
// process that the run leaves is given and which kills them all; else
// (neither) in a process group of its own.
enum Holding { unknown = -1, groups = 0, namespaces_of_their_own = 1, subreaper = 2 };
std::atomic<int> holding{unknown};

// What the program's standard output or error has sent through its pipe,
// read as it comes, at most one byte past the limit.
struct Stream {
  int fd = -1;
  std::string text;
  bool ended = false;
};

// Reads what the pipe holds now; returns whether the limit (if any) was
// passed.
bool drain(Stream& stream, std::uint64_t limit) {
  // A pipe's block: small, as every page that this thread writes while a
  // run's first process still shares its memory is copied once for it.
  char block[4096];
  while (!stream.ended) {
    const ssize_t n = ::read(stream.fd, block, sizeof block);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      stream.ended = n == 0 || errno != EAGAIN;
      break;
    }
    auto keep = static_cast<std::size_t>(n);
    if (limit > 0) {
      const std::uint64_t most = limit + 1;
      keep =
          stream.text.size() >= most
              ? 0
              : static_cast<std::size_t>(std::min<std::uint64_t>(keep, most - stream.text.size()));
    }
    stream.text.append(block, keep);
  }
  return limit > 0 && stream.text.size() > limit;
}

// What the child of a contained run passes back when its program has ended:
// its wait status and use of resources.
struct Ended {
  int status;
  rusage usage;
};

// A fork that does not run this process's fork handlers: the child of a
// process with other threads calls only system calls until it starts the
// program. flags add namespaces to it.
pid_t raw_fork(unsigned long flags) {
  return static_cast<pid_t>(::syscall(SYS_clone, flags | SIGCHLD, nullptr, nullptr, nullptr, 0));
}

// Writes text to the file at path, for the maps of a user namespace.
bool write_to(const char* path, const char* text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const auto length = static_cast<ssize_t>(std::strlen(text));
  const bool written = ::write(fd, text, static_cast<std::size_t>(length)) == length;
  ::close(fd);
  return written;
}

// The first processes of the runs now running, which an interruption kills.
std::mutex running_lock;
std::set<pid_t>& running() {
  static std::set<pid_t> started;
  return started;
}

// The signals that interrupt the runner: blocked in every thread of it and
// taken by one of its own, but never in a program, which starts with none
// blocked.
sigset_t interruptions() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    sigaddset(&set, signal);
  return set;
}

// vfork, not fork: the child borrows this process's memory until it starts
// the program, so that starts from several threads do not wait on one
// another copying its page tables. The child calls only system calls on
// what its caller made, and writes nothing of the parent's but errno. In a
// function of its own, so that nothing of the caller's lives across it.
// How a run's program is started, as plain data that a child may use
// without the heap: the folder, the command and its file, the environment,
// and the limits that it starts under.
struct Plan {
  static constexpr int most = 16;
  const char* dir = nullptr;
  const char* launcher_file = nullptr; // empty: no launcher
  const char* path = nullptr;          // the program's file
  const char* name = nullptr;          // its name, for a copy in memory
  char* const* arguments = nullptr;
  char* const* environment = nullptr;
  Start start = Start::path;
  int max_open_files = 0;
  std::uint64_t output_limit = 0;
  int limit_count = 0;
  int limit_resources[most] = {};
  unsigned long limit_values[most] = {};
  int ignored_count = 0;
  int ignored[most] = {};
};

// The program's side of a run: its streams, folder and limits, then the
// program itself. In a PID namespace it first writes its number, as the
// runner sees it, to the report pipe; if the program cannot be started,
// the error number. Only system calls, on the plan's data.
[[noreturn]] void start_run(const Plan& plan, int out, int err, int report_pipe, bool contained) {
  sigset_t no_signals;
  sigemptyset(&no_signals);
  (void)::sigprocmask(SIG_SETMASK, &no_signals, nullptr);
  (void)::setpgid(0, 0); // a process group of its own, which a limit stops whole
  if (!contained)
    (void)::prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int in = ::open("/dev/null", O_RDONLY);
  if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
      ::chdir(plan.dir) < 0)
    ::_exit(127);
  // Nothing but the three standard streams reaches the program, whatever
  // the test runner left open (the pipe closes itself when it starts).
  const int report = ::fcntl(report_pipe, F_DUPFD_CLOEXEC, 1000);
  if (report < 0 || ::syscall(SYS_close_range, 3U, static_cast<unsigned>(report) - 1, 0U) != 0 ||
      ::syscall(SYS_close_range, static_cast<unsigned>(report) + 1, ~0U, 0U) != 0)
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != report)
        ::close(fd);
  if (contained) {
    // That it is about to start the program: the runner finds its number as
    // the holder's child.
    const pid_t self = 0;
    if (::write(report, &self, sizeof self) < 0)
      ::_exit(127);
  }
  if (plan.output_limit > 0) {
    // One byte more than the limit may be written, so that a file of the
    // limit's size is within it and one past it is seen.
    const rlimit limit{plan.output_limit + 1, plan.output_limit + 1};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (plan.max_open_files > 0) {
    const rlimit limit{static_cast<rlim_t>(plan.max_open_files),
                       static_cast<rlim_t>(plan.max_open_files)};
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
  for (int i = 0; i < plan.ignored_count; ++i)
    (void)::signal(plan.ignored[i], SIG_IGN);
  for (int i = 0; i < plan.limit_count; ++i) {
    const rlimit limit{static_cast<rlim_t>(plan.limit_values[i]),
                       static_cast<rlim_t>(plan.limit_values[i])};
    if (::setrlimit(static_cast<__rlimit_resource_t>(plan.limit_resources[i]), &limit) < 0)
      ::_exit(126);
  }
  // A launcher is looked up on PATH; a program is run by its path alone,
  // never as a shell script.
  if (*plan.launcher_file != '\0')
    ::execve(plan.launcher_file, plan.arguments, plan.environment);
  else
    start(plan.start, plan.path, plan.name, plan.arguments, plan.environment, ::getpid());
  const int error = errno;
  // Nothing more can be said if this write fails: the run then ends with
  // status 127 alone.
  if (::write(report, &error, sizeof error) < 0)
    ::_exit(127);
  ::_exit(127);
}

// vfork, not fork: the child borrows this process's memory until it starts
// the program, so that starts from several threads do not wait on one
// another copying its page tables. The child calls only system calls on the
// plan, and writes nothing of the parent's but errno. In a function of its
// own, so that nothing of the caller's lives across it.
[[gnu::noinline]] pid_t vforked(const Plan& plan, int out, int err, int report, bool contained) {
  const pid_t child = ::vfork();
  if (child == 0)
    start_run(plan, out, err, report, contained);
  return child;
}

// A request to a holder of runs: the plan's numbers, then its text (the
// folder, the launcher's file, the program's file and name, the arguments
// and the environment, each with a NUL after it); with it, the write ends
// of the run's standard output, standard error and report pipes.
struct Request {
  int start = 0;
  int max_open_files = 0;
  std::uint64_t output_limit = 0;
  int limit_count = 0;
  int limit_resources[Plan::most] = {};
  unsigned long limit_values[Plan::most] = {};
  int ignored_count = 0;
  int ignored[Plan::most] = {};
  std::uint32_t argument_count = 0;
  std::uint32_t environment_count = 0;
};
constexpr std::size_t most_request = std::size_t{128} * 1024;
constexpr std::size_t most_words = 4096;

// A holder's own storage for a request: written only in a holder, which
// has its own copy of it.
alignas(Request) char request_buffer[most_request];
char* request_words[most_words + 2];

// Sends message, with the descriptors fds (count of them, at most 3), on
// a socket.
bool send_with(int socket, const void* message, std::size_t size, const int* fds, int count) {
  iovec part{const_cast<void*>(message), size};
  alignas(cmsghdr) char control[CMSG_SPACE(3 * sizeof(int))] = {};
  msghdr header{};
  header.msg_iov = &part;
  header.msg_iovlen = 1;
  if (count > 0) {
    header.msg_control = control;
    header.msg_controllen = CMSG_SPACE(static_cast<std::size_t>(count) * sizeof(int));
    cmsghdr* c = CMSG_FIRSTHDR(&header);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(static_cast<std::size_t>(count) * sizeof(int));
    std::memcpy(CMSG_DATA(c), fds, static_cast<std::size_t>(count) * sizeof(int));
  }
  ssize_t n;
  while ((n = ::sendmsg(socket, &header, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
  }
  return n == static_cast<ssize_t>(size);
}

// The plan that a request holds, its text and words in the holder's own
// storage; false for a request that is not whole.
bool plan_of(std::size_t size, Plan& plan) {
  Request request;
  if (size < sizeof request)
    return false;
  std::memcpy(&request, request_buffer, sizeof request);
  const char* text = request_buffer + sizeof request;
  const char* const end = request_buffer + size;
  bool whole = true;
  const auto next = [&]() -> char* {
    char* word = const_cast<char*>(text);
    while (text < end && *text != '\0')
      ++text;
    whole = whole && text < end;
    text += text < end ? 1 : 0;
    return word;
  };
  plan.dir = next();
  plan.launcher_file = next();
  plan.path = next();
  plan.name = next();
  if (std::size_t{request.argument_count} + request.environment_count > most_words)
    return false;
  for (std::uint32_t i = 0; i < request.argument_count; ++i)
    request_words[i] = next();
  request_words[request.argument_count] = nullptr;
  char** environment = request_words + request.argument_count + 1;
  for (std::uint32_t i = 0; i < request.environment_count; ++i)
    environment[i] = next();
  environment[request.environment_count] = nullptr;
  plan.arguments = request_words;
  plan.environment = environment;
  plan.start = static_cast<Start>(request.start);
  plan.max_open_files = request.max_open_files;
  plan.output_limit = request.output_limit;
  plan.limit_count = std::clamp(request.limit_count, 0, Plan::most);
  std::memcpy(plan.limit_resources, request.limit_resources, sizeof plan.limit_resources);
  std::memcpy(plan.limit_values, request.limit_values, sizeof plan.limit_values);
  plan.ignored_count = std::clamp(request.ignored_count, 0, Plan::most);
  std::memcpy(plan.ignored, request.ignored, sizeof plan.ignored);
  return whole;
}

// The children of this process (of its one thread), into found; how many.
// Only system calls, on the caller's storage.
std::size_t own_children(pid_t* found, std::size_t capacity) {
  static char text[65536];
  const int fd = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return 0;
  std::size_t size = 0;
  for (ssize_t n;
       size + 1 < sizeof text && (n = ::read(fd, text + size, sizeof text - 1 - size)) != 0;)
    if (n > 0)
      size += static_cast<std::size_t>(n);
    else if (errno != EINTR)
      break;
  ::close(fd);
  std::size_t count = 0;
  pid_t pid = 0;
  bool digits = false;
  for (std::size_t i = 0; i <= size && count < capacity; ++i) {
    if (i < size && text[i] >= '0' && text[i] <= '9') {
      pid = pid * 10 + (text[i] - '0');
      digits = true;
    } else if (digits) {
      found[count++] = pid;
      pid = 0;
      digits = false;
    }
  }
  return count;
}

// The holder of a thread's runs: the first process of a PID namespace of its
// own (or, with reaper, a child subreaper), which starts each run that it is
// sent, waits for its program, kills every other process of the namespace
// (every process that the run left, each given to it as its parent ends)
// before any can see that the program ended, reaps them all, and sends back
// how the program ended. It ends when the thread's end of its socket
// closes, or with the thread that made it. Only system calls, on its own
// storage.
[[noreturn]] void hold_runs(int socket, bool reaper) {
  // Only its socket stays open here.
  const int own = ::fcntl(socket, F_DUPFD_CLOEXEC, 1000);
  if (own < 0 || ::syscall(SYS_close_range, 0U, static_cast<unsigned>(own) - 1, 0U) != 0 ||
      ::syscall(SYS_close_range, static_cast<unsigned>(own) + 1, ~0U, 0U) != 0)
    ::_exit(127);
  // Its standard streams the null device, so that the descriptors a request
  // brings are never 0, 1 or 2, which the program's are made from.
  for (int fd = 0; fd < 3; ++fd)
    if (::open("/dev/null", O_RDWR) != fd)
      ::_exit(127);
  // As the namespace's first process it kills every other process of it;
  // were it not (a system that took the flag and made none), it kills the
  // program's process group alone: never everything that this user may
  // signal.
  const bool first = ::getpid() == 1;
  for (;;) {
    iovec part{request_buffer, sizeof request_buffer};
    alignas(cmsghdr) char control[CMSG_SPACE(3 * sizeof(int))] = {};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t n;
    while ((n = ::recvmsg(own, &header, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (n <= 0)
      ::_exit(0);
    const cmsghdr* c = CMSG_FIRSTHDR(&header);
    int fds[3] = {-1, -1, -1};
    if (c == nullptr || c->cmsg_type != SCM_RIGHTS || c->cmsg_len != CMSG_LEN(sizeof fds))
      ::_exit(127);
    std::memcpy(fds, CMSG_DATA(c), sizeof fds);
    Plan plan;
    if (!plan_of(static_cast<std::size_t>(n), plan))
      ::_exit(127);
    const pid_t started = vforked(plan, fds[0], fds[1], fds[2], true);
    for (const int fd : fds)
      ::close(fd);
    // The program's end is waited for without taking its status, so that
    // every other process of the namespace is gone before any of them can
    // see that it ended; then every one of them is reaped.
    siginfo_t ending{};
    while (started > 0 &&
           ::waitid(P_PID, static_cast<id_t>(started), &ending, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {
    }
    (void)::kill(first ? -1 : -started, SIGKILL);
    Ended ended{};
    ended.status = -1;
    for (;;) {
      // A subreaper's children, the program's and those given to it as
      // their parents ended, killed while any is left; each one's own
      // children are given to it when it ends, and killed in turn.
      static pid_t children[4096];
      const std::size_t count = reaper ? own_children(children, std::size(children)) : 0;
      for (std::size_t i = 0; i < count; ++i)
        (void)::kill(children[i], SIGKILL);
      int status = 0;
      rusage usage{};
      const pid_t done = ::wait4(-1, &status, 0, &usage);
      if (done < 0 && errno == EINTR)
        continue;
      if (done < 0)
        break;
      if (done == started) {
        ended.status = status;
        ended.usage = usage;
      }
    }
    if (!send_with(own, &ended, sizeof ended, nullptr, 0))
      ::_exit(127);
  }
}

// A thread's holder of runs, made at its first run.
struct Holder {
  pid_t pid = -1;
  int socket = -1;
  Holder() = default;
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  ~Holder() { end(); }
  // Closes its socket, which ends it, and waits for it.
  void end() {
    if (socket >= 0)
      ::close(socket);
    if (pid > 0) {
      {
        const std::lock_guard<std::mutex> hold(running_lock);
        running().erase(pid);
      }
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
    pid = -1;
    socket = -1;
  }
};

// The holder of this thread's runs, made if it is not there yet; nothing
// where the system allows no PID namespace (each run then is in a process
// group of its own). It is made once for the thread, so that each run
// costs one vfork in it, as a run without one does.
Holder* holder_of_this_thread() {
  thread_local Holder holder;
  if (holder.pid > 0)
    return &holder;
  if (holding.load() == groups)
    return nullptr;
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
    return nullptr;
  const bool user = ::geteuid() != 0;
  char uid_map[64], gid_map[64];
  (void)std::snprintf(uid_map, sizeof uid_map, "%u %u 1\n", ::geteuid(), ::geteuid());
  (void)std::snprintf(gid_map, sizeof gid_map, "%u %u 1\n", ::getegid(), ::getegid());
  const bool reaper = holding.load() == subreaper;
  const pid_t pid = raw_fork(reaper ? 0 : CLONE_NEWPID | CLONE_NEWNS | (user ? CLONE_NEWUSER : 0));
  if (pid == 0 && reaper) {
    // It dies with the thread that made it; what a run leaves is given to it.
    (void)::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const char ready = 1;
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0 || ::write(pair[1], &ready, 1) != 1)
      ::_exit(127);
    hold_runs(pair[1], true);
  }
  if (pid == 0) {
    // It dies with the thread that made it, and the namespace with it.
    (void)::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (user &&
        (!write_to("/proc/self/setgroups", "deny") || !write_to("/proc/self/uid_map", uid_map) ||
         !write_to("/proc/self/gid_map", gid_map)))
      ::_exit(127);
    // A /proc of the namespace's own, in a mount namespace of its own, so
    // that a program finds itself there by its own number, as anywhere.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
      ::_exit(127);
    const char ready = 1;
    if (::write(pair[1], &ready, 1) != 1)
      ::_exit(127);
    hold_runs(pair[1], false);
  }
  ::close(pair[1]);
  // Where the holder could not make all it needs, runs are held by a
  // subreaper from now on, or where that fails too in process groups of
  // their own.
  char ready = 0;
  if (pid > 0 && ::recv(pair[0], &ready, 1, 0) != 1) {
    int status = 0;
    (void)::waitpid(pid, &status, 0);
    ready = 0;
  }
  if (ready != 1) {
    ::close(pair[0]);
    int expected = reaper ? subreaper : unknown;
    if (holding.compare_exchange_strong(expected, reaper ? groups : subreaper) && !reaper)
      return holder_of_this_thread();
    return nullptr;
  }
  int expected = unknown;
  holding.compare_exchange_strong(expected, namespaces_of_their_own);
  holder.pid = pid;
  holder.socket = pair[0];
  const std::lock_guard<std::mutex> hold(running_lock);
  running().insert(pid);
  return &holder;
}

// The request that starts plan in a holder, or nothing where it does not
// fit one.
std::optional<std::string> request_of(const Plan& plan, std::size_t arguments,
                                      std::size_t variables) {
  if (arguments + variables > most_words)
    return std::nullopt;
  Request request;
  request.start = static_cast<int>(plan.start);
  request.max_open_files = plan.max_open_files;
  request.output_limit = plan.output_limit;
  request.limit_count = plan.limit_count;
  std::memcpy(request.limit_resources, plan.limit_resources, sizeof request.limit_resources);
  std::memcpy(request.limit_values, plan.limit_values, sizeof request.limit_values);
  request.ignored_count = plan.ignored_count;
  std::memcpy(request.ignored, plan.ignored, sizeof request.ignored);
  request.argument_count = static_cast<std::uint32_t>(arguments);
  request.environment_count = static_cast<std::uint32_t>(variables);
  std::string bytes(reinterpret_cast<const char*>(&request), sizeof request);
  for (const char* text : {plan.dir, plan.launcher_file, plan.path, plan.name})
    bytes.append(text).push_back('\0');
  for (std::size_t i = 0; i < arguments; ++i)
    bytes.append(plan.arguments[i]).push_back('\0');
  for (std::size_t i = 0; i < variables; ++i)
    bytes.append(plan.environment[i]).push_back('\0');
  if (bytes.size() > most_request)
    return std::nullopt;
  return bytes;
}

} // namespace

void end_runs_when_interrupted(std::string (*report)()) {
  static const sigset_t set = interruptions();
  if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
    return;
  std::thread([report] {
    int signal = 0;
    while (::sigwait(&set, &signal) != 0) {
    }
    // How far the work came, taken before the runs are ended: a run ended
    // by the interruption is not one done.
    const std::string said = report();
    {
      // The lock is kept: no run is added after this.
      running_lock.lock();
      for (const pid_t child : running()) {
        // Under a subreaper, what its runs started first: killed with it,
        // they would be given to a process above the runner.
        for (int round = 0; holding.load() == subreaper && round < 20; ++round) {
          static pid_t tree[4096];
          const std::size_t count = descendants(child, tree, std::size(tree));
          for (std::size_t i = 0; i < count; ++i)
            (void)::kill(tree[i], SIGKILL);
          if (count == 0)
            break;
        }
        (void)::kill(-child, SIGKILL);
        (void)::kill(child, SIGKILL);
      }
      // The runner ends after its runs: each first process reaped, by this
      // thread or by the one that waited for it (and a PID namespace's first
      // process only once every process of the namespace has ended), so
      // that no run is seen a moment after the runner. 10 s at most.
      for (const pid_t child : running())
        for (int wait = 0; wait < 1000 && ::waitpid(child, nullptr, WNOHANG) == 0; ++wait)
          ::usleep(10000);
    }
    const std::size_t removed = remove_temporary_folders();
    (void)std::fflush(stdout);
    (void)std::fprintf(stderr,
                       "contest-programs-check: interrupted by %s: every run stopped, %zu "
                       "temporary folder%s removed\n",
                       signal_name(signal).c_str(), removed, removed == 1 ? "" : "s");
    if (!said.empty())
      (void)std::fprintf(stderr, "contest-programs-check: %s\n", said.c_str());
    (void)std::fflush(stderr);
    ::_exit(128 + signal);
  }).detach();
}

std::string containment() {
  // This thread's holder of runs answers it: made, or refused.
  (void)holder_of_this_thread();
  const char* const launcher =
      " (a run through a launcher: in a process group of its own, killed when the run ends)";
  switch (holding.load()) {
  case namespaces_of_their_own:
    return std::string("each run in a PID namespace of its own: when its program ends, "
                       "everything it started ends with it") +
           launcher;
  case subreaper:
    return std::string("each run under a child subreaper of its own (this system allows no PID "
                       "namespace here): when its program ends, every process it started, and "
                       "every one those left, is killed") +
           launcher;
  default:
    return "each run in a process group of its own, killed when the run ends (this system "
           "allows no PID namespace and no child subreaper here)";
  }
}

Run run_in(const fs::path& dir, const Program& program, const Options& options) {
  std::vector<std::string> command = program.launcher;
  command.push_back(options.argv0 && program.launcher.empty() ? *options.argv0 : program.path);
  const std::string file_name = module_name(program);
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (std::string& word : command)
    arguments.push_back(word.data());
  arguments.push_back(nullptr);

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
  const std::string dir_text = dir.string();
  Plan plan;
  plan.dir = dir_text.c_str();
  plan.launcher_file = launcher_file.c_str();
  plan.path = program.path.c_str();
  plan.name = file_name.c_str();
  plan.arguments = arguments.data();
  plan.environment = environment.data();
  plan.start = options.start;
  plan.max_open_files = options.max_open_files;
  plan.output_limit = options.output_limit;
  if (options.limits.size() > Plan::most || options.ignored_signals.size() > Plan::most)
    throw std::invalid_argument("more limits or ignored signals than a run takes");
  for (const auto& [resource, value] : options.limits) {
    plan.limit_resources[plan.limit_count] = resource;
    plan.limit_values[plan.limit_count++] = static_cast<unsigned long>(value);
  }
  for (const int signal : options.ignored_signals)
    plan.ignored[plan.ignored_count++] = signal;

  // Standard output and error come back through pipes, read as they come:
  // nothing of the runner's has a name that the program could reach.
  // start_error: the child writes the error number of a start that failed
  // here (in a PID namespace, first the program's number as seen from
  // here); a start that succeeds closes it.
  int out_pipe[2], err_pipe[2], start_error[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0 ||
      ::pipe2(start_error, O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));

  // Where the system allows it, the run is started by the holder of this
  // thread's runs, in its PID namespace; else in a process group of its own.
  // So is a run through a launcher: one may serve its programs from a
  // server outside the run (wine's), which tells them apart by the numbers
  // they give it of themselves, and a namespace would give it others.
  Holder* holder = program.launcher.empty() ? holder_of_this_thread() : nullptr;
  const std::optional<std::string> request =
      holder != nullptr ? request_of(plan, command.size(), variables.size()) : std::nullopt;
  const bool contained = request.has_value();
  pid_t child = -1; // what is waited for: the holder, or the program itself
  if (contained) {
    const int fds[3] = {out_pipe[1], err_pipe[1], start_error[1]};
    if (!send_with(holder->socket, request->data(), request->size(), fds, 3)) {
      const int error = errno;
      holder->end();
      throw std::runtime_error(std::string("cannot start a run: ") + std::strerror(error));
    }
    child = holder->pid;
  } else {
    // Held from before the start: an interruption then either comes first,
    // and no run starts, or finds this one among those it ends.
    const std::lock_guard<std::mutex> hold(running_lock);
    child = vforked(plan, out_pipe[1], err_pipe[1], start_error[1], false);
    if (child < 0)
      throw std::runtime_error(std::string("cannot start a process: ") + std::strerror(errno));
    (void)::setpgid(child, child);
    running().insert(child);
  }
  for (const int fd : {out_pipe[1], err_pipe[1], start_error[1]})
    ::close(fd);
  const auto read_int = [&](int& value) {
    ssize_t n;
    while ((n = ::read(start_error[0], &value, sizeof value)) < 0 && errno == EINTR) {
    }
    return n == sizeof value;
  };
  pid_t started = child; // the program
  int error = 0;
  bool not_started = false;
  if (contained) {
    // The holder's one child, the program about to start, as this side of
    // the namespace numbers it (0 where /proc cannot say: its memory and
    // processor time are then judged from its own count at its end).
    if (!read_int(started)) {
      not_started = true;
      error = ECHILD;
    }
    pid_t children[2];
    started = descendants(child, children, 1) == 1 ? children[0] : 0;
  }
  if (!not_started)
    not_started = read_int(error);
  ::close(start_error[0]);

  Stream out{out_pipe[0], {}, false}, err{err_pipe[0], {}, false};
  for (const int fd : {out.fd, err.fd})
    (void)::fcntl(fd, F_SETFL, O_NONBLOCK);
  // Waits for the program to end, at most the time limit (for ever if it is
  // 0), reading the streams as they come and watching the memory and the
  // processor time every 10 ms if there is a limit of them.
  enum class Waited {
    ended,
    past_time,
    past_processor_time,
    past_memory,
    past_output
  } how = Waited::past_time;
  std::string past_output;
  int status = 0;
  rusage usage{};
  bool holder_lost = false;
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::duration<double>(options.time_limit > 0 ? options.time_limit : 1e9);
  // What tells that the run has ended: the holder's answer, or the
  // program's own descriptor.
  const int ending =
      contained ? holder->socket : static_cast<int>(::syscall(SYS_pidfd_open, child, 0U));
  const long long step = options.memory_limit > 0 || options.processor_time_limit > 0 ||
                                 options.output_limit > 0 || ending < 0
                             ? 10
                             : 60000;
  // Whether the run has ended (with wait, once it has); the program's status
  // and use of resources then.
  const auto ended_now = [&](bool wait) {
    if (contained) {
      pollfd ready{holder->socket, POLLIN, 0};
      if (!wait && ::poll(&ready, 1, 0) <= 0)
        return false;
      Ended ended{};
      ssize_t n;
      while ((n = ::recv(holder->socket, &ended, sizeof ended, 0)) < 0 && errno == EINTR) {
      }
      if (n != sizeof ended) {
        holder_lost = true; // it died: the thread's next run makes another
        holder->end();
        return true;
      }
      status = ended.status;
      usage = ended.usage;
      return true;
    }
    pid_t done;
    while ((done = ::wait4(child, &status, wait ? 0 : WNOHANG, &usage)) < 0 && errno == EINTR) {
    }
    return done == child;
  };
  for (;;) {
    if (drain(out, options.output_limit) || drain(err, options.output_limit)) {
      how = Waited::past_output;
      past_output =
          out.text.size() > options.output_limit ? "file standard output" : "file standard error";
      break;
    }
    if (options.output_limit > 0 && folder_bytes(dir, program.input) > options.output_limit) {
      how = Waited::past_output;
      past_output = every_file;
      break;
    }
    if (options.memory_limit > 0 && started > 0 &&
        tree_memory(child, started) > options.memory_limit) {
      how = Waited::past_memory;
      break;
    }
    if (options.processor_time_limit > 0 && started > 0 &&
        tree_processor_seconds(child, started) > options.processor_time_limit) {
      how = Waited::past_processor_time;
      break;
    }
    if (ended_now(false)) {
      how = Waited::ended;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      break;
    pollfd ready[3] = {{out.ended ? -1 : out.fd, POLLIN, 0},
                       {err.ended ? -1 : err.fd, POLLIN, 0},
                       {ending, POLLIN, 0}};
    (void)::poll(ready, 3, static_cast<int>(std::min<long long>(left.count() + 1, step)));
  }
  if (!contained && ending >= 0)
    ::close(ending);
  // However the run ended, nothing it started outlives it: in a PID
  // namespace the holder kills every other process of it once the program
  // has ended; else the program's process group goes.
  if (!contained)
    (void)::kill(-child, SIGKILL);
  if (how != Waited::ended) {
    if (!contained || started > 0)
      (void)::kill(started > 0 ? started : child, SIGKILL);
    (void)ended_now(true);
  }
  if (!contained) {
    const std::lock_guard<std::mutex> hold(running_lock);
    running().erase(child);
  }
  if (holder_lost && how == Waited::ended) {
    not_started = true;
    error = ECHILD;
  }
  // The rest of the streams: to their end where nothing of the run is left
  // to hold them (for a second at most), else what they hold now.
  for (Stream* stream : {&out, &err}) {
    for (int wait = 0; contained && wait < 10 && !stream->ended; ++wait) {
      pollfd ready{stream->fd, POLLIN, 0};
      (void)::poll(&ready, 1, 100);
      (void)drain(*stream, options.output_limit);
    }
    if (drain(*stream, options.output_limit) && how == Waited::ended) {
      how = Waited::past_output;
      past_output = stream == &out ? "file standard output" : "file standard error";
    }
    ::close(stream->fd);
  }

  Run run;
  const double used = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (how == Waited::past_processor_time ||
      (how == Waited::ended && options.processor_time_limit > 0 &&
       used > options.processor_time_limit)) {
    run.ended = "processor time limit exceeded (" + seconds(options.processor_time_limit) + ")";
  } else if (how == Waited::past_time) {
    run.ended = "time limit exceeded (" + seconds(options.time_limit) + ")";
  } else if (how == Waited::past_memory || past_memory(usage, options.memory_limit)) {
    run.ended = "memory limit exceeded";
  } else if (how == Waited::past_output) {
    run.ended = "output limit exceeded (" + past_output + ")";
  } else if (not_started) {
    run.ended = start_failure(error);
  } else if (WIFSIGNALED(status)) {
    run.ended = "killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
                signal_name(WTERMSIG(status)) + ")";
  }
  const bool folder_past = how == Waited::past_output && past_output == every_file;
  if (options.output_limit > 0 &&
      (run.ended.empty() || run.ended.rfind("killed", 0) == 0 || folder_past)) {
    // A file past the limit was cut there: the program was stopped by it
    // (SIGXFSZ), or told that its file is too large. Its output file, or
    // another that it wrote in its folder; else its files together.
    std::error_code no_file;
    fs::path past;
    if (fs::file_size(dir / program.output, no_file) > options.output_limit && !no_file)
      past = program.output;
    // Its input, the judge's, counts only where a write to it was stopped.
    const bool stopped = WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
    for (const auto& entry : fs::directory_iterator(dir, no_file)) {
      std::error_code gone;
      if (past.empty() && (stopped || entry.path().filename() != program.input) &&
          entry.is_regular_file(gone) && entry.file_size(gone) > options.output_limit && !gone)
        past = entry.path().filename();
    }
    if (!past.empty())
      run.ended = "output limit exceeded (file " + text_of(past) + ")";
    else if (folder_bytes(dir, program.input) > options.output_limit)
      run.ended = std::string("output limit exceeded (") + every_file + ")";
    else if (stopped)
      run.ended = "output limit exceeded (a file outside its folder)";
  }
  run.status = WIFEXITED(status) && run.ended.empty() ? WEXITSTATUS(status) : -1;
  run.out = std::move(out.text);
  run.err = std::move(err.text);
  return run;
}

std::optional<std::string> read_output(const fs::path& path, std::uint64_t limit,
                                       std::string& problem) {
  // Never through a link, never waiting on a FIFO, and a regular file only.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP)
      problem = "the output file is a symbolic link";
    else if (errno != ENOENT)
      problem = std::string("the output file cannot be read: ") + std::strerror(errno);
    return std::nullopt;
  }
  struct stat about {};
  std::optional<std::string> bytes;
  if (::fstat(fd, &about) != 0)
    problem = std::string("the output file cannot be read: ") + std::strerror(errno);
  else if (S_ISDIR(about.st_mode))
    problem = "the output file is a folder";
  else if (S_ISFIFO(about.st_mode))
    problem = "the output file is a FIFO";
  else if (!S_ISREG(about.st_mode))
    problem = "the output file is not a regular file";
  else {
    bytes.emplace();
    char block[65536];
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) != 0;) {
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0) {
        problem = std::string("the output file cannot be read: ") + std::strerror(errno);
        break;
      }
      bytes->append(block, static_cast<std::size_t>(n));
      if (limit > 0 && bytes->size() > limit) {
        problem = "output limit exceeded (file " + text_of(path.filename()) + ")";
        break;
      }
    }
  }
  ::close(fd);
  return bytes;
}

} // namespace kit
