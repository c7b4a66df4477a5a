#include "run_program.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {
namespace fs = std::filesystem;

std::string module_name(const Program& program) {
  const std::size_t slash = program.path.find_last_of("/\\");
  return slash == std::string::npos ? program.path : program.path.substr(slash + 1);
}

Run run_in(const fs::path& dir, const Program& program, const Options& options) {
  std::vector<std::string> command = program.launcher;
  command.push_back(program.path);
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (std::string& word : command)
    arguments.push_back(word.data());
  arguments.push_back(nullptr);

  TempDir capture;
  const fs::path out_path = capture.path() / "stdout";
  const fs::path err_path = capture.path() / "stderr";

  const pid_t child = ::fork();
  if (child < 0)
    throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0 || ::chdir(dir.c_str()) < 0)
      ::_exit(127);
    // Nothing but the three standard streams reaches the program, whatever
    // the test runner left open.
    for (int fd = 3; fd < 1024; ++fd)
      ::close(fd);
    for (const auto& [name, value] : options.environment)
      ::setenv(name.c_str(), value.c_str(), 1);
    if (options.max_open_files > 0) {
      const rlimit limit{static_cast<rlim_t>(options.max_open_files),
                         static_cast<rlim_t>(options.max_open_files)};
      ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    // A launcher is looked up on PATH; a program is run by its path alone,
    // never as a shell script.
    if (program.launcher.empty())
      ::execv(arguments[0], arguments.data());
    else
      ::execvp(arguments[0], arguments.data());
    ::_exit(127);
  }

  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR)
      throw std::runtime_error("waitpid failed");
  Run run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = read_file(out_path).value_or("");
  run.err = read_file(err_path).value_or("");
  return run;
}

Result run_case(const Program& program, const std::optional<std::string>& input,
                const std::optional<std::string>& old_output, const Options& options) {
  TempDir dir;
  if (input)
    write_file(dir.path() / program.input, *input);
  if (old_output)
    write_file(dir.path() / program.output, *old_output);
  Result result;
  result.run = run_in(dir.path(), program, options);
  result.output = read_file(dir.path() / program.output);
  return result;
}

} // namespace e2e
