// The runner's random mode against programs with a fault planted in them:
// it must find the difference, shrink it to an input of a few tokens, and
// save it as a case that replays the difference; against the release's own
// programs it must find none, and the data it generates must replay clean.
// The runner under test is this build's, or the Windows runner under wine,
// which must also generate the very inputs that this machine's runner does.
#include "programs.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

struct Planted {
  const char* name;
  const char* task;
  const char* path;
  const char* fault;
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
};

void PrintTo(const Planted& p, std::ostream* os) { *os << p.task << ": " << p.fault; }

std::string quoted(const std::string& word) { return "'" + word + "'"; }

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
// input; a Windows runner's CR LF line ends made LF.
Ran shell(const std::string& command) {
  // NOLINTNEXTLINE(cert-env33-c): a command line of this build's own paths
  std::FILE* pipe = ::popen((command + " 2>&1 </dev/null").c_str(), "r");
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

// The tokens of the shrunk input that the runner printed, a C string literal
// on the line after "shrunk in".
int shrunk_tokens(const std::string& out) {
  const std::size_t shrunk = out.find("shrunk in");
  const std::size_t open = out.find('"', out.find('\n', shrunk));
  const std::size_t close = out.find("\"\n", open);
  if (shrunk == std::string::npos || open == std::string::npos || close == std::string::npos)
    return -1;
  std::string text = out.substr(open + 1, close - open - 1);
  for (const char* escape : {"\\r", "\\n"})
    for (std::size_t at; (at = text.find(escape)) != std::string::npos;)
      text.replace(at, 2, " ");
  std::istringstream words(text);
  int tokens = 0;
  for (std::string word; words >> word;)
    ++tokens;
  return tokens;
}

class PlantedFault : public testing::TestWithParam<Planted> {};

TEST_P(PlantedFault, IsFoundShrunkAndSaved) {
  const Planted& p = GetParam();
  if (*p.path == '\0')
    GTEST_SKIP() << "no such planted program here: its wrapper needs fork";
  e2e::TempDir save;
  const std::string program =
      std::string(" --only ") + p.task + " --" + p.task + " " + quoted(p.path);
  const Ran found =
      runner("--random 1000 --seed 20261220 --save " + quoted(save.path().string()) + program);
  EXPECT_EQ(found.status, 1) << found.out;
  EXPECT_NE(found.out.find(std::string("DIFFERENT ") + p.task), std::string::npos) << found.out;
  const int tokens = shrunk_tokens(found.out);
  EXPECT_GE(tokens, 1) << found.out;
  EXPECT_LE(tokens, 8) << found.out;

  // The saved case shows the difference, and the release passes it.
  const std::string cases = " --cases " + quoted(save.path().string()) + " --only " + p.task;
  const Ran replayed = runner(cases + " --" + p.task + " " + quoted(p.path));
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
                             " " + quoted(p.path));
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
      {"--seed -1", "--seed takes a whole number, not \"-1\""},
      {"--only nosuch", "--only: no task \"nosuch\"; the tasks are "},
      {"--bogus 1", "no option --bogus"},
      {"--cases", "--cases needs a value"},
      {"--generate 5", "--generate needs a count and a folder"},
      {"one two", "a second programs folder, \"two\""},
  };
  for (const auto& row : rows) {
    const Ran ran = runner(row.arguments);
    EXPECT_EQ(ran.status, 2) << row.arguments;
    EXPECT_NE(ran.out.find(std::string("contest-programs-check: ") + row.said), std::string::npos)
        << row.arguments << ": " << ran.out;
  }
  const Ran help = runner("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--cases", "--only", "--random", "--seed", "--save", "--generate",
                             "--reference", "--help", "-- LAUNCHER"})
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

// A program that loops, crashes or floods is stopped at the judge's limit
// or named by what ended it, and the runner goes on; what it prints of a
// flood stays short.
TEST(CaseMode, StopsAndNamesAProgramThatLoopsCrashesOrFloods) {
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
  };
  for (const auto& row : rows) {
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
    EXPECT_EQ(e2e::read_file(entry.path()), e2e::read_file(second.path() / relative)) << relative;
  }
  EXPECT_GT(files, 0);
}

TEST(GenerateMode, WritesDataThatReplaysClean) {
  e2e::TempDir data;
  const int per_task = 25;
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
  // The pairs for a judging system: an input and, where one is written, its
  // expected output, as the cases hold them.
  EXPECT_TRUE(std::filesystem::exists(data.path() / "tests" / "pickcheap" / "0001" / "olymp.in"));
}

} // namespace
