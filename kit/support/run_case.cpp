// What starting a program means on every system: the module name of its
// report, and a case run in a fresh folder.
#include "run_program.hpp"

namespace kit {

std::string module_name(const Program& program) {
  const std::size_t slash = program.path.find_last_of("/\\");
  return slash == std::string::npos ? program.path : program.path.substr(slash + 1);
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
  std::string problem;
  result.output = read_output(dir.path() / program.output, options.output_limit, problem);
  if (!problem.empty() && result.run.ended.empty()) {
    result.run.ended = problem;
    result.run.status = -1;
  }
  return result;
}

} // namespace kit
