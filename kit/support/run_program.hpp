// Runs a built program end to end: in a fresh temporary directory holding
// the given files, with no arguments and the null device as standard input,
// and nothing else inherited but the three standard streams. A program may
// be started through a launcher (for a Windows program, the Windows loader).
// On Linux (run_program.cpp) with every option; on Windows
// (run_program_windows.cpp) by path, with the judge's limits but no other option.
#pragma once

#include "files.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kit {

struct Run {
  int status = -1; // the exit status, or -1 if the program did not exit
  std::string out; // what it wrote to standard output (at most one byte past the output limit)
  std::string err; // what it wrote to standard error (likewise)
  // How the run ended where it did not exit on its own, as a judge names
  // it: "killed by signal 11 (SIGSEGV)", "exception 0xC0000005 (access
  // violation)", "time limit exceeded (2 s)", "output limit exceeded (file
  // olymp.out)", "memory limit exceeded", "cannot start: ..."; empty for an exit.
  std::string ended;
};

// A program and the names of its two files.
struct Program {
  std::string path;
  std::string input;
  std::string output;
  std::vector<std::string> launcher = {}; // the command that starts path, if any
};

// The program's file name, without its directory (a Linux or a Windows
// path): the module name of its failure report.
std::string module_name(const Program& program);

// How a Linux program is started without a launcher: by its path, or
// through a descriptor of its file, as some judges' sandboxes start them.
enum class Start {
  path,
  fexecve,         // fexecve on a descriptor open for reading
  execveat,        // execveat(fd, "", AT_EMPTY_PATH) on a descriptor open for reading
  execveat_o_path, // execveat(fd, "", AT_EMPTY_PATH) on an O_PATH descriptor
  proc_self_fd,    // execve("/proc/self/fd/N")
  proc_pid_fd,     // execve("/proc/PID/fd/N"), with the number of its own process
  memfd,           // fexecve on a copy in memory (memfd_create) named like the file
};

struct Options {
  int max_open_files = 0; // RLIMIT_NOFILE for the program, if not 0
  std::vector<std::pair<std::string, std::string>> environment = {}; // added
  std::vector<std::pair<int, unsigned long>> limits = {}; // setrlimit(resource, value) each
  Start start = Start::path;
  std::optional<std::string> argv0 = std::nullopt; // the program's argv[0], if not its path
  std::vector<int> ignored_signals = {};           // set to SIG_IGN, which the program inherits
  // A judge's limits, 0 for none: the wall time, after which the run is
  // stopped with everything it started; the processor time of every process
  // of the run together, watched every 10 ms and once more from the
  // program's own count when it has ended; the bytes of each file that it
  // writes (its output file, standard output, standard error), past which
  // it is stopped too; and its memory, watched every 10 ms while it runs
  // and once more when it has ended, past which it is stopped. Under a
  // launcher they bind the launcher's whole tree. Memory is on Linux the
  // larger of the program's peak resident set and what its whole tree
  // holds at a look; on Windows the larger of the process's peak working
  // set and the job's peak committed memory.
  double time_limit = 0;           // seconds of wall time
  double processor_time_limit = 0; // seconds of processor time of the run's whole tree
  std::uint64_t output_limit = 0;  // bytes
  std::uint64_t memory_limit = 0;  // bytes
};

// The file of the running program itself.
std::filesystem::path own_executable();

// The processors that this process may run on (at least 1).
unsigned processors();

// Calls work(i) for each i below count, once, on up to jobs threads at a
// time, in no set order; rethrows the first exception that a call threw,
// once every thread has ended.
// The program's arguments, argv[0] first, as UTF-8 on every system.
std::vector<std::string> arguments(int argc, char** argv);

void for_each_index(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work);

// Runs program with dir as its working directory.
Run run_in(const std::filesystem::path& dir, const Program& program, const Options& options = {});

// How the runs of this process are held, as a sentence: what ends with a
// run, and how.
std::string containment();

// From now on, an interruption (SIGINT, SIGTERM or SIGHUP; on Windows
// Ctrl-C, Ctrl-Break or the console's closing) ends every run at once,
// removes the temporary folders, prints what happened on standard error,
// with the text that report gives (what the work had come to) on a line of
// its own where it gives one, and ends the process with 128 and the
// signal's number (130, 143, 129; on Windows 130). Called once, before the
// first run; report is called on another thread than the work's.
void end_runs_when_interrupted(std::string (*report)());

// The output file that a run left at path, read as a judge reads it: never
// through a link, never waiting, a regular file only, and at most one byte
// past limit (if not 0). Nothing where there is no file; problem says what
// is wrong with one that is not a regular file, cannot be read, or is past
// the limit.
std::optional<std::string> read_output(const std::filesystem::path& path, std::uint64_t limit,
                                       std::string& problem);

struct Result {
  Run run;
  std::optional<std::string> output; // the output file after the run
};

// Runs program in a fresh directory holding its input (unless input is
// nothing) and, if given, an old output file; gives back the run and the
// output file after it.
Result run_case(const Program& program, const std::optional<std::string>& input,
                const std::optional<std::string>& old_output = std::nullopt,
                const Options& options = {});

} // namespace kit
