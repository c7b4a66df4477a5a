// What the kit's tests share: the shell commands that run the runner and
// count what its runs leave. The paths of the runner, the release and the
// planted programs (tests/planted/) are definitions of the test executable.
#pragma once

#include "programs.hpp"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kit_test {

// What a shell command gave: its exit status and its output.
struct Ran {
  int status;
  std::string out;
};

// Fewer inputs under wine, where every start is slow.
const int inputs = kit::windows_programs ? 40 : 300;

// A word in single quotes for the shell, a quote in it as '\''.
std::string quoted(const std::string& word);

// The shell command, with its standard error joined to its output and no
// input (the whole command's: a pipeline's later commands read their
// pipes); a Windows runner's CR LF line ends made LF.
Ran shell(const std::string& command);

// The runner under test with these arguments, and the programs under test
// (this build's, or the Windows build's) as the reference; or this
// machine's runner and its own programs.
Ran runner(const std::string& arguments, bool native = false);

// text as a pattern of pgrep and pkill (its first byte in brackets, the
// rest escaped), which the command line of the shell that runs them does
// not match.
std::string pattern_of(const std::string& text);

// How many processes run whose command line holds text, after a pause in
// which a process just killed is gone.
int running_with(const std::string& text);

// A shell command that waits until a process whose command line holds text
// runs (10 s at most): a runner is interrupted once its run has started,
// however loaded the machine.
std::string until_running(const std::string& text);

// Ends every process whose command line holds text.
void end_running_with(const std::string& text);

// The tokens of the one input saved in folder (-1 for none): runs of bytes
// above 32.
int saved_tokens(const std::filesystem::path& folder);

// How the runner holds its runs, each with the command that its command
// line follows there: as this system lets it (a PID namespace where the
// test may make one), and, where a user namespace may be made, in one that
// allows no PID namespace (a child subreaper then).
std::vector<std::pair<std::string, std::string>> holdings();

} // namespace kit_test
