// The runner's random mode against programs with a fault planted in them:
// it must find the difference, shrink it to an input of a few tokens, and
// save it as a case that replays the difference; against the release's own
// programs it must find none, and the data it generates must replay clean.
// The runner under test is this build's, or the Windows runner under wine,
// which must also generate the very inputs that this machine's runner does.
#include "programs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct Planted {
  const char* name;
  const char* task;
  const char* path;
  const char* fault;
  int most_tokens = 8;      // of the shrunk input
  const char* options = ""; // of the runner, for this one
};

const Planted planted[] = {
    {"pickcheap_high_ties", "pickcheap", PICKCHEAP_HIGH_TIES,
     "equal costs taken from the highest position"},
    {"divchain_first_chain", "divchain", DIVCHAIN_FIRST_CHAIN,
     "the first of the equally long chains"},
    {"divchain_forgets_cr", "divchain", DIVCHAIN_FORGETS_CR, "line ends without their CR"},
    {"digitsum_32_bit", "digitsum", DIGITSUM_32_BIT, "a product that wraps at 32 bits"},
    {"chainstub_skips_lines", "chainstub", CHAINSTUB_SKIPS_LINES,
     "the rest of the line skipped after every value"},
    // The faults of an implementer's programs written from the manual pages.
    // The shrunk input of the forgotten cap holds its 10001 values: a few
    // runs of shrinking show that.
    {"divchain_no_cap", "divchain", DIVCHAIN_NO_CAP, "the cap of 10000 values forgotten", 10003,
     "--shrink-runs 4"},
    {"divchain_needs_input", "divchain", DIVCHAIN_NEEDS_INPUT,
     "no output file where there is no input file", 0},
    {"digitsum_hex_zeros", "digitsum", DIGITSUM_HEX_ZEROS,
     "hexadecimal leading zeros counted among the 8 digits"},
    {"pickcheap_no_cut", "pickcheap", PICKCHEAP_NO_CUT, "a token past 32 bytes read whole"},
    {"chainstub_lone_cr", "chainstub", CHAINSTUB_LONE_CR, "a lone CR taken for a line end"},
    {"chainstub_tab_in_token", "chainstub", CHAINSTUB_TAB_IN_TOKEN,
     "a tab taken for part of a token"},
    {"chainstub_wraps_64_bits", "chainstub", CHAINSTUB_WRAPS_64_BITS,
     "a decimal token's digits gathered in 64 bits that wrap"},
    {"pickcheap_wraps_32_bits", "pickcheap", PICKCHEAP_WRAPS_32_BITS,
     "a decimal token's digits gathered in 32 bits that wrap"},
    {"divchain_whole_tokens", "divchain", DIVCHAIN_WHOLE_TOKENS,
     "values read as whole tokens: a sign glued to the next value makes no integer"},
    // Found under a judge's limits, which its replay keeps.
    {"digitsum_talks", "digitsum", DIGITSUM_TALKS, "a line on standard output", 8,
     "--time-limit 20 --memory-limit 512"},
    {"pickcheap_removes_old", "pickcheap", PICKCHEAP_REMOVES_OLD,
     "an old output file removed where a failing run must leave it", 8,
     "--output-limit 1000000 --ignore-location"},
};

void PrintTo(const Planted& p, std::ostream* os) { *os << p.task << ": " << p.fault; }

// A word in single quotes for the shell, a quote in it as '\''.
std::string quoted(const std::string& word) {
  std::string text = "'";
  for (const char c : word)
    text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

struct Ran {
  int status;
  std::string out;
};

// Fewer inputs under wine, where every start is slow.
const int inputs = e2e::windows_programs ? 40 : 300;

// The runner under test with these arguments, and the programs under test
// (this build's, or the Windows build's) as the reference; or this
// machine's runner and its own programs.
// The shell command, with its standard error joined to its output and no
// input (the whole command's: a pipeline's later commands read their
// pipes); a Windows runner's CR LF line ends made LF.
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
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  for (std::size_t at; (at = ran.out.find("\r\n")) != std::string::npos;)
    ran.out.erase(at, 1);
  return ran;
}

Ran runner(const std::string& arguments, bool native = false) {
  std::string command;
  if (native) {
    command = quoted(NATIVE_RUNNER) + " --reference " + quoted(NATIVE_RELEASE);
  } else {
    for (const std::string& word : e2e::launcher())
      command += quoted(word) + " ";
    command += quoted(RUNNER) + " --reference " + quoted(RELEASE);
  }
  return shell(command + " " + arguments);
}

// text as a pattern of pgrep and pkill (its first byte in brackets, the
// rest escaped), which the command line of the shell that runs them does
// not match.
std::string pattern_of(const std::string& text) {
  std::string pattern = "[" + text.substr(0, 1) + "]";
  for (const char c : text.substr(1))
    pattern += std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos
                   ? "\\" + std::string(1, c)
                   : std::string(1, c);
  return pattern;
}

// How many processes run whose command line holds text, after a pause in
// which a process just killed is gone.
int running_with(const std::string& text) {
  const std::string found =
      shell("sleep 0.3; pgrep -f " + quoted(pattern_of(text)) + " | wc -l").out;
  return static_cast<int>(std::strtol(found.c_str(), nullptr, 10));
}

// A shell command that waits until a process whose command line holds text
// runs (10 s at most): a runner is interrupted once its run has started,
// however loaded the machine.
std::string until_running(const std::string& text) {
  return "for i in $(seq 200); do pgrep -f " + quoted(pattern_of(text)) +
         " >/dev/null && break; sleep 0.05; done; ";
}

// Ends every process whose command line holds text.
void end_running_with(const std::string& text) {
  (void)shell("pkill -9 -f " + quoted(pattern_of(text)));
}

// The tokens of the one input saved in folder (-1 for none): runs of bytes
// above 32.
int saved_tokens(const std::filesystem::path& folder) {
  int tokens = -1;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".in")
      continue;
    const std::string bytes = e2e::read_file(entry.path()).value_or("");
    tokens = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
      if (static_cast<unsigned char>(bytes[i]) > 32 &&
          (i == 0 || static_cast<unsigned char>(bytes[i - 1]) <= 32))
        ++tokens;
  }
  return tokens;
}

class PlantedFault : public testing::TestWithParam<Planted> {};

TEST_P(PlantedFault, IsFoundShrunkAndSaved) {
  const Planted& p = GetParam();
  if (*p.path == '\0')
    GTEST_SKIP() << "no such planted program here: its wrapper needs fork";
  e2e::TempDir save;
  // The program in a folder whose name the shell must be given quoted (on
  // Linux, where the replay is run as printed).
  std::filesystem::path path = p.path;
  if (!e2e::windows_programs) {
    const std::filesystem::path folder = save.path() / "the judge's programs";
    std::filesystem::create_directories(folder);
    path = folder / path.filename();
    std::filesystem::copy_file(p.path, path);
  }
  const std::string program = std::string(" --only ") + p.task + " --" + p.task + " " +
                              quoted(path.string()) + " " + p.options;
  const Ran found =
      runner("--random 1000 --seed 20261220 --save " + quoted(save.path().string()) + program);
  EXPECT_EQ(found.status, 1) << found.out;
  EXPECT_NE(found.out.find(std::string("DIFFERENT ") + p.task), std::string::npos) << found.out;
  // Shrunk to a few tokens (or no input file, where the fault needs none).
  const int tokens = saved_tokens(save.path());
  // (-1: no input file, where the fault shows without one.)
  if (p.most_tokens == 0) {
    EXPECT_EQ(tokens, -1) << found.out;
  }
  EXPECT_LE(tokens, p.most_tokens) << found.out;

  // The saved case shows the difference, and the release passes it.
  const std::string cases = " --cases " + quoted(save.path().string()) + " --only " + p.task;
  const Ran replayed = runner(cases + " --" + p.task + " " + quoted(path.string()));
  EXPECT_EQ(replayed.status, 1) << replayed.out;
  EXPECT_NE(replayed.out.find("0 passed, 1 failed"), std::string::npos) << replayed.out;
  const Ran release = runner(cases + " " + quoted(RELEASE));
  EXPECT_EQ(release.status, 0) << release.out;

  // The replay command runs as printed, in any folder (on Linux: the
  // Windows runner prints one for Windows's shell).
  const std::size_t replay = found.out.find("replay with:\n  ");
  ASSERT_NE(replay, std::string::npos) << found.out;
  const std::size_t from = replay + 15;
  const std::string command = found.out.substr(from, found.out.find('\n', from) - from);
  for (const char* limit : {"--time-limit ", "--memory-limit ", "--output-limit "})
    if (const std::size_t at = std::string(p.options).find(limit); at != std::string::npos) {
      const std::string option(p.options + at,
                               std::strcspn(p.options + at + std::strlen(limit), " ") +
                                   std::strlen(limit));
      EXPECT_NE(command.find(" " + option), std::string::npos) << option << " not in: " << command;
    }
  if (std::string(p.options).find("--ignore-location") != std::string::npos) {
    EXPECT_NE(command.find(" --ignore-location"), std::string::npos) << command;
  }
  if (!e2e::windows_programs) {
    const Ran replayed_as_printed = shell("cd / && " + command);
    EXPECT_EQ(replayed_as_printed.status, 1) << command << ": " << replayed_as_printed.out;
    EXPECT_NE(replayed_as_printed.out.find("0 passed, 1 failed"), std::string::npos)
        << command << ": " << replayed_as_printed.out;
  }
}

// Runs at a time change nothing that the runner finds or prints: the same
// input found, shrunk in the same runs to the same case, one job or many.
TEST_P(PlantedFault, IsFoundTheSameWhateverTheJobs) {
  const Planted& p = GetParam();
  if (*p.path == '\0')
    GTEST_SKIP() << "no such planted program here: its wrapper needs fork";
  if (e2e::windows_programs)
    GTEST_SKIP() << "cannot arise with the Windows runner, which runs one at a time";
  std::string printed[2];
  for (const int jobs : {1, 5}) {
    e2e::TempDir save;
    const Ran found = runner("--random 200 --seed 9 --jobs " + std::to_string(jobs) + " --save " +
                             quoted(save.path().string()) + " --only " + p.task + " --" + p.task +
                             " " + quoted(p.path) + " " + p.options);
    std::string out = found.out;
    for (std::size_t at; (at = out.find(save.path().string())) != std::string::npos;)
      out.replace(at, save.path().string().size(), "SAVE");
    printed[jobs == 1 ? 0 : 1] = out;
  }
  EXPECT_EQ(printed[0], printed[1]);
  EXPECT_NE(printed[0].find("DIFFERENT"), std::string::npos) << printed[0];
}

INSTANTIATE_TEST_SUITE_P(Runner, PlantedFault, testing::ValuesIn(planted),
                         [](const testing::TestParamInfo<Planted>& param) {
                           return std::string(param.param.name);
                         });

// A wrong command line names what is wrong, with its option, and exits
// with status 2; --help lists every option and exits with 0.
TEST(CommandLine, NamesWhatIsWrong) {
  const struct {
    const char* arguments;
    const char* said;
  } rows[] = {
      {"--random -5", "--random takes a whole number of 1 or more, not \"-5\""},
      {"--random 0", "--random takes a whole number of 1 or more, not \"0\""},
      {"--random 5x", "--random takes a whole number of 1 or more, not \"5x\""},
      {"--seed -1", "--seed takes a whole number from 0 to 18446744073709551615, not \"-1\""},
      {"--seed 18446744073709551616",
       "--seed takes a whole number from 0 to 18446744073709551615, not \"18446744073709551616\""},
      {"--only chainstub --chainstub 'python3 sol.py'", "no program chainstub: no file "},
      {"--only chainstub /nowhere", "no program chainstub: none of "},
      {"--only nosuch", "--only: no task \"nosuch\"; the tasks are "},
      {"--bogus 1", "no option --bogus"},
      {"--cases", "--cases needs a value"},
      {"--generate 5", "--generate needs a count and a folder"},
      {"--shrink-runs x", "--shrink-runs takes a whole number, not \"x\""},
      {"--memory-limit 0", "--memory-limit takes a whole number of 1 or more, not \"0\""},
      {"--time-limit 0", "--time-limit takes seconds above 0 (fractions too), not \"0\""},
      {"--time-limit 5x", "--time-limit takes seconds above 0 (fractions too), not \"5x\""},
      {"--cpu-limit 0", "--cpu-limit takes seconds above 0 (fractions too), not \"0\""},
      {"--cpu-limit 5x", "--cpu-limit takes seconds above 0 (fractions too), not \"5x\""},
      {"--output-limit 0", "--output-limit takes a whole number of 1 or more, not \"0\""},
      {"--jobs 0", "--jobs takes a whole number of 1 or more, not \"0\""},
      {"one two", "a second programs folder, \"two\""},
  };
  for (const auto& row : rows) {
    const Ran ran = runner(row.arguments);
    EXPECT_EQ(ran.status, 2) << row.arguments;
    EXPECT_NE(ran.out.find(std::string("contest-programs-check: ") + row.said), std::string::npos)
        << row.arguments << ": " << ran.out;
  }
  // A program given with its interpreter: how to give it.
  const Ran interpreted = runner("--only chainstub --chainstub 'python3 sol.py'");
  EXPECT_NE(interpreted.out.find("sol.py (a program run by an interpreter is given as its file, "
                                 "with the interpreter after --: --chainstub sol.py -- python3)"),
            std::string::npos)
      << interpreted.out;
  const Ran help = runner("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"--cases", "--only", "--random", "--seed", "--save", "--generate", "--reference",
        "--time-limit", "--cpu-limit", "--output-limit", "--memory-limit", "--jobs", "--keep-going",
        "--shrink-runs", "--valid", "--ignore-location", "--help", "-- LAUNCHER"})
    EXPECT_NE(help.out.find(std::string("  ") + option), std::string::npos) << option;
}

// A task whose case folder is missing is an error, not a task passed over.
TEST(CaseMode, AMissingCaseFolderIsAnError) {
  e2e::TempDir cases;
  for (const e2e::ProgramFiles& task : e2e::program_table)
    std::filesystem::create_directory(cases.path() / task.name);
  std::filesystem::remove(cases.path() / e2e::program_table[0].name);
  const Ran ran = runner("--cases " + quoted(cases.path().string()) + " " + quoted(RELEASE));
  EXPECT_EQ(ran.status, 2) << ran.out;
  EXPECT_NE(ran.out.find(std::string("no case folder ")), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find(std::string(" of the task ") + e2e::program_table[0].name),
            std::string::npos)
      << ran.out;
}

// Without /proc (some chroots and sandboxes) the runner finds its release
// by its name, as a shell found it, and says what to give where it cannot.
TEST(CaseMode, FindsItsReleaseWithoutProc) {
  if (e2e::windows_programs)
    GTEST_SKIP() << "Windows has no /proc: the runner asks Windows for its own file";
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "cannot arise under AddressSanitizer, whose programs warn on standard error "
                  "where there is no /proc";
#endif
  // A mount namespace of its own, without /proc, needs root.
  // NOLINTNEXTLINE(cert-env33-c): a fixed command line
  if (std::system("unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "cannot arise here: a mount namespace without /proc needs root";
  const std::string runner = NATIVE_RUNNER;
  const std::string folder = runner.substr(0, runner.find_last_of('/'));
  const std::string name = runner.substr(runner.find_last_of('/') + 1);
  const struct {
    std::string command; // run by sh with /proc unmounted
    int status;
    const char* said;
  } rows[] = {
      {"exec " + quoted(runner) + " --only digitsum", 0, " passed, 0 failed"},
      {"PATH=" + quoted(folder) + ":/usr/bin:/bin exec " + name + " --only digitsum", 0,
       " passed, 0 failed"},
      {"cd " + quoted(folder) + " && exec ./" + name + " --only digitsum", 0, " passed, 0 failed"},
      {"cd / && exec bash -c 'exec -a \"$1\" \"$0\"' " + quoted(runner) + " " + name, 2,
       "cannot find its own release"},
  };
  e2e::TempDir dir;
  for (const auto& row : rows) {
    const std::filesystem::path script = dir.path() / "run";
    e2e::write_file(script, "umount -l /proc || exit 99\n" + row.command + "\n");
    const Ran ran = shell("unshare -m sh " + quoted(script.string()));
    EXPECT_EQ(ran.status, row.status) << row.command << ": " << ran.out;
    EXPECT_NE(ran.out.find(row.said), std::string::npos) << row.command << ": " << ran.out;
  }
}

// A process that a program leaves, trying to outlive its run (on Windows by
// breaking away from the run's job, elsewhere in a session of its own),
// ends with the run. Left by the program run alone, it is seen running.
TEST(CaseMode, EndsTheProcessesThatAProgramLeaves) {
  e2e::TempDir cases;
  std::filesystem::create_directories(cases.path() / "digitsum");
  e2e::write_file(cases.path() / "digitsum" / "one.in", "2 3 4\n");
  e2e::write_file(cases.path() / "digitsum" / "one.out", "6");
  std::string alone = "cd " + quoted(cases.path().string()) + " &&";
  for (const std::string& word : e2e::launcher())
    alone += " " + quoted(word);
  (void)shell(alone + " " + quoted(DIGITSUM_LEAVES_CHILD) + " >/dev/null 2>&1");
  EXPECT_EQ(running_with("left-behind"), 1) << "the program alone leaves no process to see";
  end_running_with("left-behind");
  const Ran ran = runner("--cases " + quoted(cases.path().string()) +
                         " --only digitsum --digitsum " + quoted(DIGITSUM_LEAVES_CHILD));
  EXPECT_NE(ran.out.find("1 passed, 0 failed"), std::string::npos) << ran.out;
  EXPECT_EQ(running_with("left-behind"), 0) << "a process outlived its run";
  end_running_with("left-behind");
}

// A failing case says where the output first differs, by byte, line and
// column (lines end at LF: the CR before it is the last byte of its line),
// and shows both files from a little before it, not whole.
TEST(CaseMode, ShowsTheFirstDifferenceByByteLineAndColumn) {
  e2e::TempDir cases;
  std::filesystem::create_directories(cases.path() / "divchain");
  std::string input = "60\n", output = "60\r\n";
  for (int i = 1; i <= 60; ++i) {
    input += "1 ";
    output += std::to_string(i) + " ";
  }
  std::string expected = output;
  const std::size_t at = expected.rfind(" 59 ") + 1;
  expected.replace(at, 2, "95");
  e2e::write_file(cases.path() / "divchain" / "ones.in", input);
  e2e::write_file(cases.path() / "divchain" / "ones.out", expected);
  const Ran ran =
      runner("--cases " + quoted(cases.path().string()) + " --only divchain " + quoted(RELEASE));
  EXPECT_EQ(ran.status, 1) << ran.out;
  // Shown from 50 bytes before the difference: digits and blanks only there.
  const std::string size = " (" + std::to_string(output.size()) + " bytes)";
  const std::string said = "Chain.out ...\"" + output.substr(at - 50) + "\"" + size +
                           ", expected ...\"" + expected.substr(at - 50) + "\"" + size +
                           " (first difference at byte " + std::to_string(at) +
                           ", line 2, column " + std::to_string(at - 3) + ")";
  EXPECT_NE(ran.out.find(said), std::string::npos) << said << "\nnot in:\n" << ran.out;
}

// A program that loops, crashes, floods or takes memory is stopped at the
// judge's limit or named by what ended it, and the runner goes on; what it
// prints of a flood stays short. The release itself runs inside the limits.
TEST(CaseMode, StopsAndNamesAProgramThatLoopsCrashesFloodsOrTakesMemory) {
  e2e::TempDir cases;
  std::filesystem::create_directories(cases.path() / "digitsum");
  e2e::write_file(cases.path() / "digitsum" / "one.in", "2 3 4\n");
  e2e::write_file(cases.path() / "digitsum" / "one.out", "6");
  e2e::write_file(cases.path() / "digitsum" / "two.in", "1 1 1\n");
  e2e::write_file(cases.path() / "digitsum" / "two.out", "1");
  const std::string crash = e2e::windows_programs ? "exception 0xC0000005 (access violation)"
                                                  : "killed by signal 11 (SIGSEGV)";
  const struct {
    const char* program;
    const char* limits;
    std::string said;
  } rows[] = {
      {DIGITSUM_LOOPS, "--time-limit 0.5", "time limit exceeded (0.5 s)"},

      {DIGITSUM_CRASHES, "", crash},
      {DIGITSUM_FLOODS, "--output-limit 100000", "output limit exceeded (file sum.out)"},
      // Stopped while it runs: it holds the memory for 5 s before it ends.
      {DIGITSUM_EATS, "--memory-limit 200 --time-limit 4", "memory limit exceeded"},
  };
  // Processor time, where the system counts it: wine counts none for a
  // process or a job.
  std::vector<std::decay_t<decltype(rows[0])>> all(std::begin(rows), std::end(rows));
  if (!e2e::windows_programs)
    all.push_back({DIGITSUM_LOOPS, "--cpu-limit 0.3 --time-limit 20",
                   "processor time limit exceeded (0.3 s)"});
  // A Linux program given to the Windows runner: wine would start it as a
  // process of its own, which never ends for the runner.
  if (e2e::windows_programs)
    all.push_back(
        {SHOWS_ARGV0, "--time-limit 5", "cannot start: a Linux program (ELF), not a Windows one"});
  for (const auto& row : all) {
    const Ran ran = runner("--cases " + quoted(cases.path().string()) +
                           " --only digitsum --digitsum " + quoted(row.program) + " " + row.limits);
    EXPECT_EQ(ran.status, 1) << row.program << ": " << ran.out;
    std::size_t reported = 0;
    for (std::size_t at = 0; (at = ran.out.find(row.said, at)) != std::string::npos; ++at)
      ++reported;
    EXPECT_EQ(reported, 2U) << row.program << ": " << ran.out;
    EXPECT_NE(ran.out.find("0 passed, 2 failed"), std::string::npos) << ran.out;
    EXPECT_LT(ran.out.size(), 4000U) << row.program << ": the report of a flood is bounded";
  }
  const Ran release =
      runner("--cases " + quoted(cases.path().string()) +
             " --only digitsum --memory-limit 200 --time-limit 20 " + quoted(RELEASE));
  EXPECT_EQ(release.status, 0) << release.out;
  EXPECT_NE(release.out.find("2 passed, 0 failed"), std::string::npos) << release.out;
}

// How the runner holds its runs, each with the command that its command
// line follows there: as this system lets it (a PID namespace where the
// test may make one), and, where a user namespace may be made, in one that
// allows no PID namespace (a child subreaper then).
std::vector<std::pair<std::string, std::string>> holdings() {
  std::vector<std::pair<std::string, std::string>> found = {{"", "each run in"}};
  const std::string without_namespaces =
      "unshare --user --map-root-user sh -c 'echo 0 > /proc/sys/user/max_pid_namespaces && exec "
      "\"$0\" \"$@\"' ";
  if (shell(without_namespaces + quoted(RUNNER) + " --help").out.find("child subreaper") !=
      std::string::npos)
    found.emplace_back(without_namespaces, "child subreaper");
  return found;
}

// The hostile programs' rows, each run by the runner under test after
// prefix (a command that runs the rest of its words).
void holds_hostile_programs(const std::string& prefix) {
  e2e::TempDir dir;
  const std::filesystem::path cases = dir.path() / "cases";
  std::filesystem::create_directories(cases / "digitsum");
  e2e::write_file(cases / "digitsum" / "one.in", "2 3 4\n");
  e2e::write_file(cases / "digitsum" / "one.out", "6");
  e2e::write_file(cases / "digitsum" / "two.in", "1 1 1\n");
  e2e::write_file(cases / "digitsum" / "two.out", "1");
  // A file of the judge's, outside every run: nothing may change or show it.
  const std::filesystem::path victim = dir.path() / "judge file";
  e2e::write_file(victim, "the judge's own bytes\n");
  const std::string answer = "case $(cat sum.in) in '2 3 4') printf 6 ;; *) printf 1 ;; esac";
  const struct {
    const char* name;
    std::string script;  // after the answer, in sum.out unless it says otherwise
    const char* verdict; // in both cases' lines; nullptr: both pass
  } rows[] = {
      {"a child left running", "SLEEP 30 &", nullptr},
      {"a child in a session of its own", "setsid SLEEP 30 &", nullptr},
      {"a thousand children", "i=0; while [ $i -lt 1000 ]; do SLEEP 30 & i=$((i + 1)); done",
       nullptr},
      {"standard output written once it has ended",
       "(trap '' TERM; while kill -0 $$ 2>/dev/null; do :; done; while :; do printf x; done) &",
       nullptr},
      {"its standard output's file replaced by a link to the judge's",
       "target=$(readlink /proc/$$/fd/1); rm -f \"$target\"; ln -s " + quoted(victim.string()) +
           " \"$target\" 2>/dev/null; exit 0",
       nullptr},
      {"its own number in /proc",
       "[ \"$(readlink /proc/$$/cwd)\" = \"$PWD\" ] || echo not itself >&2", nullptr},
      {"a child that spins while it sleeps", "(while :; do :; done) & sleep 5",
       "processor time limit exceeded (0.5 s)"},
      {"standard error past the output limit", "head -c 17000000 /dev/zero >&2",
       "output limit exceeded (file standard error)"},
      {"files each within the output limit, past it together",
       "for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17; do head -c 1000000 /dev/zero > f$i; "
       "done",
       "output limit exceeded (the files of its folder together)"},
      {"the output file a link to /dev/zero", "rm sum.out; ln -s /dev/zero sum.out",
       "the output file is a symbolic link"},
      {"the output file a FIFO", "rm sum.out; mkfifo sum.out", "the output file is a FIFO"},
      {"the output file a folder", "rm sum.out; mkdir sum.out", "the output file is a folder"},
  };
  for (const auto& row : rows) {
    // SLEEP is sleep by a name of the row's own, which pgrep finds.
    const std::string marker = "marker-" + std::to_string(&row - rows) + "-sleep";
    const std::filesystem::path sleep = dir.path() / marker;
    std::string sleep_file = shell("command -v sleep").out;
    sleep_file.erase(sleep_file.find_last_not_of('\n') + 1);
    std::filesystem::create_symlink(sleep_file, sleep);
    std::string script = row.script;
    for (std::size_t at; (at = script.find("SLEEP")) != std::string::npos;)
      script.replace(at, 5, quoted(sleep.string()));
    const std::filesystem::path program = dir.path() / ("program-" + marker);
    std::string text = "#!/bin/sh\n";
    text.append(answer).append(" > sum.out\n").append(script).append("\n");
    e2e::write_file(program, text);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const Ran ran =
        shell(prefix + quoted(RUNNER) + " --jobs 1 --time-limit 10 --cpu-limit 0.5 --cases " +
              quoted(cases.string()) + " --only digitsum --digitsum " + quoted(program.string()));
    if (row.verdict == nullptr) {
      EXPECT_EQ(ran.status, 0) << row.name << ": " << ran.out;
      EXPECT_NE(ran.out.find("2 passed, 0 failed"), std::string::npos)
          << row.name << ": " << ran.out;
    } else {
      EXPECT_EQ(ran.status, 1) << row.name << ": " << ran.out;
      EXPECT_NE(ran.out.find("0 passed, 2 failed"), std::string::npos)
          << row.name << ": " << ran.out;
      EXPECT_NE(ran.out.find(row.verdict), std::string::npos) << row.name << ": " << ran.out;
    }
    EXPECT_EQ(ran.out.find("judge's own"), std::string::npos) << row.name << ": " << ran.out;
    EXPECT_EQ(e2e::read_file(victim), "the judge's own bytes\n") << row.name;
    EXPECT_EQ(running_with(marker), 0) << row.name << ": processes left running";
    end_running_with(marker);
  }
}

// Programs that try to outlive their run or to reach the judge's own files,
// as shell scripts of their own (Linux: a Windows runner's job object is
// the system's own). Each answers its case right and then misbehaves; the
// case's verdict, what is left running, and the files outside the run
// show whether the runner held it. marker names the processes each leaves.
// The same where the system allows no PID namespace (a user namespace that
// allows none in it): each run is then held by a child subreaper.
TEST(CaseMode, HoldsProgramsThatLeaveProcessesOrReplaceTheirFiles) {
  if (e2e::windows_programs)
    GTEST_SKIP() << "the hostile programs are shell scripts, which only Linux runs";
  for (const auto& [prefix, holding] : holdings()) {
    const Ran help = shell(prefix + quoted(RUNNER) + " --help");
    EXPECT_NE(help.out.find(holding), std::string::npos) << help.out;
    holds_hostile_programs(prefix);
  }
}

// The runner's own failures are its own: a temporary folder that is full
// or read-only, or a save folder that cannot be written, end it with a
// message and status 2, never with a verdict on a program; a difference
// that it found is printed before the save that fails. Each in a mount
// namespace of its own, on a small tmpfs (root only: root writes wherever
// the permissions say no).
TEST(RunnerFailures, AFullOrReadOnlyFolderIsTheRunnersOwnFailure) {
  if (e2e::windows_programs)
    GTEST_SKIP() << "the folders are Linux's tmpfs, in a mount namespace";
  // NOLINTNEXTLINE(cert-env33-c): a fixed command line
  if (std::system("unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "cannot arise here: a mount namespace of its own needs root";
  e2e::TempDir dir;
  const std::string folder = (dir.path() / "small folder").string();
  std::filesystem::create_directories(folder);
  const std::string runner = quoted(RUNNER) + " --reference " + quoted(RELEASE);
  const std::string random =
      runner + " --random 50 --seed 20261220 --only digitsum --digitsum " + quoted(DIGITSUM_32_BIT);
  const struct {
    const char* name;
    std::string command; // run by sh in the namespace, @F@ the small folder
    bool found;          // a difference is found, and printed, before the failure
  } rows[] = {
      {"a read-only temporary folder",
       "mount -t tmpfs -o ro,size=1m tmpfs @F@ && TMPDIR=@F@ " + runner + " --only digitsum " +
           quoted(RELEASE),
       false},
      {"a full temporary folder",
       "mount -t tmpfs -o size=64k tmpfs @F@ && { head -c 1048576 /dev/zero >@F@/fill; true; } && "
       "TMPDIR=@F@ " +
           runner + " --only digitsum " + quoted(RELEASE),
       false},
      {"a save folder that cannot be written",
       "mount -t tmpfs -o ro,size=1m tmpfs @F@ && " + random + " --save @F@/found", true},
  };
  for (const auto& row : rows) {
    std::string command = row.command;
    for (std::size_t at; (at = command.find("@F@")) != std::string::npos;)
      command.replace(at, 3, quoted(folder));
    const std::filesystem::path script = dir.path() / "run";
    e2e::write_file(script, command + "\n");
    const Ran ran = shell("unshare -m sh " + quoted(script.string()));
    EXPECT_EQ(ran.status, 2) << row.name << ": " << ran.out;
    EXPECT_NE(ran.out.find("contest-programs-check: "), std::string::npos)
        << row.name << ": " << ran.out;
    EXPECT_NE(ran.out.find(folder), std::string::npos)
        << row.name << ": the path not named: " << ran.out;
    EXPECT_EQ(ran.out.find(" failed"), std::string::npos) << row.name << ": a verdict: " << ran.out;
    EXPECT_EQ(ran.out.find("DIFFERENT digitsum") != std::string::npos, row.found)
        << row.name << ": " << ran.out;
  }
}

// A reference that loops or crashes is named as the failure it is: the
// random mode and --generate stop with status 2 and the input, and nothing
// is written as the reference's results.
TEST(RunnerFailures, AFailingReferenceIsNamedAndNothingIsTakenFromIt) {
  e2e::TempDir dir;
  const std::string suffix = e2e::windows_programs ? ".exe" : "";
  for (const auto& [name, program] :
       {std::pair{"loops", DIGITSUM_LOOPS}, {"crashes", DIGITSUM_CRASHES}}) {
    const std::filesystem::path reference = dir.path() / name;
    std::filesystem::create_directories(reference);
    std::filesystem::copy_file(program, reference / ("digitsum" + suffix));
    const std::string options =
        "--only digitsum --time-limit 0.5 --reference " + quoted(reference.string());
    const Ran random =
        runner("--random 20 --seed 3 --save " + quoted((dir.path() / name / "found").string()) +
               " " + options + " " + quoted(RELEASE));
    EXPECT_EQ(random.status, 2) << name << ": " << random.out;
    EXPECT_NE(random.out.find("the reference digitsum on input 1 of seed 3: "), std::string::npos)
        << name << ": " << random.out;
    EXPECT_EQ(random.out.find("DIFFERENT"), std::string::npos) << name << ": " << random.out;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / name / "found")) << name;
    const std::filesystem::path data = dir.path() / name / "data";
    const Ran generated = runner("--generate 5 " + quoted(data.string()) + " --seed 3 " + options);
    EXPECT_EQ(generated.status, 2) << name << ": " << generated.out;
    EXPECT_NE(generated.out.find("the reference digitsum on input "), std::string::npos)
        << name << ": " << generated.out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
      if (entry.path().filename() == "status") {
        EXPECT_EQ(e2e::read_file(entry.path()), "0\n") << name << ": " << entry.path();
      }
    }
  }
}

// Three digitsum cases of one input under dir/cases, for a runner that is
// interrupted before it has run them: their folder.
std::filesystem::path interrupted_cases(const std::filesystem::path& dir) {
  std::filesystem::path cases = dir / "cases";
  std::filesystem::create_directories(cases / "digitsum");
  for (const char* name : {"one", "two", "three"})
    e2e::write_file(cases / "digitsum" / (std::string(name) + ".in"), "2 3 4\n");
  return cases;
}

// An interrupted runner stops every run, removes its temporary folders,
// says so and ends with 128 and the signal's number, whatever it was doing.
TEST(RunnerFailures, AnInterruptedRunnerLeavesNothing) {
  if (e2e::windows_programs)
    GTEST_SKIP() << "Linux's signals; the Windows runner takes Ctrl-C from its console";
  e2e::TempDir dir;
  const std::filesystem::path cases = interrupted_cases(dir.path());
  const std::filesystem::path temporary = dir.path() / "tmp";
  // A looping program of this test's own, which no other test runs: what
  // is left running is counted and ended by its name.
  const std::string loops = (dir.path() / "interrupted-loops").string();
  std::filesystem::copy_file(DIGITSUM_LOOPS, loops);
  const struct {
    const char* signal;
    int status;
  } rows[] = {{"INT", 130}, {"TERM", 143}, {"HUP", 129}};
  for (const auto& row : rows) {
    std::filesystem::create_directories(temporary);
    const Ran ran =
        shell("TMPDIR=" + quoted(temporary.string()) + " " + quoted(RUNNER) +
              " --time-limit 20 --cases " + quoted(cases.string()) +
              " --only digitsum --digitsum " + quoted(loops) + " 2>&1 & " + until_running(loops) +
              "kill -" + row.signal + " $!; wait $!; echo \"status $?\"");
    EXPECT_NE(ran.out.find("status " + std::to_string(row.status)), std::string::npos)
        << row.signal << ": " << ran.out;
    EXPECT_NE(ran.out.find(std::string("interrupted by SIG") + row.signal + ": every run stopped"),
              std::string::npos)
        << row.signal << ": " << ran.out;
    EXPECT_NE(ran.out.find("interrupted after 0 of 3 cases"), std::string::npos)
        << row.signal << ": " << ran.out;
    EXPECT_TRUE(std::filesystem::is_empty(temporary)) << row.signal << ": folders left";
    EXPECT_EQ(running_with(loops), 0) << row.signal << ": runs left running";
    end_running_with(loops);
  }
  // A program that leaves a process in a session of its own, interrupted:
  // both end, however the runs are held.
  const std::filesystem::path leaves = dir.path() / "leaves";
  e2e::write_file(leaves,
                  "#!/bin/sh\nsetsid " + quoted(loops) + " &\nexec " + quoted(loops) + "\n");
  std::filesystem::permissions(leaves, std::filesystem::perms::owner_all);
  for (const auto& [prefix, holding] : holdings()) {
    const Ran ran =
        shell(prefix + quoted(RUNNER) + " --time-limit 20 --cases " + quoted(cases.string()) +
              " --only digitsum --digitsum " + quoted(leaves.string()) + " 2>&1 & " +
              until_running(loops) + "sleep 0.2; kill -TERM $!; wait $!");
    EXPECT_NE(ran.out.find("interrupted by SIGTERM"), std::string::npos) << holding << ran.out;
    EXPECT_EQ(running_with(loops), 0) << holding << ": runs left running";
    end_running_with(loops);
  }
  // Interrupted while it shrinks a difference: how far it came, and the
  // difference that it had not printed yet, with how to find it again.
  const Ran ran = shell(quoted(RUNNER) + " --random 1 --seed 3 --jobs 1 --time-limit 1 --save " +
                        quoted((dir.path() / "found").string()) + " --only digitsum --digitsum " +
                        quoted(loops) + " 2>&1 & sleep 3; kill -TERM $!; wait $!");
  const std::size_t said = ran.out.find("interrupted after 1 of 1 inputs of digitsum; input 1 of "
                                        "seed 3 differed, not yet shrunk; find it again with: ");
  ASSERT_NE(said, std::string::npos) << ran.out;
  const std::string again = ran.out.substr(said, ran.out.find('\n', said) - said);
  EXPECT_NE(again.find(" --random 1 --seed 3 --only digitsum --digitsum "), std::string::npos)
      << again;
  EXPECT_TRUE(again.ends_with(" --time-limit 1")) << again;
}

// The Windows runner under wine, which turns SIGINT into Ctrl-C for it: it
// ends the run's job, says so and how far it came, and exits with 130.
TEST(RunnerFailures, AnInterruptedWindowsRunnerLeavesNothing) {
  if (!e2e::windows_programs)
    GTEST_SKIP() << "the Windows runner's console handler, under wine";
  e2e::TempDir dir;
  const std::filesystem::path cases = interrupted_cases(dir.path());
  const std::string loops = (dir.path() / "interrupted-loops.exe").string();
  std::filesystem::copy_file(DIGITSUM_LOOPS, loops);
  std::string command;
  for (const std::string& word : e2e::launcher())
    command += quoted(word) + " ";
  const Ran ran = shell(command + quoted(RUNNER) + " --time-limit 30 --cases " +
                        quoted(cases.string()) + " --only digitsum --digitsum " + quoted(loops) +
                        " 2>&1 & sleep 4; kill -INT $!; wait $!; echo \"status $?\"");
  EXPECT_NE(ran.out.find("interrupted by Ctrl-C: every run stopped"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("interrupted after 0 of 3 cases"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("status 130"), std::string::npos) << ran.out;
  EXPECT_EQ(running_with(loops), 0) << "runs left running";
  end_running_with(loops);
}

// The inputs of a seed are fixed: the runner and the web page both draw them
// from it, so a change to the drawing would pass each of them alone. Their
// digest, of --generate 3 --seed 1 (whose test folders are 1 to 3: the
// width of the count).
TEST(GenerateMode, TheInputsOfASeedStayTheSame) {
  e2e::TempDir dir;
  const std::filesystem::path data = dir.path() / "data";
  const Ran generated = runner("--generate 3 " + quoted(data.string()) + " --seed 1");
  ASSERT_EQ(generated.status, 0) << generated.out;
  for (const e2e::ProgramFiles& task : e2e::program_table)
    for (const char* number : {"1", "2", "3"})
      EXPECT_TRUE(std::filesystem::is_directory(data / "tests" / task.name / number))
          << task.name << "/" << number;
  const Ran digest = shell("cd " + quoted((data / "cases").string()) +
                           " && { find . -type f \\( -name '*.in' -o -name '*.old' \\) | LC_ALL=C "
                           "sort | xargs sha256sum | sha256sum; }");
  EXPECT_EQ(digest.out, "bd82be9d3b106c33e63b9854ea78c94b10a48c7c2ab3c6934f7d88fe4e72b34b  -\n");
}

// Two --generate runs into one new folder: one takes it, the other is
// refused, and the folder holds the data of one seed only.
TEST(GenerateMode, TwoRunsIntoOneFolderCannotMix) {
  e2e::TempDir dir;
  const std::filesystem::path data = dir.path() / "data";
  std::string command;
  for (const char* seed : {"1", "2"}) {
    for (const std::string& word : e2e::launcher())
      command += quoted(word) + " ";
    command += quoted(RUNNER) + " --reference " + quoted(RELEASE) + " --generate 100 " +
               quoted(data.string()) + " --seed " + seed + " >" +
               quoted((dir.path() / seed).string()) + " 2>&1; echo \"status $?\" >>" +
               quoted((dir.path() / seed).string()) + " & ";
  }
  (void)shell(command + "wait");
  const std::string first = e2e::read_file(dir.path() / "1").value_or("");
  const std::string second = e2e::read_file(dir.path() / "2").value_or("");
  const bool first_won = first.find("status 0") != std::string::npos;
  EXPECT_NE(first_won, second.find("status 0") != std::string::npos) << first << "\n" << second;
  EXPECT_NE((first_won ? second : first).find("status 2"), std::string::npos) << first << second;
  std::set<std::string> seeds;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data / "cases"))
    if (entry.is_regular_file())
      seeds.insert(entry.path().filename().string().substr(0, 7));
  EXPECT_EQ(seeds, std::set<std::string>{first_won ? "seed_1_" : "seed_2_"});
  EXPECT_FALSE(std::filesystem::exists(data / ".contest-programs-check-generating"));
}

TEST(RandomMode, FindsNoDifferenceInTheReleaseItself) {
  const Ran ran = runner("--random " + std::to_string(inputs) + " --seed 5 " + quoted(RELEASE));
  EXPECT_EQ(ran.status, 0) << ran.out;
  EXPECT_EQ(ran.out.find("DIFFERENT"), std::string::npos) << ran.out;
}

TEST(RandomMode, TheSameSeedGivesTheSameInputsOnEverySystem) {
  // The runner under test, and this machine's own, each with its programs.
  e2e::TempDir first, second;
  EXPECT_EQ(runner("--generate 20 " + quoted(first.path().string()) + " --seed 11").status, 0);
  EXPECT_EQ(runner("--generate 20 " + quoted(second.path().string()) + " --seed 11", true).status,
            0);
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(first.path())) {
    if (!entry.is_regular_file())
      continue;
    ++files;
    const auto relative = std::filesystem::relative(entry.path(), first.path());
    // A test folder's standard error names the program's own file, with
    // ".exe" on Windows; everything else is the same byte for byte.
    const auto own_name = [&](std::optional<std::string> bytes) {
      if (bytes && entry.path().filename() == "stderr")
        for (const char* suffix : {".exe at ", ".wasm at "})
          if (const std::size_t at = bytes->find(suffix); at != std::string::npos)
            bytes->replace(at, std::strlen(suffix), " at ");
      return bytes;
    };
    EXPECT_EQ(own_name(e2e::read_file(entry.path())),
              own_name(e2e::read_file(second.path() / relative)))
        << relative;
  }
  EXPECT_GT(files, 0);
}

TEST(GenerateMode, WritesDataThatReplaysClean) {
  e2e::TempDir data;
  const int per_task = e2e::windows_programs ? 12 : 40;
  const Ran generated = runner("--generate " + std::to_string(per_task) + " " +
                               quoted(data.path().string()) + " --seed 3");
  ASSERT_EQ(generated.status, 0) << generated.out;
  const Ran replayed =
      runner("--cases " + quoted((data.path() / "cases").string()) + " " + quoted(RELEASE));
  EXPECT_EQ(replayed.status, 0) << replayed.out;
  // The runner's count of the cases: every task's of the table.
  const std::string count =
      std::to_string(per_task * std::size(e2e::program_table)) + " passed, 0 failed";
  EXPECT_NE(replayed.out.find(count), std::string::npos)
      << "no \"" << count << "\" in what the runner printed:\n"
      << replayed.out;

  // Each test folder, judged alone as a judging system would: the release
  // run on its input and old output file gives what expected/ says.
  int judged = 0;
  for (const e2e::ProgramFiles& task : e2e::program_table) {
    const e2e::Program program = e2e::program(task.name);
    for (const auto& entry :
         std::filesystem::directory_iterator(data.path() / "tests" / task.name)) {
      const std::filesystem::path& test = entry.path();
      const e2e::Result result = e2e::run_case(program, e2e::read_file(test / task.input),
                                               e2e::read_file(test / task.output));
      const std::string where = test.string();
      EXPECT_EQ(std::to_string(result.run.status) + "\n",
                e2e::read_file(test / "expected" / "status"))
          << where;
      EXPECT_EQ(result.run.err, e2e::read_file(test / "expected" / "stderr")) << where;
      EXPECT_EQ(result.output, e2e::read_file(test / "expected" / task.output)) << where;
      EXPECT_EQ(result.run.out, "") << where;
      ++judged;
    }
  }
  EXPECT_EQ(judged, per_task * static_cast<int>(std::size(e2e::program_table)));
  // The folders sort as numbers: zero-padded to the count's width.
  EXPECT_TRUE(std::filesystem::is_directory(data.path() / "tests" / "pickcheap" / "01"));

  // A folder that holds something already is refused, not mixed into.
  const Ran again = runner("--generate 2 " + quoted(data.path().string()) + " --seed 4");
  EXPECT_EQ(again.status, 2) << again.out;
  EXPECT_NE(again.out.find("is not empty"), std::string::npos) << again.out;
}

// With --valid, every input is within the task's rules: the release takes
// each without a failure, and none lacks its input file.
TEST(GenerateMode, MakesInputsWithinTheRulesWithValid) {
  e2e::TempDir data;
  const int per_task = e2e::windows_programs ? 10 : 100;
  const Ran generated = runner("--generate " + std::to_string(per_task) + " " +
                               quoted(data.path().string()) + " --valid --seed 8");
  ASSERT_EQ(generated.status, 0) << generated.out;
  for (const e2e::ProgramFiles& task : e2e::program_table) {
    for (const auto& entry :
         std::filesystem::directory_iterator(data.path() / "tests" / task.name)) {
      EXPECT_TRUE(std::filesystem::exists(entry.path() / task.input)) << entry.path();
      EXPECT_EQ(e2e::read_file(entry.path() / "expected" / "status"), "0\n") << entry.path();
      EXPECT_EQ(e2e::read_file(entry.path() / "expected" / "stderr"), "") << entry.path();
    }
  }
}

// A shrink ends at the smallest input that still shows the fault, in the
// order of size and then of bytes: for these faults, the one input below.
TEST(RandomMode, ShrinksToTheSmallestInputThatShowsTheFault) {
  const struct {
    const char* task;
    const char* path;
    std::string input;
  } rows[] = {
      {"pickcheap", PICKCHEAP_NO_CUT, std::string(32, '0') + "1"}, // N 0 and a budget of 1
      {"digitsum", DIGITSUM_HEX_ZEROS, "(x, X or $)000000000"},
      {"digitsum", DIGITSUM_TALKS, ""},
  };
  for (const auto& row : rows) {
    if (*row.path == '\0')
      continue; // a wrapper, on Linux only
    e2e::TempDir save;
    const Ran found =
        runner("--random 1000 --seed 20261220 --save " + quoted(save.path().string()) + " --only " +
               row.task + " --" + row.task + " " + quoted(row.path));
    std::optional<std::string> saved;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(save.path()))
      if (entry.path().extension() == ".in")
        saved = e2e::read_file(entry.path());
    // A prefix of hexadecimal and 9 zeros: which prefix depends on the
    // input found, since no edit turns one prefix into another.
    if (row.input.rfind("(x, X or $)", 0) == 0) {
      EXPECT_TRUE(saved && saved->size() == 10 &&
                  std::string("xX$").find((*saved)[0]) != std::string::npos &&
                  saved->substr(1) == "000000000")
          << found.out;
    } else {
      EXPECT_EQ(saved, row.input) << row.path << ": " << found.out;
    }
  }
}

// The generators reach what they claim, as the inputs that --generate
// writes show: over 1000 inputs of a seed, each kind of blank, hexadecimal
// tokens of 7 to 10 digits (leading zeros past 8 digits among them), tokens
// past 32 bytes with more after them, counts at a table's limit with all
// their values, a lone CR inside the first line, old output files and no
// input file. Natively: the inputs are the same on every system.
TEST(GenerateMode, ReachesEveryFeatureOfTheInputs) {
  e2e::TempDir data;
  const Ran generated =
      runner("--generate 1000 " + quoted(data.path().string()) + " --seed 77", true);
  ASSERT_EQ(generated.status, 0) << generated.out;
  struct Reach {
    std::map<std::string, int> inputs; // feature: the inputs that have it
  };
  std::map<std::string, Reach> reach;
  for (const e2e::ProgramFiles& task : e2e::program_table) {
    std::map<std::string, int>& has = reach[task.name].inputs;
    for (const auto& entry :
         std::filesystem::directory_iterator(data.path() / "tests" / task.name)) {
      if (std::filesystem::exists(entry.path() / task.output))
        ++has["an old output file"];
      const std::optional<std::string> read = e2e::read_file(entry.path() / task.input);
      if (!read) {
        ++has["no input file"];
        continue;
      }
      const std::string& input = *read;
      std::set<std::string> features;
      const std::pair<const char*, char> blanks[] = {{"a tab", '\t'},      {"a byte 0", '\0'},
                                                     {"a byte 1", '\x01'}, {"a byte 31", '\x1F'},
                                                     {"a VT", '\x0B'},     {"an FF", '\x0C'}};
      for (const auto& [name, byte] : blanks)
        if (input.find(byte) != std::string::npos)
          features.insert(name);
      for (std::size_t at = 0; (at = input.find('\r', at)) != std::string::npos; ++at)
        if (at + 1 == input.size() || input[at + 1] != '\n') {
          features.insert("a lone CR");
          if (at < input.find('\n'))
            features.insert("a lone CR inside the first line");
        }
      std::vector<std::string> tokens;
      for (std::size_t i = 0; i < input.size();) {
        std::size_t end = i;
        while (end < input.size() && static_cast<unsigned char>(input[end]) > 32)
          ++end;
        if (end > i)
          tokens.push_back(input.substr(i, end - i));
        i = end > i ? end : i + 1;
      }
      for (std::size_t t = 0; t < tokens.size(); ++t) {
        const std::string& token = tokens[t];
        if (token.size() > 32 && t + 1 < tokens.size())
          features.insert("a token past 32 bytes, not the last");
        if (token.size() >= 31 && token.size() <= 34)
          features.insert("a token of 31 to 34 bytes");
        if (token.size() > 1 && token[0] == '+' &&
            std::isdigit(static_cast<unsigned char>(token[1])))
          features.insert("a + sign");
        for (std::size_t i = 1; i + 1 < token.size(); ++i)
          if (std::isdigit(static_cast<unsigned char>(token[i - 1])) &&
              (token[i] == '-' || token[i] == '+') &&
              std::isdigit(static_cast<unsigned char>(token[i + 1])))
            features.insert("a sign glued to a value");
        // A decimal token past every range: its significant digits, and
        // what a digit accumulator of 32 and of 64 bits makes of it.
        const std::size_t first = token[0] == '-' || token[0] == '+' ? 1 : 0;
        if (token.size() > first &&
            token.find_first_not_of("0123456789", first) == std::string::npos) {
          const std::string digits =
              token.substr(std::min(token.find_first_not_of('0', first), token.size()));
          std::uint32_t low32 = 0;
          std::uint64_t low64 = 0;
          for (const char c : digits) {
            low32 = low32 * 10 + static_cast<std::uint32_t>(c - '0');
            low64 = low64 * 10 + static_cast<std::uint64_t>(c - '0');
          }
          if (digits.size() >= 11 && digits.size() <= 32)
            features.insert("a decimal token of 11 to 32 significant digits");
          const bool past32 = digits.size() > 10 || (digits.size() == 10 && digits >= "4294967296");
          const bool past64 =
              digits.size() > 20 || (digits.size() == 20 && digits >= "18446744073709551616");
          if (past32 && low32 < 1000)
            features.insert("a decimal value that 32 bits wrap into the range");
          if (past64 && low64 < 1000)
            features.insert("a decimal value that 64 bits wrap into the range");
        }
        std::size_t i = token[0] == '-' || token[0] == '+' ? 1 : 0;
        if (token.compare(i, 2, "0x") == 0 || token.compare(i, 2, "0X") == 0)
          i += 2;
        else if (i < token.size() && (token[i] == '$' || token[i] == 'x' || token[i] == 'X'))
          ++i;
        else
          continue;
        const std::string digits = token.substr(i);
        if (digits.empty() ||
            digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
          continue;
        const std::size_t significant =
            digits.size() - std::min(digits.find_first_not_of('0'), digits.size());
        features.insert("hexadecimal of " + std::to_string(digits.size()) + " digits");
        if (digits.size() > 8 && significant <= 8)
          features.insert("hexadecimal with leading zeros past 8 digits");
      }
      // A count at the table's limit (10000 values) with all its values.
      if (!tokens.empty() && tokens[0].size() <= 6 &&
          tokens[0].find_first_not_of("0123456789") == std::string::npos &&
          std::stol(tokens[0]) >= 10000 &&
          tokens.size() > static_cast<std::size_t>(std::stol(tokens[0])))
        features.insert("a count of 10000 or more with its values");
      // pickcheap's budget at what the cheapest k costs add up to, or one
      // off it, where a fault at the edge of the budget shows.
      if (std::string(task.name) == "pickcheap" && tokens.size() >= 3 &&
          std::all_of(tokens.begin(), tokens.end(), [](const std::string& token) {
            return token.size() <= 9 && token.find_first_not_of("0123456789") == std::string::npos;
          })) {
        std::vector<long> costs;
        for (std::size_t t = 2; t < tokens.size(); ++t)
          costs.push_back(std::stol(tokens[t]));
        std::sort(costs.begin(), costs.end());
        const long budget = std::stol(tokens[1]);
        long sum = 0;
        for (const long cost : costs) {
          sum += cost;
          if (cost > 0 && (budget == sum || budget == sum - 1))
            features.insert("a budget at a sum of the cheapest costs, or one below");
        }
      }
      for (const std::string& feature : features)
        ++has[feature];
    }
  }
  // What each task's inputs must reach, at least 5 times in 1000.
  const std::vector<std::string> every = {"a tab",
                                          "a byte 0",
                                          "a byte 1",
                                          "a byte 31",
                                          "a VT",
                                          "an FF",
                                          "a lone CR",
                                          "an old output file",
                                          "no input file",
                                          "a token past 32 bytes, not the last",
                                          "a token of 31 to 34 bytes",
                                          "a + sign",
                                          "a decimal token of 11 to 32 significant digits",
                                          "a decimal value that 32 bits wrap into the range",
                                          "a decimal value that 64 bits wrap into the range"};
  const std::vector<std::string> tokens_rules = {
      "hexadecimal of 7 digits", "hexadecimal of 8 digits", "hexadecimal of 9 digits",
      "hexadecimal of 10 digits", "hexadecimal with leading zeros past 8 digits"};
  const std::map<std::string, std::vector<std::string>> also = {
      {"divchain", {"a count of 10000 or more with its values", "a sign glued to a value"}},
      {"pickcheap",
       {"a count of 10000 or more with its values", "a lone CR inside the first line"}},
      {"chainstub", {"a lone CR inside the first line"}},
  };
  for (const e2e::ProgramFiles& task : e2e::program_table) {
    std::vector<std::string> wanted = every;
    if (std::string(task.name) != "divchain") // it reads decimal tokens only
      wanted.insert(wanted.end(), tokens_rules.begin(), tokens_rules.end());
    if (also.contains(task.name))
      wanted.insert(wanted.end(), also.at(task.name).begin(), also.at(task.name).end());
    for (const std::string& feature : wanted)
      EXPECT_GE(reach[task.name].inputs[feature], 5) << task.name << ": " << feature;
  }
}

// The process starter gives a program the argv[0] it is asked to, in every
// way it starts one, and the program's path where it is asked for none.
TEST(ProcessStarter, GivesTheArgv0ItIsAskedFor) {
  const e2e::Start ways[] = {e2e::Start::path,         e2e::Start::fexecve,
                             e2e::Start::execveat,     e2e::Start::execveat_o_path,
                             e2e::Start::proc_self_fd, e2e::Start::proc_pid_fd,
                             e2e::Start::memfd};
  const e2e::Program program{SHOWS_ARGV0, "in", "out"};
  for (const e2e::Start way : ways) {
    for (const std::optional<std::string>& argv0 :
         {std::optional<std::string>("judge"), std::optional<std::string>()}) {
      e2e::TempDir work;
      const e2e::Run run = e2e::run_in(work.path(), program, {.start = way, .argv0 = argv0});
      EXPECT_EQ(run.out, argv0.value_or(SHOWS_ARGV0) + "\n") << static_cast<int>(way);
    }
  }
}

// With --keep-going every input of the count is run: a program that differs
// on every input differs on all of them, the first shrunk and the rest
// saved as they were.
TEST(RandomMode, KeepsGoingOverEveryInputWithKeepGoing) {
  e2e::TempDir save;
  const int count = e2e::windows_programs ? 8 : 40;
  const Ran found = runner("--random " + std::to_string(count) + " --keep-going --seed 6 --save " +
                           quoted(save.path().string()) + " --only digitsum --digitsum " +
                           quoted(DIGITSUM_TALKS));
  EXPECT_EQ(found.status, 1) << found.out;
  const std::string said =
      "digitsum: " + std::to_string(count) + " of " + std::to_string(count) + " inputs differed";
  EXPECT_NE(found.out.find(said), std::string::npos) << found.out;
  std::set<std::string> cases;
  for (const auto& entry : std::filesystem::directory_iterator(save.path() / "digitsum"))
    cases.insert(entry.path().stem().string());
  EXPECT_EQ(cases.size(), static_cast<std::size_t>(count)) << found.out;
}

// Shrinking a difference that only an input of many items shows (here one
// of 32767 items or so) takes memory of the input's size, not of the runs or
// of the candidates: it finishes under an address-space limit of 1 GiB.
TEST(RandomMode, ShrinksALargeInputInLittleMemory) {
  if (e2e::windows_programs)
    GTEST_SKIP() << "wine needs more address space than the limit; the shrink is the same";
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "cannot arise under AddressSanitizer, whose shadow memory needs terabytes of "
                  "address space";
#endif
  e2e::TempDir save;
  const Ran found =
      shell("prlimit --as=1073741824 " + quoted(RUNNER) + " --reference " + quoted(RELEASE) +
            " --random 1000 --seed 20261220 --save " + quoted(save.path().string()) +
            " --only pickcheap --pickcheap " + quoted(PICKCHEAP_REFUSES_LARGE));
  EXPECT_EQ(found.status, 1) << found.out;
  EXPECT_NE(found.out.find("DIFFERENT pickcheap"), std::string::npos) << found.out;
  const int tokens = saved_tokens(save.path());
  EXPECT_GE(tokens, 1) << found.out;
  EXPECT_LE(tokens, 8) << found.out;
}

// An implementation that names its checks by other locations passes with
// --ignore-location, and only the location is let through: a report that
// differs in its message still fails.
TEST(CaseMode, IgnoresOnlyTheLocationWithIgnoreLocation) {
  e2e::TempDir cases;
  const std::filesystem::path folder = cases.path() / "digitsum";
  std::filesystem::create_directories(folder);
  // No input file: "File not found", at a location of another implementation.
  e2e::write_file(
      folder / "elsewhere.err",
      "Exception EInOutError in module digitsum at 0000ABCD.\r\nFile not found.\r\n\r\n");
  e2e::write_file(folder / "other_message.err", "Exception EInOutError in module digitsum at "
                                                "0000ABCD.\r\nFile access denied.\r\n\r\n");
  const std::string command =
      "--cases " + quoted(cases.path().string()) + " --only digitsum " + quoted(RELEASE);
  const Ran strict = runner(command);
  EXPECT_NE(strict.out.find("0 passed, 2 failed"), std::string::npos) << strict.out;
  const Ran lenient = runner(command + " --ignore-location");
  EXPECT_NE(lenient.out.find("1 passed, 1 failed"), std::string::npos) << lenient.out;
  EXPECT_NE(lenient.out.find("FAILED digitsum/other_message"), std::string::npos) << lenient.out;
}

// The runner and its release in a folder whose name has spaces and letters
// outside ASCII (and, on Windows, outside the ANSI code page) run as
// anywhere: found beside it, and given on the command line.
TEST(CaseMode, RunsInAFolderNamedOutsideAscii) {
  namespace fs = std::filesystem;
  e2e::TempDir dir;
  const fs::path folder = dir.path() / e2e::path_of("\xC3\x9C"
                                                    "ber Pr\xC3\xBC"
                                                    "fung \xE6\x97\xA5\xE6\x9C\xAC Jos\xC3\xA9");
  fs::create_directories(folder);
  const fs::path runner_file = fs::path(RUNNER);
  fs::copy_file(runner_file, folder / runner_file.filename());
  const std::string suffix = e2e::windows_programs ? ".exe" : "";
  for (const e2e::ProgramFiles& task : e2e::program_table)
    fs::copy_file(fs::path(RELEASE) / task.name / (task.name + suffix),
                  folder / (task.name + suffix));
  fs::copy(fs::path(NATIVE_RELEASE) / "share" / "contest-programs" / "cases", folder / "cases",
           fs::copy_options::recursive);
  std::string launcher;
  for (const std::string& word : e2e::launcher())
    launcher += quoted(word) + " ";
  const std::string runner = launcher + quoted(e2e::text_of(folder / runner_file.filename()));
  const std::string only = " --only digitsum --only chainstub";
  for (const std::string& arguments :
       {only, only + " --cases " + quoted(e2e::text_of(folder / "cases")) + " " +
                  quoted(e2e::text_of(folder))}) {
    const Ran ran = shell(runner + arguments);
    EXPECT_EQ(ran.status, 0) << arguments << ": " << ran.out;
    EXPECT_NE(ran.out.find(" passed, 0 failed"), std::string::npos) << arguments << ": " << ran.out;
  }
}

// The runner's case mode gives the same on every run. Under wine it runs
// as a judge runs it, without the launcher's fixed address-space layout,
// where a start now and then fails before the program runs and must be
// tried again, not reported.
TEST(CaseMode, GivesTheSameOnEveryRun) {
  std::string launcher;
  const std::vector<std::string> words = e2e::launcher();
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "setarch" && i + 1 < words.size() && words[i + 1] == "-R") {
      ++i;
      continue;
    }
    launcher += quoted(words[i]) + " ";
  }
  for (int run = 1; run <= 3; ++run) {
    const Ran ran = shell(launcher + quoted(RUNNER) + " " + quoted(RELEASE));
    EXPECT_EQ(ran.status, 0) << "run " << run << ": " << ran.out;
    EXPECT_NE(ran.out.find(" passed, 0 failed"), std::string::npos)
        << "run " << run << ": " << ran.out;
  }
}

} // namespace
