/*
 * Builds shell command lines, runs them through one pipe and reads results back from the text they
 * print. The runner's command line, the process counts and the probe for a second way of holding
 * runs all pass through the same call, so quoting and the joined output matter to each. Process
 * searches share one pattern builder, which keeps the searching shell from finding itself.
 */
#include "kit_test.hpp"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

#include "support/files.hpp"

namespace kit_test {

std::string quoted(const std::string& word) {
  std::string text = "'";
  for (const char c : word)
    text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

Ran shell(const std::string& command) {
  // NOLINTNEXTLINE(cert-env33-c): a command line of this build's own paths
  std::FILE* pipe = ::popen(("{ " + command + "\n} 2>&1 </dev/null").c_str(), "r");
  Ran ran{-1, ""};
  if (pipe == nullptr)
    return ran;
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;)
    ran.out.append(block, n);
  const int status = ::pclose(pipe);
  // A shell ended by a signal has no exit status and gives -1, as does a pipe that could not be
  // opened.
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  for (std::size_t at; (at = ran.out.find("\r\n")) != std::string::npos;)
    ran.out.erase(at, 1);
  return ran;
}

Ran runner(const std::string& arguments, bool native) {
  std::string command;
  if (native) {
    command = quoted(NATIVE_RUNNER) + " --reference " + quoted(NATIVE_RELEASE);
  } else {
    for (const std::string& word : kit::launcher())
      command += quoted(word) + " ";
    command += quoted(RUNNER) + " --reference " + quoted(RELEASE);
  }
  return shell(command + " " + arguments);
}

std::string pattern_of(const std::string& text) {
  // Text "abc" becomes "[a]bc", which matches "abc" but not its own spelling on the shell's
  // command line. Empty text makes substr(1) throw.
  std::string pattern = "[" + text.substr(0, 1) + "]";
  for (const char c : text.substr(1))
    pattern += std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos
                   ? "\\" + std::string(1, c)
                   : std::string(1, c);
  return pattern;
}

int running_with(const std::string& text) {
  const std::string found =
      shell("sleep 0.3; pgrep -f " + quoted(pattern_of(text)) + " | wc -l").out;
  return static_cast<int>(std::strtol(found.c_str(), nullptr, 10));
}

std::string until_running(const std::string& text) {
  // The loop also ends after its 200 tries, so what follows runs even if no process appeared.
  return "for i in $(seq 200); do pgrep -f " + quoted(pattern_of(text)) +
         " >/dev/null && break; sleep 0.05; done; ";
}

void end_running_with(const std::string& text) {
  (void)shell("pkill -9 -f " + quoted(pattern_of(text)));
}

int saved_tokens(const std::filesystem::path& folder) {
  int tokens = -1;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".in")
      continue;
    const std::string bytes = kit::read_file(entry.path()).value_or("");
    // Counting restarts for each .in file, so an empty one gives 0, not -1.
    tokens = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
      if (static_cast<unsigned char>(bytes[i]) > 32 &&
          (i == 0 || static_cast<unsigned char>(bytes[i - 1]) <= 32))
        ++tokens;
  }
  return tokens;
}

std::vector<std::pair<std::string, std::string>> holdings() {
  std::vector<std::pair<std::string, std::string>> found = {{"", "each run in"}};
  // The first word appended after this prefix becomes $0 and the rest "$@", so exec runs them with
  // their quoting intact.
  const std::string without_namespaces =
      "unshare --user --map-root-user sh -c 'echo 0 > /proc/sys/user/max_pid_namespaces && exec "
      "\"$0\" \"$@\"' ";
  // If unshare is refused, the help text is absent and this entry is left out.
  if (shell(without_namespaces + quoted(RUNNER) + " --help").out.find("child subreaper") !=
      std::string::npos)
    found.emplace_back(without_namespaces, "child subreaper");
  return found;
}

} // namespace kit_test
